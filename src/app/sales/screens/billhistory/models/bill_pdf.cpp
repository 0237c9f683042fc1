/*
 * Lays a receipt's text out as a PDF and builds the file name for it. The writer uses one unit per
 * point, so margins, font metrics and positions all share one scale. Text is placed line by line,
 * and the line's index alone decides its page and its height on it.
 */
#include "sales/screens/billhistory/models/bill_pdf.h"

#include "core/utils/app_fonts.h"

#include <QFile>
#include <algorithm>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace orvek {

namespace {

constexpr double billPdfPageMargin = 8.0;
constexpr double billPdfBoxMargin = 6.0;
constexpr int billPdfFontPoints = 10;

// The bundled fonts are registered before the font is built, since the family names are looked up
// among registered fonts.
QFont billPdfFont()
{
    registerBundledFonts();
    QFont font;
    // The monospaced face first; the script faces only supply what it lacks.
    font.setFamilies({QString::fromLatin1(monospaceFontFamily), QStringLiteral("Noto Sans"),
                      QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Sans Devanagari"),
                      QStringLiteral("Noto Sans Kannada"), QStringLiteral("Noto Sans Malayalam"),
                      QStringLiteral("Noto Sans Tamil")});
    font.setPointSize(billPdfFontPoints);
    return font;
}

} // namespace

QString sanitizeBillFileName(const QString &text)
{
    // The trailing + makes a whole run one match: "A / B" becomes "A_B", not "A___B". The
    // expression is static, so it is built once.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.\\-]+"));
    return QString(text).replace(unsafe, QStringLiteral("_"));
}

// Each part is sanitised by itself, so "INV/7" with "12 May" gives "bill_INV_7_12_May.pdf", and
// with neither value the name is "bill_Bill_-.pdf".
QString billPdfFileName(const std::optional<QString> &invoiceNumber, const std::optional<QString> &dateText)
{
    return QStringLiteral("bill_") + sanitizeBillFileName(invoiceNumber.value_or(QStringLiteral("Bill")))
         + QLatin1Char('_') + sanitizeBillFileName(dateText.value_or(QStringLiteral("-"))) + QStringLiteral(".pdf");
}

std::optional<int> writeBillPdf(const QString &path, const QString &receipt)
{
    QFile::remove(path);
    QPdfWriter writer(path);
    writer.setResolution(72); // one unit a point
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(billPdfPageMargin, billPdfPageMargin, billPdfPageMargin,
                                               billPdfPageMargin),
                                     QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&writer))
        return std::nullopt;
    const QFont font = billPdfFont();
    painter.setFont(font);
    // Measured against the writer, not the screen, so the line height fits the 72 units per inch
    // set above.
    const QFontMetricsF metrics(font, &writer);
    // A4 is 595 by 842 points: the page margins leave 579 by 826, and the inner margins 567 by
    // 814.
    const QRectF box = QRectF(QPointF(0, 0), writer.pageLayout().paintRect(QPageLayout::Point).size())
                           .marginsRemoved(QMarginsF(billPdfBoxMargin, billPdfBoxMargin, billPdfBoxMargin,
                                                     billPdfBoxMargin));
    const double lineHeight = metrics.lineSpacing();
    // With a line spacing of 12, 814 / 12 gives 67 whole lines. The lower bound of 1 keeps the
    // modulo below from dividing by zero.
    const int linesPerPage = std::max(1, int(box.height() / lineHeight));
    const QStringList lines = receipt.split(QLatin1Char('\n'));
    int pages = 1;
    for (int i = 0; i < lines.size(); ++i) {
        const int onPage = i % linesPerPage;
        // The first page already exists, so index 0 must not open another. At 67 lines a page,
        // index 67 starts page two. An empty receipt splits into one empty line and still gives
        // one page.
        if (i > 0 && onPage == 0) {
            writer.newPage();
            ++pages;
        }
        // drawText takes the baseline, so the ascent is added to keep the first line's top inside
        // the box.
        painter.drawText(QPointF(box.left(), box.top() + onPage * lineHeight + metrics.ascent()), lines.at(i));
    }
    if (!painter.end())
        return std::nullopt;
    return pages;
}

} // namespace orvek
