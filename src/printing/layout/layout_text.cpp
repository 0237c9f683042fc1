#include "printing/layout/layout_text.h"

#include "json/ordered_json.h"

#include <QRegularExpression>

#include <cmath>

namespace orvek::printing::layout {

namespace {

std::u32string codePoints(const QString &text) { return text.toStdU32String(); }
QString fromCodePoints(const std::u32string &points) { return QString::fromStdU32String(points); }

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

int toInt(const Json &value, int fallback)
{
    if (value.is_number_integer())
        return value.get<int>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        return std::isfinite(number) ? int(std::trunc(number)) : fallback;
    }
    if (value.is_string()) {
        bool ok = false;
        const int parsed = QString::fromStdString(value.get<std::string>()).trimmed().toInt(&ok);
        return ok ? parsed : fallback;
    }
    return fallback;
}

std::optional<int> tryParseInt(const Json &value)
{
    if (value.is_number_integer())
        return value.get<int>();
    if (value.is_string()) {
        bool ok = false;
        const int parsed = QString::fromStdString(value.get<std::string>()).trimmed().toInt(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

QString sanitizeAlign(const Json &value)
{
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
    for (const QString &part : path.split(u'.')) {
        if (!node->is_object())
            return std::nullopt;
        const auto it = node->find(part.toStdString());
        if (it == node->end())
            return std::nullopt;
        node = &*it;
    }
    if (node->is_null())
        return std::nullopt;
    return *node;
}

QString valueText(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

QString interpolate(const QString &text, const Json &first, const Json &second)
{
    static const QRegularExpression doubleBraces(QStringLiteral(R"(\{\{\s*([a-zA-Z0-9_\.]+)\s*\}\})"));
    static const QRegularExpression singleBraces(QStringLiteral(R"(\{\s*([a-zA-Z0-9_\.]+)\s*\})"));
    const auto replaceAll = [&](const QString &input, const QRegularExpression &pattern) {
        QString out;
        qsizetype last = 0;
        auto matches = pattern.globalMatch(input);
        while (matches.hasNext()) {
            const auto match = matches.next();
            out += input.mid(last, match.capturedStart() - last);
            std::optional<Json> value = lookupPath(first, match.captured(1));
            if (!value)
                value = lookupPath(second, match.captured(1));
            out += value ? valueText(*value) : match.captured(0);
            last = match.capturedEnd();
        }
        out += input.mid(last);
        return out;
    };
    return replaceAll(replaceAll(text, doubleBraces), singleBraces);
}

bool isTruthy(const QString &text)
{
    const QString t = text.trimmed().toLower();
    return !(t.isEmpty() || t == u"0" || t == u"false" || t == u"null" || t == u"[]" || t == u"{}");
}

int codePointCount(const QString &text) { return int(codePoints(text).size()); }

QStringList wrapToWidth(const QString &text, int width)
{
    QStringList pieces;
    if (width < 1)
        return pieces;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString &paragraph : normalised.split(u'\n')) {
        const std::u32string points = codePoints(paragraph);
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
    int total = 0;
    for (int w : weights)
        total += w;
    total = std::max(total, 1);
    std::vector<int> widths;
    int used = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        int width = (i + 1 == weights.size()) ? n - used : int((qint64(n) * weights[i]) / total);
        width = std::clamp(width, 0, std::max(n, 0));
        used += width;
        widths.push_back(width);
    }
    return widths;
}

std::optional<int> charsPerLine(const Json &layout)
{
    if (!layout.is_object())
        return std::nullopt;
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
