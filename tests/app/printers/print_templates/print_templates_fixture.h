#pragma once

#include "core/router.h"
#include "json/ordered_json.h"
#include "printers/screens/create_print_template/controllers/create_print_template_controller.h"
#include "printers/services/print_template_service.h"
#include "support/signed_in_member.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvek::test {

// A signed-in owner of a fresh store, the template service over the real local
// backend, and an editor controller opened on a template.
class PrintTemplatesFixture : public SignedInMemberFixture
{
protected:
    void TearDown() override
    {
        editor.reset();
        Router::instance().reset();
        SignedInMemberFixture::TearDown();
    }

    PrintTemplateService service() const { return PrintTemplateService(*client); }

    // The editor on the argument, its catalogues loaded.
    CreatePrintTemplateController &openEditor(QVariant argument = {}, int routeEntry = 0)
    {
        editor = std::make_unique<CreatePrintTemplateController>(service(), std::move(argument), routeEntry);
        editor->onInit();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !editor->isLoadingBlockCatalog() && !editor->isLoadingFieldCatalog();
        }));
        return *editor;
    }

    static PrintTemplateModel storeTemplate(const char *layout, const char *id = nullptr)
    {
        PrintTemplateModel record;
        if (id)
            record.id = QString::fromLatin1(id);
        record.useFor = QStringLiteral("bill");
        record.templateKey = QStringLiteral("bill_default");
        record.overrides = Json::parse(layout);
        record.isActive = true;
        return record;
    }

    // Puts a home route, the list and the editor's route on the stack; the editor's entry id.
    int openEditorRoute()
    {
        Router &router = Router::instance();
        router.setRoutes({RouteEntry{"/home", nullptr, "widgets/PlaceholderView.qml", {}},
                          RouteEntry{"/print-templates", nullptr, "widgets/PlaceholderView.qml", {}},
                          RouteEntry{"/create-print-template", nullptr, "widgets/PlaceholderView.qml", {}}});
        router.offAll("/home");
        router.push("/print-templates");
        router.push("/create-print-template");
        return router.currentEntryId();
    }

    Json storeRows()
    {
        return Json(backend.sql("SELECT * FROM store_printer_templates WHERE store_id = ? ORDER BY created_at",
                                {member.storeId}));
    }

    std::unique_ptr<CreatePrintTemplateController> editor;
};

} // namespace orvek::test
