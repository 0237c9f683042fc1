#include "devices/scale/data/parsers/scale_protocol.h"

#include <QLocale>
#include <QRegularExpression>

namespace orvek {

std::optional<WeightReading> ScaleProtocol::parse(const QString &line)
{
    static const QRegularExpression stableMarker(QStringLiteral(R"((?:^|\s)S\s*[/ -]?\s*S\b)"));
    static const QRegularExpression value(QStringLiteral(R"(([+-]?\d+(?:\.\d+)?)\s*([a-zA-Z]+)?)"));

    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QRegularExpressionMatch number = value.match(trimmed);
    if (!number.hasMatch())
        return std::nullopt;

    WeightReading reading;
    reading.stable = stableMarker.match(trimmed).hasMatch();
    reading.unit = number.hasCaptured(2) ? number.captured(2).toLower() : QStringLiteral("kg");
    reading.kg = toKilograms(QLocale::c().toDouble(number.capturedView(1)), reading.unit);
    reading.raw = line;
    // The moment in UTC: the local form asks the system's time-zone file on every
    // call, which costs more than reading the whole line.
    reading.timestamp = QDateTime::currentDateTimeUtc();
    return reading;
}

double ScaleProtocol::toKilograms(double value, const QString &unit)
{
    // Most scales weigh in kilograms: that answer comes first.
    if (unit == u"kg")
        return value;
    if (unit == u"g")
        return value / 1000;
    if (unit == u"mg")
        return value / 1000000;
    if (unit == u"lb" || unit == u"lbs")
        return value * 0.45359237;
    if (unit == u"oz")
        return value * 0.028349523125;
    if (unit == u"t")
        return value * 1000;
    return value;
}

} // namespace orvek
