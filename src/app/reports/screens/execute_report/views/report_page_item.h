#pragma once

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace orvek {

class ReportPreview;

// One preview page drawn as a white A4 sheet: heading, the page's rows, the totals
// on the last page, and the footer. Drawn at the size it is shown, so zooming
// keeps the text sharp.
class ReportPageItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvek::ReportPreview *preview READ preview WRITE setPreview NOTIFY previewChanged)
    Q_PROPERTY(int pageIndex READ pageIndex WRITE setPageIndex NOTIFY pageIndexChanged)
public:
    // The sheet's own units: 210 : 297, the type sized against it.
    static constexpr qreal kSheetWidth = 360;
    static constexpr qreal kSheetHeight = kSheetWidth * 297 / 210;

    explicit ReportPageItem(QQuickItem *parent = nullptr);

    ReportPreview *preview() const { return preview_; }
    void setPreview(ReportPreview *preview);
    int pageIndex() const { return pageIndex_; }
    void setPageIndex(int page);

    void paint(QPainter *painter) override;
    // Draws the page on a sheet of kSheetWidth × kSheetHeight units. With the
    // pixels a unit takes on screen, the table's text is kept readable there
    // (a narrow window draws a whole page in less than its own width of pixels).
    static void paintPage(QPainter &painter, const ReportPreview &preview, int page, qreal shownScale = 0);
    // The smallest table text on screen, in logical pixels.
    static constexpr qreal kLeastShownCellText = 10;
    static constexpr qreal kLeastShownHeadText = 11;

signals:
    void previewChanged();
    void pageIndexChanged();

private:
    QPointer<ReportPreview> preview_;
    QMetaObject::Connection pagesConnection_;
    QMetaObject::Connection cellsConnection_;
    int pageIndex_ = 0;
};

} // namespace orvek
