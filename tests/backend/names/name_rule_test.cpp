// The one rule every name of a store is held to, over the characters that show as
// nothing (alone, in runs and around a real name), lengths, and names a reader
// cannot tell apart.
#include "names/name_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvek::names;

namespace name_rule_test {

// Feeds the name rule tables of samples and checks whether each is blank, what trimming leaves,
// which fault a kind reports and which names share a comparison key. One list of invisible
// characters serves the first two tests, which try each character alone and then around a real
// name; the other tests carry their own tables. The helper that repeats a piece takes a string
// rather than a char, because many of these characters take several bytes in UTF-8.
std::string repeated(const std::string &piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Picks what trimming should leave when the character stands at both ends of a name. Standing
// alone, a character must count as blank whichever value it has.
enum class AroundAName {
    Trimmed,      // gone from both ends
    StaysOnLetter, // a selector shapes the letter before it: gone only from the front
    IsAMark,      // a combining mark is part of the letter it sits on: never trimmed
    Kept,         // no name alone, yet a character of the text: never trimmed
};

struct Invisible
{
    const char *what;
    const char *utf8;
    // Entries that leave this out are expected to be trimmed from both ends, so an exception has
    // to be spelled out.
    AroundAName around = AroundAName::Trimmed;
};

const std::vector<Invisible> &invisibles()
{
    static const std::vector<Invisible> list = {
        {"no-break space U+00A0", "\u00A0"},
        {"zero-width space U+200B", "\u200B"},
        {"word joiner U+2060", "\u2060"},
        {"byte order mark U+FEFF", "\uFEFF"},
        {"soft hyphen U+00AD", "\u00AD"},
        {"zero-width non-joiner U+200C", "\u200C"},
        {"zero-width joiner U+200D", "\u200D"},
        {"left-to-right mark U+200E", "\u200E"},
        {"ideographic space U+3000", "\u3000"},
        {"Hangul choseong filler U+115F", "\u115F"},
        {"Hangul jungseong filler U+1160", "\u1160"},
        {"Hangul filler U+3164", "\u3164"},
        {"halfwidth Hangul filler U+FFA0", "\uFFA0"},
        {"braille pattern blank U+2800", "\u2800"},
        {"Mongolian vowel separator U+180E", "\u180E"},
        {"combining grapheme joiner U+034F", "\u034F"},
        {"combining acute accent U+0301", "\u0301", AroundAName::IsAMark},
        {"combining enclosing circle U+20DD", "\u20DD", AroundAName::IsAMark},
        {"variation selector 16 U+FE0F", "\uFE0F", AroundAName::StaysOnLetter},
        {"variation selector 17 U+E0100", "\U000E0100", AroundAName::StaysOnLetter},
        {"tab", "\t"},
        {"line separator U+2028", "\u2028"},
        {"object replacement character U+FFFC", "\uFFFC", AroundAName::Kept},
        {"musical symbol null notehead U+1D159", "\U0001D159", AroundAName::Kept},
        {"private use U+E000", "\uE000", AroundAName::Kept},
        {"unassigned U+0378", "\u0378", AroundAName::Kept},
    };
    return list;
}

TEST(NameRule, EveryCharacterThatShowsAsNothingIsNoNameAloneOrInARun)
{
    for (const Invisible &c : invisibles()) {
        SCOPED_TRACE(c.what);
        // Alone, three in a run, and between ordinary spaces: the last form shows that mixing with
        // plain blanks does not turn the character into text.
        for (const std::string &name : {std::string(c.utf8), repeated(c.utf8, 3), " " + std::string(c.utf8) + " "}) {
            EXPECT_TRUE(isBlankName(name));
            // The verdict must not depend on the kind. These samples are at most three characters
            // long, so length cannot come into it.
            for (const auto &bound : kNameBounds)
                EXPECT_EQ(nameFault(bound.kind, name), NameFault::Blank);
        }
    }
    // The three the screens took for a store, a tax, a role, a category and a product.
    EXPECT_EQ(nameFault(NameKind::Product, "\u200B\u00A0\u2060"), NameFault::Blank);
    EXPECT_EQ(nameFault(NameKind::Product, ""), NameFault::Blank);
}

TEST(NameRule, AroundARealNameTheyAreTrimmedAndTheNameStands)
{
    for (const Invisible &c : invisibles()) {
        SCOPED_TRACE(c.what);
        const std::string mark = c.utf8;
        const std::string around = mark + "Milk 1L" + mark;
        EXPECT_FALSE(isBlankName(around));
        EXPECT_EQ(nameFault(NameKind::Product, around), NameFault::None);
        switch (c.around) {
        case AroundAName::Trimmed:
            EXPECT_EQ(trimmedName(around), "Milk 1L");
            EXPECT_EQ(comparisonKey(around), comparisonKey("Milk 1L")) << "told apart from the plain name";
            break;
        // The selector in front has no letter to shape and goes, while the one behind stays with
        // the L. The key must still equal the plain name's, so comparisonKey has to drop a
        // selector that trimmedName keeps.
        case AroundAName::StaysOnLetter:
            EXPECT_EQ(trimmedName(around), "Milk 1L" + mark);
            EXPECT_EQ(comparisonKey(around), comparisonKey("Milk 1L")) << "told apart from the plain name";
            break;
        // The whole string comes back, the character in front included. No key is compared, since
        // a mark that stays can change it, as "Cafe" and its accented form show further down.
        case AroundAName::IsAMark:
        case AroundAName::Kept: EXPECT_EQ(trimmedName(around), around); break;
        }
    }
}

TEST(NameRule, TrimmingKeepsWhatIsSeen)
{
    // Trimming works on the ends alone. The double space in "Masala  Tea" stays, and so does the
    // joiner between two emoji, though the zero-width space before them goes. The Arabic and
    // Malayalam vowel signs stay as part of their words, while the invisible characters after them
    // are dropped.
    const struct
    {
        const char *what;
        std::string name;
        std::string kept;
    } cases[] = {
        {"plain", "Tea", "Tea"},
        {"spaces inside stay", "Masala  Tea", "Masala  Tea"},
        {"mixed blanks at both ends", " \u00A0\u200B\tTea\u2060\u3000 ", "Tea"},
        {"emoji keeps its selector", "Tea \u2615\uFE0F", "Tea \u2615\uFE0F"},
        {"joined emoji", "\u200B\U0001F468\u200D\U0001F373", "\U0001F468\u200D\U0001F373"},
        {"Arabic with its marks", "\u00A0\u0634\u064E\u0627\u064A\u200F", "\u0634\u064E\u0627\u064A"},
        {"Malayalam", "\u0D1A\u0D3E\u0D2F \u200C", "\u0D1A\u0D3E\u0D2F"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(trimmedName(c.name), c.kept);
        EXPECT_FALSE(isBlankName(c.name));
    }
}

TEST(NameRule, ANameNeedsACharacterThatReadsAsSomethingInAnyScript)
{
    // One readable character is enough: "Tea" followed by the object placeholder is a name. Marks,
    // fillers and placeholders do not add up to one by being mixed. Braille cells count as blank
    // even with dots in them, and a vowel sign needs a letter to sit on.
    const struct
    {
        const char *what;
        std::string name;
        bool blank;
    } cases[] = {
        {"Arabic", "\u0634\u0627\u064A \u0628\u0627\u0644\u0646\u0639\u0646\u0627\u0639", false},
        {"Devanagari with its vowel signs", "\u092E\u0938\u093E\u0932\u093E \u091A\u093E\u092F", false},
        {"Malayalam", "\u0D1A\u0D3E\u0D2F", false},
        {"Chinese", "\u5976\u8336", false},
        {"Japanese kana", "\u30E9\u30FC\u30E1\u30F3", false},
        {"Hangul", "\uAE40\uCE58", false},
        {"Thai with its marks", "\u0E0A\u0E32\u0E40\u0E22\u0E47\u0E19", false},
        {"an emoji alone", "\u2615", false},
        {"an emoji with its selector", "\u2615\uFE0F", false},
        {"a flag", "\U0001F1EE\U0001F1F3", false},
        {"joined emoji", "\U0001F468\u200D\U0001F373", false},
        {"a pictograph", "\u2605\u2605\u2605", false},
        {"a circled letter", "\u24B6", false},
        {"a squared unit", "\u338F", false},
        {"a currency sign", "\u20B9", false},
        {"a digit", "7", false},
        {"punctuation", "-", false},
        {"a notehead beside a word", "\U0001D159 Tea", false},
        {"the object placeholder beside a word", "Tea\uFFFC", false},
        {"braille cells", "\u2801\u2803", true},
        {"musical noteheads", "\U0001D158\U0001D159", true},
        {"a mark on a blank filler", "\u3164\u0301", true},
        {"a spacing vowel sign alone", "\u093E", true},
        {"placeholders and blanks mixed", "\uFFFC\u00A0\U0001D159\u2800\u200B", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isBlankName(c.name), c.blank);
        // nameFault has to agree with isBlankName. The samples are short, so a name that is not
        // blank must come out with no fault at all.
        EXPECT_EQ(nameFault(NameKind::Product, c.name), c.blank ? NameFault::Blank : NameFault::None);
    }
}

TEST(NameRule, EachKindTakesNamesUpToItsBoundInCharactersNotBytes)
{
    for (const auto &bound : kNameBounds) {
        SCOPED_TRACE(static_cast<int>(bound.kind));
        // Built inside the loop because the samples depend on the kind's bound. The Malayalam
        // letter takes three bytes in UTF-8, so with a bound of 30 it fills 90 bytes and must
        // still pass. The last sample is longest + 4 characters and fits because its four blanks
        // are trimmed before counting.
        const struct
        {
            const char *what;
            std::string name;
            NameFault fault;
        } cases[] = {
            {"at the bound", repeated("S", bound.longest), NameFault::None},
            {"one over", repeated("S", bound.longest + 1), NameFault::TooLong},
            {"300 characters", repeated("W", 300), NameFault::TooLong},
            {"Malayalam letters at the bound", repeated("\u0D15", bound.longest), NameFault::None},
            {"Malayalam letters one over", repeated("\u0D15", bound.longest + 1), NameFault::TooLong},
            {"blanks around are not counted", " \u200B" + repeated("S", bound.longest) + "\u00A0 ", NameFault::None},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(nameFault(bound.kind, c.name), c.fault);
        }
        // These two limits check the table of bounds itself. The upper one also keeps the
        // 300-character sample too long for each kind.
        EXPECT_GE(bound.longest, 30u) << "every kind takes an ordinary name";
        EXPECT_LE(bound.longest, 100u) << "no name fills a dialog";
    }
}

TEST(NameRule, NamesAReaderCannotTellApartShareTheirKey)
{
    // Invisible characters act in two ways inside a name: the zero-width space and soft hyphen
    // vanish, while the no-break space and Hangul filler count as a space, and a run of spaces
    // counts as one. Case folding is full, so the German sharp s becomes "ss" and meets "STRASSE",
    // and the final Greek sigma meets the ordinary one. An accent gives the same key as one
    // character or as letter plus mark.
    const struct
    {
        const char *what;
        std::string one;
        std::string other;
        // The false rows guard the other side: a key that folded too much would make "Milk 1L"
        // clash with "Milk1L", or "Cafe" with its accented form.
        bool same;
    } cases[] = {
        {"case of a tax", "GST 5%", "gst 5%", true},
        {"case of a product", "Milk 1L", "milk 1l", true},
        {"case of a price list", "Happy Hour", "HAPPY HOUR", true},
        {"full folding", "Stra\u00DFe", "STRASSE", true},
        {"Greek final sigma", "\u03A3\u038A\u03A3\u03A5\u03A6\u039F\u03A3", "\u03C3\u03AF\u03C3\u03C5\u03C6\u03BF\u03C2", true},
        {"composed and decomposed accent", "Caf\u00E9", "Cafe\u0301", true},
        {"zero-width space inside", "Milk\u200B 1L", "Milk 1L", true},
        {"soft hyphen inside", "Sand\u00ADwich", "Sandwich", true},
        {"two spaces for one", "Milk  1L", "Milk 1L", true},
        {"no-break space for a space", "Milk\u00A01L", "Milk 1L", true},
        {"Hangul filler for a space", "Milk\u31641L", "Milk 1L", true},
        {"blanks around", " Milk 1L\u2060", "Milk 1L", true},
        {"another word", "Milk 1L", "Milk 2L", false},
        {"a space is not nothing", "Milk 1L", "Milk1L", false},
        {"a letter with a mark is another letter", "Cafe", "Caf\u00E9", false},
        {"Arabic, another letter", "\u0634\u0627\u064A", "\u0634\u0627\u0649", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(comparisonKey(c.one) == comparisonKey(c.other), c.same)
            << comparisonKey(c.one) << " / " << comparisonKey(c.other);
    }
}

} // namespace name_rule_test
