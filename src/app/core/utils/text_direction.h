#pragma once

#include <QRectF>
#include <QString>

namespace orvek {

// Text that must read left to right inside a sentence of either direction (a phone
// number, an invoice number as printed, a file's path): isolated, so neither the
// sentence around it nor its own neutral signs ("+", "-", "/") turn it around.
inline QString leftToRight(const QString &text)
{
    if (text.isEmpty())
        return text;
    return QChar(0x2066) + text + QChar(0x2069); // left-to-right isolate ... pop directional isolate
}

// Whether the screens' language reads right to left (Arabic).
bool screensReadRightToLeft();

// A sheet drawn by hand (a report's page, its PDF) laid out for its reader: in a
// right-to-left language what stands at the left stands at the right, columns too.
class SheetDirection
{
public:
    SheetDirection(bool rightToLeft, qreal left, qreal right) : rightToLeft_(rightToLeft), left_(left), right_(right) {}

    bool rightToLeft() const { return rightToLeft_; }
    // The place of a rectangle laid out left to right between the sheet's edges.
    QRectF place(const QRectF &leftToRightPlace) const
    {
        if (!rightToLeft_)
            return leftToRightPlace;
        return {left_ + right_ - leftToRightPlace.right(), leftToRightPlace.y(), leftToRightPlace.width(),
                leftToRightPlace.height()};
    }
    qreal x(qreal leftToRightX) const { return rightToLeft_ ? left_ + right_ - leftToRightX : leftToRightX; }
    // Left and right of a layout made left to right, as the sheet's reader has them.
    Qt::Alignment align(Qt::Alignment leftToRight) const
    {
        const Qt::Alignment horizontal = leftToRight & Qt::AlignHorizontal_Mask;
        Qt::Alignment shown = horizontal;
        if (rightToLeft_ && horizontal == Qt::AlignLeft)
            shown = Qt::AlignRight;
        else if (rightToLeft_ && horizontal == Qt::AlignRight)
            shown = Qt::AlignLeft;
        return (leftToRight & ~Qt::AlignHorizontal_Mask) | shown | Qt::AlignAbsolute;
    }
    Qt::LayoutDirection layoutDirection() const { return rightToLeft_ ? Qt::RightToLeft : Qt::LeftToRight; }

private:
    bool rightToLeft_;
    qreal left_;
    qreal right_;
};

} // namespace orvek
