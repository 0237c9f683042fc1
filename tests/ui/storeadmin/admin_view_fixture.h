#pragma once

// The store administration screens as a member sees them: a real local backend,
// a member whose role grants exactly what a case names, that member's permission
// flags, and the view shown offscreen. With ORVEK_SCREENSHOT_DIR set (a run under
// a real display) a screen can be kept at a desktop and a phone size;
// ORVEK_SCREENSHOT_THEME=dark (with QT_QUICK_CONTROLS_MATERIAL_THEME=Dark) keeps
// the dark theme.
#include "people/controllers/permission_controller.h"
#include "core/session/session.h"
#include "core/registry.h"
#include "core/utils/themes/theme.h"
#include "support/qml_view_host.h"
#include "support/granted_member.h"
#include "support/offered_as_granted.h"
#include "support/signed_in_member.h"

#include <QQuickItem>
#include <QTest>
#include <algorithm>

namespace orvek::test {

class AdminViewFixture : public SignedInMemberFixture
{
protected:
    void SetUp() override
    {
        SignedInMemberFixture::SetUp();
        if (qEnvironmentVariable("ORVEK_SCREENSHOT_THEME") == QLatin1String("dark"))
            AppTheme::instance().setMode(AppTheme::Dark);
    }

    void TearDown() override
    {
        host.close();
        ControllerRegistry::instance().remove<PermissionController>();
        SignedInMemberFixture::TearDown();
    }

    // Signs the client in as a new member whose role grants exactly `granted`, and
    // loads that member's flags.
    void signInGranted(const std::vector<std::string> &granted)
    {
        ControllerRegistry::instance().remove<PermissionController>();
        test::signInGranted(backend, *client, member, granted);
    }

    // The items of that name in the window, sheets included (list delegates are no
    // QObject children).
    QList<QQuickItem *> itemsNamed(const char *name)
    {
        QList<QQuickItem *> found;
        collect(host.window.contentItem(), QString::fromLatin1(name), found);
        return found;
    }

    // Whether every item of that name is shown (false when there is none).
    bool shown(const char *name)
    {
        const auto items = itemsNamed(name);
        return !items.isEmpty()
               && std::all_of(items.cbegin(), items.cend(), [](QQuickItem *item) { return item->isVisible(); });
    }

    // Whether the action is offered as the member's role allows (support/offered_as_granted.h).
    testing::AssertionResult offeredAsGranted(const char *name, const char *code, bool granted)
    {
        return test::offeredAsGranted(itemsNamed(name), itemsNamed("missingRightNote"),
                                      Session::of(*client)->missingRight(QString::fromLatin1(code)), granted)
               << " (" << name << ")";
    }

    void keepScreenshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("ORVEK_SCREENSHOT_DIR");
        if (folder.isEmpty() || !host.view)
            return;
        const QString theme = AppTheme::instance().dark() ? QStringLiteral("dark") : QStringLiteral("light");
        const QSize usual = host.window.size();
        for (const QSize size : {QSize(1280, 800), QSize(420, 860)}) {
            host.window.resize(size);
            host.view->setSize(size);
            host.settle();
            QTest::qWait(400); // sheets and fades come to rest before the grab
            host.window.grabWindow().save(
                QStringLiteral("%1/%2-%3-%4.png").arg(folder, name, theme).arg(size.width()));
        }
        host.window.resize(usual);
        host.view->setSize(usual);
    }

    QmlViewHost host;

private:
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        if (item->objectName() == name)
            found.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child, name, found);
    }
};

} // namespace orvek::test
