#include "widgets/country_flags.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

namespace orvek {

QString CountryFlags::regionalIndicators(const QString &isoCode)
{
    const QString code = isoCode.trimmed().toUpper();
    if (code.size() != 2 || code[0] < u'A' || code[0] > u'Z' || code[1] < u'A' || code[1] > u'Z')
        return QString();
    QString text;
    for (const QChar letter : code)
        text.append(QString::fromUcs4(std::u32string(1, char32_t(0x1F1E6 + (letter.unicode() - u'A'))).c_str(), 1));
    return text;
}

bool CountryFlags::fontDrawsRegionalIndicators()
{
    // Asked once: the installed fonts do not change while the application runs. The
    // metrics of the default font answer for its fallbacks too, which is where a
    // colour emoji font is found.
    static const bool drawn = [] {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return false;
        const QFontMetrics metrics{QFont()};
        return metrics.inFontUcs4(0x1F1E6) && metrics.inFontUcs4(0x1F1FF);
    }();
    return drawn;
}

QString CountryFlags::glyph(const QString &isoCode) const
{
    return fontDrawsRegionalIndicators() ? regionalIndicators(isoCode) : QString();
}

} // namespace orvek
