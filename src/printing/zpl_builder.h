#pragma once

#include <QByteArray>
#include <QString>

namespace orvek::printing {

enum class ZplOrientation : char { Normal = 'N', Rotated90 = 'R', Inverted = 'I', Rotated270 = 'B' };
enum class ZplBarcode { Code128, Ean13 };
enum class ZplJustification : char { Left = 'L', Center = 'C', Right = 'R', Justified = 'J' };
enum class ZplQrErrorCorrection : char { Low = 'L', Medium = 'M', Quartile = 'Q', High = 'H' };

// Builds a ZPL label as text. Field data never carries a raw '^' or '~': such text
// is sent hex-escaped (^FH), so a product name cannot end a field or start a command.
class ZplBuilder
{
public:
    ZplBuilder &start();                   // ^XA
    ZplBuilder &end();                     // ^XZ
    ZplBuilder &utf8();                    // ^CI28
    ZplBuilder &fieldOrigin(int x, int y); // ^FOx,y
    ZplBuilder &font(char name, int height, int width = 0,
        ZplOrientation orientation = ZplOrientation::Normal); // ^Afo,h,w
    ZplBuilder &text(const QString &text);                    // ^FD...^FS
    // ^FBwidth,lines,spacing,justification: the next field wraps in a block this wide.
    ZplBuilder &fieldBlock(int width, int maxLines = 1, int lineSpacing = 0,
        ZplJustification justification = ZplJustification::Left);
    ZplBuilder &lineBreak(); // a line feed between commands, for people reading the label
    ZplBuilder &quantity(int copies); // ^PQcopies: the printer repeats the label
    // ^BC (code 128) or ^BE (EAN-13) and the field; false and nothing added when the
    // data does not fit the symbology.
    bool barcode(ZplBarcode type, const QString &data, int height = 80, bool printText = true,
        ZplOrientation orientation = ZplOrientation::Normal);
    // ^BQN,2,magnification and the field "<level>A,<data>".
    bool qrCode(const QString &data, int magnification = 5, ZplQrErrorCorrection level = ZplQrErrorCorrection::Medium);

    const QString &zpl() const { return zpl_; }
    QByteArray bytes() const { return zpl_.toUtf8(); }

private:
    ZplBuilder &field(const QString &data);

    QString zpl_;
};

} // namespace orvek::printing
