// Form messages keep their room: a click aimed at a field while a message above it
// shows, or before one comes, lands in that field, with real mouse and keys (a tax
// was once named "5": the click meant for its rate went where the rate had been).
#include "home/screens/feedback/controllers/feedback_controller.h"
#include "people/screens/roles/controllers/create_role_controller.h"
#include "restaurant/screens/create_floor/controllers/create_floor_controller.h"
#include "platform/camera/camera_picker.h"
#include "store/screens/taxsettings/controllers/create_tax_settings_controller.h"
#include "ui/storeadmin/admin_view_fixture.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "support/orvek_qml_plugin.h"

namespace orvek::test {
namespace {

class FormMessages : public AdminViewFixture
{
protected:
    QQuickItem *item(const char *name)
    {
        QQuickItem *found = itemsNamed(name).value(0);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // A point of the named item, in the window: `fromTop` pixels down its height.
    QPoint pointOf(const char *name, qreal fromTop)
    {
        QQuickItem *target = item(name);
        return target ? target->mapToScene(QPointF(target->width() / 2, fromTop)).toPoint() : QPoint();
    }

    void clickAt(QPoint at)
    {
        QTest::mouseClick(&host.window, Qt::LeftButton, Qt::NoModifier, at);
        host.settle();
    }

    void type(const QString &text)
    {
        for (const QChar key : text)
            QTest::keyClick(&host.window, key.toLatin1());
        host.settle();
    }
};

TEST_F(FormMessages, OnTheTaxFormAClickAfterAMessageComesOrGoesLandsInTheFieldAimedAt)
{
    struct Case
    {
        const char *name;
        // What stands on the form when the member aims at the rate field.
        std::function<void(CreateTaxSettingsController &)> shown;
        // Where on the rate field the click is aimed, from its top (a negative figure: from its bottom).
        qreal aim;
        // What the member does between aiming and clicking: the messages come or go.
        std::function<void()> between;
        const char *name_, *rate;
    };
    const Case cases[] = {
        {"the name's message goes as the name is typed",
         [](CreateTaxSettingsController &form) { form.validate(); }, -4,
         [&] {
             clickAt(pointOf("nameField", 20));
             type(QStringLiteral("GST"));
         },
         "GST", "5"},
        {"the messages come as Save is pressed", [](CreateTaxSettingsController &) {}, 4,
         [&] { clickAt(pointOf("saveButton", 20)); }, "", "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CreateTaxSettingsController form{TaxsettingsService(*client)};
        c.shown(form);
        ASSERT_TRUE(host.show("store/screens/taxsettings/views/CreateTaxSettingsView.qml",
                              {{"controller", QVariant::fromValue(&form)}}))
            << host.error.toStdString();
        host.window.show();
        host.window.requestActivate();
        host.settle();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
        QQuickItem *rate = item("rateField");
        ASSERT_NE(rate, nullptr);
        const QPoint aimed = pointOf("rateField", c.aim < 0 ? rate->height() + c.aim : c.aim);
        const bool messagesBefore = !form.nameError().isEmpty();

        c.between();
        ASSERT_NE(!form.nameError().isEmpty(), messagesBefore) << "the name's message came or went";
        clickAt(aimed);
        type(QStringLiteral("5"));

        EXPECT_EQ(form.name(), QString::fromLatin1(c.name_));
        EXPECT_EQ(form.rateText(), QString::fromLatin1(c.rate));
        host.close();
    }
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// The role, floor and feedback forms: the field under a message stays where it was
// as the message comes and goes (the floor's message goes only with a save).
TEST_F(FormMessages, TheFieldsUnderAMessageStayWhereTheyWere)
{
    struct Form
    {
        const char *file;
        QObject *controller;
        const char *under; // the field under the message
        std::function<void()> messageComes, messageGoes;
    };
    CreateRoleController role{RoleServices(*client)};
    CreateFloorController floor{RestaurantScreenOptions{.client = client}};
    FeedbackController feedback{FeedbackService(*client), nullptr};
    const Form forms[] = {
        {"people/screens/roles/views/CreateRoleView.qml", &role, "descriptionField", [&] { role.validate(); },
         [&] { role.setName(QStringLiteral("Cashier")); }},
        {"restaurant/screens/create_floor/views/CreateFloorView.qml", &floor, "imageBox",
         [&] { awaitTask(floor.submit()); }, nullptr},
        {"home/screens/feedback/views/FeedbackView.qml", &feedback, "attachBox", [&] { awaitTask(feedback.submit()); },
         [&] { feedback.setDescription(QStringLiteral("The printer cuts the last line.")); }},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.file);
        ASSERT_TRUE(host.show(QString::fromLatin1(f.file), {{"controller", QVariant::fromValue(f.controller)}}))
            << host.error.toStdString();
        host.settle();
        const auto topOf = [&] { return pointOf(f.under, 0).y(); };
        const int before = topOf();
        f.messageComes();
        host.settle();
        EXPECT_EQ(topOf(), before) << "as the message came";
        if (f.messageGoes) {
            f.messageGoes();
            host.settle();
            EXPECT_EQ(topOf(), before) << "as the message went";
        }
        host.close();
    }
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
