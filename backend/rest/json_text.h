#pragma once

#include "json/ordered_json.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace orvek::backend::rest {

// Whether parsing `text` and writing it again with dump() gives `text` back:
// one compact value, integers of at most 18 digits, strings without escapes or
// control bytes in well-formed UTF-8, no key twice in one object, nesting
// within the limit. Other text may be canonical too; callers then take the
// slower way round, which gives the same bytes.
bool isCanonicalJsonText(std::string_view text);

// Writes JSON text straight into a byte array, value by value, with exactly the
// bytes ordered_json::dump() gives (compact, UTF-8 kept, bytes that are not
// UTF-8 replaced by U+FFFD): answers of many rows are written without building
// a tree first, and clients see the same text as before.
//
// While it writes, the array holds room beyond the text; finish() (or the
// writer's end) cuts it to the text. Bytes go in with a plain copy, without
// the array's own checks on every append.
class JsonTextWriter
{
public:
    explicit JsonTextWriter(QByteArray &out);
    ~JsonTextWriter() { finish(); }
    JsonTextWriter(const JsonTextWriter &) = delete;
    JsonTextWriter &operator=(const JsonTextWriter &) = delete;

    // Cuts the array to the text written; writing may go on after it.
    void finish();

    size_t size() const { return m_size; }
    // Room for `bytes` more, grown in large steps (the new room asks for large
    // pages, see json/text_buffer.h).
    void makeRoom(size_t bytes);
    void raw(std::string_view text)
    {
        if (m_size + text.size() > m_room)
            makeRoom(text.size());
        std::memcpy(m_data + m_size, text.data(), text.size());
        m_size += text.size();
    }
    void raw(char c)
    {
        if (m_size == m_room)
            makeRoom(1);
        m_data[m_size++] = c;
    }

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
    char *m_data = nullptr; // m_out's bytes, valid until it grows again
    size_t m_size = 0;      // the text written
    size_t m_room = 0;      // the bytes m_out holds, text and room
    nlohmann::detail::serializer<nlohmann::ordered_json> m_serializer;
};

} // namespace orvek::backend::rest
