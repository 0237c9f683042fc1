#pragma once

#include "app/sales/billing/billing_fixture.h"
#include "support/qml_problem_log.h"
#include "support/secure_store_fixture.h"
#include "support/test_backend.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

namespace orvek::test {

// The sales screen's panels over a real local backend: a store with two categories
// and a few products, signed in, an order controller that loaded that catalogue,
// and an offscreen window to show a panel in, every QML problem collected.
class SalesPanelsFixture : public SecureStoreFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the panel file with the controller, at that size.
    QQuickItem *load(const char *file, QSizeF size);
    void resize(QSizeF size);
    // Runs the queued work, then one frame of the window: every pending layout and
    // list delegate is in place when it returns, however busy the machine.
    void settle();

    // Items under the panel by object name, Repeater-made ones included.
    QList<QQuickItem *> all(const char *objectName) const;
    QQuickItem *one(const char *objectName) const;
    static QList<QQuickItem *> under(QQuickItem *root, const char *objectName);

    void addByCode(const char *code);
    QString idOf(const char *name) const;
    QStringList problems() const { return qmlLog->problems(); }

    std::unique_ptr<orvek::test::TestBackend> backend;
    orvek::test::TestBackend::Member shop;
    LiveWeightSource scale;
    std::unique_ptr<BillingController> billing;
    QQmlEngine engine;
    std::unique_ptr<QmlProblemLog> qmlLog;
    QQuickWindow window;
    QQuickItem *panel = nullptr;
    QHash<QString, QString> productIds; // by name
    QHash<QString, QString> categoryIds; // by name
};

} // namespace orvek::test
