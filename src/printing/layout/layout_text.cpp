/*
 * Reads loosely typed JSON settings and lays texts out in fixed-width lines, with widths counted
 * in code points. Row layout runs in steps: cellWidths shares out a line, fitRow keeps the cells,
 * moves room between them or wraps their texts, and composeCells pads each resulting line into one
 * string. Since alignOne prints just the first wrapped piece of a text, a row with texts wider
 * than their cells has to pass through fitRow before composeCells, or the rest of those texts is
 * lost. The functions keep no state between calls apart from the two compiled patterns in
 * interpolate.
 */
#include "printing/layout/layout_text.h"

#include "json/ordered_json.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace orvek::printing::layout {

namespace {

std::u32string codePoints(const QString &text) { return text.toStdU32String(); }
QString fromCodePoints(const std::u32string &points) { return QString::fromStdU32String(points); }

// The order of the keys is their priority, and a key holding null is passed over like a missing
// one: {"width_chars": null, "width": 42} yields 42. The pointer leads into the object, so it is
// valid only while that object lives unchanged.
const Json *firstPresent(const Json &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const auto it = object.find(key);
        if (it != object.end() && !it->is_null())
            return &*it;
    }
    return nullptr;
}

} // namespace

namespace {

// Whole numbers beyond the 32-bit range are held at its ends, so a huge weight or
// count stays huge instead of wrapping round or converting out of range.
int layoutClampedInt(long double number)
{
    constexpr long double lowest = std::numeric_limits<int>::min();
    constexpr long double highest = std::numeric_limits<int>::max();
    // NaN would pass through the clamp unchanged, so callers have to keep it out, as toInt does
    // with isfinite.
    return int(std::clamp(number, lowest, highest));
}

std::optional<int> layoutInteger(const Json &value)
{
    // Unsigned comes first because is_number_integer is also true for unsigned values; one above
    // the signed 64-bit range would turn negative if read as int64.
    if (value.is_number_unsigned())
        return layoutClampedInt((long double)value.get<std::uint64_t>());
    if (value.is_number_integer())
        return layoutClampedInt((long double)value.get<std::int64_t>());
    if (value.is_string()) {
        bool ok = false;
        // The whole trimmed text must be a number: " 42 " gives 42, while "42mm", "4.5" and ""
        // give nothing. A text beyond 64 bits fails to parse and gives nothing too, whereas
        // "99999999999" parses and is then held at the 32-bit maximum.
        const qlonglong parsed = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return layoutClampedInt((long double)parsed);
    }
    return std::nullopt;
}

} // namespace

int toInt(const Json &value, int fallback)
{
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Truncation makes 2.9 into 2 and -2.9 into -2.
        return std::isfinite(number) ? layoutClampedInt(std::trunc((long double)number)) : fallback;
    }
    return layoutInteger(value).value_or(fallback);
}

std::optional<int> tryParseInt(const Json &value)
{
    return layoutInteger(value);
}

QString sanitizeAlign(const Json &value)
{
    // A value that is neither null nor text becomes its JSON form, which cannot equal one of the
    // three words and so ends as "left". Texts are not trimmed, so " right" is "left" as well.
    QString text = value.is_null() ? QStringLiteral("left")
                   : value.is_string() ? QString::fromStdString(value.get<std::string>())
                                       : QString::fromStdString(value.dump());
    text = text.toLower();
    if (text == u"left" || text == u"center" || text == u"right")
        return text;
    return QStringLiteral("left");
}

std::optional<Json> lookupPath(const Json &data, const QString &path)
{
    if (data.is_null() || path.isEmpty())
        return std::nullopt;
    const Json *node = &data;
    // Empty parts are kept, so "a..b" looks for a key "" between the two.
    for (const QString &part : path.split(u'.')) {
        if (!node->is_object())
            return std::nullopt;
        const auto it = node->find(part.toStdString());
        if (it == node->end())
            return std::nullopt;
        node = &*it;
    }
    // A null at the end of the path counts as missing, which lets interpolate go on to its second
    // source.
    if (node->is_null())
        return std::nullopt;
    return *node;
}

QString valueText(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // Objects and arrays come out as compact JSON, so empty ones read "{}" and "[]", two of the
    // texts isTruthy takes as false.
    return QString::fromStdString(value.dump());
}

QString interpolate(const QString &text, const Json &first, const Json &second, Unresolved unresolved,
                    bool *missed)
{
    static const QRegularExpression doubleBraces(QStringLiteral(R"(\{\{\s*([a-zA-Z0-9_\.]+)\s*\}\})"));
    static const QRegularExpression singleBraces(QStringLiteral(R"(\{\s*([a-zA-Z0-9_\.]+)\s*\})"));
    // Cleared up front because the replacement below only ever sets it to true.
    if (missed)
        *missed = false;
    const auto replaceAll = [&](const QString &input, const QRegularExpression &pattern, Unresolved mode,
                                bool *found) {
        QString out;
        qsizetype last = 0;
        auto matches = pattern.globalMatch(input);
        while (matches.hasNext()) {
            const auto match = matches.next();
            // The output is built apart from the input, so a value put in is not searched again
            // within the same pass.
            out += input.mid(last, match.capturedStart() - last);
            std::optional<Json> value = lookupPath(first, match.captured(1));
            if (!value)
                value = lookupPath(second, match.captured(1));
            if (value)
                out += valueText(*value);
            else if (mode == Unresolved::Kept)
                out += match.captured(0);
            if (!value && found)
                *found = true;
            last = match.capturedEnd();
        }
        out += input.mid(last);
        return out;
    };
    // A text in single braces may be meant as it reads ("{L}"); only double braces mark
    // a placeholder for certain.
    return replaceAll(replaceAll(text, doubleBraces, unresolved, missed), singleBraces, Unresolved::Kept, nullptr);
}

bool isTruthy(const QString &text)
{
    // Only the listed texts are false, compared as text and not as numbers: "0.0" and "no" are
    // true.
    const QString t = text.trimmed().toLower();
    return !(t.isEmpty() || t == u"0" || t == u"false" || t == u"null" || t == u"[]" || t == u"{}");
}

int codePointCount(const QString &text) { return int(codePoints(text).size()); }

QStringList wrapToWidth(const QString &text, int width)
{
    // A width of 1 or more always yields at least one piece, an empty one for an empty text;
    // callers that take the first or last piece rely on this. "abcde" at width 2 gives "ab", "cd",
    // "e".
    QStringList pieces;
    if (width < 1)
        return pieces;
    QString normalised = text;
    // The pair must be replaced before the lone carriage return, or "\r\n" would become two breaks
    // and add a blank line.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString &paragraph : normalised.split(u'\n')) {
        const std::u32string points = codePoints(paragraph);
        // The cutting loop would add nothing for an empty paragraph, so its blank line is added
        // here.
        if (points.empty()) {
            pieces << QString();
            continue;
        }
        for (size_t start = 0; start < points.size(); start += size_t(width))
            pieces << fromCodePoints(points.substr(start, size_t(width)));
    }
    return pieces;
}

QString alignOne(const QString &text, int width, const QString &align)
{
    if (width < 1)
        return {};
    const QStringList pieces = wrapToWidth(text, width);
    const QString piece = pieces.isEmpty() ? QString() : pieces.first();
    // Never negative, because the piece was cut to at most width. The result is therefore exactly
    // width characters long: "abc" centred in 6 gets 1 blank on the left and 2 on the right.
    const int missing = width - codePointCount(piece);
    if (align == u"center") {
        const int left = missing / 2;
        return QString(left, u' ') + piece + QString(missing - left, u' ');
    }
    if (align == u"right")
        return QString(missing, u' ') + piece;
    return piece + QString(missing, u' ');
}

std::vector<int> cellWidths(const Json &cells, int n)
{
    std::vector<int> weights;
    if (cells.is_array())
        for (const auto &cell : cells)
            weights.push_back(cell.is_object() ? toInt(cell.value("w", Json()), 1) : 1);
    // Summed in 64 bits: thousands of cells of huge weights must not wrap round.
    qint64 total = 0;
    for (int w : weights)
        total += w;
    // Keeps the division below from dividing by zero when the weights are all 0 or cancel out.
    total = std::max<qint64>(total, 1);
    std::vector<int> widths;
    qint64 used = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // Shares are rounded down and the last cell absorbs the loss: weights 1, 2, 1 over 42
        // characters give 10, 21 and 11. The product of two 32-bit values fits in 64 bits.
        qint64 width = (i + 1 == weights.size()) ? n - used : (qint64(n) * weights[i]) / total;
        // Negative weights can push a share outside the line. Weights 3 and -2 total 1, so over 42
        // characters the first share of 126 is held at 42 and the last cell gets 0.
        width = std::clamp<qint64>(width, 0, std::max(n, 0));
        used += width;
        widths.push_back(int(width));
    }
    return widths;
}

namespace rowfit {

int firstPieceLength(const RowCell &cell)
{
    // Wrapping at the text's own length splits it at line breaks alone, so this measures the first
    // paragraph in full, even where it is longer than the cell.
    const QStringList pieces = wrapToWidth(cell.text, std::max(codePointCount(cell.text), 1));
    return pieces.isEmpty() ? 0 : codePointCount(pieces.first());
}

// Whether the cell's text, laid out as alignOne lays it, reaches its left or right edge.
bool touchesLeft(const RowCell &cell, int length)
{
    // An empty text touches neither edge, so an empty cell separates its neighbours.
    if (length <= 0)
        return false;
    const int missing = cell.width - length;
    if (cell.align == u"right")
        return missing <= 0;
    // The halves must be split as in alignOne: with one blank to spare the left half is 0, so a
    // centred text touches its left edge but not its right.
    if (cell.align == u"center")
        return missing / 2 <= 0;
    return true;
}

bool touchesRight(const RowCell &cell, int length)
{
    if (length <= 0)
        return false;
    const int missing = cell.width - length;
    if (cell.align == u"right")
        return true;
    if (cell.align == u"center")
        return missing - missing / 2 <= 0;
    return missing <= 0;
}

bool fitsAsItIs(const std::vector<RowCell> &cells, const std::vector<int> &lengths)
{
    for (size_t i = 0; i < cells.size(); ++i) {
        if (lengths[i] > cells[i].width)
            return false;
        // Short texts can still collide: a right-aligned cell followed by a left-aligned one has
        // no blank between them, however wide both are.
        if (i + 1 < cells.size() && touchesRight(cells[i], lengths[i]) && touchesLeft(cells[i + 1], lengths[i + 1]))
            return false;
    }
    return true;
}

// Room taken from cells with some to spare, nearest first, for cells that lack it;
// nothing when the row as a whole has too little.
std::optional<std::vector<int>> widened(const std::vector<int> &widths, const std::vector<int> &needs)
{
    std::vector<int> result = widths;
    std::vector<int> spare(widths.size());
    int lacking = 0, spareTotal = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        spare[i] = std::max(0, widths[i] - needs[i]);
        spareTotal += spare[i];
        lacking += std::max(0, needs[i] - widths[i]);
    }
    // Past this check there is enough spare room in all, so the loop below fills each lack
    // completely.
    if (lacking > spareTotal)
        return std::nullopt;
    const int n = int(widths.size());
    for (int i = 0; i < n; ++i) {
        // The original widths can be used here because a cell that lacks room has no spare and is
        // never taken from. Widths 10, 4, 10 with needs 5, 8, 10 become 6, 8, 10.
        int missing = std::max(0, needs[size_t(i)] - widths[size_t(i)]);
        for (int distance = 1; missing > 0 && distance < n; ++distance) {
            // At equal distance the left neighbour gives first.
            for (int j : {i - distance, i + distance}) {
                if (j < 0 || j >= n || missing == 0)
                    continue;
                const int taken = std::min(missing, spare[size_t(j)]);
                spare[size_t(j)] -= taken;
                result[size_t(j)] -= taken;
                result[size_t(i)] += taken;
                missing -= taken;
            }
        }
    }
    return result;
}

} // namespace rowfit

QStringList wrapWords(const QString &text, int width)
{
    QStringList lines;
    if (width < 1)
        return lines;
    // At the width of the whole text this call only splits at line breaks; the words are placed
    // below.
    for (const QString &paragraph : wrapToWidth(text, std::max(codePointCount(text), 1))) {
        QString line;
        // Skipping empty parts drops leading blanks and reduces a run of blanks to one.
        for (const QString &word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            const int joined = codePointCount(line) + (line.isEmpty() ? 0 : 1) + codePointCount(word);
            if (joined <= width) {
                line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            // The word starts a new line, and its last piece stays open for the words after it.
            // "abcdefg hi" at width 5 gives "abcde" and then "fg hi". A word that fits is a single
            // piece, so nothing is added to the finished lines.
            QStringList cut = wrapToWidth(word, width);
            line = cut.takeLast();
            lines << cut;
        }
        lines << line;
    }
    return lines;
}

namespace rowfit {

// The row's lines, each cell's pieces side by side: cell i starts `shift[i]` into its
// column of `used[i]` characters and is `trim[i]` narrower.
std::vector<std::vector<RowCell>> linesOf(const std::vector<RowCell> &cells, const std::vector<int> &used,
                                          const std::vector<QStringList> &pieces, const std::vector<int> &shift,
                                          const std::vector<int> &trim)
{
    // Starts at 1 so that a row yields a line even without any pieces.
    size_t lineCount = 1;
    for (const auto &cellPieces : pieces)
        lineCount = std::max<size_t>(lineCount, size_t(cellPieces.size()));
    std::vector<std::vector<RowCell>> lines(lineCount);
    for (size_t line = 0; line < lineCount; ++line) {
        // Columns are counted anew from the used widths, because room moved between cells also
        // moves the cells after them.
        int column = cells.empty() ? 0 : cells.front().column;
        for (size_t i = 0; i < cells.size(); ++i) {
            // A cell whose text has run out still takes part with an empty text, which keeps the
            // cells to its right in their columns on later lines.
            const QString piece = line < size_t(pieces[i].size()) ? pieces[i][qsizetype(line)] : QString();
            lines[line].push_back(RowCell{piece, column + shift[i], std::max(used[i] - trim[i], 0), cells[i].align});
            column += used[i];
        }
    }
    return lines;
}

int longestWord(const QString &text)
{
    int longest = 0;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        longest = std::max(longest, codePointCount(word));
    return longest;
}

// The lines of a table row whose cells stay where the rows that fit have them: each
// text keeps its cell's full width and alignment and wraps short of the edge it shares
// with a neighbour, so a blank always stands between two cells. Only a figure (a
// right-aligned word) longer than its cell takes room from its neighbours.
std::vector<std::vector<RowCell>> keepColumns(const std::vector<RowCell> &cells)
{
    const size_t n = cells.size();
    const auto right = [&](size_t i) { return cells[i].align == u"right"; };
    // A right-aligned text leaves its blank on its left; any other on its right, and on
    // its left too after a right-aligned neighbour, which reaches its own right edge.
    std::vector<int> widths, needs, lead, room;
    for (size_t i = 0; i < n; ++i) {
        // A cell one character wide gives up no leading blank, since that would leave it no room
        // for text.
        const bool leading = i > 0 && !right(i) && right(i - 1) && cells[i].width > 1;
        // For "Tea" (left), "2" (right), "note" (left) this reserves one blank in each cell: after
        // "Tea", before "2", and before "note" because the figure ends at its own right edge.
        const int reserved = right(i) ? (i > 0 ? 1 : 0) : (i + 1 < n ? 1 : 0) + (leading ? 1 : 0);
        lead.push_back(leading ? 1 : 0);
        widths.push_back(cells[i].width);
        // A text that is not right-aligned asks for just one character beside its blanks, so it
        // can lend nearly all its room to a figure and wrap instead.
        needs.push_back((right(i) ? longestWord(cells[i].text) : 1) + reserved);
        room.push_back(reserved);
    }
    // When the row cannot meet these needs the original widths stand, and wrapWords cuts the words
    // that are too long.
    const auto wider = widened(widths, needs);
    const std::vector<int> &used = wider ? *wider : widths;

    std::vector<QStringList> pieces(n);
    // The lower bound of 1 matters where a cell's only character is reserved, as wrapWords returns
    // no lines at width 0.
    for (size_t i = 0; i < n; ++i)
        pieces[i] = wrapWords(cells[i].text, std::max(used[i] - room[i], 1));
    // The leading blank is both shift and trim: the cell starts one character later and is one
    // narrower, so its right edge stays put. The other reserved blanks are not trimmed; the
    // shorter wrapping leaves them free inside the full cell width.
    return linesOf(cells, used, pieces, lead, lead);
}

} // namespace rowfit

std::vector<std::vector<RowCell>> fitRow(const std::vector<RowCell> &cells, RowFit fit)
{
    std::vector<int> lengths;
    for (const auto &cell : cells)
        lengths.push_back(rowfit::firstPieceLength(cell));
    // An empty row passes this test and comes back as one line without cells.
    if (rowfit::fitsAsItIs(cells, lengths))
        return {cells};
    if (fit == RowFit::KeepColumns)
        return rowfit::keepColumns(cells);

    // One blank after every cell but the last keeps neighbours apart.
    const size_t n = cells.size();
    std::vector<int> widths, needs, gutters;
    for (size_t i = 0; i < n; ++i) {
        const int gutter = i + 1 < n && cells[i].width > 1 ? 1 : 0;
        gutters.push_back(gutter);
        widths.push_back(cells[i].width);
        // The need covers the whole text on one line plus its blank. With widths 10 and 10, a text
        // of 12 and one of 1, the needs are 13 and 1, so the widths become 13 and 7.
        needs.push_back(codePointCount(cells[i].text) + gutter);
    }
    const auto wider = rowfit::widened(widths, needs);
    const std::vector<int> &used = wider ? *wider : widths;

    std::vector<QStringList> pieces(n);
    for (size_t i = 0; i < n; ++i)
        pieces[i] = wrapToWidth(cells[i].text, std::max(used[i] - gutters[i], 1));
    // Trimming the blank off the cell keeps alignment from using it; a right-aligned text would
    // otherwise be padded right up to its neighbour.
    return rowfit::linesOf(cells, used, pieces, std::vector<int>(n, 0), gutters);
}

QString composeCells(const std::vector<RowCell> &cells)
{
    QString composed;
    // The number of characters written so far. Cells are expected in column order: one that starts
    // before this point is appended after the previous text, not written over it.
    int at = 0;
    for (const auto &cell : cells) {
        if (cell.column > at)
            composed += QString(cell.column - at, u' ');
        composed += alignOne(cell.text, cell.width, cell.align);
        at = std::max(at, cell.column) + cell.width;
    }
    return composed;
}

std::optional<int> charsPerLine(const Json &layout)
{
    if (!layout.is_object())
        return std::nullopt;
    // Only the first non-null key of each object is tried. If "width_chars" holds an unreadable
    // text, "width" is not looked at and the search moves on to "settings".
    if (const auto printer = layout.find("printer"); printer != layout.end() && printer->is_object())
        if (const Json *value = firstPresent(*printer, {"width_chars", "width", "charsPerLine"}))
            if (auto parsed = tryParseInt(*value))
                return parsed;
    if (const auto settings = layout.find("settings"); settings != layout.end() && settings->is_object())
        if (const Json *value = firstPresent(*settings, {"charsPerLine", "cpl"}))
            if (auto parsed = tryParseInt(*value))
                return parsed;
    if (const auto top = layout.find("charsPerLine"); top != layout.end())
        return tryParseInt(*top);
    return std::nullopt;
}

namespace {

// One step of the preview's search: a whole number ends it, a text ends it with
// what it parses to (nothing when it does not), anything else moves on.
std::optional<std::optional<int>> previewWidthStep(const Json *value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number_integer())
        return std::optional<int>(layoutInteger(*value));
    if (value->is_string())
        return std::optional<int>(layoutInteger(*value));
    return std::nullopt;
}

} // namespace

std::optional<int> extractCharsPerLineFromLayout(const Json &layout)
{
    if (!layout.is_object())
        return std::nullopt;
    // Unlike in charsPerLine, an unreadable text stops the search: with "cpl" as "abc" in the
    // settings and a printer width of 48, this gives nothing where charsPerLine gives 48. A
    // fraction such as 42.5 does not stop it.
    if (const auto settings = layout.find("settings"); settings != layout.end() && settings->is_object())
        if (auto found = previewWidthStep(firstPresent(*settings, {"charsPerLine", "cpl"})))
            return *found;
    if (const auto printer = layout.find("printer"); printer != layout.end() && printer->is_object())
        if (auto found = previewWidthStep(firstPresent(*printer, {"width_chars", "width", "charsPerLine"})))
            return *found;
    if (auto found = previewWidthStep(firstPresent(layout, {"charsPerLine"})))
        return *found;
    return std::nullopt;
}

QString defaultAlign(const Json &layout)
{
    if (!layout.is_object())
        return QStringLiteral("left");
    const auto style = layout.find("defaultStyle");
    if (style == layout.end() || !style->is_object())
        return QStringLiteral("left");
    return sanitizeAlign(style->value("align", Json()));
}

} // namespace orvek::printing::layout
