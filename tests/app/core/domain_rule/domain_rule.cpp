/*
 * Joins the source tree, the domain order and the references into one report. Each reference is
 * turned into two ranks, those of its own file and of its target, and a target with the higher
 * rank is upward unless an allowance names it. Allowances that covered no upward reference are
 * listed as stale at the end, so that pass must follow the loop over the references.
 */
#include "domain_rule.h"

#include "app_tree.h"
#include "domain_order.h"
#include "source_references.h"

#include <QFileInfo>
#include <QSet>

namespace orvek::test::domainrule {

namespace {

// Compares the folder and domains.txt both ways: an entry without a domain would escape the rule,
// and a listed entry that is gone would hide a rename.
QStringList unplacedEntries(const AppTree &tree, const DomainOrder &order)
{
    QStringList unplaced;
    for (const QString &entry : tree.app.entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
        if (!order.rankOfEntry.contains(entry))
            unplaced << entry + QStringLiteral(" is in no domain of domains.txt");
    }
    for (auto it = order.rankOfEntry.cbegin(); it != order.rankOfEntry.cend(); ++it) {
        if (!QFileInfo::exists(tree.app.filePath(it.key())))
            unplaced << it.key() + QStringLiteral(" is named in domains.txt, not in src/app");
    }
    return unplaced;
}

// Views get their objects from their binding or their parent view, never by name.
QStringList everyRegistryFind(const AppTree &tree)
{
    QStringList finds;
    for (const QString &file : tree.files) {
        if (!file.endsWith(QStringLiteral(".qml")))
            continue;
        for (const DomainReference &found : qmlRegistryFinds(file, tree.textOf(file)))
            finds << QStringLiteral("%1:%2 %3").arg(found.from).arg(found.line).arg(found.named);
    }
    return finds;
}

QList<DomainReference> everyReference(const AppTree &tree)
{
    // The names come from the whole tree before the first QML file is scanned, because a view may
    // use a type from a file that sorts after it.
    const QmlNames names = readQmlNames(tree);
    QList<DomainReference> references;
    for (const QString &file : tree.files) {
        const QString text = tree.textOf(file);
        references << (file.endsWith(QStringLiteral(".qml")) ? qmlReferences(names, file, text)
                                                              : includeReferences(tree, file, text));
    }
    return references;
}

} // namespace

DomainRuleReport checkDomainRule(const QString &repositoryRoot)
{
    const AppTree tree = AppTree::read(repositoryRoot);
    const DomainOrder order = readDomainOrder(tree.app.filePath(QStringLiteral("domains.txt")));
    DomainRuleReport report;
    report.problems = order.problems + unplacedEntries(tree, order);
    QSet<QString> allowanceUsed;
    for (const DomainReference &reference : everyReference(tree)) {
        const int fromRank = order.rankOf(reference.from);
        const int toRank = order.rankOf(reference.target);
        // Rank -1 means an entry outside the domains; unplacedEntries has already made that a
        // problem, and -1 must not reach order.names as an index.
        if (fromRank < 0 || toRank < 0 || fromRank == toRank)
            continue;
        ++report.crossDomain;
        // The key has the form of order.allowed, such as "low/views/LowView.qml HighPanel". It
        // holds no line number, so one allowance covers each use of that name in the file.
        const QString allowance = reference.from + u' ' + reference.named;
        if (toRank > fromRank && order.allowed.contains(allowance)) {
            allowanceUsed << allowance;
        } else if (toRank > fromRank) {
            report.upward << QStringLiteral("%1:%2 %3 %4 (%5 on %6)")
                                 .arg(reference.from)
                                 .arg(reference.line)
                                 .arg(reference.how, reference.named, order.names[fromRank], order.names[toRank]);
        }
    }
    for (const QString &allowance : order.allowed) {
        if (!allowanceUsed.contains(allowance))
            report.staleAllowances << allowance;
    }
    report.registryFinds = everyRegistryFind(tree);
    return report;
}

} // namespace orvek::test::domainrule
