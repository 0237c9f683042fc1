#pragma once

#include <QByteArray>
#include <QString>

namespace orvek::printing {

// Character tables a receipt printer can switch to with ESC t. Only tables whose
// byte layout is the same on the common printer firmwares are offered.
enum class CodePage {
    PC437,   // USA, standard Europe
    PC850,   // Multilingual Latin 1
    PC860,   // Portuguese
    PC863,   // Canadian French
    PC865,   // Nordic
    WPC1252, // Windows Latin 1
    PC866,   // Cyrillic
    PC852,   // Latin 2
    PC858,   // Multilingual Latin 1 with the euro sign
    WPC1251, // Windows Cyrillic
};

// The n of ESC t n for the table.
quint8 escPosTableNumber(CodePage page);

// True when every character of the text has a glyph in the table. Line feeds,
// carriage returns and tabs count as printable; any other control character does
// not, so text that needs them (or a script the table lacks) goes out as an image.
bool isPrintable(const QString &text, CodePage page);

// The text in the table's bytes. Characters the table cannot show become the
// replacement; control characters other than line feed, carriage return and tab
// are dropped, so text from the catalogue can never smuggle printer commands in.
QByteArray encodeText(const QString &text, CodePage page, char replacement = '?');

} // namespace orvek::printing
