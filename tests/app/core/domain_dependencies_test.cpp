// The client is arranged by domain (src/app/domains.txt), and a domain builds only on the
// domains below it. This reads every include of src/app, in every spelling the compiler
// accepts, and every type the QML names, and names each reference that reaches up into a
// domain listed later.
#include "domain_rule/domain_rule.h"
#include "source_root.h"

#include <gtest/gtest.h>

namespace orvek::test {
namespace {

TEST(DomainDependencies, ReferencesReachOnlyDomainsBelow)
{
    const domainrule::DomainRuleReport report = domainrule::checkDomainRule(QString::fromUtf8(kSourceRoot));
    ASSERT_TRUE(report.problems.isEmpty()) << report.problems.join(u'\n').toStdString();
    // The reader sees the domains build on each other; a reader that found nothing would pass.
    EXPECT_GT(report.crossDomain, 0);
    EXPECT_TRUE(report.staleAllowances.isEmpty())
        << "allowances in src/app/domains.txt that no reference needs any more:\n"
        << report.staleAllowances.join(u'\n').toStdString();
    EXPECT_TRUE(report.upward.isEmpty())
        << report.upward.size() << " references reach a domain listed later in src/app/domains.txt:\n"
        << report.upward.join(u'\n').toStdString();
}

TEST(DomainDependencies, ViewsFindNoControllerByName)
{
    const domainrule::DomainRuleReport report = domainrule::checkDomainRule(QString::fromUtf8(kSourceRoot));
    const QStringList &finds = report.registryFinds;
    EXPECT_TRUE(finds.isEmpty()) << "views that find a controller by name instead of taking it from their binding:\n"
                                 << finds.join(u'\n').toStdString();
}

} // namespace
} // namespace orvek::test
