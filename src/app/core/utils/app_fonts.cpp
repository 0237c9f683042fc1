#include "core/utils/app_fonts.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QResource>

Q_LOGGING_CATEGORY(lcFonts, "orvek.fonts")

namespace orvek {

namespace {

constexpr auto bundledFonts = ":/fonts";

// Latin first; the others only supply the glyphs Latin lacks.
const QStringList textFamilies = {
    QStringLiteral("Noto Sans"),           QStringLiteral("Noto Sans Arabic"),
    QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Noto Sans Kannada"),
    QStringLiteral("Noto Sans Malayalam"),  QStringLiteral("Noto Sans Tamil"),
};

} // namespace

QByteArray bundledFontBytes(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    // The fonts are stored uncompressed in the binary: the font database and FreeType
    // read them in place, so only the tables a drawn glyph needs are ever paged in.
    // Handing Qt the resource's path instead makes it copy each file into the heap when
    // it is registered and again when its face is first used.
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
    return resource.uncompressedData();
}

QStringList registerBundledFonts()
{
    static const QStringList registered = [] {
        QStringList families;
        QDirIterator it(QString::fromLatin1(bundledFonts), {QStringLiteral("*.ttf")}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            const int id = QFontDatabase::addApplicationFontFromData(bundledFontBytes(path));
            if (id < 0) {
                qCWarning(lcFonts).noquote() << "Cannot load the bundled font" << path;
                continue;
            }
            for (const auto &family : QFontDatabase::applicationFontFamilies(id)) {
                if (!families.contains(family))
                    families.append(family);
            }
        }
        return families;
    }();
    return registered;
}

QStringList registerAppFonts()
{
    const QStringList registered = registerBundledFonts();
    QStringList families;
    for (const auto &family : textFamilies) {
        if (registered.contains(family))
            families.append(family);
    }
    if (families.isEmpty()) {
        qCWarning(lcFonts) << "No bundled text font could be loaded; the system fonts are used.";
        return registered;
    }
    QFont font = QGuiApplication::font();
    font.setFamilies(families);
    QGuiApplication::setFont(font);
    return registered;
}

} // namespace orvek
