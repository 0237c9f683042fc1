#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// A country's flag drawn from text where the countries asset has no flag picture:
// the pair of regional-indicator letters of its code, which a colour emoji font
// joins into the flag. Without such a font the letters would show as empty boxes,
// so then there is no glyph and the view keeps its outlined flag.
class CountryFlags : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The flag text of a two-letter country code; empty for anything else or when
    // no installed font draws regional indicators.
    Q_INVOKABLE QString glyph(const QString &isoCode) const;

    static QString regionalIndicators(const QString &isoCode);
    static bool fontDrawsRegionalIndicators();
};

} // namespace orvek
