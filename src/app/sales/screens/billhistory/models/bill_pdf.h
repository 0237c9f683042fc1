#pragma once

#include <QString>
#include <optional>

namespace orvek {

// Every run of characters other than ASCII letters, digits, "_", "." and "-"
// becomes one "_": "INV/2026 001" gives "INV_2026_001".
QString sanitizeBillFileName(const QString &text);

// "bill_" + the sanitised invoice number ("Bill" without one) + "_" + the
// sanitised date text ("-" without one) + ".pdf".
QString billPdfFileName(const std::optional<QString> &invoiceNumber, const std::optional<QString> &dateText);

// Writes the receipt text to a PDF at the path: A4, 8-point page margins, a box
// with 6-point inner margins holding the text in the bundled monospaced font at
// 10 points (the script fonts fill in what it lacks). A receipt longer than a page
// continues on the next. Answers the number of pages, or nothing when the file
// could not be written.
std::optional<int> writeBillPdf(const QString &path, const QString &receipt);

} // namespace orvek
