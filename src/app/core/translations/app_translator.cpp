/*
 * Looks a key up in the registered tables, going from the exact locale to its language, then to
 * English, and last to the key itself. Both translate() and direct callers go through lookup(), so
 * they share these fallbacks and the deployment values put into a found text. The tables are read
 * without a lock and must be complete before other threads translate; only the locale is guarded.
 */
#include "core/translations/app_translator.h"

#include "core/utils/env_config.h"

namespace orvek {

namespace {

struct LocaleName
{
    QString language;
    QString country;
};

// Accepts "pt_BR" and "pt-BR" alike.
LocaleName split(const QString &name)
{
    // Only the first separator counts: "pt_BR" gives "pt" and "BR", while "en" gives "en" and an
    // empty country.
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == u'_' || name[i] == u'-')
            return {name.left(i), name.mid(i + 1)};
    }
    return {name, {}};
}

// The support address in the account-deletion policy differs per deployment, so the
// tables name it and the configuration supplies it.
QString withDeploymentValues(QString text)
{
    static const QString supportEmail = QStringLiteral("@support_email");
    if (text.contains(supportEmail))
        text.replace(supportEmail, EnvConfig::value(QStringLiteral("SUPPORT_EMAIL")));
    return text;
}

} // namespace

AppTranslator::AppTranslator(QObject *parent) : QTranslator(parent) {}

void AppTranslator::addTable(const QString &name, Table table)
{
    // A replaced table keeps its place in the list, which matters because the first match in
    // registration order wins.
    for (auto &[existing, held] : tables_) {
        if (existing == name) {
            held = std::move(table);
            return;
        }
    }
    tables_.append({name, std::move(table)});
}

void AppTranslator::setLocale(const QString &locale)
{
    QWriteLocker lock(&localeLock_);
    locale_ = locale;
}

QString AppTranslator::locale() const
{
    QReadLocker lock(&localeLock_);
    return locale_;
}

QString AppTranslator::find(const QString &locale, const QString &key) const
{
    const LocaleName wanted = split(locale);
    // A matching table without the key does not end the search; the next matching one is tried.
    const auto search = [&](auto matches) -> QString {
        for (const auto &[name, table] : tables_) {
            if (!matches(split(name)))
                continue;
            if (auto it = table.constFind(key); it != table.cend())
                return *it;
        }
        return {};
    };
    QString text;
    if (!wanted.country.isEmpty())
        text = search([&](const LocaleName &n) { return n.language == wanted.language && n.country == wanted.country; });
    // This pass ignores the country, so "pt_BR" can be answered by "pt" or by another country's
    // table of that language.
    if (text.isNull())
        text = search([&](const LocaleName &n) { return n.language == wanted.language; });
    return text;
}

QString AppTranslator::lookup(const QString &key) const
{
    // One copy of the locale serves the whole call, so a language change on another thread cannot
    // mix two locales in it.
    const QString current = locale();
    if (current.isEmpty())
        return key;
    QString text = find(current, key);
    // The test is for null, not empty: a key translated as an empty text keeps that text and does
    // not fall back to English.
    if (text.isNull())
        text = find(QStringLiteral("en"), key);
    return text.isNull() ? key : withDeploymentValues(text);
}

QString AppTranslator::translate(const char *, const char *sourceText, const char *, int) const
{
    if (!sourceText)
        return {};
    const QString key = QString::fromUtf8(sourceText);
    // A text equal to its key is treated like a missing one.
    const QString text = lookup(key);
    // A null answer lets other translators and finally the source text itself answer.
    return text == key ? QString() : text;
}

} // namespace orvek
