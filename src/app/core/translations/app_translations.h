#pragma once

#include "core/translations/app_translator.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace orvek {

// The application's translation tables and its current interface language. Screens
// write qsTr("key"); C++ callers use trKey("key") and trParams("key", {{"name", value}}).
// The translator is installed on the application as soon as the tables load, so
// QObject::tr("key") answers from the same tables.
class AppTranslations : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
public:
    using Params = QList<std::pair<QString, QString>>;

    static AppTranslations &instance();
    static AppTranslations *create(QQmlEngine *, QJSEngine *);

    // The bundled tables, in this order.
    static QStringList languages() { return {QStringLiteral("en"), QStringLiteral("hi"),
                                             QStringLiteral("ar"), QStringLiteral("ml")}; }
    const QHash<QString, AppTranslator::Table> &keys() const { return tables_; }

    QString language() const { return translator_.locale(); }
    // A language code ("hi") or language_country ("pt_BR"); "" shows every key as
    // itself. A change emits languageChanged, which start-up connects to
    // QQmlEngine::retranslate.
    void setLanguage(const QString &language);

    Q_INVOKABLE QString text(const QString &key) const { return translator_.lookup(key); }

    // Replaces "@name" with each parameter's value, in the order given; placeholders
    // without a parameter stay.
    static QString fill(QString text, const Params &params);
    // For QML: fillParams(qsTr("key"), {seconds: 30}) keeps the binding retranslatable.
    // Parameters are applied in name order.
    Q_INVOKABLE QString fillParams(const QString &text, const QVariantMap &params) const;

    // Buttons, tabs, menu items and delegates of Qt Quick Controls take "&" in their text
    // as a mnemonic mark: they hide every ampersand that no other one follows and
    // underline the next letter ("Verify & Continue" shows as "Verify _Continue"). Every
    // text set on such a control passes through here, so that each ampersand is shown
    // as written.
    static QString escapedForControl(QString text);
    Q_INVOKABLE QString controlText(const QString &text) const { return escapedForControl(text); }

signals:
    void languageChanged(const QString &language);

private:
    AppTranslations();

    QHash<QString, AppTranslator::Table> tables_;
    AppTranslator translator_;
};

inline QString trKey(const QString &key)
{
    return AppTranslations::instance().text(key);
}

inline QString trKey(const char *key)
{
    return trKey(QString::fromLatin1(key));
}

inline QString trParams(const QString &key, const AppTranslations::Params &params)
{
    return AppTranslations::fill(trKey(key), params);
}

} // namespace orvek
