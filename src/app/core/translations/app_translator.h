#pragma once

#include <QHash>
#include <QList>
#include <QReadWriteLock>
#include <QString>
#include <QTranslator>

namespace orvek {

// Answers qsTr("key") and QCoreApplication::translate from key tables, one per locale
// name ("en", "hi", "pt_BR"). The key is the source text; the context is ignored.
// A key is looked up in the table of language_country, then of the language, then of
// the fallback language, and is finally shown as itself.
class AppTranslator : public QTranslator
{
    Q_OBJECT
public:
    using Table = QHash<QString, QString>;

    explicit AppTranslator(QObject *parent = nullptr);

    // Tables are registered before the translator is installed and stay fixed after;
    // a later table of the same name replaces an earlier one.
    void addTable(const QString &name, Table table);
    // "" means no locale: every key then shows as itself.
    void setLocale(const QString &locale);
    QString locale() const;

    QString lookup(const QString &key) const;

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override;
    bool isEmpty() const override { return tables_.isEmpty(); }

private:
    // Null when no table of this locale or its language holds the key.
    QString find(const QString &locale, const QString &key) const;

    QList<std::pair<QString, Table>> tables_; // in registration order
    // Qt's own classes translate their messages on worker threads too (network errors
    // of the embedded backend), while the language changes on the UI thread.
    mutable QReadWriteLock localeLock_;
    QString locale_;
};

} // namespace orvek
