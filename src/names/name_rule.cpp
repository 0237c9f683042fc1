#include "names/name_rule.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace orvek::names {

namespace {

// Characters drawn as an empty cell of their script: the Hangul fillers (letters
// that are default ignorable) and the braille cell with no dot raised. Names
// made of them pass any check that only looks for white space; between words
// they are read as a space.
bool isBlankFiller(UChar32 c)
{
    constexpr UChar32 kBrailleCellWithoutDots = 0x2800;
    return c == kBrailleCellWithoutDots
        || (u_charType(c) == U_OTHER_LETTER && u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT));
}

bool looksLikeSpace(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) || isBlankFiller(c); }

bool showsAsNothing(UChar32 c)
{
    if (looksLikeSpace(c) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return true;
    const auto type = u_charType(c);
    return type == U_FORMAT_CHAR || type == U_CONTROL_CHAR;
}

// A symbol a reader takes for something by itself: a picture (an emoji, a flag's
// letter, a pictograph such as a star or a heart), or a form of other characters
// (a circled letter, a squared unit). The other symbols are pieces of a notation
// or of a drawing (braille cells, musical notation, box and block pieces) and
// placeholders for what is not in the text (the object replacement character):
// several of them draw nothing at all, and none makes a name alone.
bool symbolReadsAlone(UChar32 c)
{
    return u_hasBinaryProperty(c, UCHAR_EMOJI) || u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC)
        || u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE) != U_DT_NONE;
}

// What a name needs at least one of: a character that reads as something by
// itself. Spaces, fillers, format and control characters, unassigned, private
// and surrogate code points read as nothing, and a combining mark only with the
// letter it sits on.
bool readsAsSomething(UChar32 c)
{
    if (u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return false;
    switch (u_charType(c)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_CONNECTOR_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL: return true;
    case U_OTHER_SYMBOL: return symbolReadsAlone(c);
    default: return false;
    }
}

icu::UnicodeString unicodeOf(std::string_view name)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
}

std::string utf8Of(const icu::UnicodeString &text)
{
    std::string out;
    return text.toUTF8String(out);
}

// The [start, end) of the text once what shows as nothing is off both ends.
std::pair<int32_t, int32_t> visibleSpan(const icu::UnicodeString &text)
{
    int32_t start = 0;
    int32_t end = text.length();
    while (start < end && showsAsNothing(text.char32At(start)))
        start = text.moveIndex32(start, 1);
    while (end > start) {
        const int32_t last = text.moveIndex32(end, -1);
        const UChar32 c = text.char32At(last);
        if (!showsAsNothing(c))
            break;
        // "☕️" keeps the selector that asks for the picture rather than the symbol.
        if (u_hasBinaryProperty(c, UCHAR_VARIATION_SELECTOR) && last > start
            && !showsAsNothing(text.char32At(text.moveIndex32(last, -1))))
            break;
        end = last;
    }
    return {start, end};
}

bool isPlainAscii(std::string_view name)
{
    return !name.empty() && name.front() != ' ' && name.back() != ' '
        && std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c < 0x7F; });
}

} // namespace

std::string trimmedName(std::string_view name)
{
    if (isPlainAscii(name))
        return std::string(name);
    const icu::UnicodeString text = unicodeOf(name);
    const auto [start, end] = visibleSpan(text);
    return utf8Of(text.tempSubStringBetween(start, end));
}

bool isBlankName(std::string_view name)
{
    const icu::UnicodeString text = unicodeOf(name);
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (readsAsSomething(c))
            return false;
    }
    return true;
}

std::size_t characterCount(std::string_view name)
{
    return static_cast<std::size_t>(
        std::count_if(name.begin(), name.end(), [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U; }));
}

NameFault nameFault(NameKind kind, std::string_view name)
{
    const std::string kept = trimmedName(name);
    if (isBlankName(kept))
        return NameFault::Blank;
    if (characterCount(kept) > longestName(kind))
        return NameFault::TooLong;
    return NameFault::None;
}

std::string comparisonKey(std::string_view name)
{
    const icu::UnicodeString text = unicodeOf(name);
    const auto [start, end] = visibleSpan(text);
    icu::UnicodeString key;
    bool spaceDue = false;
    for (int32_t i = start; i < end; i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (looksLikeSpace(c)) {
            spaceDue = !key.isEmpty();
            continue;
        }
        if (showsAsNothing(c))
            continue;
        if (spaceDue)
            key.append(UChar32(' '));
        spaceDue = false;
        key.append(c);
    }
    key.foldCase(U_FOLD_CASE_DEFAULT);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *composed = icu::Normalizer2::getNFCInstance(status);
    if (U_SUCCESS(status))
        key = composed->normalize(key, status);
    return utf8Of(key);
}

} // namespace orvek::names
