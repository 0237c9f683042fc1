#pragma once

#include "printing/layout/layout_blocks.h"

#include <vector>

// The template editor's preview: a layout document and its sample data as the
// lines of a character grid, each with a bold flag. Printable content is laid out
// as it prints; printer objects (codes, pictures, raw bytes, the drawer, the
// buzzer, the cut) show as labelled boxes. Tables and repeats show at most five
// elements, and sample rows where the data has none. Pure functions.
namespace orvek::printing::layout {

struct StyledLine
{
    QString text;
    bool bold = false;

    friend bool operator==(const StyledLine &, const StyledLine &) = default;
};

// The width the preview uses when the editor's own width field is below 1.
inline constexpr int kPreviewFallbackWidth = 48;

// The preview's width: the editor's width when at least 1, else the document's
// (its preview order), else 48; held within 0 and kMaxWidthChars.
int previewWidth(int editorWidth, const Json &layout);

// The document's "blocks" with the data as root, at n characters a line (held
// within 0 and kMaxWidthChars); trailing blank lines removed.
std::vector<StyledLine> renderPreviewStyled(const Json &layout, const Json &data, int n);
// One list of blocks; `depth` counts the levels above it (kMaxBlockDepth ends the walk).
std::vector<StyledLine> renderBlocksStyled(const Json &blocks, const Json &root, const Json &scope, int n,
                                           const QString &defaultAlignment, int depth = 0);
// A row of cells on one line, each aligned in its weighted width and cut to it.
QString renderRowLine(const Json &cells, int n, const Json &first, const Json &second, const QString &defaultAlignment);
// A frame of n columns around `height` lines with the texts centred in the middle;
// below 4 columns the texts as they are.
QStringList renderBox(int n, int height, const QStringList &texts);
QStringList wrapAndAlign(const QString &text, int width, const QString &align);
std::vector<StyledLine> wrapAndAlignStyled(const QString &text, int width, const QString &align, bool bold = false);

} // namespace orvek::printing::layout
