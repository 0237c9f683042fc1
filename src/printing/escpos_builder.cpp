#include "printing/escpos_builder.h"

#include "printing/raster.h"

#include <QImage>
#include <algorithm>

namespace orvek::printing {

namespace {

constexpr quint8 ESC = 0x1B;
constexpr quint8 GS = 0x1D;
constexpr quint8 LF = 0x0A;

quint8 clampByte(int value, int low, int high)
{
    return static_cast<quint8>(std::clamp(value, low, high));
}

bool isEan13(const QByteArray &data)
{
    if (data.size() != 12 && data.size() != 13)
        return false;
    if (!std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    if (data.size() == 12)
        return true;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (data[i] - '0') * (i % 2 ? 3 : 1);
    return (10 - sum % 10) % 10 == data[12] - '0';
}

bool isCode128B(const QByteArray &data)
{
    // The printer's length byte also counts the "{B" prefix and doubled braces.
    if (data.isEmpty() || data.size() + data.count('{') + 2 > 255)
        return false;
    return std::all_of(data.begin(), data.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

} // namespace

EscPosBuilder &EscPosBuilder::command(std::initializer_list<quint8> bytes)
{
    for (quint8 b : bytes)
        bytes_.append(static_cast<char>(b));
    return *this;
}

EscPosBuilder &EscPosBuilder::initialize()
{
    return command({ESC, '@'});
}

EscPosBuilder &EscPosBuilder::codePage(CodePage page)
{
    codePage_ = page;
    return command({ESC, 't', escPosTableNumber(page)});
}

EscPosBuilder &EscPosBuilder::text(const QString &text)
{
    bytes_ += encodeText(text, codePage_);
    return *this;
}

EscPosBuilder &EscPosBuilder::line(const QString &text)
{
    return this->text(text).lineFeed();
}

EscPosBuilder &EscPosBuilder::raw(const QByteArray &bytes)
{
    bytes_ += bytes;
    return *this;
}

EscPosBuilder &EscPosBuilder::align(Alignment alignment)
{
    return command({ESC, 'a', static_cast<quint8>(alignment)});
}

EscPosBuilder &EscPosBuilder::bold(bool on)
{
    return command({ESC, 'E', quint8(on ? 1 : 0)});
}

EscPosBuilder &EscPosBuilder::underline(Underline mode)
{
    return command({ESC, '-', static_cast<quint8>(mode)});
}

EscPosBuilder &EscPosBuilder::size(int widthTimes, int heightTimes)
{
    const quint8 n = quint8((clampByte(widthTimes, 1, 8) - 1) << 4) | quint8(clampByte(heightTimes, 1, 8) - 1);
    return command({GS, '!', n});
}

EscPosBuilder &EscPosBuilder::lineFeed()
{
    return command({LF});
}

EscPosBuilder &EscPosBuilder::feed(int lines)
{
    return command({ESC, 'd', clampByte(lines, 0, 255)});
}

EscPosBuilder &EscPosBuilder::cut(CutMode mode)
{
    return command({GS, 'V', static_cast<quint8>(mode)});
}

EscPosBuilder &EscPosBuilder::feedAndCut(CutMode mode, int feedUnits)
{
    return command({GS, 'V', quint8(65 + static_cast<quint8>(mode)), clampByte(feedUnits, 0, 255)});
}

EscPosBuilder &EscPosBuilder::pulseDrawer(DrawerPin pin, int onMs, int offMs)
{
    // Times travel in 2 ms units.
    return command({ESC, 'p', static_cast<quint8>(pin), clampByte(onMs / 2, 1, 255), clampByte(offMs / 2, 1, 255)});
}

EscPosBuilder &EscPosBuilder::beep(int times, int duration)
{
    return command({ESC, 'B', clampByte(times, 1, 9), clampByte(duration, 1, 9)});
}

bool EscPosBuilder::qrCode(const QByteArray &data, int moduleSize, QrErrorCorrection level)
{
    if (data.isEmpty() || data.size() > kMaxQrBytes)
        return false;
    const int stored = int(data.size()) + 3;
    command({GS, '(', 'k', 4, 0, '1', 'A', '2', 0});
    command({GS, '(', 'k', 3, 0, '1', 'C', clampByte(moduleSize, 1, 16)});
    command({GS, '(', 'k', 3, 0, '1', 'E', static_cast<quint8>(level)});
    command({GS, '(', 'k', quint8(stored & 0xFF), quint8(stored >> 8), '1', 'P', '0'});
    bytes_ += data;
    command({GS, '(', 'k', 3, 0, '1', 'Q', '0'});
    return true;
}

bool EscPosBuilder::isValidBarcode(BarcodeType type, const QByteArray &data)
{
    return type == BarcodeType::Ean13 ? isEan13(data) : isCode128B(data);
}

bool EscPosBuilder::barcode(BarcodeType type, const QByteArray &data, int height, int moduleWidth, BarcodeText hri)
{
    if (!isValidBarcode(type, data))
        return false;
    QByteArray payload = data;
    if (type == BarcodeType::Code128)
        payload = "{B" + QByteArray(data).replace("{", "{{");
    command({GS, 'h', clampByte(height, 1, 255)});
    command({GS, 'w', clampByte(moduleWidth, 2, 6)});
    command({GS, 'H', static_cast<quint8>(hri)});
    command({GS, 'k', static_cast<quint8>(type), quint8(payload.size())});
    bytes_ += payload;
    return true;
}

bool EscPosBuilder::image(const QImage &source, int threshold)
{
    const MonoBitmap bitmap = toMonochrome(source, threshold);
    if (bitmap.isEmpty() || bitmap.widthBytes > 0xFFFF)
        return false;
    for (int top = 0; top < bitmap.height; top += kMaxRasterRows) {
        const int rows = std::min(kMaxRasterRows, bitmap.height - top);
        command({GS, 'v', '0', 0, quint8(bitmap.widthBytes & 0xFF), quint8(bitmap.widthBytes >> 8), quint8(rows & 0xFF),
            quint8(rows >> 8)});
        bytes_ += bitmap.bits.mid(qsizetype(top) * bitmap.widthBytes, qsizetype(rows) * bitmap.widthBytes);
    }
    return true;
}

} // namespace orvek::printing
