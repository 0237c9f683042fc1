/*
 * Finds a one-time code by scanning the whole outbox log for lines matching the phone and purpose.
 */
#include "support/outbox.h"

#include <QFile>
#include <QRegularExpression>

namespace orvek::test {

std::string lastOutboxCode(const QString &dataDir, const std::string &phone, const std::string &purpose)
{
    QFile outbox(dataDir + QStringLiteral("/outbox.log"));
    if (!outbox.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString digits = QString::fromStdString(phone);
    // The pattern supplies the plus itself, so "+49 30 1" is searched as 49301.
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    const QRegularExpression line(QStringLiteral("OTP for \\+%1 \\(%2\\): (\\d{6})")
                                      .arg(digits, QRegularExpression::escape(QString::fromStdString(purpose))));
    std::string code;
    // Each match overwrites the one before, which leaves the last in the file.
    for (auto it = line.globalMatch(QString::fromUtf8(outbox.readAll())); it.hasNext();)
        code = it.next().captured(1).toStdString();
    return code;
}

} // namespace orvek::test
