#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class QQuickPaintedItem;

namespace orvek::journey {

// One text a painted item draws, and the box it takes in the item.
struct PaintedText
{
    QString text;
    QRectF box;
};

// Every text the item draws at the size it stands on the window, in the order drawn, as
// drawn (cut short where the room is short): what a person reads of a page that is
// painted rather than built of text items.
QList<PaintedText> paintedTexts(QQuickPaintedItem *item);

// The painted texts in lines, top to bottom, each line left to right: a text belongs to
// the line its middle is level with.
QList<QList<PaintedText>> paintedLines(const QList<PaintedText> &texts);

} // namespace orvek::journey
