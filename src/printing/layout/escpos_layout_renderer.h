#pragma once

#include "printing/code_page.h"
#include "printing/layout/layout_text.h"

#include <QByteArray>
#include <QString>

namespace orvek::printing::layout {

struct RenderOptions
{
    int widthChars = 48;                 // used when the document names no width
    CodePage codePage = CodePage::PC437; // used when the document names no code page
    QString fontFamily = QStringLiteral("Noto Sans");
    int dotsPerChar = 12;                // 48 characters on 576 dots (80 mm), 32 on 384 (58 mm)
    int rasterLineHeight = 28;
};

struct RenderedDocument
{
    QByteArray escpos;
    QString preview; // the receipt as monospaced text, one line per printed line
    int widthChars = 0;
};

// Characters per line of a receipt printer for a paper width in millimetres.
int widthCharsForPaper(int paperWidthMm);

// Prints a layout document with its data into ESC/POS. Text the code page can
// show goes out as text; a line holding anything else (Arabic, Devanagari,
// Malayalam, ...) is shaped by Qt and sent as a raster image of that line.
// Unlike the editor's preview, tables and repeats print every element.
// Throws json_limits::TooDeep when the layout or the data nests beyond
// json_limits::kMaxDepth (the renderer walks them level by level).
RenderedDocument renderEscPos(const Json &layout, const Json &data, const RenderOptions &options = {});

} // namespace orvek::printing::layout
