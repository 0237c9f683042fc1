#pragma once

// A JSON scanner for large answers read row by row: it hands the same events,
// with the same values, to the same SAX handler nlohmann's sax_parse calls, at
// several times its speed on a contiguous text. It takes the text the backend
// writes (UTF-8, the usual escapes) and declines everything else, refusals
// included: the caller then reads the text with nlohmann, which either takes
// it or says what is wrong with it, so a text never reads differently for
// having been scanned here first.
//
// A decline can come after some events were handed over: the caller starts the
// full read with a fresh handler.

#include "json/array_runs.h"
#include "json/hex_digit.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace orvek::json_quick {

template<class Sax>
class Scanner
{
public:
    Scanner(std::string_view text, Sax &sax) : at_(text.data()), end_(text.data() + text.size()), sax_(sax) {}

    // The text as one JSON value with nothing but blanks around it.
    bool document() { return run(false); }

    // The text as the inside of an array ("[" + text + "]"), as a run of an
    // array cut at its commas is.
    bool arrayElements() { return run(true); }

private:
    static constexpr std::size_t unknownSize = static_cast<std::size_t>(-1);

    enum class Step { value, key, afterValue };

    bool run(bool elementsOnly)
    {
        if (elementsOnly) {
            if (!sax_.start_array(unknownSize))
                return false;
            open_.push_back(false);
            skipBlanks();
            if (at_ == end_) {
                open_.pop_back();
                return sax_.end_array();
            }
        }
        Step step = Step::value;
        for (;;) {
            switch (step) {
            case Step::value:
                if (!value(step))
                    return false;
                break;
            case Step::key:
                skipBlanks();
                if (at_ == end_ || *at_ != '"' || !string() || !sax_.key(text_))
                    return false;
                skipBlanks();
                if (at_ == end_ || *at_ != ':')
                    return false;
                ++at_;
                step = Step::value;
                break;
            case Step::afterValue:
                skipBlanks();
                if (open_.empty())
                    return at_ == end_;
                if (elementsOnly && open_.size() == 1 && at_ == end_) {
                    open_.pop_back();
                    return sax_.end_array();
                }
                if (at_ == end_)
                    return false;
                if (*at_ == ',') {
                    ++at_;
                    step = open_.back() ? Step::key : Step::value;
                    break;
                }
                if (elementsOnly && open_.size() == 1)
                    return false; // the run's own closing bracket is not in its text
                if (*at_ != (open_.back() ? '}' : ']'))
                    return false;
                ++at_;
                if (!(open_.back() ? sax_.end_object() : sax_.end_array()))
                    return false;
                open_.pop_back();
                break;
            }
        }
    }

    // One value, or the opening of a container; `step` says what comes next.
    bool value(Step &step)
    {
        skipBlanks();
        if (at_ == end_)
            return false;
        step = Step::afterValue;
        switch (*at_) {
        case '{':
        case '[': {
            const bool object = *at_ == '{';
            ++at_;
            if (!(object ? sax_.start_object(unknownSize) : sax_.start_array(unknownSize)))
                return false;
            skipBlanks();
            if (at_ != end_ && *at_ == (object ? '}' : ']')) {
                ++at_;
                return object ? sax_.end_object() : sax_.end_array();
            }
            open_.push_back(object);
            step = object ? Step::key : Step::value;
            return true;
        }
        case '"': return string() && sax_.string(text_);
        case 't': return literal("true") && sax_.boolean(true);
        case 'f': return literal("false") && sax_.boolean(false);
        case 'n': return literal("null") && sax_.null();
        default: return number();
        }
    }

    void skipBlanks()
    {
        while (at_ != end_ && isJsonBlank(*at_))
            ++at_;
    }

    bool literal(std::string_view word)
    {
        if (std::size_t(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    bool digit() const { return at_ != end_ && *at_ >= '0' && *at_ <= '9'; }

    void digits()
    {
        while (digit())
            ++at_;
    }

    // As nlohmann's lexer reads numbers: a whole number without a minus is
    // unsigned, with one signed, and one out of their range a double.
    bool number()
    {
        const char *start = at_;
        const bool negative = *at_ == '-';
        if (negative)
            ++at_;
        if (!digit())
            return false;
        if (*at_ == '0')
            ++at_;
        else
            digits();
        bool whole = true;
        if (at_ != end_ && *at_ == '.') {
            ++at_;
            if (!digit())
                return false;
            digits();
            whole = false;
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
            ++at_;
            if (at_ != end_ && (*at_ == '+' || *at_ == '-'))
                ++at_;
            if (!digit())
                return false;
            digits();
            whole = false;
        }
        if (whole) {
            if (negative) {
                std::int64_t value = 0;
                if (std::from_chars(start, at_, value).ec == std::errc())
                    return sax_.number_integer(value);
            } else {
                std::uint64_t value = 0;
                if (std::from_chars(start, at_, value).ec == std::errc())
                    return sax_.number_unsigned(value);
            }
        }
        // A whole number out of range is read as a double, as nlohmann does; a
        // double out of range (too large, or too small to keep its digits) is
        // left to nlohmann, which has its own rules for both.
        double value = 0;
        if (std::from_chars(start, at_, value).ec != std::errc() || !std::isfinite(value))
            return false;
        number_.assign(start, at_);
        return sax_.number_float(value, number_);
    }

    // Four hex digits after "\u"; -1 when they are not.
    int codeUnit()
    {
        if (end_ - at_ < 4)
            return -1;
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigitValue(at_[i]);
            if (d < 0)
                return -1;
            unit = unit * 16 + d;
        }
        at_ += 4;
        return unit;
    }

    void appendUtf8(char32_t point)
    {
        if (point < 0x80) {
            text_.push_back(char(point));
        } else if (point < 0x800) {
            text_.push_back(char(0xC0 | (point >> 6)));
            text_.push_back(char(0x80 | (point & 0x3F)));
        } else if (point < 0x10000) {
            text_.push_back(char(0xE0 | (point >> 12)));
            text_.push_back(char(0x80 | ((point >> 6) & 0x3F)));
            text_.push_back(char(0x80 | (point & 0x3F)));
        } else {
            text_.push_back(char(0xF0 | (point >> 18)));
            text_.push_back(char(0x80 | ((point >> 12) & 0x3F)));
            text_.push_back(char(0x80 | ((point >> 6) & 0x3F)));
            text_.push_back(char(0x80 | (point & 0x3F)));
        }
    }

    // After the backslash: one escape, written out.
    bool escape()
    {
        if (at_ == end_)
            return false;
        const char c = *at_++;
        switch (c) {
        case '"':
        case '\\':
        case '/': text_.push_back(c); return true;
        case 'b': text_.push_back('\b'); return true;
        case 'f': text_.push_back('\f'); return true;
        case 'n': text_.push_back('\n'); return true;
        case 'r': text_.push_back('\r'); return true;
        case 't': text_.push_back('\t'); return true;
        case 'u': break;
        default: return false;
        }
        const int first = codeUnit();
        if (first < 0 || (first >= 0xDC00 && first <= 0xDFFF))
            return false;
        if (first < 0xD800 || first > 0xDBFF) {
            appendUtf8(char32_t(first));
            return true;
        }
        // A high surrogate takes a low one at once.
        if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u')
            return false;
        at_ += 2;
        const int second = codeUnit();
        if (second < 0xDC00 || second > 0xDFFF)
            return false;
        appendUtf8(char32_t(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00)));
        return true;
    }

    // One well-formed UTF-8 sequence of two to four bytes, copied as it is.
    bool multiByte()
    {
        const auto byte = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(at_[i]); };
        const unsigned char lead = byte(0);
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // the second byte's range
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (end_ - at_ < length || byte(1) < low || byte(1) > high)
            return false;
        for (int i = 2; i < length; ++i)
            if (byte(i) < 0x80 || byte(i) > 0xBF)
                return false;
        text_.append(at_, std::size_t(length));
        at_ += length;
        return true;
    }

    // A string from its opening quote, its characters left in text_.
    bool string()
    {
        ++at_;
        text_.clear();
        for (;;) {
            const char *plain = at_;
            while (at_ != end_) {
                const auto c = static_cast<unsigned char>(*at_);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                    break;
                ++at_;
            }
            text_.append(plain, std::size_t(at_ - plain));
            if (at_ == end_)
                return false;
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                ++at_;
                if (!escape())
                    return false;
            } else if (!multiByte()) {
                return false;
            }
        }
    }

    const char *at_;
    const char *end_;
    Sax &sax_;
    std::string text_; // every string and key in turn, its room kept
    std::string number_;
    std::vector<bool> open_; // the containers around, true for an object
};

// True when the whole text was scanned and every handler call took its event.
template<class Sax>
bool scanDocument(std::string_view text, Sax &sax)
{
    return Scanner<Sax>(text, sax).document();
}

template<class Sax>
bool scanArrayElements(std::string_view elements, Sax &sax)
{
    return Scanner<Sax>(elements, sax).arrayElements();
}

} // namespace orvek::json_quick
