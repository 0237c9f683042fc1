#pragma once

#include "json/ordered_json.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orvek::backend::rest {

// Writes JSON text straight into a string, value by value, with exactly the
// bytes ordered_json::dump() gives (compact, UTF-8 kept, bytes that are not
// UTF-8 replaced by U+FFFD): answers of many rows are written without building
// a tree first, and clients see the same text as before.
class JsonTextWriter
{
public:
    explicit JsonTextWriter(std::string &out);

    std::string &text() { return m_out; }
    size_t size() const { return m_out.size(); }
    // Room for `bytes` more, grown in large steps (see json/text_buffer.h).
    void makeRoom(size_t bytes);
    void raw(std::string_view text) { m_out.append(text); }
    void raw(char c) { m_out.push_back(c); }

    void null() { m_out.append("null"); }
    void boolean(bool value) { m_out.append(value ? "true" : "false"); }
    void integer(std::int64_t value);
    void real(double value);
    void string(std::string_view value);
    void value(const nlohmann::ordered_json &value);

private:
    std::string &m_out;
    nlohmann::detail::serializer<nlohmann::ordered_json> m_serializer;
};

} // namespace orvek::backend::rest
