#pragma once

#include "reports/models/report_table.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace orvek {

// The lines above the table on every page.
struct ReportPdfHeading
{
    QString title;
    QString storeName;
    QString dateRange;
    QString generated; // "Generated: ..." as shown
    bool rightToLeft = false; // laid out for a reader of Arabic: mirrored, columns and all
};

// A report as an A4 PDF: 2 cm margins, the heading at the top and "Page k of N" at
// the bottom of every page, one table flowing over as many pages as it needs, and
// the totals after it. Each text is set in the bundled Noto font for its script.
//
// The work is done in slices (reading and measuring rows, laying out the pages,
// drawing pages), each kept short, so the caller can return to the event loop
// between them: call step() until it answers true, then take bytes().
class ReportPdfWriter
{
public:
    ReportPdfWriter(ReportTable table, ReportPdfHeading heading);
    ~ReportPdfWriter();

    bool step();
    bool finished() const;
    // Known once the pages are laid out; 0 before.
    int pageCount() const;
    QByteArray bytes() const;

    enum class Script { Regular, Arabic, Devanagari, Tamil, Kannada, Malayalam, Mono };
    // The font a text is set in: the first script it has letters of, else the
    // monospaced font for digit strings ("0042", "12 34-56_7"), else the regular one.
    static Script scriptOf(const QString &text);
    static QString familyOf(Script script);

private:
    struct Layout;
    std::unique_ptr<Layout> layout_;
};

} // namespace orvek
