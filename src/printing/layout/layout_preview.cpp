/*
 * Draws a layout document as lines of text with a bold flag. renderPreviewStyled limits the width,
 * takes the document's default alignment and starts a PreviewWalk, which appends the lines of
 * block after block and calls itself for the contents of "if" and "repeat". Placeholders are
 * filled from the current scope first and the root data second, while the lists of tables and
 * repeats are looked up in the root alone. The row, box and wrapping helpers work on cells and
 * texts and keep no state.
 */
#include "printing/layout/layout_preview.h"

#include "json/ordered_json.h"

#include <algorithm>
#include <cmath>

namespace orvek::printing::layout {

namespace {

// Lists and repeats show this many elements; without elements, tables and
// repeats show this many sample passes.
constexpr size_t previewShownElements = 5;
constexpr int previewSamplePasses = 3;
constexpr int previewImageDataChars = 48;

// Whitespace counts as blank, so a line padded with spaces by alignment is trimmed as well.
bool previewBlank(const StyledLine &line) { return line.text.trimmed().isEmpty(); }

void previewTrimTrailingBlanks(std::vector<StyledLine> &lines)
{
    while (!lines.empty() && previewBlank(lines.back()))
        lines.pop_back();
}

void previewAppend(std::vector<StyledLine> &lines, std::vector<StyledLine> more)
{
    lines.insert(lines.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

void previewAppendBox(std::vector<StyledLine> &lines, int n, int height, const QStringList &texts)
{
    for (const QString &text : renderBox(n, height, texts))
        lines.push_back({text, false});
}

QString previewCut(const QString &text, int length)
{
    // Counted in code points so that no surrogate pair is split; a cut text ends up one longer
    // than `length`, as the ellipsis comes on top.
    const std::u32string points = text.toStdU32String();
    if (points.size() <= size_t(length))
        return text;
    return QString::fromStdU32String(points.substr(0, size_t(length))) + QChar(0x2026);
}

// Holds what stays the same through the whole walk, while scope and depth travel as arguments. The
// root is kept by reference, so a walk must not outlive the data it was built with.
class PreviewWalk
{
public:
    PreviewWalk(const Json &root, int n, QString defaultAlignment)
        : m_root(root), m_n(n), m_align(std::move(defaultAlignment))
    {
    }

    // An array's blocks, or a single block as a list of itself.
    std::vector<StyledLine> blocks(const Json &list, const Json &scope, int depth) const
    {
        std::vector<StyledLine> lines;
        // The outermost list has depth 0, so levels 0 to 63 are drawn and this check ends the
        // recursion.
        if (depth >= kMaxBlockDepth)
            return lines;
        for (const Json *block : listedValues(list))
            if (!isSkippedBlock(*block))
                renderOne(*block, scope, depth, lines);
        // Runs for each nested list too, so blank lines at the end of a branch or of a repeat pass
        // disappear, while a spacer followed by visible content stays.
        previewTrimTrailingBlanks(lines);
        return lines;
    }

private:
    QString filled(const Json &block, const char *key, const Json &scope) const
    {
        return interpolate(fieldText(block, key), scope, m_root);
    }

    void renderOne(const Json &block, const Json &scope, int depth, std::vector<StyledLine> &lines) const
    {
        const std::string kind = blockKind(block);
        if (kind == "text") {
            const Json &style = fieldOf(block, "style");
            const Json &align = fieldOf(style, "align");
            previewAppend(lines, wrapAndAlignStyled(filled(block, "text", scope), m_n,
                                                    align.is_null() ? m_align : valueText(align),
                                                    fieldOf(style, "bold") == Json(true)));
        } else if (kind == "hr") {
            // renderBlocksStyled does not limit n, so a negative width can arrive here; it gives
            // an empty line.
            lines.push_back({ruleChar(block).repeated(std::max(m_n, 0)), false});
        } else if (kind == "spacer") {
            for (int i = 0; i < spacerLines(block); ++i)
                lines.push_back({QString(), false});
        } else if (kind == "cut") {
            // At 48 columns this is 23 signs; at width 1 the floor gives -1, which is held at 0.
            const int count = std::max(0, int(std::floor(m_n / 2.0 - 1)));
            lines.push_back({QString(count, QChar(0x2702)), false});
        } else if (kind == "row") {
            const Json &cells = arrayFieldOf(block, "cols");
            // A line has a single bold flag, so one bold cell makes the whole row bold.
            const bool bold = fieldOf(fieldOf(block, "style"), "bold") == Json(true)
                              || fieldOf(block, "bold") == Json(true) || anyBoldMarked(cells);
            lines.push_back({renderRowLine(cells, m_n, scope, m_root, m_align), bold});
        } else if (kind == "table") {
            table(block, scope, lines);
        } else if (kind == "if") {
            // The condition is filled in as text first, trimmed of outer spaces and then judged by
            // isTruthy. The branch gets the same scope, and an absent one reads as null and adds
            // no lines.
            const bool taken = isTruthy(filled(block, "when", scope).trimmed());
            const Json &branch = fieldOf(block, taken ? "then" : "else");
            previewAppend(lines, blocks(branch, scope, depth + 1)); // a single block stands for a list of it
        } else if (kind == "repeat") {
            // No scope is passed: each pass sets its own, and an inner repeat finds its list in
            // the root data, not in the outer element.
            repeat(block, depth, lines);
        } else if (kind == "qrcode") {
            // Size 6 gives 12 lines, size 1 gives 2 raised to 6, and size 12 gives 24 cut to 20;
            // the edges of the frame come on top.
            const int height = std::clamp(2 * std::clamp(toInt(fieldOf(block, "size"), 6), 1, 12), 6, 20);
            previewAppendBox(lines, m_n, height, {QStringLiteral("[QR CODE]"), filled(block, "data", scope)});
        } else if (kind == "barcode") {
            const Json &format = fieldOf(block, "format");
            QString title = format.is_null() ? QStringLiteral("BARCODE") : valueText(format).toUpper();
            title += QStringLiteral(" BARCODE");
            if (fieldOf(block, "hri") == Json(true))
                title += QStringLiteral(" (HRI)");
            const int height = std::clamp(toInt(fieldOf(block, "height"), 6), 4, 12);
            previewAppendBox(lines, m_n, height, {title, filled(block, "data", scope)});
        } else if (kind == "beep") {
            const int times = std::clamp(toInt(fieldOf(block, "times"), 1), 1, 5);
            lines.push_back({QStringLiteral("[BEEP x%1]").arg(times), false});
        } else if (kind == "cashdrawer") {
            previewAppendBox(lines, m_n, 3, {QStringLiteral("[CASHDRAWER OPEN]")});
        } else if (kind == "image") {
            QString title = QStringLiteral("IMAGE");
            const int width = toInt(fieldOf(block, "width"), 0);
            const int height = toInt(fieldOf(block, "height"), 0);
            if (width >= 1 && height >= 1)
                title += QStringLiteral(" %1x%2").arg(width).arg(height);
            previewAppendBox(lines, m_n, 8, {title, previewCut(filled(block, "data", scope), previewImageDataChars)});
        } else if (kind == "raw") {
            // The bytes are shown as written: placeholders in them are not filled.
            const QString hex = fieldText(block, "hex").toUpper();
            previewAppendBox(lines, m_n, 3,
                             {QStringLiteral("[RAW ESC/POS: ") + (hex.isEmpty() ? QStringLiteral("\u2014") : hex)
                              + QStringLiteral("]")});
        } else {
            // An unknown kind is drawn by its "text" alone, with its style ignored.
            previewAppend(lines, wrapAndAlignStyled(filled(block, "text", scope), m_n, m_align, false));
        }
    }

    void table(const Json &block, const Json &scope, std::vector<StyledLine> &lines) const
    {
        const Json &header = tableHeaderCells(block);
        const Json &row = arrayFieldOf(block, "row");
        if (!header.empty()) {
            lines.push_back({renderRowLine(header, m_n, scope, m_root, m_align), anyBoldMarked(header)});
            lines.push_back({QString(std::max(m_n, 0), u'-'), false});
        }
        if (row.empty())
            return;
        const bool bold = anyBoldMarked(row);
        const auto list = lookupPath(m_root, listPath(block, "rowsFrom"));
        if (list && list->is_array() && !list->empty()) {
            const size_t shown = std::min(list->size(), previewShownElements);
            // Each element becomes the first scope for its row; a plain value such as "tea" is
            // reached as "value".
            for (size_t i = 0; i < shown; ++i)
                lines.push_back({renderRowLine(row, m_n, elementScope((*list)[i]), m_root, m_align), bold});
            return;
        }
        // An absent or empty list gives sample rows with a null scope, so placeholders can be
        // filled from the root alone.
        for (int i = 0; i < previewSamplePasses; ++i)
            lines.push_back({renderRowLine(row, m_n, Json(), m_root, m_align), bold});
    }

    void repeat(const Json &block, int depth, std::vector<StyledLine> &lines) const
    {
        const Json &each = arrayFieldOf(block, "each");
        const auto list = lookupPath(m_root, listPath(block, "from"));
        // An array decides the result even when empty: it then draws nothing, whereas table falls
        // through to its samples.
        if (list && list->is_array()) {
            const size_t shown = std::min(list->size(), previewShownElements);
            for (size_t i = 0; i < shown; ++i)
                previewAppend(lines, blocks(each, elementScope((*list)[i]), depth + 1));
            return;
        }
        if (each.empty())
            return;
        for (int i = 0; i < previewSamplePasses; ++i)
            previewAppend(lines, blocks(each, Json(), depth + 1));
    }

    const Json &m_root;
    int m_n;
    QString m_align;
};

} // namespace

int previewWidth(int editorWidth, const Json &layout)
{
    const int width = editorWidth >= 1 ? editorWidth : extractCharsPerLineFromLayout(layout).value_or(kPreviewFallbackWidth);
    return std::clamp(width, 0, kMaxWidthChars);
}

std::vector<StyledLine> renderPreviewStyled(const Json &layout, const Json &data, int n)
{
    const int width = std::clamp(n, 0, kMaxWidthChars);
    const Json &blocks = arrayFieldOf(layout, "blocks");
    return renderBlocksStyled(blocks, data, Json(), width, defaultAlign(layout), 0);
}

std::vector<StyledLine> renderBlocksStyled(const Json &blocks, const Json &root, const Json &scope, int n,
                                           const QString &defaultAlignment, int depth)
{
    return PreviewWalk(root, n, defaultAlignment).blocks(blocks, scope, depth);
}

QString renderRowLine(const Json &cells, int n, const Json &first, const Json &second, const QString &defaultAlignment)
{
    if (!cells.is_array())
        return {};
    const std::vector<int> widths = cellWidths(cells, n);
    QString line;
    // The index runs over the widths, so cellWidths must not return more entries than there are
    // cells.
    for (size_t i = 0; i < widths.size(); ++i) {
        const CellContent content = cellContent(cells[i], first, second, defaultAlignment);
        line += alignOne(content.text, widths[i], content.align);
    }
    return line;
}

QStringList renderBox(int n, int height, const QStringList &texts)
{
    if (n < 4)
        return texts;
    const QString edge = u'+' + QString(n - 2, u'-') + u'+';
    QStringList lines{edge};
    const int count = int(texts.size());
    const int start = height < 1 ? 0 : std::clamp(int(std::floor((height - count) / 2.0)), 0, height - 1);
    for (int i = 0; i < height; ++i) {
        const int at = i - start;
        const QString text = at >= 0 && at < count ? texts[at] : QString();
        lines << u'|' + alignOne(text, n - 2, QStringLiteral("center")) + u'|';
    }
    lines << edge;
    return lines;
}

QStringList wrapAndAlign(const QString &text, int width, const QString &align)
{
    QStringList lines;
    for (const QString &piece : wrapToWidth(text, width))
        lines << alignOne(piece, width, align);
    return lines;
}

std::vector<StyledLine> wrapAndAlignStyled(const QString &text, int width, const QString &align, bool bold)
{
    std::vector<StyledLine> lines;
    for (const QString &piece : wrapAndAlign(text, width, align))
        lines.push_back({piece, bold});
    return lines;
}

} // namespace orvek::printing::layout
