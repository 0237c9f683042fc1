// The domain rule must see a reference whatever way it is written: each case writes a small
// client tree of two domains, low below high, and one file that reaches the other domain.
#include "domain_rule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvek::test {
namespace {

using DomainTreeFiles = QList<QPair<QString, QString>>; // path under the repository root -> text

// Both domains have a header, a QML element, a QML part and a source the cases write into.
const DomainTreeFiles &twoDomainTree()
{
    // domains.txt is itself an entry of src/app, so the low domain lists it; otherwise each report
    // would carry a problem. None of these files refers to the other domain, so the counts in the
    // cases come from the files a case adds.
    static const DomainTreeFiles files{
        {QStringLiteral("src/app/domains.txt"), QStringLiteral("low: low domains.txt\nhigh: high\n")},
        {QStringLiteral("src/app/low/low_part.h"), QStringLiteral("#pragma once\n")},
        {QStringLiteral("src/app/high/high_part.h"), QStringLiteral("#pragma once\n")},
        {QStringLiteral("src/app/high/controllers/high_controller.h"),
         QStringLiteral("#pragma once\nclass HighController : public QObject\n{\n    Q_OBJECT\n    QML_ELEMENT\n};\n")},
        {QStringLiteral("src/app/high/views/HighPanel.qml"), QStringLiteral("import QtQuick\nItem {}\n")},
        {QStringLiteral("src/app/low/views/LowPanel.qml"), QStringLiteral("import QtQuick\nItem {}\n")},
        {QStringLiteral("src/app/low/controllers/low_controller.h"),
         QStringLiteral("#pragma once\nclass LowController : public QObject\n{\n    Q_OBJECT\n    QML_ELEMENT\n};\n")},
    };
    return files;
}

// Parent folders are made as needed, and an existing file is truncated. That lets a second call
// replace a file of the first, as the allowance cases do with domains.txt.
bool writeDomainTree(const QDir &root, const DomainTreeFiles &files)
{
    for (const auto &[path, text] : files) {
        QFile file(root.filePath(path));
        if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(text.toUtf8());
    }
    return true;
}

// The report on the two-domain tree with the given files written over it.
domainrule::DomainRuleReport domainReportWith(const DomainTreeFiles &files)
{
    // The folder is deleted when this function returns. The report holds strings and a count, no
    // paths that are opened later, so it can outlive the tree.
    QTemporaryDir root;
    // The base tree goes first, so that the files of the case win where the paths are equal. A
    // failed write comes back as a problem, which the callers that check problems show.
    if (!root.isValid() || !writeDomainTree(QDir(root.path()), twoDomainTree()) || !writeDomainTree(QDir(root.path()), files))
        return {{QStringLiteral("cannot write the tree")}, {}, {}, 0};
    return domainrule::checkDomainRule(root.path());
}

// One file added to the two-domain tree, with the report it should cause. The expected line is
// compared whole, so it pins the line number, the verb, the name as written and the two domains.
struct SpellingCase
{
    const char *name;
    QString file;     // under src/app
    QString text;
    QString expected; // the upward report, or empty where the reference runs downward
    // This tells a downward reference that was seen from one that was missed: both leave the
    // upward list empty, but the first counts 1 and the second 0.
    int references = 1; // references between the two domains, either way
};

QString qmlView(const QString &body)
{
    return QStringLiteral("import QtQuick\nimport Orvek\n") + body;
}

// Runs each way of writing a reference through the whole rule, mostly in pairs: upward it must be
// reported, downward it must be counted and let pass.
TEST(DomainRuleSpellings, EachSpellingIsResolvedToItsDomain)
{
    // In the first case, ../high/high_part.h is joined to the folder low and cleaned to
    // high/high_part.h. The file has rank 0 and the target rank 1, so it is upward. The bare names
    // exist neither beside the file nor directly in src/app or src, and are found through the
    // forwarded names. The path src/app/high/high_part.h fits no earlier folder and is found from
    // the repository root.
    const QList<SpellingCase> cases{
        {"quoted relative, upward", "low/low_part.cpp", "#include \"../high/high_part.h\"\n",
         "low/low_part.cpp:1 includes ../high/high_part.h (low on high)"},
        {"quoted relative, downward", "high/high_part.cpp", "#include \"../low/low_part.h\"\n", ""},
        {"quoted from the client's root, upward", "low/low_part.cpp", "\n#include \"high/high_part.h\"\n",
         "low/low_part.cpp:2 includes high/high_part.h (low on high)"},
        {"quoted from the client's root, downward", "high/high_part.cpp", "#include \"low/low_part.h\"\n", ""},
        {"bare name through the forwarding headers, upward", "low/views/low_view.cpp",
         "#include \"high_controller.h\"\n", "low/views/low_view.cpp:1 includes high_controller.h (low on high)"},
        {"bare name through the forwarding headers, downward", "high/views/high_view.cpp",
         "#include \"low_controller.h\"\n", ""},
        {"angle brackets, upward", "low/low_part.cpp", "#include <high/high_part.h>\n",
         "low/low_part.cpp:1 includes high/high_part.h (low on high)"},
        {"angle brackets, downward", "high/high_part.cpp", "#include <low/low_part.h>\n", ""},
        {"path from the repository root, upward", "low/low_part.cpp", "#include \"src/app/high/high_part.h\"\n",
         "low/low_part.cpp:1 includes src/app/high/high_part.h (low on high)"},
        {"path from the repository root, downward", "high/high_part.cpp", "#include <src/app/low/low_part.h>\n", ""},
        {"moc include, upward", "low/low_part.h", "#pragma once\nQ_MOC_INCLUDE(\"high/high_part.h\")\n",
         "low/low_part.h:2 includes high/high_part.h (low on high)"},
        {"QML part by file name, upward", "low/views/LowView.qml", qmlView("Item {\n    HighPanel {}\n}\n"),
         "low/views/LowView.qml:4 uses HighPanel (low on high)"},
        {"QML part by file name, downward", "high/views/HighView.qml", qmlView("Item {\n    LowPanel {}\n}\n"), ""},
        {"C++ QML element, upward", "low/views/LowView.qml", qmlView("Item {\n    property HighController c\n}\n"),
         "low/views/LowView.qml:4 uses HighController (low on high)"},
        {"C++ QML element, downward", "high/views/HighView.qml", qmlView("Item {\n    property LowController c\n}\n"), ""},
        {"Registry.find, upward", "low/views/LowView.qml",
         qmlView("Item {\n    readonly property QtObject c: Registry.find(\"orvek::HighController\")\n}\n"),
         "low/views/LowView.qml:4 finds HighController (low on high)"},
        {"Registry.find, downward", "high/views/HighView.qml",
         qmlView("Item {\n    readonly property QtObject c: Registry.find(\"LowController\")\n}\n"), ""},
        {"QML names in comments and texts are no references", "low/views/LowView.qml",
         qmlView("// HighPanel\nItem {\n    /* HighController */\n    property string s: \"HighPanel\"\n}\n"), "", 0},
        {"a member after a dot is no type", "low/views/LowView.qml", qmlView("Item {\n    x: parent.HighPanel\n}\n"), "", 0},
    };
    // Each case gets a fresh tree, so a file written for one case can't add references to the
    // next. The trace puts the name of the case into a failure message.
    for (const SpellingCase &c : cases) {
        SCOPED_TRACE(c.name);
        const domainrule::DomainRuleReport report = domainReportWith({{QStringLiteral("src/app/") + c.file, c.text}});

        // A problem here would mean the tree itself is wrong, for example not written, and the two
        // checks below would then say little about the spelling.
        EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(u'\n').toStdString();
        // A Registry.find case must count 1, not 2: the class name sits inside a text, which the
        // scan for type names blanks, so the find alone reports it.
        EXPECT_EQ(report.crossDomain, c.references);
        EXPECT_EQ(report.upward, c.expected.isEmpty() ? QStringList() : QStringList{c.expected});
    }
}

// One version of domains.txt, checked against a view that uses HighPanel. The upward and stale
// lists are separate because a wrong allowance shows up in both: the reference is not covered and
// the allowance is not used.
struct AllowanceCase
{
    const char *name;
    QString domains;
    QStringList upward;
    QStringList stale;
    bool malformed;
};

// Checks that an allowance is matched by file and name together, and that one without a reason is
// a problem even though its reference exists.
TEST(DomainRuleSpellings, AllowancesCoverOnlyTheReferenceTheyNameAndGoStale)
{
    const QString upwardView = QStringLiteral("low/views/LowView.qml");
    const QString base = QStringLiteral("low: low domains.txt\nhigh: high\n");
    // The second case allows HighController while the view uses HighPanel, so the use is reported
    // and the allowance is stale. The third has no # and counts as malformed, yet it still covers
    // the reference, so its upward and stale lists stay empty.
    const QList<AllowanceCase> cases{
        {"an allowance with a reason lets its reference pass",
         base + "allow: low/views/LowView.qml HighPanel  # the panel moves down next\n", {}, {}, false},
        {"an allowance of another name does not",
         base + "allow: low/views/LowView.qml HighController  # reason\n",
         {"low/views/LowView.qml:3 uses HighPanel (low on high)"},
         {"low/views/LowView.qml HighController"},
         false},
        {"an allowance without a reason is refused", base + "allow: low/views/LowView.qml HighPanel\n", {}, {}, true},
    };
    for (const AllowanceCase &c : cases) {
        SCOPED_TRACE(c.name);
        const domainrule::DomainRuleReport report = domainReportWith(
            {{QStringLiteral("src/app/domains.txt"), c.domains},
             {QStringLiteral("src/app/") + upwardView, qmlView("HighPanel {}\n")}});

        // Malformed input is checked as problems being present or not, without tying the test to
        // the wording of the message.
        EXPECT_EQ(!report.problems.isEmpty(), c.malformed) << report.problems.join(u'\n').toStdString();
        EXPECT_EQ(report.upward, c.upward);
        EXPECT_EQ(report.staleAllowances, c.stale);
    }
}

// A header beside the including file wins for a quoted name; angle brackets skip it and reach
// the forwarding header, which forwards to the first header of that name in the build's order.
TEST(DomainRuleSpellings, ABareNameIsSearchedInTheCompilersOrder)
{
    // Both files include the same name and differ in the quotes alone. The quoted one stops at
    // low/views/high_controller.h, within its own domain. The other skips that folder and takes
    // the forwarded header, high/controllers/high_controller.h, because "high/" sorts before
    // "low/".
    const QList<SpellingCase> cases{
        {"quoted finds the header beside", "low/views/low_view.cpp", "#include \"high_controller.h\"\n", "", 0},
        {"angle brackets skip it", "low/views/low_view.cpp", "#include <high_controller.h>\n",
         "low/views/low_view.cpp:1 includes high_controller.h (low on high)"},
    };
    for (const SpellingCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The added header is empty, which is enough: resolving an include asks whether the file
        // exists, not what it holds.
        const domainrule::DomainRuleReport report = domainReportWith(
            {{QStringLiteral("src/app/low/views/high_controller.h"), QString()},
             {QStringLiteral("src/app/") + c.file, c.text}});

        EXPECT_EQ(report.upward, c.expected.isEmpty() ? QStringList() : QStringList{c.expected});
    }
}

// A find by name is named in either direction, and whether or not the class exists.
TEST(DomainRuleSpellings, EveryRegistryFindOfAViewIsNamed)
{
    const domainrule::DomainRuleReport report = domainReportWith(
        {{QStringLiteral("src/app/high/views/HighView.qml"),
          qmlView("Item {\n    readonly property QtObject c: Registry.find(\"orvek::LowController\")\n"
                  "    // Registry.find(\"HighController\")\n"
                  "    readonly property QtObject d: Registry . find( 'NoSuchController' )\n}\n")}});

    // The namespace is cut off in the first entry, and the commented find is missing.
    // NoSuchController has no header, so it could not appear among the references between domains,
    // but it is listed here.
    EXPECT_EQ(report.registryFinds, (QStringList{QStringLiteral("high/views/HighView.qml:4 LowController"),
                                                 QStringLiteral("high/views/HighView.qml:6 NoSuchController")}));
}

// A new folder must be given a domain before its references can be judged, so leaving it out of
// domains.txt has to be a problem.
TEST(DomainRuleSpellings, AnEntryOfTheClientInNoDomainIsNamed)
{
    const domainrule::DomainRuleReport report =
        domainReportWith({{QStringLiteral("src/app/stray/stray.h"), QStringLiteral("#pragma once\n")}});

    // The whole list is compared, so this also shows that the base tree adds no problem of its
    // own. The folder is named once, whatever number of files it holds.
    EXPECT_EQ(report.problems, QStringList{QStringLiteral("stray is in no domain of domains.txt")});
}

} // namespace
} // namespace orvek::test
