/*
 * Draws a report table into a PDF held in memory, moving through phases that only go forward: read
 * the rows, measure their heights, divide them into pages, draw the pages. Each step() runs one
 * slice of the current phase, and the position reached is kept in Layout between calls. The order
 * matters: column widths need the text of the whole table, row heights need the final widths, and
 * the footer needs the page count before the first page is drawn. The heights used for paging and
 * the drawing code must agree line by line, or rows would run into the footer.
 */
#include "reports/screens/execute_report/controllers/report_pdf.h"

#include "core/translations/app_translations.h"
#include "core/utils/app_fonts.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/text_direction.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>

#include <array>

namespace orvek {

namespace report_pdf {

using Script = ReportPdfWriter::Script;

// Layout in points; the writer draws at ten device units a point, so metrics keep
// their fractions.
constexpr int kDpi = 720;
// 720 / 72 = 10, so a 9 point text is 90 device units high.
constexpr qreal kUnit = kDpi / 72.0;
constexpr qreal kPageWidth = 595.28;
constexpr qreal kPageHeight = 841.89;
// 2 cm in points: 2 / 2.54 * 72 = 56.69.
constexpr qreal kMargin = 56.69;
constexpr qreal kPadding = 4;
constexpr qreal kRule = 1;
constexpr qreal kGap = 12;
constexpr qreal kCellSize = 9;
constexpr qreal kHeadSize = 10;
constexpr qreal kTitleSize = 14;
constexpr qreal kGeneratedSize = 8;
constexpr qreal kGrandTotalSize = 11;
constexpr qint64 kSliceMilliseconds = 25;
// Rows are quick to handle, so the clock is read once per hundred of them; a slice may overrun its
// time by the rest of such a batch.
constexpr qsizetype kRowsBetweenClockChecks = 100;
const QColor kHeaderShade = QColor::fromRgbF(0.878, 0.878, 0.878);

constexpr qreal pt(qreal deviceUnits) { return deviceUnits / kUnit; }
constexpr qreal dev(qreal points) { return points * kUnit; }

struct FontKey
{
    Script script;
    qreal size;
    bool bold;
    bool operator==(const FontKey &other) const
    {
        return script == other.script && size == other.size && bold == other.bold;
    }
};

// The size counts in tenths of a point and is doubled to leave the lowest bit for bold: Regular, 9
// points, bold gives 0 + 90 * 2 + 1 = 181. Two keys that share a hash are still told apart by
// operator==.
size_t qHash(const FontKey &key, size_t seed = 0)
{
    return ::qHash(static_cast<int>(key.script) * 1000 + static_cast<int>(key.size * 10) * 2 + (key.bold ? 1 : 0),
                   seed);
}

// The fonts of one document with their metrics, and the widths of the texts
// measured so far (a report repeats many of its texts).
class Fonts
{
public:
    // The device is kept as a bare pointer and is needed whenever a new font is first measured, so
    // it must live as long as fonts are asked for.
    explicit Fonts(QPaintDevice *device) : device_(device) {}

    QFont font(const FontKey &key)
    {
        return entry(key).font;
    }

    // The reference points into the hash. Use it before asking for another font, since adding an
    // entry can move the stored ones.
    const QFontMetricsF &metrics(const FontKey &key)
    {
        return entry(key).metrics;
    }

    // Points.
    qreal width(const FontKey &key, const QString &text)
    {
        // The cache sits inside the font's own entry, so the same text in bold or in another size
        // is measured separately.
        auto &found = entry(key);
        const auto cached = found.widths.constFind(text);
        if (cached != found.widths.cend())
            return *cached;
        const qreal measured = pt(found.metrics.horizontalAdvance(text));
        found.widths.insert(text, measured);
        return measured;
    }

    qreal lineHeight(const FontKey &key) { return pt(metrics(key).height()); }

private:
    struct Entry
    {
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, qreal> widths;
    };

    // Makes a font the first time its key is asked for. Metrics are taken against the PDF device,
    // so they come in device units and go through pt() before they meet the layout. Hinting is off
    // to keep widths from being fitted to a pixel grid.
    Entry &entry(const FontKey &key)
    {
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            QFont font(ReportPdfWriter::familyOf(key.script));
            font.setPointSizeF(key.size);
            font.setBold(key.bold);
            font.setHintingPreference(QFont::PreferNoHinting);
            it = entries_.insert(key, Entry{font, QFontMetricsF(font, device_), {}});
        }
        return *it;
    }

    QPaintDevice *device_;
    QHash<FontKey, Entry> entries_;
};

// The font follows the text and not the column, so neighbouring cells of one column can be set in
// different families.
FontKey cellFont(const QString &text) { return {ReportPdfWriter::scriptOf(text), kCellSize, false}; }
FontKey headFont(const QString &text) { return {ReportPdfWriter::scriptOf(text), kHeadSize, true}; }

// Every column keeps what it needs when the table fits; otherwise the narrow ones
// keep theirs and the wide ones share the rest in proportion, wrapping their texts.
QList<qreal> columnWidths(const QList<qreal> &natural, qreal available)
{
    QList<qreal> widths = natural;
    qreal sum = 0;
    for (qreal w : natural)
        sum += w;
    // Also keeps the divisions by sum below from dividing by zero.
    if (natural.isEmpty() || sum <= 0)
        return widths;
    // Spare room is shared in proportion to width: 100 and 200 in 450 leave 150 over, and become
    // 150 and 300.
    if (sum <= available) {
        for (qreal &w : widths)
            w += (available - sum) * w / sum;
        return widths;
    }
    // Columns up to an equal share keep their width. For 50, 200 and 300 in 300 the share is 100,
    // so 50 stays and the other two divide the remaining 250 as 200 to 300, giving 100 and 150.
    // Since the sum is above what is available, at least one column exceeds the share and wide is
    // not zero.
    const qreal fair = available / natural.size();
    qreal kept = 0;
    qreal wide = 0;
    for (qreal w : natural)
        (w <= fair ? kept : wide) += w;
    for (qreal &w : widths) {
        if (w > fair)
            w = (available - kept) * w / wide;
    }
    return widths;
}

} // namespace report_pdf

using namespace report_pdf;

// The whole state of one document, kept from one step to the next. The table and heading are
// declared before the members whose initialisers read them, so their order must stay.
struct ReportPdfWriter::Layout
{
    enum class Phase { Reading, Measuring, Paginating, Drawing, Done };

    // Rows from first up to, but not including, end. Both are equal on a page that holds no rows,
    // such as one with the totals alone.
    struct Page
    {
        qsizetype first = 0;
        qsizetype end = 0;
        bool tableHead = false;
        bool totals = false;
    };

    Layout(ReportTable reportTable, ReportPdfHeading pageHeading)
        : table(std::move(reportTable)), heading(std::move(pageHeading)),
          direction(heading.rightToLeft, kMargin, kPageWidth - kMargin),
          totalColumn(ReportColumns::totalColumn(ReportColumns::headerKeys(table.key()))),
          taxColumn(ReportColumns::taxColumn(ReportColumns::headerKeys(table.key())))
    {
        // Comes before the header widths are measured below: a family Qt does not know yet would
        // be replaced by another, with other widths.
        registerBundledFonts();
        buffer.open(QIODevice::WriteOnly);
        pdf = std::make_unique<QPdfWriter>(&buffer);
        // The resolution is set before Fonts takes its metrics from the writer, since pt() and
        // dev() count on 720 dots an inch. The writer's own margins are zero because the layout
        // adds kMargin itself.
        pdf->setResolution(kDpi);
        pdf->setPageSize(QPageSize(QPageSize::A4));
        pdf->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        pdf->setTitle(heading.title);
        pdf->setCreator(QStringLiteral("Orvek POS"));
        fonts = std::make_unique<Fonts>(pdf.get());
        for (int column : ReportColumns::numericIndices(table.key()))
            numeric.insert(column);
        // Headers give the starting widths, which rows can only raise. A text 40 points wide needs
        // 40 + 2 * 4 + 1 = 49, for the padding on both sides and the rule.
        for (const QString &header : table.headers())
            natural.append(fonts->width(headFont(header), header) + 2 * kPadding + kRule);
        cells.reserve(table.rowCount());
    }

    // The count starts at 1 in each call, so a slice handles at least a hundred rows, or what is
    // left, before it can stop.
    bool sliceOver(const QElapsedTimer &clock, qsizetype done) const
    {
        return done % kRowsBetweenClockChecks == 0 && clock.elapsed() >= kSliceMilliseconds;
    }

    // Keeps the cells for drawing, widens the columns to fit them and adds up the totals. The
    // place reached is in next, so a later call goes on from there. If a slice stops right at the
    // last row, the next call skips the loop and does only the closing work.
    void read(const QElapsedTimer &clock)
    {
        for (qsizetype done = 1; next < table.rowCount(); ++done) {
            QStringList row = table.exportCells(next++);
            for (int column = 0; column < row.size() && column < natural.size(); ++column) {
                const QString &cell = row.at(column);
                natural[column] = std::max(natural[column], fonts->width(cellFont(cell), cell) + 2 * kPadding + kRule);
                // Sums are taken from the cells' text, so the totals match the amounts the rows
                // carry.
                if (column == totalColumn)
                    sums.total += moneyOfCell(cell);
                else if (column == taxColumn)
                    sums.tax += moneyOfCell(cell);
            }
            cells.append(std::move(row));
            if (sliceOver(clock, done))
                return;
        }
        // The widths come first because rowHeight reads them. headRowHeight is still 0 while the
        // header's own height is worked out, so the header may take the whole body, and later rows
        // are limited to what it leaves.
        widths = columnWidths(natural, kPageWidth - 2 * kMargin);
        headRowHeight = rowHeight(table.headers(), true);
        // The measuring phase counts through the rows with the same member.
        next = 0;
        phase = Phase::Measuring;
    }

    // Most of the cost is in wrapping, so a text that fits on one line takes the line height
    // straight from the font. Otherwise the text is wrapped in the room inside the padding and the
    // height of the result is taken.
    qreal cellHeight(const QString &text, const FontKey &key, qreal columnWidth)
    {
        const qreal inner = columnWidth - 2 * kPadding - kRule;
        if (fonts->width(key, text) <= inner)
            return fonts->lineHeight(key);
        const QRectF bounds = fonts->metrics(key).boundingRect(QRectF(0, 0, dev(inner), dev(kPageHeight)),
                                                               Qt::TextWordWrap, text);
        return pt(bounds.height());
    }

    // The height of the tallest cell plus padding above and below. Starting from one line of the
    // regular font gives a row of empty cells a normal height. The upper limit is what the first
    // page has left under the table head, so a single row fits on whichever page it lands.
    qreal rowHeight(const QStringList &row, bool head)
    {
        qreal tallest = fonts->lineHeight(head ? FontKey{Script::Regular, kHeadSize, true}
                                               : FontKey{Script::Regular, kCellSize, false});
        for (int column = 0; column < row.size() && column < widths.size(); ++column) {
            const QString &text = row.at(column);
            tallest = std::max(tallest, cellHeight(text, head ? headFont(text) : cellFont(text), widths.at(column)));
        }
        // A row never grows past a page; what does not fit is cut at the cell's edge.
        return std::min(tallest + 2 * kPadding, bodyBottom() - bodyTop() - headRowHeight);
    }

    void measure(const QElapsedTimer &clock)
    {
        rowHeights.reserve(cells.size());
        for (qsizetype done = 1; next < cells.size(); ++done) {
            rowHeights.append(rowHeight(cells.at(next++), false));
            if (sliceOver(clock, done))
                return;
        }
        phase = Phase::Paginating;
    }

    // Adds up the same lines drawPage draws above the table, leaving out an empty store name just
    // as it does. A line added in one place must be added in the other.
    qreal headingHeight()
    {
        qreal height = fonts->lineHeight({scriptOf(heading.title), kTitleSize, true});
        if (!heading.storeName.isEmpty())
            height += fonts->lineHeight({scriptOf(heading.storeName), kHeadSize, false});
        height += fonts->lineHeight({wordsScript, kHeadSize, false});
        height += fonts->lineHeight({wordsScript, kGeneratedSize, false});
        return height + kGap;
    }

    qreal footerHeight() { return fonts->lineHeight({wordsScript, kHeadSize, false}) + kGap; }
    qreal bodyTop() { return kMargin + headingHeight(); }
    qreal bodyBottom() { return kPageHeight - kMargin - footerHeight(); }

    // Must match what drawTotals draws, with the gap drawPage puts before it. Without either
    // column there is nothing to draw and no room is taken.
    qreal totalsHeight()
    {
        if (totalColumn < 0 && taxColumn < 0)
            return 0;
        qreal height = kGap;
        if (taxColumn >= 0)
            height += fonts->lineHeight({wordsScript, kHeadSize, true});
        if (totalColumn >= 0)
            height += fonts->lineHeight({wordsScript, kGrandTotalSize, true});
        return height;
    }

    // Fills each page until the next row would cross the bottom. With 100 points of body, a head
    // of 20 and five rows of 30, the first page takes two rows (80) and the second takes three
    // (90). A table without rows still gets one page, with its head.
    void paginate()
    {
        const qreal top = bodyTop();
        const qreal bottom = bodyBottom();
        Page page{0, 0, true, false};
        qreal y = top + headRowHeight;
        for (qsizetype row = 0; row < rowHeights.size(); ++row) {
            // The second test keeps a page from being closed before it holds a row.
            if (y + rowHeights.at(row) > bottom && page.end > page.first) {
                pages.append(page);
                // Only the first page carries the table head, so later ones start their rows at
                // the top of the body.
                page = Page{row, row, false, false};
                y = top;
            }
            y += rowHeights.at(row);
            page.end = row + 1;
        }
        // Totals that do not fit under the last row move together to a page of their own, whose
        // row range is empty.
        if (y + totalsHeight() > bottom) {
            pages.append(page);
            page = Page{page.end, page.end, false, false};
        }
        page.totals = true;
        pages.append(page);
        phase = Phase::Drawing;
    }

    // Places are laid out left to right in points; a right-to-left report mirrors them.
    static QRectF devRect(const QRectF &points)
    {
        return {dev(points.x()), dev(points.y()), dev(points.width()), dev(points.height())};
    }

    // Both the place and the alignment go through direction, so callers pass left-to-right values
    // and must not mirror them first.
    void drawText(const QRectF &points, const QString &text, const FontKey &key, Qt::Alignment align, int textFlags = 0)
    {
        painter->setFont(fonts->font(key));
        painter->drawText(devRect(direction.place(points)), int(direction.align(align)) | textFlags, text);
    }

    // Draws one line over the full text width and returns where the next one starts.
    qreal drawLine(qreal y, const QString &text, const FontKey &key, Qt::Alignment align)
    {
        const qreal height = fonts->lineHeight(key);
        drawText(QRectF(kMargin, y, kPageWidth - 2 * kMargin, height), text, key, align | Qt::AlignVCenter);
        return y + height;
    }

    void drawRow(const QStringList &row, qreal y, qreal height, bool head)
    {
        qreal x = kMargin;
        if (head) {
            // The shade spans the table from margin to margin, so it needs no mirroring. It is
            // filled before the cells so that their borders and texts lie on top.
            painter->fillRect(devRect(QRectF(x, y, kPageWidth - 2 * kMargin, height)), kHeaderShade);
        }
        // Goes by the columns and not by the row's cells, so a short row still gets its empty
        // boxes.
        for (int column = 0; column < widths.size(); ++column) {
            const QRectF cell(x, y, widths.at(column), height);
            painter->drawRect(devRect(direction.place(cell)));
            // A reader's figures are in the screens' digits, as the dates beside them are.
            const QString written = column < row.size() ? row.at(column) : QString();
            const QString text = !head && numeric.contains(column) ? shownFigure(written) : written;
            const Qt::Alignment align = (numeric.contains(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            drawText(cell.adjusted(kPadding, kPadding, -kPadding, -kPadding), text,
                     head ? headFont(text) : cellFont(text), align, Qt::TextWordWrap);
            x += widths.at(column);
        }
    }

    void drawPage(int index)
    {
        // A painter opens the first page itself, so newPage() is called only from the second on.
        // The same painter then lives across steps, and pages must be drawn in order, starting at
        // 0.
        if (index == 0) {
            painter = std::make_unique<QPainter>(pdf.get());
            painter->setPen(QPen(Qt::black, dev(kRule)));
            painter->setLayoutDirection(direction.layoutDirection());
        } else {
            pdf->newPage();
        }
        const Page &page = pages.at(index);
        qreal y = kMargin;
        y = drawLine(y, heading.title, {scriptOf(heading.title), kTitleSize, true}, Qt::AlignLeft);
        if (!heading.storeName.isEmpty())
            y = drawLine(y, heading.storeName, {scriptOf(heading.storeName), kHeadSize, false}, Qt::AlignLeft);
        y = drawLine(y, heading.dateRange, {wordsScript, kHeadSize, false}, Qt::AlignLeft);
        drawLine(y, heading.generated, {wordsScript, kGeneratedSize, false}, Qt::AlignLeft);
        // Starts the table exactly where paginate counted from, gap included, whatever the heading
        // lines above added up to.
        y = bodyTop();
        if (page.tableHead) {
            drawRow(table.headers(), y, headRowHeight, true);
            y += headRowHeight;
        }
        for (qsizetype row = page.first; row < page.end; ++row) {
            drawRow(cells.at(row), y, rowHeights.at(row), false);
            y += rowHeights.at(row);
        }
        if (page.totals)
            drawTotals(y + kGap);
        // Placed upwards from the bottom margin, inside the room footerHeight keeps free.
        drawLine(kPageHeight - kMargin - fonts->lineHeight({wordsScript, kHeadSize, false}),
                 trParams(QStringLiteral("report_page_of"), {{QStringLiteral("number"), shownFigure(QString::number(index + 1))},
                                                             {QStringLiteral("count"), shownFigure(QString::number(pages.size()))}}),
                 {wordsScript, kHeadSize, false}, Qt::AlignRight);
    }

    void drawTotals(qreal y)
    {
        if (taxColumn >= 0)
            y = drawLine(y, trParams(QStringLiteral("report_total_tax"), {{QStringLiteral("amount"), shownFigure(moneyCellText(sums.tax))}}),
                         {wordsScript, kHeadSize, true}, Qt::AlignRight);
        if (totalColumn >= 0)
            drawLine(y, trParams(QStringLiteral("report_grand_total"), {{QStringLiteral("amount"), shownFigure(moneyCellText(sums.total))}}),
                     {wordsScript, kGrandTotalSize, true}, Qt::AlignRight);
    }

    // The clock is read after a page is drawn, so each call makes progress however slow one page
    // is.
    void draw(const QElapsedTimer &clock)
    {
        while (nextPage < pages.size()) {
            drawPage(nextPage++);
            if (clock.elapsed() >= kSliceMilliseconds)
                return;
        }
        // Ending the painter completes the document in the buffer, so it comes before the writer
        // is destroyed and before the phase says Done. Fonts still points at the writer, so no
        // text may be measured after this.
        painter->end();
        painter.reset();
        pdf.reset();
        phase = Phase::Done;
    }

    ReportTable table;
    ReportPdfHeading heading;
    SheetDirection direction;
    int totalColumn;
    int taxColumn;
    // The script of the report's own words (the date range, the totals, the page
    // numbers): the screens' language's, whatever the rows hold.
    Script wordsScript = scriptOf(trKey("report_page_of"));
    // Members are destroyed from last to first, so a job dropped halfway loses its fonts and
    // painter before the writer, and the writer before the buffer it writes to.
    QBuffer buffer;
    std::unique_ptr<QPdfWriter> pdf;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<Fonts> fonts;
    QSet<int> numeric;
    QList<QStringList> cells;
    QList<qreal> natural;
    QList<qreal> widths;
    QList<qreal> rowHeights;
    qreal headRowHeight = 0;
    QList<Page> pages;
    int nextPage = 0;
    ReportSums sums;
    qsizetype next = 0;
    Phase phase = Phase::Reading;
};

ReportPdfWriter::ReportPdfWriter(ReportTable table, ReportPdfHeading heading)
    : layout_(std::make_unique<Layout>(std::move(table), std::move(heading)))
{
}

// Defined here because destroying the unique_ptr needs the complete Layout, which the header only
// declares.
ReportPdfWriter::~ReportPdfWriter() = default;

// Runs at most one phase per call, even when time is left, so a small report takes four calls and
// the fourth answers true. Further calls do nothing.
bool ReportPdfWriter::step()
{
    QElapsedTimer clock;
    clock.start();
    switch (layout_->phase) {
    case Layout::Phase::Reading: layout_->read(clock); break;
    case Layout::Phase::Measuring: layout_->measure(clock); break;
    case Layout::Phase::Paginating: layout_->paginate(); break;
    case Layout::Phase::Drawing: layout_->draw(clock); break;
    case Layout::Phase::Done: break;
    }
    return finished();
}

bool ReportPdfWriter::finished() const
{
    return layout_->phase == Layout::Phase::Done;
}

// Pagination runs within a single step, so callers see either 0 or the final count.
int ReportPdfWriter::pageCount() const
{
    return static_cast<int>(layout_->pages.size());
}

QByteArray ReportPdfWriter::bytes() const
{
    return finished() ? layout_->buffer.data() : QByteArray();
}

ReportPdfWriter::Script ReportPdfWriter::scriptOf(const QString &text)
{
    // Without this an empty text would pass both loops and come out as Mono.
    if (text.isEmpty())
        return Script::Regular;
    struct Block
    {
        char16_t first;
        char16_t last;
        Script script;
    };
    static constexpr std::array<Block, 5> blocks = {{{0x0600, 0x06FF, Script::Arabic},
                                                     {0x0900, 0x097F, Script::Devanagari},
                                                     {0x0B80, 0x0BFF, Script::Tamil},
                                                     {0x0C80, 0x0CFF, Script::Kannada},
                                                     {0x0D00, 0x0D7F, Script::Malayalam}}};
    // The blocks are the outer loop, so their order decides and not the order of the letters: a
    // text with both Tamil and Arabic characters is set as Arabic, whichever comes first.
    for (const Block &block : blocks) {
        for (const QChar c : text) {
            if (c.unicode() >= block.first && c.unicode() <= block.last)
                return block.script;
        }
    }
    // One character outside this set is enough for the regular font: "12-50" is Mono, but "12.50"
    // is Regular because of the point.
    for (const QChar c : text) {
        const bool digitLike = (c >= u'0' && c <= u'9') || c.isSpace() || c == u'-' || c == u'_';
        if (!digitLike)
            return Script::Regular;
    }
    return Script::Mono;
}

QString ReportPdfWriter::familyOf(Script script)
{
    switch (script) {
    case Script::Regular: return QStringLiteral("Noto Sans");
    case Script::Arabic: return QStringLiteral("Noto Sans Arabic");
    case Script::Devanagari: return QStringLiteral("Noto Sans Devanagari");
    case Script::Tamil: return QStringLiteral("Noto Sans Tamil");
    case Script::Kannada: return QStringLiteral("Noto Sans Kannada");
    case Script::Malayalam: return QStringLiteral("Noto Sans Malayalam");
    case Script::Mono: return QString::fromLatin1(monospaceFontFamily);
    }
    return QStringLiteral("Noto Sans");
}

} // namespace orvek
