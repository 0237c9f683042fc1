/*
 * Draws one page of a ReportPreview as a sheet in a Qt Quick item. setPreview and setPageIndex ask
 * the preview for the page's rows and schedule a repaint, and the preview's two signals schedule
 * one as well. paint scales the painter so that the fixed sheet fills the item; paintPage then
 * works in sheet units, moving y down from the heading through the table to the totals. Positions
 * are worked out left to right, and SheetDirection mirrors them where the heading asks for it.
 */
#include "reports/screens/execute_report/views/report_page_item.h"

#include "core/utils/text_direction.h"
#include "reports/screens/execute_report/controllers/report_preview.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace orvek {

namespace report_page {

// These sizes are in sheet units, of which the sheet is 360 wide, not in pixels.
constexpr qreal kPagePadding = 16;
constexpr qreal kCellText = 5;
constexpr qreal kHeadText = 8;
constexpr qreal kTitleText = 11;
constexpr qreal kLineText = 10;
constexpr qreal kFooterText = 7;
constexpr qreal kHeadRow = 14;
// The most a row grows to at normal type, so a page with few rows is not stretched over the sheet.
constexpr qreal kLongestRow = 12;
constexpr qreal kTotalsBlock = 30;
constexpr qreal kFooter = 14;
const QColor kInk(0x21, 0x21, 0x21);
const QColor kMutedInk(0x61, 0x61, 0x61);
const QColor kGrid(0xBD, 0xBD, 0xBD);
const QColor kHeadShade(0xEE, 0xEE, 0xEE);
const QColor kOddShade(0xFA, 0xFA, 0xFA);

// QFont takes whole pixel sizes, so a size enlarged for a small window is rounded: 10.6 gives 11.
QFont pageFontOf(qreal size, bool bold = false)
{
    QFont font;
    font.setPixelSize(qRound(size)); // the sheet's units; the painter scales them
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A line of text in the rectangle (as laid out left to right), cut with an ellipsis
// when too long; on a right-to-left sheet in the mirrored place and alignment.
void drawLine(QPainter &painter, const SheetDirection &direction, const QRectF &rect, const QString &text,
              const QFont &font, Qt::Alignment align)
{
    painter.setFont(font);
    // Measured for the painter's own device, so that the width the text is cut to matches what is
    // drawn.
    const QString shown = QFontMetricsF(font, painter.device()).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(direction.place(rect), int(direction.align(align) | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

} // namespace report_page

ReportPageItem::ReportPageItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Opaque painting means that paint must cover the whole item itself, which is why it fills the
    // background before it looks for a preview.
    setOpaquePainting(true);
}

void ReportPageItem::setPreview(ReportPreview *preview)
{
    if (preview_ == preview)
        return;
    // Without this the former preview would go on repainting the item. Disconnecting a connection
    // that was never made does nothing.
    disconnect(pagesConnection_);
    disconnect(cellsConnection_);
    preview_ = preview;
    if (preview_) {
        pagesConnection_ = connect(preview_, &ReportPreview::pagesChanged, this, [this] { update(); });
        cellsConnection_ = connect(preview_, &ReportPreview::cellsChanged, this, [this] { update(); });
    }
    emit previewChanged();
    if (preview_)
        preview_->needRowsOf(pageIndex_);
    update();
}

// The preview and the index may be set in either order. Without a preview the index is only
// stored, and setPreview asks for the rows later.
void ReportPageItem::setPageIndex(int page)
{
    if (pageIndex_ == page)
        return;
    pageIndex_ = page;
    emit pageIndexChanged();
    // A sheet made as it scrolls into view asks for its rows before it is first drawn.
    if (preview_)
        preview_->needRowsOf(pageIndex_);
    update();
}

void ReportPageItem::paint(QPainter *painter)
{
    painter->fillRect(QRectF(0, 0, width(), height()), Qt::white);
    if (!preview_ || width() <= 0)
        return;
    painter->save();
    // Each axis has its own scale, so the sheet fills the item exactly. An item 720 wide gives a
    // horizontal scale of 2, which is also the scale handed to paintPage.
    painter->scale(width() / kSheetWidth, height() / kSheetHeight);
    paintPage(*painter, *preview_, pageIndex_, width() / kSheetWidth);
    painter->restore();
}

// With shownScale 0 the type keeps its own size. At scale 2 the least cell text is 10 / 2 = 5
// units, just the normal size; at scale 1 it is 10 units, so the cells are drawn twice as large on
// the sheet.
void ReportPageItem::paintPage(QPainter &painter, const ReportPreview &preview, int page, qreal shownScale)
{
    using namespace report_page;
    // The sheet's type, or larger where the sheet is shown so small it could not be read.
    const qreal cellText = shownScale > 0 ? std::max(kCellText, kLeastShownCellText / shownScale) : kCellText;
    const qreal headText = shownScale > 0 ? std::max(kHeadText, kLeastShownHeadText / shownScale) : kHeadText;
    // The rows grow with the type: at scale 1 the heading text is 11 units, so this row is 17.6
    // high instead of 14.
    const qreal headRow = std::max(kHeadRow, headText * 1.6);
    const qreal longestRow = std::max(kLongestRow, cellText * 1.6);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(0, 0, kSheetWidth, kSheetHeight), Qt::white);
    painter.setPen(QPen(kGrid, 0.8));
    // Set in by half the pen's width, so the whole line lies on the sheet.
    painter.drawRect(QRectF(0.4, 0.4, kSheetWidth - 0.8, kSheetHeight - 0.8));

    const qreal inner = kSheetWidth - 2 * kPagePadding;
    const auto &heading = preview.heading();
    const SheetDirection direction(heading.rightToLeft, 0, kSheetWidth);
    painter.setLayoutDirection(direction.layoutDirection());
    // Hides the function of the same name, so that the calls below cannot leave out the mirroring.
    const auto drawLine = [&](const QRectF &rect, const QString &text, const QFont &font, Qt::Alignment align) {
        report_page::drawLine(painter, direction, rect, text, font, align);
    };
    qreal y = kPagePadding;
    painter.setPen(kInk);
    drawLine(QRectF(kPagePadding, y, inner * 0.6, kTitleText * 1.4), heading.title, pageFontOf(kTitleText, true),
             Qt::AlignLeft);
    drawLine(QRectF(kPagePadding + inner * 0.6, y, inner * 0.4, kTitleText * 1.4), heading.storeName,
             pageFontOf(kLineText), Qt::AlignRight);
    y += kTitleText * 1.5;
    painter.setPen(kMutedInk);
    drawLine(QRectF(kPagePadding, y, inner, kLineText * 1.4), heading.dateRange, pageFontOf(kLineText), Qt::AlignLeft);
    y += kLineText * 1.4;
    drawLine(QRectF(kPagePadding, y, inner, kLineText * 1.4), heading.generated, pageFontOf(kLineText - 1),
             Qt::AlignLeft);
    y += kLineText * 1.4 + 8;

    const QStringList headers = preview.headers();
    const QList<bool> right = preview.rightAligned();
    // At least 1, as the width is divided by it; a preview without headers would otherwise divide
    // by zero.
    const int columns = std::max<int>(1, static_cast<int>(headers.size()));
    const qreal columnWidth = inner / columns;
    const int rowsPerPage = std::max(1, preview.rowsPerPage());
    // What is left between the head row and the space kept for totals and footer. With y at 68.5
    // and a head row of 14 this is about 366.6 units: 40 rows get about 9.2 each, while 10 rows
    // could have 36.7 and are held to 12.
    const qreal rowsRoom = kSheetHeight - kPagePadding - kFooter - kTotalsBlock - y - headRow;
    const qreal rowHeight = std::min(longestRow, rowsRoom / rowsPerPage);

    painter.fillRect(QRectF(kPagePadding, y, inner, headRow), kHeadShade);
    painter.setPen(kInk);
    for (int column = 0; column < headers.size(); ++column)
        drawLine(QRectF(kPagePadding + column * columnWidth + 2, y, columnWidth - 4, headRow), headers.at(column),
                 pageFontOf(headText, true), Qt::AlignHCenter);
    const qreal tableTop = y;
    y += headRow;

    const QList<QStringList> rows = preview.pageCells(page);
    const QFont cellFont = pageFontOf(cellText);
    for (int row = 0; row < rows.size(); ++row) {
        if (row % 2 == 1)
            painter.fillRect(QRectF(kPagePadding, y, inner, rowHeight), kOddShade);
        painter.setPen(kInk);
        const QStringList &cells = rows.at(row);
        // Bounded by both counts: a short row leaves its last columns blank, and cells beyond the
        // headers are not drawn.
        for (int column = 0; column < columns && column < cells.size(); ++column) {
            const bool alignRight = column < right.size() && right.at(column);
            drawLine(QRectF(kPagePadding + column * columnWidth + 2, y, columnWidth - 4, rowHeight),
                     cells.at(column), cellFont, alignRight ? Qt::AlignRight : Qt::AlignLeft);
        }
        y += rowHeight;
    }
    // The grid comes after the rows, since their shading would cover lines drawn earlier. The
    // frame ends at y, the bottom of the last row, so it is shorter on a page that is not full.
    painter.setPen(QPen(kGrid, 0.5));
    painter.drawRect(QRectF(kPagePadding, tableTop, inner, y - tableTop));
    painter.drawLine(QPointF(kPagePadding, tableTop + headRow), QPointF(kPagePadding + inner, tableTop + headRow));
    // Starts at 1 because the line above the first row is the one drawn under the head row.
    for (int row = 1; row < rows.size(); ++row) {
        const qreal lineY = tableTop + headRow + row * rowHeight;
        painter.drawLine(QPointF(kPagePadding, lineY), QPointF(kPagePadding + inner, lineY));
    }
    for (int column = 1; column < columns; ++column) {
        // Only the upright lines need mirroring; the level ones span the table, which has the same
        // margin on both sides.
        const qreal x = direction.x(kPagePadding + column * columnWidth);
        painter.drawLine(QPointF(x, tableTop), QPointF(x, y));
    }

    // With a tax line this block takes 6 + 3 + 2 * 11.2 = 31.4 units. That is the 30 of
    // kTotalsBlock and part of the 4 left clear above the footer text, so a larger type or another
    // line needs more room kept.
    if (preview.showsTotals(page)) {
        y += 6;
        painter.drawLine(QPointF(kPagePadding, y), QPointF(kPagePadding + inner, y));
        y += 3;
        painter.setPen(kInk);
        const QString tax = preview.taxTotalText();
        // Without a tax column the grand total moves up into this line's place.
        if (!tax.isEmpty()) {
            drawLine(QRectF(kPagePadding, y, inner, kHeadText * 1.4), tax, pageFontOf(kHeadText, true), Qt::AlignRight);
            y += kHeadText * 1.4;
        }
        drawLine(QRectF(kPagePadding, y, inner, kHeadText * 1.4), preview.grandTotalText(), pageFontOf(kHeadText, true),
                 Qt::AlignRight);
    }

    painter.setPen(kMutedInk);
    // Fixed to the bottom of the sheet and not to y, so it stands in the same place on a short
    // page. Both texts share the rectangle, one at each end.
    const QRectF footer(kPagePadding, kSheetHeight - kPagePadding - kFooter + 4, inner, kFooter - 4);
    drawLine(footer, preview.recordsText(page), pageFontOf(kFooterText), Qt::AlignLeft);
    drawLine(footer, preview.pageText(page), pageFontOf(kFooterText), Qt::AlignRight);
}

} // namespace orvek
