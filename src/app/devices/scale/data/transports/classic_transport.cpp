/*
 * Runs a scale connection over the application's serial link, turning its signals into an
 * awaitable connect and a flow of chunks. connectLink subscribes to connectionChanged, asks for
 * the connection and, if no answer has come yet, waits on settled; once up, it swaps that
 * subscription for the data and link-loss ones. Subscriptions share one list, so dropSubscriptions
 * ends them together. attempted_ records that the shared link may need releasing, linked_ that
 * text may be sent.
 */
#include "devices/scale/data/transports/classic_transport.h"

#include "platform/async/next_emission.h"
#include "platform/bluetooth/classic_serial_link.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcClassicScale, "orvek.scale.classic")

namespace orvek {

ClassicTransport::ClassicTransport(
    platform::ClassicSerialLink &link, QString address, std::chrono::milliseconds connectTimeout, QObject *parent)
    : ScaleTransport(parent), link_(&link), address_(std::move(address)), connectTimeout_(connectTimeout)
{
}

ClassicTransport::~ClassicTransport()
{
    dropSubscriptions();
}

QCoro::Task<> ClassicTransport::connectLink()
{
    QPointer<ClassicTransport> self(this);
    // Listening before asking: the link may answer while it is being asked.
    std::optional<std::pair<bool, QString>> outcome;
    QPointer<platform::ClassicSerialLink> link = link_;
    if (!link)
        throw ScaleLinkError(QStringLiteral("Classic Bluetooth connection failed"));
    subscriptions_.append(connect(link, &platform::ClassicSerialLink::connectionChanged, this,
        [this, &outcome](const QString &address, bool connected, const QString &status) {
            // The first answer for this address wins. Reports about other devices on the shared
            // link, and later ones for this one, must not change it.
            if (address != address_ || outcome)
                return;
            outcome.emplace(connected, status);
            emit settled();
        }));

    // Set before asking, so a disconnectLink arriving during the wait also releases the shared
    // link.
    attempted_ = true;
    auto asking = link->connectTo(address_);
    const bool accepted = co_await asking;
    // The transport or the link may be destroyed while this is suspended, so no member may be
    // touched before this check.
    if (!self || !link)
        throw ScaleLinkError(QStringLiteral("The scale link was released"));
    if (!accepted) {
        dropSubscriptions();
        throw ScaleLinkError(QStringLiteral("Classic Bluetooth connection failed"));
    }
    // An answer that came during connectTo has already emitted settled; waiting for it now would
    // only run into the timeout.
    if (!outcome) {
        auto waiting = nextEmission(this, &ClassicTransport::settled, connectTimeout_);
        const auto answered = co_await waiting;
        if (!self || !link)
            throw ScaleLinkError(QStringLiteral("The scale link was released"));
        if (!answered) {
            dropSubscriptions();
            throw ScaleLinkError(QStringLiteral("Classic Bluetooth connection timed out"));
        }
    }
    // The handler writes to outcome, which lives in this coroutine's frame, so it has to be
    // disconnected before the frame goes.
    dropSubscriptions();
    // A close can fall between the answer and this point. It wins even over a successful answer,
    // since a closed transport must not become linked.
    if (isClosed())
        throw ScaleLinkError(QStringLiteral("The connection was closed"));
    if (!outcome->first)
        throw ScaleLinkError(QStringLiteral("Classic Bluetooth connection failed: ") + outcome->second);

    linked_ = true;
    // The bytes as they came: the repository decodes them, and a character split
    // between two packets is joined there.
    subscriptions_.append(connect(link, &platform::ClassicSerialLink::dataReceived, this,
        [this](const QByteArray &data) {
            if (!data.isEmpty())
                emit chunk(data);
        }));
    subscriptions_.append(connect(link, &platform::ClassicSerialLink::connectionChanged, this,
        [this](const QString &address, bool connected, const QString &) {
            if (address != address_ || connected)
                return;
            // The link is down already, or now serves another device: nothing to release.
            attempted_ = false;
            disconnectLink();
        }));
}

QCoro::Task<> ClassicTransport::send(QString text)
{
    if (!linked_ || !link_)
        co_return;
    try {
        auto sending = link_->sendText(text);
        co_await sending;
    } catch (const std::exception &error) {
        qCWarning(lcClassicScale).noquote() << "Classic send dropped:" << error.what();
    }
}

QCoro::Task<> ClassicTransport::disconnectLink()
{
    linked_ = false;
    // Dropped before the link is told to go down, so a connectionChanged caused by that cannot
    // call back into this method.
    dropSubscriptions();
    // Also an attempt still under way: the shared link must not come up for nobody.
    if (std::exchange(attempted_, false) && link_)
        link_->disconnectLink();
    endStream();
    co_return;
}

void ClassicTransport::dropSubscriptions()
{
    for (const auto &subscription : std::exchange(subscriptions_, {}))
        QObject::disconnect(subscription);
}

} // namespace orvek
