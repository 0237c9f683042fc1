/*
 * Loads one key table per bundled language from the application's resources and hands them to the
 * translator that answers for the whole program. The single instance is built on first use, and
 * QML receives that same object. It also fills named placeholders and escapes ampersands in texts
 * already looked up.
 */
#include "core/translations/app_translations.h"

#include <QRegularExpression>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcTranslations, "orvek.translations")

namespace orvek {

namespace {

AppTranslator::Table loadTable(const QString &language)
{
    const QString path = QStringLiteral(":/qt/qml/Orvek/core/translations/%1.json").arg(language);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcTranslations).noquote() << "Cannot read the translation table" << path;
        return {};
    }
    QJsonParseError error;
    // Text that does not parse gives an empty object, so after the warning the language simply has
    // no keys and lookups fall back.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError)
        qCWarning(lcTranslations).noquote() << "Translation table" << path << "is not valid JSON:" << error.errorString();
    AppTranslator::Table table;
    // A value that is not a JSON string is stored as a null text, which the translator treats like
    // a missing key.
    for (auto it = object.begin(); it != object.end(); ++it)
        table.insert(it.key(), it.value().toString());
    return table;
}

} // namespace

AppTranslations::AppTranslations()
{
    for (const QString &language : languages()) {
        tables_.insert(language, loadTable(language));
        translator_.addTable(language, tables_.value(language));
    }
    translator_.setLocale(QStringLiteral("en"));
    // The constructor runs once, so the application object must exist before the first instance()
    // call for the translator to be installed.
    if (QCoreApplication::instance())
        QCoreApplication::installTranslator(&translator_);
}

AppTranslations &AppTranslations::instance()
{
    static AppTranslations translations;
    return translations;
}

AppTranslations *AppTranslations::create(QQmlEngine *, QJSEngine *)
{
    // The instance is a function-local static, so the QML engine must not take ownership and
    // delete it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void AppTranslations::setLanguage(const QString &language)
{
    if (language == translator_.locale())
        return;
    // The locale changes before the signal, so that receivers which translate again already get
    // the new language.
    translator_.setLocale(language);
    emit languageChanged(language);
}

QString AppTranslations::fill(QString text, const Params &params)
{
    // Each pass works on the result of the last, so order matters when one name begins another:
    // with "count" = 3 applied first, "@countMax" turns into "3Max".
    for (const auto &[name, value] : params) {
        // An empty name would match every "@" in the text.
        if (!name.isEmpty())
            text.replace(u'@' + name, value);
    }
    return text;
}

QString AppTranslations::escapedForControl(QString text)
{
    // The label drops every ampersand that no other one follows: one more at the end of
    // each run of them keeps the whole run.
    static const QRegularExpression ampersands(QStringLiteral("(&+)"));
    // "A & B" becomes "A && B", and a run of two becomes three.
    return text.replace(ampersands, QStringLiteral("\\1&"));
}

QString AppTranslations::fillParams(const QString &text, const QVariantMap &params) const
{
    Params ordered;
    for (auto it = params.begin(); it != params.end(); ++it)
        ordered.append({it.key(), it.value().toString()});
    return fill(text, ordered);
}

} // namespace orvek
