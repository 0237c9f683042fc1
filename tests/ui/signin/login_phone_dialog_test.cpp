#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "core/router.h"
#include "people/screens/login/controllers/login_controller.h"
#include "core/storages/secure_storage.h"
#include "support/await_task.h"
#include "support/untranslated_texts.h"
#include "ui/home/home_backend_fixture.h"
#include "ui/signin/shell_fixture.h"

#include <QQuickItem>
#include <QTextLayout>

#include <QQmlProperty>

namespace orvek::test {
namespace {

class LoginPhoneDialogTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        // The sign-in route's binding hands its controller the application's client, as
        // at start-up; nothing listens there, and the dialog sends nothing here.
        BackendClient::initialize(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("login-anon-key"));
        ShellFixture::SetUp();
    }
};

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

// Where each character of a line is drawn, laid out as a right-to-left label lays it out.
QList<qreal> drawnAt(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(10000);
    layout.endLayout();
    QList<qreal> x;
    for (int i = 0; i < text.size(); ++i) {
        const auto runs = layout.glyphRuns(i, 1);
        x << (runs.isEmpty() || runs.first().positions().isEmpty() ? -1 : runs.first().positions().first().x());
    }
    return x;
}

// In Arabic the masked phone still reads "+966 *****4567" from left to right, at a
// desk's width and a phone's: the code's "+" stands left of its digits, the hidden
// digits left of the last four.
using KnownPhoneLoginTest = HomeBackendFixture;

TEST_F(KnownPhoneLoginTest, TheMaskedPhoneReadsLeftToRightInArabic)
{
    awaitTask(SecureStorage::clearBusinessName());
    awaitTask(SecureStorage::saveMobile(QStringLiteral("+966501234567")));
    const ScreensInLanguage arabic(QStringLiteral("ar"));
    Router::instance().offAll("/login");
    settle();
    QObject *view = currentView();
    ASSERT_NE(view, nullptr);
    auto *label = view->findChild<QQuickItem *>("phoneSummary");
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(waitUntil([label] { return label->property("text").toString().contains(u'*'); }))
        << label->property("text").toString().toStdString();
    for (const QSize size : {QSize(1280, 728), QSize(420, 860)}) {
        SCOPED_TRACE(size.width());
        window()->resize(size);
        settle();
        const QString text = label->property("text").toString();
        EXPECT_FALSE(label->property("truncated").toBool()) << text.toStdString();
        const QList<qreal> x = drawnAt(text, label->property("font").value<QFont>());
        const qsizetype plus = text.indexOf(u'+');
        const qsizetype firstStar = text.indexOf(u'*');
        const qsizetype lastDigit = text.lastIndexOf(u'7');
        ASSERT_TRUE(plus >= 0 && firstStar > plus && lastDigit > firstStar) << text.toStdString();
        EXPECT_LT(x[plus], x[plus + 1]) << "the + right of 966";
        EXPECT_LT(x[plus + 1], x[firstStar]) << "the code right of the hidden digits";
        EXPECT_LT(x[firstStar], x[lastDigit]) << "the last four left of the hidden digits";
    }
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
