/*
 * Reads the list of domains line by line into ranks, allowances and problems. A line's position
 * among the domain lines gives its rank, so moving a line changes which references count as
 * upward. A malformed line adds a problem with its line number and reading goes on, so one run
 * shows them all.
 */
#include "domain_order.h"

#include <QFile>

namespace orvek::test::domainrule {

namespace {

// An allowance is "allow: file reference  # why it is still there": one without a reason
// would outlive everyone who knew it.
void readAllowance(DomainOrder &order, int lineNumber, const QString &rest)
{
    const qsizetype hash = rest.indexOf(u'#');
    const QStringList parts = rest.left(hash < 0 ? rest.size() : hash).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 2)
        order.problems << QStringLiteral("domains.txt:%1: expected \"allow: file reference  # reason\"").arg(lineNumber);
    else if (hash < 0 || rest.mid(hash + 1).trimmed().isEmpty())
        order.problems << QStringLiteral("domains.txt:%1: an allowance needs a reason after #").arg(lineNumber);
    // The entry is kept even when a problem was noted, so a missing reason is reported once and
    // not also as an upward reference. Joining with one space gives the form the rule compares
    // with, however wide the gap was.
    order.allowed << parts.join(u' ');
}

} // namespace

DomainOrder readDomainOrder(const QString &path)
{
    DomainOrder order;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        order.problems << QStringLiteral("cannot read ") + path;
        return order;
    }
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Without a colon this is -1, left then returns the whole line, and the check on colon
        // below turns the line into a problem.
        const qsizetype colon = line.indexOf(u':');
        const QString name = line.left(colon).trimmed();
        if (colon > 0 && name == u"allow") {
            readAllowance(order, lineNumber, line.mid(colon + 1));
            continue;
        }
        const QStringList entries = line.mid(colon + 1).split(u' ', Qt::SkipEmptyParts);
        if (colon <= 0 || entries.isEmpty()) {
            order.problems << QStringLiteral("domains.txt:%1: expected \"domain: folder ...\"").arg(lineNumber);
            continue;
        }
        for (const QString &entry : entries) {
            if (order.rankOfEntry.contains(entry))
                order.problems << QStringLiteral("domains.txt:%1: %2 is already in a domain").arg(lineNumber).arg(entry);
            // The name is appended after this loop, so the size is the rank of the current domain:
            // 0 for the first line, 1 for the second.
            order.rankOfEntry.insert(entry, int(order.names.size()));
        }
        order.names << name;
    }
    return order;
}

} // namespace orvek::test::domainrule
