#include "printing/code_page.h"

#include <memory>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

namespace orvek::printing {

namespace {

struct TableInfo
{
    quint8 escPosNumber;
    const char *icuName;
};

TableInfo tableInfo(CodePage page)
{
    switch (page) {
    case CodePage::PC437:
        return {0, "ibm-437"};
    case CodePage::PC850:
        return {2, "ibm-850"};
    case CodePage::PC860:
        return {3, "ibm-860"};
    case CodePage::PC863:
        return {4, "ibm-863"};
    case CodePage::PC865:
        return {5, "ibm-865"};
    case CodePage::WPC1252:
        return {16, "windows-1252"};
    case CodePage::PC866:
        return {17, "ibm-866"};
    case CodePage::PC852:
        return {18, "ibm-852"};
    case CodePage::PC858:
        return {19, "ibm-858"};
    case CodePage::WPC1251:
        return {46, "windows-1251"};
    }
    return {0, "ibm-437"};
}

struct ConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Converters that refuse unmapped characters and never use a "best fit" stand-in,
// so a conversion that succeeds is exactly what the printer will show.
Converter strictConverter(CodePage page)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(tableInfo(page).icuName, &status));
    if (U_FAILURE(status))
        return {};
    ucnv_setFallback(converter.get(), false);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return U_SUCCESS(status) ? std::move(converter) : Converter{};
}

bool isLayoutControl(char32_t c)
{
    return c == U'\n' || c == U'\r' || c == U'\t';
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// One character (one or two UTF-16 units) into the table; empty when it has no glyph.
QByteArray convertOne(UConverter *converter, const char16_t *units, int length)
{
    char out[8];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter);
    const int32_t written =
        ucnv_fromUChars(converter, out, sizeof out, reinterpret_cast<const UChar *>(units), length, &status);
    if (U_FAILURE(status) || written <= 0)
        return {};
    return QByteArray(out, written);
}

template<class OnChar>
bool forEachChar(const QString &text, CodePage page, OnChar onChar)
{
    Converter converter = strictConverter(page);
    if (!converter)
        return false;
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const bool pair = QChar::isHighSurrogate(units[i]) && i + 1 < size && QChar::isLowSurrogate(units[i + 1]);
        const int length = pair ? 2 : 1;
        const char32_t code = pair ? QChar::surrogateToUcs4(units[i], units[i + 1]) : units[i];
        QByteArray bytes;
        if (isLayoutControl(code))
            bytes = QByteArray(1, static_cast<char>(code));
        else if (!isControl(code))
            bytes = convertOne(converter.get(), units + i, length);
        if (!onChar(code, bytes))
            return false;
        i += length;
    }
    return true;
}

} // namespace

quint8 escPosTableNumber(CodePage page)
{
    return tableInfo(page).escPosNumber;
}

bool isPrintable(const QString &text, CodePage page)
{
    return forEachChar(text, page, [](char32_t, const QByteArray &bytes) { return !bytes.isEmpty(); });
}

QByteArray encodeText(const QString &text, CodePage page, char replacement)
{
    QByteArray out;
    out.reserve(text.size());
    const bool converted = forEachChar(text, page, [&](char32_t code, const QByteArray &bytes) {
        if (!bytes.isEmpty())
            out += bytes;
        else if (!isControl(code))
            out += replacement;
        return true;
    });
    return converted ? out : QByteArray(text.size(), replacement);
}

} // namespace orvek::printing
