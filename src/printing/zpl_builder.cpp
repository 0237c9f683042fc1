/*
 * Appends label commands to one string in the order they are called, without checking that order.
 * A caller therefore opens with start, places each field's origin, font or block before its data,
 * and closes with end. Texts, barcodes and QR codes all write their data through field, the one
 * place where it is escaped. barcode and qrCode check their data before appending, so a false
 * result leaves the label as it was.
 */
#include "printing/zpl_builder.h"

#include <algorithm>

namespace orvek::printing {

namespace {

bool needsEscape(const QString &data)
{
    return data.contains(u'^') || data.contains(u'~') || data.contains(u'_');
}

// Under ^FH every "_" starts a two-digit hex byte, so the escape character itself
// is escaped too.
QString hexEscaped(const QString &data)
{
    // "A_1^" becomes "A_5F1_5E".
    QString out;
    out.reserve(data.size());
    for (QChar c : data) {
        if (c == u'^')
            out += QStringLiteral("_5E");
        else if (c == u'~')
            out += QStringLiteral("_7E");
        else if (c == u'_')
            out += QStringLiteral("_5F");
        else
            out += c;
    }
    return out;
}

bool allDigits(const QString &data)
{
    // Only ASCII digits pass; QChar::isDigit would also accept digits of other scripts. Empty data
    // passes as well, so the caller checks the length.
    return std::all_of(data.begin(), data.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

ZplBuilder &ZplBuilder::start()
{
    zpl_ += QStringLiteral("^XA");
    return *this;
}

ZplBuilder &ZplBuilder::end()
{
    zpl_ += QStringLiteral("^XZ");
    return *this;
}

ZplBuilder &ZplBuilder::utf8()
{
    zpl_ += QStringLiteral("^CI28");
    return *this;
}

ZplBuilder &ZplBuilder::fieldOrigin(int x, int y)
{
    // Negative coordinates are held at 0.
    zpl_ += QStringLiteral("^FO%1,%2").arg(std::max(0, x)).arg(std::max(0, y));
    return *this;
}

ZplBuilder &ZplBuilder::font(char name, int height, int width, ZplOrientation orientation)
{
    zpl_ += QStringLiteral("^A%1%2,%3,%4")
                .arg(QChar::fromLatin1(name))
                .arg(QChar::fromLatin1(static_cast<char>(orientation)))
                .arg(std::max(0, height))
                .arg(std::max(0, width));
    return *this;
}

ZplBuilder &ZplBuilder::field(const QString &data)
{
    // ^FH has to stand before the ^FD it applies to. Without it the printer would take "_5E" as
    // plain text.
    if (needsEscape(data))
        zpl_ += QStringLiteral("^FH^FD") + hexEscaped(data);
    else
        zpl_ += QStringLiteral("^FD") + data;
    zpl_ += QStringLiteral("^FS");
    return *this;
}

ZplBuilder &ZplBuilder::text(const QString &text)
{
    return field(text);
}

ZplBuilder &ZplBuilder::fieldBlock(int width, int maxLines, int lineSpacing, ZplJustification justification)
{
    // At least one line is asked for, while the line spacing is passed on as given and may be
    // negative.
    zpl_ += QStringLiteral("^FB%1,%2,%3,%4")
                .arg(std::max(0, width))
                .arg(std::max(1, maxLines))
                .arg(lineSpacing)
                .arg(QChar::fromLatin1(static_cast<char>(justification)));
    return *this;
}

ZplBuilder &ZplBuilder::lineBreak()
{
    zpl_ += u'\n';
    return *this;
}

ZplBuilder &ZplBuilder::quantity(int copies)
{
    zpl_ += QStringLiteral("^PQ%1").arg(std::max(1, copies));
    return *this;
}

bool ZplBuilder::barcode(ZplBarcode type, const QString &data, int height, bool printText, ZplOrientation orientation)
{
    const QString line = printText ? QStringLiteral("Y") : QStringLiteral("N");
    const QChar o = QChar::fromLatin1(static_cast<char>(orientation));
    const int h = std::max(1, height);
    if (type == ZplBarcode::Ean13) {
        // Both lengths give the same symbol: 1234567890128 and 123456789012 are each sent as the
        // latter.
        if ((data.size() != 12 && data.size() != 13) || !allDigits(data))
            return false;
        // The printer computes the check digit itself from the first 12.
        zpl_ += QStringLiteral("^BE%1,%2,%3,N").arg(o).arg(h).arg(line);
        field(data.left(12));
        return true;
    }
    if (data.isEmpty())
        return false;
    zpl_ += QStringLiteral("^BC%1,%2,%3,N,N").arg(o).arg(h).arg(line);
    field(data);
    return true;
}

bool ZplBuilder::qrCode(const QString &data, int magnification, ZplQrErrorCorrection level)
{
    if (data.isEmpty())
        return false;
    // The magnification is held within 1 to 10.
    zpl_ += QStringLiteral("^BQN,2,%1").arg(std::clamp(magnification, 1, 10));
    // The level and "A," are part of the field data, so they go through field with the rest: level
    // M and "a_b" give "^FH^FDMA,a_5Fb^FS".
    field(QChar::fromLatin1(static_cast<char>(level)) + QStringLiteral("A,") + data);
    return true;
}

} // namespace orvek::printing
