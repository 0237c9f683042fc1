// Every member a view reads, writes, calls or handles on a C++ object it holds by type
// exists on that type. A null-safe read (`controller?.x ?? fallback`) keeps a page alive
// while its route lets go of the controller, but it also turns a member that was never
// declared into a silent fallback: this is the check that finds those.
#include "app_startup.h"
#include "support/orvek_qml_plugin.h"
#include "ui/qml_members/qml_member_check.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>
#include <memory>

namespace orvek::test {
namespace {

const QString moduleRoot = QStringLiteral(":/qt/qml/Orvek/");

// The module's C++ types by the names QML gives them, and the controllers by the class
// names views hand to Registry.find.
class ModuleTypes
{
public:
    ModuleTypes() { prepareQmlEngine(engine_); }

    const QMetaObject *operator()(const QString &name)
    {
        if (name.isEmpty() || !name.front().isUpper() || name == u"QtObject")
            return nullptr;
        const auto cached = known_.constFind(name);
        if (cached != known_.cend())
            return *cached;
        const QMetaObject *meta = QMetaType::fromName((QStringLiteral("orvek::") + name + u'*').toUtf8()).metaObject();
        if (!meta)
            meta = throughQml(name);
        // Qt's own types and those QML files define are not what the views hold by type.
        if (meta && !QByteArray(meta->className()).startsWith("orvek::"))
            meta = nullptr;
        known_.insert(name, meta);
        return meta;
    }

private:
    // A type whose QML name is not its class name: the type a property of it holds.
    const QMetaObject *throughQml(const QString &name)
    {
        QQmlComponent probe(&engine_);
        probe.setData(("import QtQml\nimport Orvek\nQtObject { property " + name + " probe: null }").toUtf8(), QUrl());
        const std::unique_ptr<QObject> object(probe.isError() ? nullptr : probe.create());
        if (!object)
            return nullptr;
        const QMetaObject *holder = object->metaObject();
        return holder->property(holder->indexOfProperty("probe")).metaType().metaObject();
    }

    QQmlEngine engine_;
    QHash<QString, const QMetaObject *> known_;
};

TEST(QmlMemberResolution, EveryControllerMemberTheViewsUseExists)
{
    ModuleTypes types;
    const CppTypeLookup lookup = [&types](const QString &name) { return types(name); };
    QStringList problems, files;
    for (QDirIterator it(moduleRoot, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
        const QString name = file.fileName().mid(moduleRoot.size());
        files << name;
        problems << unresolvedQmlMembers(name, QString::fromUtf8(file.readAll()), lookup);
    }
    // The module is there to read: the sales screen stands for the rest.
    EXPECT_TRUE(files.contains(QStringLiteral("sales/screens/billing/views/BillingView.qml")));
    problems.sort();
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(u'\n'));
}

// What the check must find, and what it must leave alone, on the sales screen's controller.
struct MemberCase
{
    const char *name;
    const char *body;    // lines of a view that holds `controller` by type, its root's id "view"
    const char *problem; // what the check says first, in part; "" for nothing
    int times = 1;       // how many places it names
};

const MemberCase memberCases[] = {
    {"memberTheTypeLacks", "readonly property var labels: controller?.keypadKeyLabels ?? ({})",
     "Case.qml:5: controller.keypadKeyLabels: orvek::BillingController has no member keypadKeyLabels"},
    {"callHiddenBehindTypeof",
     "\nfunction scan() {\n    if (typeof controller.scanQRCode === \"function\")\n        controller.scanQRCode()\n}",
     "Case.qml:7: controller.scanQRCode: orvek::BillingController has no member scanQRCode", 2},
    {"memberOfAPart", "function f() { controller.keypad.pressKey(\"1\") }",
     "controller.keypad.pressKey: orvek::OrderKeypad has no member pressKey"},
    {"throughTheRootsId", "function f() { view.controller?.frame.cycleViews() }",
     "view.controller.frame.cycleViews: orvek::SalesScreenFrame has no member cycleViews"},
    {"writeToAReadOnlyProperty", "function f() { controller.keypad.inputValue = \"1\" }",
     "controller.keypad.inputValue is written, but orvek::OrderKeypad cannot write it"},
    {"handlerOfASignalNotSent",
     "Connections {\n    target: view.controller?.keypad ?? null\n    function onScanRequested() {}\n}",
     "Case.qml:7: onScanRequested: orvek::OrderKeypad sends no signal scanRequested"},
    {"partMemberByComputedName", "function f(name) { controller.edits[name]() }",
     "controller.edits[...]: a member looked up by a computed name"},
    {"controllerMemberByComputedName", "function f(name) { controller?.[name]() }",
     "controller[...]: a member looked up by a computed name"},
    {"controllerFoundInTheRegistry",
     "readonly property QtObject rights: Registry.find(\"PermissionController\")\nreadonly property bool may: rights.mayDoAll",
     "rights.mayDoAll: orvek::PermissionController has no member mayDoAll"},
    {"insideATemplateLiteral", "readonly property string s: `${controller.keypad.shownValue} left`",
     "orvek::OrderKeypad has no member shownValue"},

    {"readsCallsAndWritesThatExist",
     "readonly property var tips: controller?.keypad.keyTooltips ?? ({})\n"
     "function f() {\n    controller.keypad.onButtonPressed(\"1\")\n    controller.frame.isGridView = false\n"
     "    view.controller.entry.tapProduct(\"p\")\n    return controller.keypad.inputValue === \"\"\n}",
     ""},
    {"handlersOfSignalsSent",
     "Connections {\n    target: controller.keypad\n    function onInputValueChanged() {}\n"
     "    function onKeyActionRequested(action) {}\n}",
     ""},
    {"commentsAndTextsAreNotCode",
     "// controller.gone()\nreadonly property string s: \"controller.gone\" + 'controller.gone' + `controller.gone`", ""},
    {"valuesOfNoKnownTypeAreNotFollowed", "readonly property var p: controller.catalogue.selectedPriceList.anything", ""},
    {"qmlsOwnMethodsOfEveryObject", "function f() { return controller.keypad.toString() + controller.destroy() }", ""},
    {"otherObjectsAreNotGuessed", "function f(row) { return parent.controller.anything + row.controller.anything }", ""},
};

TEST(QmlMemberResolution, TheCheckFindsWhatAViewGetsWrong)
{
    ModuleTypes types;
    const CppTypeLookup lookup = [&types](const QString &name) { return types(name); };
    for (const MemberCase &c : memberCases) {
        SCOPED_TRACE(c.name);
        const QString qml = QStringLiteral("import Orvek\nItem {\n    id: view\n    required property BillingController "
                                           "controller\n") +
                            QString::fromUtf8(c.body) + QStringLiteral("\n}\n");
        const QStringList problems = unresolvedQmlMembers(QStringLiteral("Case.qml"), qml, lookup);
        const QString expected = QString::fromUtf8(c.problem);
        if (expected.isEmpty()) {
            EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(u'\n'));
        } else {
            ASSERT_EQ(problems.size(), c.times) << qPrintable(problems.join(u'\n'));
            EXPECT_TRUE(problems.front().contains(expected)) << qPrintable(problems.front());
        }
    }
}

} // namespace
} // namespace orvek::test
