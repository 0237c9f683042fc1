// The localisation screen as a member sees it over a real local backend: the save
// is offered to a role that may edit the store's region, and stays greyed, with the
// right it needs, for one that may not. With ORVEK_SCREENSHOT_DIR set (a run under a
// real display) the screen without the right is kept as a picture.
#include "ui/storeadmin/admin_view_fixture.h"

#include "core/registry.h"
#include "store/controllers/localisation_controller.h"

#include <QQuickItem>
#include <QTest>

#include <string>
#include <vector>

#include "support/orvek_qml_plugin.h"

namespace orvek::test {
namespace {

using LocalisationRightsView = AdminViewFixture;

TEST_F(LocalisationRightsView, TheSaveIsOfferedAsTheRoleAllows)
{
    struct Case
    {
        const char *what;
        std::vector<std::string> granted;
        bool save;
    };
    const Case cases[] = {
        {"view only", {"localisation.view"}, false},
        {"edit", {"localisation.view", "localisation.edit"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        signInGranted(c.granted);
        LocalisationController controller;
        ASSERT_TRUE(host.show("store/screens/localisation/views/LocalisationView.qml",
                              {{"controller", QVariant::fromValue(&controller)}}))
            << host.error.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown("saveButton"); }));
        host.settle();
        EXPECT_TRUE(offeredAsGranted("saveButton", "localisation.edit", c.save));
        if (!c.save)
            keepScreenshot(QStringLiteral("localisation-without-edit"));
        host.close();
    }
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
