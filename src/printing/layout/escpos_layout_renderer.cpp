#include "printing/layout/escpos_layout_renderer.h"

#include "printing/layout/layout_blocks.h"

#include "json/ordered_json.h"
#include "printing/escpos_builder.h"
#include "printing/json_limits.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace orvek::printing::layout {

namespace {

using Segment = RowCell;

struct Line
{
    std::vector<Segment> segments;
    bool bold = false;
};

std::optional<CodePage> codePageForTable(const Json &layout)
{
    if (!layout.is_object() || !layout.contains("printer") || !layout["printer"].is_object())
        return std::nullopt;
    const auto number = tryParseInt(layout["printer"].value("codepage", Json()));
    if (!number)
        return std::nullopt;
    for (CodePage page : {CodePage::PC437, CodePage::PC850, CodePage::PC860, CodePage::PC863, CodePage::PC865,
                          CodePage::WPC1252, CodePage::PC866, CodePage::PC852, CodePage::PC858, CodePage::WPC1251})
        if (escPosTableNumber(page) == *number)
            return page;
    return std::nullopt;
}

// Whole bytes only: an odd digit or a stray character would shift every byte
// after it into another command.
std::optional<QByteArray> escPosRawBytes(const QString &hex)
{
    QString digits = hex;
    digits.remove(QRegularExpression(QStringLiteral("\\s+")));
    static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]*$"));
    if (digits.size() % 2 != 0 || !hexDigits.match(digits).hasMatch())
        return std::nullopt;
    return QByteArray::fromHex(digits.toLatin1());
}

class Renderer
{
public:
    Renderer(const Json &layout, const Json &data, const RenderOptions &options)
        : m_root(data), m_options(options), m_align(defaultAlign(layout))
    {
        // A width outside what a receipt printer has counts as not set: the paper's applies.
        const std::optional<int> named = charsPerLine(layout);
        m_width = named && *named >= 1 && *named <= kMaxWidthChars ? *named : std::max(options.widthChars, 1);
        m_codePage = codePageForTable(layout).value_or(options.codePage);
        m_out.initialize().codePage(m_codePage);
    }

    RenderedDocument run(const Json &blocks)
    {
        renderBlocks(blocks, Json(), 0);
        if (m_bold)
            m_out.bold(false);
        return {m_out.bytes(), m_preview.join(u'\n'), m_width};
    }

private:
    // Paper never shows a placeholder: one whose data is missing leaves nothing behind.
    QString text(const Json &block, const char *key, const Json &scope) const
    {
        return interpolate(fieldText(block, key), scope, m_root, Unresolved::Dropped);
    }

    // Nothing when a placeholder of the text finds no data: a line such as "Refund of: "
    // or a code of half its data says something the document does not hold.
    std::optional<QString> wholeText(const Json &block, const char *key, const Json &scope) const
    {
        bool missed = false;
        QString filled = interpolate(fieldText(block, key), scope, m_root, Unresolved::Dropped, &missed);
        if (missed)
            return std::nullopt;
        return filled;
    }

    // An array's blocks, or a single block as a list of itself.
    void renderBlocks(const Json &blocks, const Json &scope, int depth)
    {
        if (depth >= kMaxBlockDepth)
            return;
        for (const Json *block : listedValues(blocks))
            if (!isSkippedBlock(*block))
                renderBlock(*block, scope, depth);
    }

    void renderBlock(const Json &block, const Json &scope, int depth)
    {
        const std::string type = blockKind(block);
        if (type == "hr") {
            emitText(ruleChar(block).repeated(m_width), false);
        } else if (type == "spacer") {
            for (int i = 0; i < spacerLines(block); ++i)
                emitText(QString(), false);
        } else if (type == "cut") {
            m_out.feed(3);
            m_out.cut(block.value("mode", Json()) == Json("partial") ? CutMode::Partial : CutMode::Full);
        } else if (type == "row") {
            renderRow(arrayFieldOf(block, "cols"), scope,
                      fieldOf(block, "bold") == Json(true) || fieldOf(fieldOf(block, "style"), "bold") == Json(true));
        } else if (type == "table") {
            renderTable(block, scope);
        } else if (type == "if") {
            const bool taken = isTruthy(text(block, "when", scope).trimmed());
            renderBlocks(fieldOf(block, taken ? "then" : "else"), scope, depth + 1);
        } else if (type == "repeat") {
            const auto list = lookupPath(m_root, listPath(block, "from"));
            if (list && list->is_array())
                for (const auto &element : *list)
                    renderBlocks(arrayFieldOf(block, "each"), elementScope(element), depth + 1);
        } else if (type == "qrcode") {
            const auto filled = wholeText(block, "data", scope);
            if (!filled)
                return;
            const QString data = *filled;
            m_out.align(Alignment::Center);
            if (m_out.qrCode(data.toUtf8(), std::clamp(toInt(block.value("size", Json()), 6), 1, 16)))
                m_preview << alignOne(QStringLiteral("[QR] ") + data, m_width, QStringLiteral("center"));
            m_out.align(Alignment::Left);
        } else if (type == "barcode") {
            renderBarcode(block, scope);
        } else if (type == "image") {
            renderImage(block, scope);
        } else if (type == "raw") {
            if (const auto bytes = escPosRawBytes(fieldText(block, "hex")))
                m_out.raw(*bytes);
        } else if (type == "beep") {
            m_out.beep(std::clamp(toInt(block.value("times", Json()), 1), 1, 9), 2);
        } else if (type == "cashdrawer") {
            m_out.pulseDrawer();
        } else if (type == "text") {
            const Json &style = fieldOf(block, "style");
            const Json &align = fieldOf(style, "align");
            if (const auto filled = wholeText(block, "text", scope))
                emitWrapped(*filled, align.is_null() ? m_align : valueText(align), fieldOf(style, "bold") == Json(true));
        } else if (const auto filled = wholeText(block, "text", scope)) {
            emitWrapped(*filled, m_align, false);
        }
    }

    void emitWrapped(const QString &value, const QString &align, bool bold)
    {
        for (const QString &piece : wrapToWidth(value, m_width))
            emitLine(Line{{Segment{piece, 0, m_width, align}}, bold});
    }

    void emitText(const QString &value, bool bold) { emitLine(Line{{Segment{value, 0, m_width, QStringLiteral("left")}}, bold}); }

    std::vector<Segment> rowSegments(const Json &cells, const Json &first)
    {
        std::vector<Segment> segments;
        if (!cells.is_array())
            return segments;
        const std::vector<int> widths = cellWidths(cells, m_width);
        int column = 0;
        for (size_t i = 0; i < widths.size(); ++i) {
            const CellContent content = cellContent(cells[i], first, m_root, m_align, Unresolved::Dropped);
            segments.push_back(Segment{content.text, column, widths[i], content.align});
            column += widths[i];
        }
        return segments;
    }

    void renderRow(const Json &cells, const Json &scope, bool bold, RowFit fit = RowFit::Borrow)
    {
        bold = bold || anyBoldMarked(cells);
        for (auto &segments : fitRow(rowSegments(cells, scope), fit))
            emitLine(Line{std::move(segments), bold});
    }

    void renderTable(const Json &block, const Json &scope)
    {
        const Json &header = tableHeaderCells(block);
        const Json &row = arrayFieldOf(block, "row");
        if (!header.empty()) {
            renderRow(header, scope, false, RowFit::KeepColumns);
            emitText(QString(m_width, u'-'), false);
        }
        const auto list = lookupPath(m_root, listPath(block, "rowsFrom"));
        if (!list || !list->is_array() || row.empty())
            return;
        for (const auto &element : *list)
            renderRow(row, elementScope(element), false, RowFit::KeepColumns);
    }

    void renderBarcode(const Json &block, const Json &scope)
    {
        const auto filled = wholeText(block, "data", scope);
        if (!filled)
            return;
        const QByteArray data = filled->toUtf8();
        const QString format = block.value("format", Json()).is_string()
                                   ? QString::fromStdString(block["format"].get<std::string>()).toUpper() : QString();
        const BarcodeType kind = format == u"EAN13" ? BarcodeType::Ean13 : BarcodeType::Code128;
        const int lines = toInt(block.value("height", Json()), 6);
        const int height = std::clamp(lines <= 12 ? lines * 10 : lines, 10, 255);
        const int module = std::clamp(toInt(block.value("width", Json()), 0) > 0 ? toInt(block["width"], 2) : 2, 1, 6);
        const BarcodeText hri = block.value("hri", Json()) == Json(true) ? BarcodeText::Below : BarcodeText::None;
        m_out.align(Alignment::Center);
        if (m_out.barcode(kind, data, height, module, hri))
            m_preview << alignOne(QString::fromUtf8(data), m_width, QStringLiteral("center"));
        m_out.align(Alignment::Left);
    }

    // Only inline (base64) pictures print: a path in a template never makes the
    // backend read a file.
    void renderImage(const Json &block, const Json &scope)
    {
        QString data = text(block, "data", scope);
        if (const qsizetype comma = data.indexOf(u','); data.startsWith(u"data:") && comma > 0)
            data = data.mid(comma + 1);
        const auto decoded = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        QImage image;
        if (!decoded || !image.loadFromData(*decoded))
            return;
        const int width = toInt(block.value("width", Json()), 0);
        const int height = toInt(block.value("height", Json()), 0);
        const int maxWidth = m_width * m_options.dotsPerChar;
        if (width > 0 && height > 0)
            image = image.scaled(std::min(width, maxWidth), height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        else if (image.width() > maxWidth)
            image = image.scaledToWidth(maxWidth, Qt::SmoothTransformation);
        m_out.align(Alignment::Center);
        m_out.image(image);
        m_out.align(Alignment::Left);
    }

    void emitLine(const Line &line)
    {
        const QString composed = composeCells(line.segments);
        m_preview << composed;
        if (isPrintable(composed, m_codePage)) {
            if (line.bold != m_bold)
                m_out.bold(m_bold = line.bold);
            m_out.line(composed);
        } else {
            m_out.image(rasterLine(line));
        }
    }

    QImage rasterLine(const Line &line) const
    {
        const int dots = m_options.dotsPerChar;
        QImage image(m_width * dots, m_options.rasterLineHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(m_options.fontFamily);
        font.setPixelSize(m_options.rasterLineHeight * 3 / 4);
        font.setBold(line.bold);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (const auto &segment : line.segments) {
            const Qt::Alignment horizontal = segment.align == u"center" ? Qt::AlignHCenter
                                             : segment.align == u"right" ? Qt::AlignRight
                                                                         : Qt::AlignLeft;
            painter.drawText(QRect(segment.column * dots, 0, segment.width * dots, image.height()),
                             int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), segment.text);
        }
        return image;
    }

    const Json &m_root;
    const RenderOptions &m_options;
    QString m_align;
    int m_width = 48;
    CodePage m_codePage = CodePage::PC437;
    EscPosBuilder m_out;
    QStringList m_preview;
    bool m_bold = false;
};

} // namespace

int widthCharsForPaper(int paperWidthMm)
{
    return paperWidthMm > 0 && paperWidthMm <= 60 ? 32 : 48;
}

RenderedDocument renderEscPos(const Json &layout, const Json &data, const RenderOptions &options)
{
    json_limits::checkDepth(layout);
    json_limits::checkDepth(data);
    const Json document = layout.is_object() ? layout : Json::object();
    Renderer renderer(document, data, options);
    return renderer.run(document.value("blocks", Json::array()));
}

} // namespace orvek::printing::layout
