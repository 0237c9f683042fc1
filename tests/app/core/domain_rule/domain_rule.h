#pragma once

#include <QString>
#include <QStringList>

namespace orvek::test::domainrule {

// What the domain rule finds in a tree: every include of src/app in any spelling the
// compiler accepts, and every QML type and Registry.find name, judged by the domain of the
// file it resolves to.
struct DomainRuleReport
{
    QStringList problems;        // domains.txt malformed, or an entry of src/app in no domain
    QStringList upward;          // "file:line includes x (low on high)"
    QStringList staleAllowances; // allowances no reference needs any more
    int crossDomain = 0;         // references between two domains, either way
    QStringList registryFinds;   // "file:line Name": a view that finds a controller by name
};

DomainRuleReport checkDomainRule(const QString &repositoryRoot);

} // namespace orvek::test::domainrule
