#include "core/registry.h"
#include "core/router.h"
#include "people/screens/login/controllers/login_controller.h"
#include "ui/signin/shell_fixture.h"

#include <QQuickItem>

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

// The dial code beside the number is shown whole at a phone's width, whatever the
// length of the code: "+966" was cut to "+96" by the number field beside it.
TEST_F(LoginPhoneDialogTest, TheDialCodeIsNeverCut)
{
    window()->resize(420, 860);
    Router::instance().offAll("/login");
    settle();
    QObject *view = currentView();
    ASSERT_NE(view, nullptr);
    auto *login = ControllerRegistry::instance().find<LoginController>();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(view, "openPhoneDialog"));
    QObject *dialog = view->findChild<QObject *>("phoneChangeDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([dialog] { return QQmlProperty::read(dialog, "opened").toBool(); }));
    for (const char *code : {"+1", "+91", "+966", "+1868"}) {
        SCOPED_TRACE(code);
        login->chooseCountry(QString::fromLatin1(code), QString());
        settle();
        auto *label = dialog->findChild<QQuickItem *>("countryCodeLabel");
        auto *button = dialog->findChild<QQuickItem *>("countryButton");
        ASSERT_NE(label, nullptr);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(label->property("text").toString().contains(QString::fromLatin1(code)));
        EXPECT_GE(label->width() + 0.5, label->property("implicitWidth").toReal()) << "the code is cut";
        EXPECT_GE(button->width() + 0.5, button->implicitWidth()) << "the button is squeezed";
    }
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "close"));
    ASSERT_TRUE(waitUntil([view] { return view->findChild<QObject *>("phoneChangeDialog") == nullptr; }));
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
