/*
 * Loads the e-invoicing settings from a file of KEY=VALUE lines and replaces the address in it.
 * Both load() and storeUrl() read through settingLines(), which drops empty lines. Nothing is
 * cached, so each load() sees the file as it is then.
 */
#include "backend/einvoicing/authority_address.h"

#include <QFile>
#include <QStringList>

#include <stdexcept>

namespace orvek::backend::einvoicing {

namespace authority_address_detail {

QStringList settingLines(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened counts as empty: load() then gives the defaults and storeUrl()
    // begins with no lines.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace authority_address_detail

AuthorityAddress AuthorityAddress::load(const QString &dataDir)
{
    AuthorityAddress address;
    for (const QString &raw : authority_address_detail::settingLines(dataDir + '/' + fileName())) {
        const QString line = raw.trimmed();
        const qsizetype eq = line.indexOf('=');
        // Skips comments, lines without '=' and lines with nothing before it. Only the first '='
        // divides, so "a=b=c" has the value "b=c".
        if (line.startsWith('#') || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("einvoicing_url")) {
            while (value.endsWith('/'))
                value.chop(1);
            address.url = QUrl(value, QUrl::StrictMode);
        } else if (key == QLatin1String("einvoicing_timeout_ms")) {
            bool ok = false;
            const int ms = value.toInt(&ok);
            // Zero, a negative number or text that is no integer leaves the timeout as it was.
            if (ok && ms > 0)
                address.timeout = std::chrono::milliseconds(ms);
        }
    }
    return address;
}

void AuthorityAddress::storeUrl(const QString &dataDir, const QUrl &url)
{
    const QString path = dataDir + '/' + fileName();
    QStringList lines;
    for (const QString &line : authority_address_detail::settingLines(path))
        if (!line.trimmed().startsWith(QLatin1String("einvoicing_url")))
            lines.append(line);
    // The old address lines were left out above, so the new one goes in once, at the end.
    lines.append(QStringLiteral("einvoicing_url=") + url.toString());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write((lines.join('\n') + '\n').toUtf8()) < 0)
        throw std::runtime_error("the e-invoicing address could not be stored");
}

} // namespace orvek::backend::einvoicing
