#include "core/router.h"
#include "ui/signin/shell_fixture.h"

#include <QQmlProperty>

namespace orvek::test {
namespace {

using LoginPhoneDialogTest = ShellFixture;

// The dialog asks for a number on a terminal that has none yet; however it closes
// (a verified code, Cancel), its countdown stops without a script error.
TEST_F(LoginPhoneDialogTest, ClosingThePhoneDialogStopsItsCountdownCleanly)
{
    Router::instance().offAll("/login");
    settle();
    QObject *view = currentView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(view, "openPhoneDialog"));
    QObject *dialog = view->findChild<QObject *>("phoneChangeDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([dialog] { return QQmlProperty::read(dialog, "opened").toBool(); }));

    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "close"));
    ASSERT_TRUE(waitUntil([view] { return view->findChild<QObject *>("phoneChangeDialog") == nullptr; }));
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
