#pragma once

#include "printing/code_page.h"

#include <QByteArray>
#include <QString>

class QImage;

namespace orvek::printing {

enum class Alignment : quint8 { Left = 0, Center = 1, Right = 2 };
enum class Underline : quint8 { None = 0, Thin = 1, Thick = 2 };
enum class CutMode : quint8 { Full = 0, Partial = 1 };
enum class DrawerPin : quint8 { Pin2 = 0, Pin5 = 1 };
enum class BarcodeType : quint8 { Code128 = 73, Ean13 = 67 };
enum class BarcodeText : quint8 { None = 0, Above = 1, Below = 2, Both = 3 };
enum class QrErrorCorrection : quint8 { Low = 48, Medium = 49, Quartile = 50, High = 51 };

// Builds an ESC/POS byte stream command by command. Commands append their bytes
// exactly; the ones that can refuse their input (a barcode or QR code the printer
// would reject, an empty image) answer false and append nothing.
class EscPosBuilder
{
public:
    static constexpr int kMaxQrBytes = 7089;
    static constexpr int kMaxRasterRows = 2303;

    EscPosBuilder &initialize();              // ESC @
    EscPosBuilder &codePage(CodePage page);   // ESC t n; also used by text()
    EscPosBuilder &text(const QString &text); // in the selected code page
    EscPosBuilder &line(const QString &text); // text and a line feed
    EscPosBuilder &raw(const QByteArray &bytes);
    EscPosBuilder &align(Alignment alignment);                                                   // ESC a n
    EscPosBuilder &bold(bool on);                                                                // ESC E n
    EscPosBuilder &underline(Underline mode);                                                    // ESC - n
    EscPosBuilder &size(int widthTimes, int heightTimes);                                        // GS ! n, each 1..8
    EscPosBuilder &lineFeed();                                                                   // LF
    EscPosBuilder &feed(int lines);                                                              // ESC d n, 0..255
    EscPosBuilder &cut(CutMode mode);                                                            // GS V m
    EscPosBuilder &feedAndCut(CutMode mode, int feedUnits = 0);                                  // GS V 65/66 n
    EscPosBuilder &pulseDrawer(DrawerPin pin = DrawerPin::Pin2, int onMs = 50, int offMs = 500); // ESC p
    EscPosBuilder &beep(int times, int duration);                                                // ESC B n t

    // GS ( k: model 2, module size 1..16, error correction, store, print.
    bool qrCode(const QByteArray &data, int moduleSize = 6, QrErrorCorrection level = QrErrorCorrection::Medium);
    // GS h, GS w, GS H, then GS k m n data. CODE128 takes printable ASCII and is
    // sent in code set B; EAN-13 takes 12 digits or 13 with a correct check digit.
    bool barcode(BarcodeType type, const QByteArray &data, int height = 80, int moduleWidth = 2,
        BarcodeText hri = BarcodeText::Below);
    // GS v 0, split into bands of at most kMaxRasterRows rows.
    bool image(const QImage &image, int threshold = 128);

    CodePage currentCodePage() const { return codePage_; }
    const QByteArray &bytes() const { return bytes_; }

    static bool isValidBarcode(BarcodeType type, const QByteArray &data);

private:
    EscPosBuilder &command(std::initializer_list<quint8> bytes);

    QByteArray bytes_;
    CodePage codePage_ = CodePage::PC437;
};

} // namespace orvek::printing
