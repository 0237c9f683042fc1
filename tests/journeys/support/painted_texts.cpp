/*
 * Finds out which texts a painted item draws, and where, by running its paint() on a device that
 * records instead of drawing. paintedTexts() collects each text with its box in the device's
 * coordinates, and paintedLines() groups such texts into rows as a reader sees them.
 */
#include "journeys/support/painted_texts.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QTextItem>
#include <algorithm>
#include <climits>
#include <cmath>

namespace orvek::journey {
namespace {

// A paint engine that keeps the texts drawn with it and draws nothing.
class TextRecordingEngine : public QPaintEngine
{
public:
    // With all features claimed, QPainter leaves transforms to the engine, so drawTextItem() has
    // to apply them itself.
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // QPainter paints only on an engine whose begin() succeeds.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        // The point given is on the baseline: at (10, 50) with ascent 12, descent 3 and width 40,
        // the box runs from (10, 38) to (50, 53).
        const QRectF box(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts.append({item.text(), painter()->combinedTransform().mapRect(box)});
    }

    QList<PaintedText> texts;
};

// A surface the size of the item, at the 96 dots an inch a painted item's image has.
class TextRecordingDevice : public QPaintDevice
{
public:
    explicit TextRecordingDevice(QSizeF size) : size_(size.toSize()) {}

    QPaintEngine *paintEngine() const override { return &engine; }

    // Mutable because paintEngine() is const yet must hand out an engine that can be changed.
    mutable TextRecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        constexpr int dotsPerInch = 96;
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            // 960 dots give 254 mm.
            return int(std::lround(size_.width() * 25.4 / dotsPerInch));
        case PdmHeightMM:
            return int(std::lround(size_.height() * 25.4 / dotsPerInch));
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dotsPerInch;
        case PdmDevicePixelRatio:
            // One device pixel for each of the item's units, so the boxes are in the item's own
            // coordinates.
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize size_;
};

} // namespace

QList<PaintedText> paintedTexts(QQuickPaintedItem *item)
{
    TextRecordingDevice device(item->size());
    QPainter painter(&device);
    item->paint(&painter);
    painter.end();
    return device.engine.texts;
}

// Within a line the texts run by their left edge, whatever the reading direction; no texts give no
// lines.
QList<QList<PaintedText>> paintedLines(const QList<PaintedText> &texts)
{
    QList<PaintedText> byHeight = texts;
    std::stable_sort(byHeight.begin(), byHeight.end(),
                     [](const PaintedText &a, const PaintedText &b) { return a.box.center().y() < b.box.center().y(); });
    QList<QList<PaintedText>> lines;
    for (const PaintedText &text : byHeight) {
        // Measured from the line's topmost centre, not the latest, so a line cannot drift
        // downwards: at height 15 the tolerance is 5, and centres 40, 44 and 48 give 40 and 44 one
        // line and 48 the next.
        if (lines.isEmpty() || std::abs(lines.last().front().box.center().y() - text.box.center().y()) > text.box.height() / 3)
            lines.append(QList<PaintedText>());
        lines.last().append(text);
    }
    for (auto &line : lines)
        std::sort(line.begin(), line.end(), [](const PaintedText &a, const PaintedText &b) { return a.box.left() < b.box.left(); });
    return lines;
}

} // namespace orvek::journey
