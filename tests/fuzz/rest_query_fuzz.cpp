// Feeds arbitrary text to the REST query grammar. Malformed input must end
// in ApiError (a 400 for the client); anything else escaping, a crash or a
// sanitizer report is a bug.
#include "backend/http/api_error.h"
#include "backend/rest/query_parser.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace orvek::backend;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    try {
        switch (data[0] % 5) {
        case 0:
            rest::parseSelect(text);
            break;
        case 1:
            rest::parseFilter(rest::parseField("name"), text);
            break;
        case 2:
            rest::parseLogic(rest::FilterNode::Kind::Or, false, text);
            break;
        case 3:
            rest::parseOrder(text);
            break;
        default:
            rest::parseReadQuery(decodeQuery(QByteArray::fromStdString(text)));
            break;
        }
    } catch (const ApiError &) {
        // refused as a bad request: fine
    } catch (...) {
        std::abort();
    }
    return 0;
}
