#include "backend/rest/json_text.h"
#include "json/text_buffer.h"

#include <charconv>

namespace orvek::backend::rest {

using json = nlohmann::ordered_json;

namespace {

// Length of the well-formed UTF-8 sequence starting at `at` (its first byte
// at least 0x80), or 0 when the bytes there are not UTF-8.
size_t jsonTextSequenceLength(std::string_view text, size_t at)
{
    const auto byte = [&](size_t i) { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u; };
    const auto continuation = [](unsigned b, unsigned low = 0x80, unsigned high = 0xBF) { return b >= low && b <= high; };
    const unsigned lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(byte(1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(byte(1), low, high) && continuation(byte(2)) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(byte(1), low, high) && continuation(byte(2)) && continuation(byte(3)) ? 4 : 0;
    }
    return 0;
}

} // namespace

JsonTextWriter::JsonTextWriter(std::string &out)
    : m_out(out), m_serializer(nlohmann::detail::output_adapter<char, std::string>(out), ' ', json::error_handler_t::replace)
{
}

void JsonTextWriter::makeRoom(size_t bytes)
{
    text_buffer::reserveAhead(m_out, bytes);
}

void JsonTextWriter::integer(std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, result.ptr);
}

void JsonTextWriter::real(double value)
{
    m_serializer.dump(json(value), false, false, 0);
}

void JsonTextWriter::value(const json &value)
{
    m_serializer.dump(value, false, false, 0);
}

void JsonTextWriter::string(std::string_view value)
{
    static constexpr char kHex[] = "0123456789abcdef";
    const size_t start = m_out.size();
    m_out.push_back('"');
    size_t plainFrom = 0;
    const auto flush = [&](size_t upTo) { m_out.append(value.substr(plainFrom, upTo - plainFrom)); };
    for (size_t i = 0; i < value.size();) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c >= 0x80) {
            const size_t length = jsonTextSequenceLength(value, i);
            if (length == 0) {
                // Not UTF-8: the library's replacement rules decide the bytes.
                m_out.resize(start);
                m_serializer.dump(json(std::string(value)), false, false, 0);
                return;
            }
            i += length;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        flush(i);
        switch (c) {
        case '"': m_out.append("\\\""); break;
        case '\\': m_out.append("\\\\"); break;
        case '\b': m_out.append("\\b"); break;
        case '\f': m_out.append("\\f"); break;
        case '\n': m_out.append("\\n"); break;
        case '\r': m_out.append("\\r"); break;
        case '\t': m_out.append("\\t"); break;
        default: {
            const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            m_out.append(escaped, sizeof escaped);
        }
        }
        plainFrom = ++i;
    }
    flush(value.size());
    m_out.push_back('"');
}

} // namespace orvek::backend::rest
