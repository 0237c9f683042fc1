/*
 * Builds what a sales panel test runs on and takes it down again: a backend with one store and its
 * catalogue, a signed-in session, a billing controller that has loaded that catalogue, and a QML
 * engine whose problems are logged. Setup order matters, since the rows go in through the
 * signed-in client and the controller then reads them back. A test loads a panel into the window,
 * and the shared panel pointer is what resizing and the lookups by name work on. Loading, resizing
 * and adding a product each end by settling the window, so a test reads a finished layout.
 */
#include "ui/billing/sales_panels_fixture.h"

#include "app_startup.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/storages/secure_storage.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/member_session.h"
#include "support/settle_window.h"

#include <QQmlComponent>
#include <QTest>

namespace orvek::test {

namespace {

QString textOf(const Json &value)
{
    return QString::fromStdString(value.get<std::string>());
}

// Takes the rows by value, so the store id is stamped on a copy. The select after the insert
// returns the stored rows, which is how the callers learn the ids.
Json insertRows(BackendClient &client, const std::string &storeId, const char *table, Json rows)
{
    for (auto &row : rows)
        row["store_id"] = storeId;
    return awaitTask(client.from(QString::fromLatin1(table)).insert(rows).select().execute());
}

} // namespace

void SalesPanelsFixture::SetUp()
{
    SecureStoreFixture::SetUp();
    backend = std::make_unique<orvek::test::TestBackend>();
    shop = backend->createStoreWithMember("Corner Shop");
    auto &client = BackendClient::initialize(backend->url().toString(), backend->anonKey());
    awaitTask(client.auth().setSession(QString::fromStdString(shop.refreshToken)));
    awaitTask(SecureStorage::saveStoreId(QString::fromStdString(shop.storeId)));
    openMemberSession(client, shop, true);

    // Categories go in before products, because a product row needs the id of its category.
    const Json categories = insertRows(client, shop.storeId, "product_categories",
                                       Json::parse(R"([{"name": "Drinks"}, {"name": "Bakery"}])"));
    for (const auto &row : categories)
        categoryIds.insert(textOf(row["name"]), textOf(row["id"]));
    Json products = Json::array();
    const auto drinks = categoryIds.value("Drinks").toStdString(), bakery = categoryIds.value("Bakery").toStdString();
    products.push_back({{"name", "Tea"}, {"price", 30}, {"barcode", "100"}, {"category_id", drinks}});
    products.push_back({{"name", "Cold Coffee"}, {"price", 120}, {"barcode", "12"}, {"category_id", drinks}});
    products.push_back({{"name", "Butter Croissant with Almond Cream"}, {"price", 85.5}, {"barcode", "2001"},
                        {"category_id", bakery}});
    // Rice has no category, so a category filter leaves it out; it is also the one product with a
    // kg unit.
    products.push_back({{"name", "Rice"}, {"price", 80}, {"barcode", "300"}, {"metadata", {{"unit", "kg"}}}});
    for (const auto &row : insertRows(client, shop.storeId, "products", products))
        productIds.insert(textOf(row["name"]), textOf(row["id"]));

    BillingController::Options options;
    // The store's owner at the counter: every right.
    options.allows = [](const QString &) { return true; };
    options.player = std::make_unique<ScriptedSoundPlayer>();
    // The controller gets a plain pointer: the fixture keeps the scale, which has to outlive the
    // controller.
    options.weight = &scale;
    options.reads = catalogueReadsFrom(client);
    billing = std::make_unique<BillingController>(std::move(options));
    billing->onInit();
    // The counts alone could be reached while a load is still running, so the loading flags must
    // be down as well.
    ASSERT_TRUE(QTest::qWaitFor([this] {
        const CatalogueBrowser &catalogue = *billing->catalogue();
        return catalogue.categories().size() == 2 && catalogue.products().size() == 4 && !catalogue.isLoadingProducts()
            && !catalogue.isLoadingCategories();
    }, 10000));

    AppTranslations::instance(); // installs the translator before any view reads a text
    prepareQmlEngine(engine);
    qmlLog = std::make_unique<QmlProblemLog>(engine);
}

void SalesPanelsFixture::TearDown()
{
    // The panel goes while the controller it is bound to still exists. It may be null here, when a
    // test loaded nothing or deleted its own.
    delete panel;
    panel = nullptr;
    settle();
    if (billing)
        billing->onClose();
    billing.reset();
    Session::close(BackendClient::instance());
    qmlLog.reset();
    backend.reset();
    SecureStoreFixture::TearDown();
}

// The window becomes the panel's visual parent, not its owner, so the fixture deletes it. A test
// that loads a second panel must delete the first, as the pointer is simply overwritten.
QQuickItem *SalesPanelsFixture::load(const char *file, QSizeF size)
{
    QQmlComponent component(&engine, QUrl(moduleFileUrl(QString::fromLatin1(file))));
    if (!component.errors().isEmpty()) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    QObject *object =
        component.createWithInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(billing.get())}});
    panel = qobject_cast<QQuickItem *>(object);
    // The cast gives null both when creation failed and when the root is not an item; the delete
    // covers either.
    if (!panel) {
        ADD_FAILURE() << "not an item: " << component.errorString().toStdString();
        delete object;
        return nullptr;
    }
    panel->setParentItem(window.contentItem());
    window.resize(size.toSize());
    window.show();
    resize(size);
    return panel;
}

void SalesPanelsFixture::resize(QSizeF size)
{
    panel->setSize(size);
    settle();
}

void SalesPanelsFixture::settle()
{
    settleWindow(window);
}

// Walks the visual tree depth first, parents before their children, and goes on below a match. The
// root itself is not tested, and a null root gives an empty list, so lookups can be chained.
QList<QQuickItem *> SalesPanelsFixture::under(QQuickItem *root, const char *objectName)
{
    QList<QQuickItem *> found;
    if (!root)
        return found;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == QLatin1String(objectName))
            found << child;
        found << under(child, objectName);
    }
    return found;
}

QList<QQuickItem *> SalesPanelsFixture::all(const char *objectName) const
{
    return under(panel, objectName);
}

QQuickItem *SalesPanelsFixture::one(const char *objectName) const
{
    const auto found = all(objectName);
    return found.isEmpty() ? nullptr : found.first();
}

void SalesPanelsFixture::addByCode(const char *code)
{
    awaitTask(billing->entry()->addProductByCodeDirect(QString::fromLatin1(code)));
    settle();
}

QString SalesPanelsFixture::idOf(const char *name) const
{
    return productIds.value(QString::fromLatin1(name));
}

} // namespace orvek::test
