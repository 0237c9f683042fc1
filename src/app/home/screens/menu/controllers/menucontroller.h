#pragma once

#include "core/controller.h"
#include "home/screens/menu/models/menu_catalogue.h"
#include "money/money.h"

#include <QDateTime>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;
class BillingModeFlags;
class ClosecashServices;
namespace opensheet {
struct Totals;
}

// The main menu: greeting names, logo, the quick figures of the open cash sequence,
// the quick actions and menu entries the member may use, and sign-out.
class Menucontroller : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by HomeBinding and MenuBinding")
    Q_PROPERTY(QString appVersion READ appVersion NOTIFY appVersionChanged)
    Q_PROPERTY(QString businessName READ businessName NOTIFY businessNameChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY userNameChanged)
    Q_PROPERTY(QString storeLogoUrl READ storeLogoUrl NOTIFY storeLogoUrlChanged)
    Q_PROPERTY(QString billCount READ billCount NOTIFY figuresChanged)
    // In whole cents, for StoreFormat.moneyOfCents.
    Q_PROPERTY(qint64 salesAmountCents READ salesAmountCents NOTIFY figuresChanged)
    Q_PROPERTY(int sequenceNo READ sequenceNo NOTIFY figuresChanged)
    Q_PROPERTY(QString formattedOpenedDate READ formattedOpenedDate NOTIFY figuresChanged)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY permissionsChanged)
    Q_PROPERTY(QVariantList quickActions READ quickActions NOTIFY permissionsChanged)
    Q_PROPERTY(bool showQuickFigures READ showQuickFigures NOTIFY permissionsChanged)
    Q_PROPERTY(bool showRestaurantModeHint READ showRestaurantModeHint NOTIFY restaurantModeHintChanged)
public:
    explicit Menucontroller(BackendClient &client, QObject *parent = nullptr);
    ~Menucontroller() override;

    void onInit() override;

    QString appVersion() const { return appVersion_; }
    QString businessName() const { return businessName_; }
    QString userName() const { return userName_; }
    QString storeLogoUrl() const { return storeLogoUrl_; }
    QString billCount() const { return billCount_; }
    // The open sequence's sales net of its refunds.
    Money salesAmount() const { return salesAmount_; }
    qint64 salesAmountCents() const { return salesAmount_.cents(); }
    int sequenceNo() const { return sequenceNo_; }
    std::optional<QDateTime> openedAt() const { return openedAt_; }
    QString formattedOpenedDate() const;

    QVariantList categories() const;
    QVariantList quickActions() const;
    bool showQuickFigures() const;
    // Restaurant billing is a choice of each device: a till where it is off, in a store
    // that has laid out tables, says where to turn it on.
    bool showRestaurantModeHint() const;
    QCoro::Task<> loadStoreHasTables();

    // Starts the figures and the names without waiting for them.
    Q_INVOKABLE void fetchBillDatas();
    QCoro::Task<> loadBills();
    Q_INVOKABLE void refreshFigures() { loadBills(); }
    QCoro::Task<> loadAppVersion();
    QCoro::Task<> loadStoreSettings();

    // Taps.
    Q_INVOKABLE void openMenuItem(const QString &title);
    Q_INVOKABLE void runQuickAction(int kind);
    Q_INVOKABLE void openLink(const QString &url);
    Q_INVOKABLE void signOut();

    // The "Sales" figure of a summary's totals (none: 0): sales less refunds.
    static Money netSalesOf(const opensheet::Totals *totals);

    // The greeting key for a local hour.
    static QString greetingKey(int hour);
    Q_INVOKABLE QString greeting() const;

    // Which categories stand unfolded. Kept here, not in the cards: the cards are made
    // again whenever a permission flag arrives, and a category the member unfolded (or
    // folded) stays so.
    Q_INVOKABLE void setCategoryExpanded(const QString &title, bool expanded);
    bool isCategoryExpanded(const QString &title) const { return expandedCategories_.contains(title); }

    // Lets tests decide what shows, in place of the session's rights.
    void setPermissionCheck(PermissionCheck check);

signals:
    void appVersionChanged();
    void businessNameChanged();
    void userNameChanged();
    void storeLogoUrlChanged();
    void figuresChanged();
    void permissionsChanged();
    void restaurantModeHintChanged();

private:
    QCoro::Task<> loadStoreSettingsRow();
    QCoro::Task<> openAndReload(MenuItem item);
    QCoro::Task<> addProduct();
    QCoro::Task<> closeCash();
    QCoro::Task<> confirmSignOut();
    void reload(MenuReload what);
    bool allowed(const QString &code) const;
    void setBusinessName(const QString &name);

    BackendClient &client_;
    std::unique_ptr<ClosecashServices> closecashServices_;
    std::unique_ptr<BillingModeFlags> billingModes_;
    bool storeHasTables_ = false;
    PermissionCheck permissionOverride_;
    QString appVersion_;
    QString businessName_;
    QString userName_;
    QString storeLogoUrl_;
    QString storeCountry_; // the store's sign-up country, once its row is read
    QString billCount_ = QStringLiteral("0");
    Money salesAmount_;
    int sequenceNo_ = 0;
    std::optional<QDateTime> openedAt_;
    QSet<QString> expandedCategories_{QString::fromLatin1(initiallyExpandedCategory)};
};

} // namespace orvek
