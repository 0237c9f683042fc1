// The screens load the backend's pictures the way every request reaches it: over https
// with the certificate this terminal accepted, from the address this terminal is
// configured with, whatever address the row was written with.
#include "app_startup.h"
#include "core/image/picture_address.h"
#include "core/utils/env_config.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/test_backend.h"

#include <QBuffer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace orvek::test {
namespace {

class BackendPictures : public ::testing::Test
{
protected:
    struct ShownPicture
    {
        bool ready = false;
        QSize size;
    };

    void SetUp() override
    {
        member = backend.createStoreWithMember("Corner Shop");
        // This till reaches the backend by another name than the one it listens on, as a
        // second till reaches the shop's server by its network address.
        configured = QStringLiteral("https://localhost:%1").arg(backend.url().port());
        EnvConfig::install({{QStringLiteral("SUPABASE_URL"), configured}});
        client = &BackendClient::initialize(configured, backend.anonKey());
        client->certificateTrust().pin(backend.certificateFingerprint());
        awaitTask(client->auth().setSession(QString::fromStdString(member.refreshToken)));
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::green);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        image.save(&png, "PNG");
        key = awaitTask(client->storage().upload(QString::fromLatin1(kProductPictures),
                                                 QString::fromStdString(member.storeId) + QStringLiteral("/p1-tea.png"),
                                                 png.data(), QStringLiteral("image/png"), true));
    }
    void TearDown() override { EnvConfig::install({}); }

    // How an Image of the screens ends with the address a terminal builds for what a row keeps.
    ShownPicture shownStatus(const QString &stored)
    {
        QQmlEngine engine;
        prepareQmlEngine(engine);
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nImage { cache: false; asynchronous: true }").toUtf8(), QUrl());
        std::unique_ptr<QObject> image(component.create());
        EXPECT_TRUE(image) << component.errorString().toStdString();
        if (!image)
            return {};
        image->setProperty("source", pictureAddress(stored));
        const auto status = [&] { return image->property("status").toInt(); };
        EXPECT_TRUE(QTest::qWaitFor([&] { return status() == 1 || status() == 3; }, 20000)) << status(); // Ready, Error
        return {status() == 1, image->property("sourceSize").toSize()};
    }

    TestBackend backend{TestBackend::Transport::Https};
    TestBackend::Member member;
    BackendClient *client = nullptr;
    QString configured;
    QString key;
};

TEST_F(BackendPictures, LoadFromTheConfiguredBackendWithItsAcceptedCertificate)
{
    ASSERT_TRUE(key.startsWith(QStringLiteral("product-assets/")));
    const struct
    {
        const char *name;
        QString stored;
    } rows[] = {
        {"key", key},
        // Written by a till of the days addresses were kept, at a port the backend has left.
        {"old_address", QStringLiteral("http://127.0.0.1:54351/storage/v1/object/") + key},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(pictureAddress(row.stored).startsWith(configured));
        const auto shown = shownStatus(row.stored);
        EXPECT_TRUE(shown.ready);
        EXPECT_EQ(shown.size, QSize(8, 6));
    }
    // A certificate this terminal has not accepted: no picture, as no request.
    client->certificateTrust().pin(QString());
    EXPECT_FALSE(shownStatus(key).ready);
}

} // namespace
} // namespace orvek::test
