#pragma once

#include "json/ordered_json.h"

#include <QByteArray>

#include <cstdint>
#include <string>
#include <string_view>

namespace orvek::backend::rest {

// Writes JSON text straight into a byte array, value by value, with exactly the
// bytes ordered_json::dump() gives (compact, UTF-8 kept, bytes that are not
// UTF-8 replaced by U+FFFD): answers of many rows are written without building
// a tree first, and clients see the same text as before.
// Whether parsing `text` and writing it again with dump() gives `text` back:
// one compact value, integers of at most 18 digits, strings without escapes or
// control bytes in well-formed UTF-8, no key twice in one object, nesting
// within the limit. Other text may be canonical too; callers then take the
// slower way round, which gives the same bytes.
bool isCanonicalJsonText(std::string_view text);

class JsonTextWriter
{
public:
    explicit JsonTextWriter(QByteArray &out);

    size_t size() const { return size_t(m_out.size()); }
    // Room for `bytes` more, grown in large steps. The array grows in place
    // (realloc, which moves the pages of a large block rather than copying
    // them), so an answer of tens of MB is neither copied as it grows nor
    // written into fresh pages twice; the new room asks for large pages.
    void makeRoom(size_t bytes);
    void raw(std::string_view text) { m_out.append(text.data(), qsizetype(text.size())); }
    void raw(char c) { m_out.append(c); }

    void null() { raw("null"); }
    void boolean(bool value) { raw(value ? "true" : "false"); }
    void integer(std::int64_t value);
    void real(double value);
    void string(std::string_view value);
    void value(const nlohmann::ordered_json &value);
    // Stored JSON text: copied as it is when dump() would give the same bytes
    // back, else parsed and written again. Text that is not JSON is written as
    // a string, as the stored value's own JSON would be.
    void storedJson(std::string_view text);

private:
    QByteArray &m_out;
    nlohmann::detail::serializer<nlohmann::ordered_json> m_serializer;
};

} // namespace orvek::backend::rest
