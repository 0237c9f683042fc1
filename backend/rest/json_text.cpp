#include "backend/rest/json_text.h"
#include "json/text_buffer.h"
#include "printing/json_limits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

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

// Whether none of the 8 bytes at `bytes` needs a second look: no quote, no
// backslash, no control byte, nothing outside ASCII. Most text is skipped
// over a word at a time.
bool jsonTextPlainWord(const char *bytes)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    const auto hasZeroByte = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHighs) != 0; };
    const bool belowSpaceOrHigh = (((word - kOnes * 0x20) & ~word) | word) & kHighs;
    return !belowSpaceOrHigh && !hasZeroByte(word ^ (kOnes * '"')) && !hasZeroByte(word ^ (kOnes * '\\'));
}

// Reads a number at `at` when dump() writes it back the same: an integer
// without leading zeros or "-0", short enough for any integer type the parser
// picks. Advances `at` past it.
bool canonicalJsonInteger(std::string_view text, size_t &at)
{
    const size_t from = at;
    if (at < text.size() && text[at] == '-')
        ++at;
    const size_t digitsFrom = at;
    if (at < text.size() && text[at] == '0') {
        ++at;
        if (at - from > 1)
            return false; // "-0" is written back as 0
    } else {
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == digitsFrom || at - digitsFrom > 18)
            return false;
    }
    // A fraction or an exponent is written back in the library's own form.
    return at >= text.size() || (text[at] != '.' && text[at] != 'e' && text[at] != 'E');
}

// Reads a string at `at` (its opening quote) that dump() writes back the same,
// and gives its content.
bool canonicalJsonString(std::string_view text, size_t &at, std::string_view &content)
{
    if (at >= text.size() || text[at] != '"')
        return false;
    const size_t from = ++at;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c == '"') {
            content = text.substr(from, at - from);
            ++at;
            return true;
        }
        if (c < 0x20 || c == '\\')
            return false;
        if (c < 0x80) {
            ++at;
            continue;
        }
        const size_t length = jsonTextSequenceLength(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return false;
}

bool canonicalJsonScalar(std::string_view text, size_t &at)
{
    for (const std::string_view word : {"null", "true", "false"})
        if (text.substr(at, word.size()) == word) {
            at += word.size();
            return true;
        }
    if (at < text.size() && text[at] == '"') {
        std::string_view content;
        return canonicalJsonString(text, at, content);
    }
    return canonicalJsonInteger(text, at);
}

} // namespace

bool isCanonicalJsonText(std::string_view text)
{
    // Objects with more keys than this take the slower way: keys are checked
    // for repeats against each other.
    constexpr size_t kMaxKeys = 64;
    std::array<char, json_limits::kMaxDepth> closers{};
    std::array<size_t, json_limits::kMaxDepth> keysFrom{};
    std::array<std::string_view, kMaxKeys> keys{};
    size_t depth = 0;
    size_t keyCount = 0;
    size_t at = 0;
    // A key of the innermost object and its colon, unless the object has it already.
    const auto key = [&] {
        std::string_view name;
        if (!canonicalJsonString(text, at, name) || at >= text.size() || text[at] != ':' || keyCount == kMaxKeys)
            return false;
        for (size_t k = keysFrom[depth - 1]; k < keyCount; ++k)
            if (keys[k] == name)
                return false;
        keys[keyCount++] = name;
        ++at;
        return true;
    };
    for (;;) {
        // A value starts at `at`.
        if (at >= text.size())
            return false;
        const char c = text[at];
        bool ended = false;
        if (c == '{' || c == '[') {
            if (depth == closers.size())
                return false;
            closers[depth] = c == '{' ? '}' : ']';
            keysFrom[depth] = keyCount;
            ++depth;
            ++at;
            if (at < text.size() && text[at] == closers[depth - 1]) {
                ++at;
                keyCount = keysFrom[--depth];
                ended = true;
            } else if (c == '{' && !key()) {
                return false;
            }
        } else if (canonicalJsonScalar(text, at)) {
            ended = true;
        } else {
            return false;
        }
        // After a whole value: close what ends here, then the next element.
        while (ended) {
            if (depth == 0)
                return at == text.size();
            if (at >= text.size())
                return false;
            if (text[at] == closers[depth - 1]) {
                ++at;
                keyCount = keysFrom[--depth];
                continue;
            }
            if (text[at] != ',')
                return false;
            ++at;
            if (closers[depth - 1] == '}' && !key())
                return false;
            ended = false;
        }
    }
}

// Where the library's serializer writes, for the values the writer hands it.
class JsonTextOutput : public nlohmann::detail::output_adapter_protocol<char>
{
public:
    explicit JsonTextOutput(JsonTextWriter &out) : m_out(out) {}
    void write_character(char c) override { m_out.raw(c); }
    void write_characters(const char *s, std::size_t length) override { m_out.raw(std::string_view(s, length)); }

private:
    JsonTextWriter &m_out;
};

JsonTextWriter::JsonTextWriter(QByteArray &out)
    : m_out(out), m_data(out.data()), m_size(size_t(out.size())), m_room(size_t(out.size())),
      m_serializer(std::make_shared<JsonTextOutput>(*this), ' ', json::error_handler_t::replace)
{
}

void JsonTextWriter::finish()
{
    if (m_room == m_size)
        return;
    m_out.resize(qsizetype(m_size));
    m_data = m_out.data();
    m_room = m_size;
}

void JsonTextWriter::makeRoom(size_t bytes)
{
    const size_t needed = m_size + bytes;
    if (needed <= m_room)
        return;
    // A small first step: keys and numbers written on their own grow once.
    constexpr size_t kFirstRoom = 256;
    const size_t room = std::max({needed, 2 * m_room, kFirstRoom});
    // The array holds text and room alike; its bytes past the text are never
    // read, so only the text is carried over when it moves.
    m_out.resize(qsizetype(m_size));
    m_out.resize(qsizetype(room));
    m_data = m_out.data();
    m_room = room;
    text_buffer::adviseLargePages(m_data + m_size, room - m_size);
}

void JsonTextWriter::integer(std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    raw(std::string_view(buffer, size_t(result.ptr - buffer)));
}

void JsonTextWriter::real(double value)
{
    // What the library's serializer writes for a double, without a value to hold it.
    if (!std::isfinite(value)) {
        null();
        return;
    }
    std::array<char, 64> buffer;
    char *end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    raw(std::string_view(buffer.data(), size_t(end - buffer.data())));
}

void JsonTextWriter::storedJson(std::string_view text)
{
    if (isCanonicalJsonText(text)) {
        raw(text);
        return;
    }
    const json parsed = json_limits::parse(text);
    if (parsed.is_discarded())
        string(text);
    else
        value(parsed);
}

void JsonTextWriter::value(const json &value)
{
    m_serializer.dump(value, false, false, 0);
}

void JsonTextWriter::string(std::string_view value)
{
    static constexpr char kHex[] = "0123456789abcdef";
    const size_t start = m_size;
    raw('"');
    size_t plainFrom = 0;
    const auto flush = [&](size_t upTo) { raw(value.substr(plainFrom, upTo - plainFrom)); };
    for (size_t i = 0; i < value.size();) {
        if (i + 8 <= value.size() && jsonTextPlainWord(value.data() + i)) {
            i += 8;
            continue;
        }
        const auto c = static_cast<unsigned char>(value[i]);
        if (c >= 0x80) {
            const size_t length = jsonTextSequenceLength(value, i);
            if (length == 0) {
                // Not UTF-8: the library's replacement rules decide the bytes.
                m_size = start;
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
        case '"': raw("\\\""); break;
        case '\\': raw("\\\\"); break;
        case '\b': raw("\\b"); break;
        case '\f': raw("\\f"); break;
        case '\n': raw("\\n"); break;
        case '\r': raw("\\r"); break;
        case '\t': raw("\\t"); break;
        default: {
            const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            raw(std::string_view(escaped, sizeof escaped));
        }
        }
        plainFrom = ++i;
    }
    flush(value.size());
    raw('"');
}

} // namespace orvek::backend::rest
