/*
 * Runs the path from a device link to weight readings. A transport emits raw chunks; handleBytes
 * decodes them, the assembler cuts the text into lines, and handleLine parses each line and emits
 * a reading. Connecting closes the previous link, makes the new transport current, awaits it,
 * subscribes to its signals and then stores the device. Disconnecting, a lost link, a failed
 * attempt and abort all go down through releaseTransport. The connecting coroutines watch this
 * object through a QPointer, as it may be destroyed while they are suspended.
 */
#include "devices/scale/data/repositories/scale_repository_impl.h"

#include "devices/scale/data/parsers/scale_protocol.h"
#include "devices/scale/data/scale_hardware.h"
#include "devices/scale/data/transports/ble_transport.h"
#include "devices/scale/data/transports/classic_transport.h"
#include "devices/scale/data/transports/tcp_transport.h"
#include "core/storages/secure_storage.h"
#include "core/utils/json_fields.h"

#include <QLoggingCategory>
#include <limits>

Q_LOGGING_CATEGORY(lcScale, "orvek.scale")

namespace orvek {

namespace scalelink {

constexpr quint16 kDefaultTcpPort = 80;

// A UUID of the connection; one that is no text is not one.
std::optional<QString> uuidParam(const std::optional<ScaleConnectionParams> &params, const char *key)
{
    // Parameters that are absent or no JSON object count as not given, and the BLE transport then
    // picks characteristics by their abilities.
    if (!params || !params->is_object())
        return std::nullopt;
    const auto it = params->find(key);
    if (it == params->end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// A TCP scale's address. A "host" that is no text or a "port" that is no whole
// number in range cannot be connected to.
std::pair<QString, quint16> tcpAddress(const std::optional<ScaleConnectionParams> &params)
{
    if (!params || !params->is_object())
        return {QString(), kDefaultTcpPort};
    const QString host = jsonfield::text(*params, "host").value_or(QString());
    const qint64 port = jsonfield::integer(*params, "port").value_or(kDefaultTcpPort);
    // Checked in 64 bits before the cast, which would wrap: 65616 would turn into port 80.
    if (port < 0 || port > std::numeric_limits<quint16>::max())
        throw ScaleLinkError(QStringLiteral("The scale's port is out of range"));
    return {host, static_cast<quint16>(port)};
}

} // namespace scalelink

ScaleRepositoryImpl::ScaleRepositoryImpl(QObject *parent) : ScaleRepositoryImpl(ScaleHardware::instance(), parent) {}

ScaleRepositoryImpl::ScaleRepositoryImpl(ScaleHardware &hardware, QObject *parent)
    : ScaleRepository(parent), hardware_(hardware),
      assembler_([this](const QString &line) { handleLine(line); },
          [this] {
              emit readingError(QStringLiteral("Parsing error: no line end in %1 characters; the oldest were dropped")
                                    .arg(LineAssembler::kMaxBuffered));
          })
{
}

ScaleRepositoryImpl::~ScaleRepositoryImpl()
{
    abort();
}

QString ScaleRepositoryImpl::deviceName(DeviceType type, const QString &deviceId)
{
    switch (type) {
    case DeviceType::Ble:
        return QStringLiteral("BLE Device ") + deviceId;
    case DeviceType::Classic:
        return QStringLiteral("Classic BT ") + deviceId;
    case DeviceType::Tcp:
        return QStringLiteral("TCP Device ") + deviceId;
    }
    return deviceId;
}

std::unique_ptr<ScaleTransport> ScaleRepositoryImpl::makeTransport(
    DeviceType type, const QString &deviceId, const std::optional<ScaleConnectionParams> &params) const
{
    const ScaleTimeouts timeouts = hardware_.timeouts();
    switch (type) {
    case DeviceType::Tcp: {
        const auto [host, port] = scalelink::tcpAddress(params);
        return std::make_unique<TcpTransport>(host, port, timeouts.tcpConnect);
    }
    case DeviceType::Classic:
        return std::make_unique<ClassicTransport>(hardware_.classicLink(), deviceId, timeouts.classicConnect);
    case DeviceType::Ble:
        // Ble shares the return after the switch, so a value outside the enum gets a BLE transport
        // too.
        break;
    }
    return std::make_unique<BleTransport>(hardware_.leClient(), deviceId, scalelink::uuidParam(params, "serviceUuid"),
        scalelink::uuidParam(params, "notifyCharUuid"), timeouts);
}

QCoro::Task<bool> ScaleRepositoryImpl::connectToDevice(
    QString deviceId, DeviceType type, std::optional<ScaleConnectionParams> params)
{
    QPointer<ScaleRepositoryImpl> self(this);
    // Closing the old link can publish its last unfinished line, and a receiver may destroy this
    // object in response, hence the check after the wait.
    auto closing = disconnectDevice();
    co_await closing;
    if (!self)
        co_return false;

    QPointer<ScaleTransport> transport;
    try {
        auto made = makeTransport(type, deviceId, params);
        // From here on the parent owns the transport; the QPointer notices if it is deleted while
        // the link is coming up.
        made->setParent(this);
        transport = made.release();
        // Current before it connects, so a disconnect meanwhile closes it.
        transport_ = transport;
        auto connecting = transport->connectLink();
        co_await connecting;
        // During the wait a disconnect or a newer connect may have replaced transport_.
        // Subscribing now would tie the repository to a link that is no longer current.
        if (!self || !transport || transport_ != transport)
            throw ScaleLinkError(QStringLiteral("Another connection took the link's place"));
        subscribe(transport);
        const QString name = deviceName(type, deviceId);
        const QString typeName = deviceTypeName(type);
        // The link is already subscribed, so readings can arrive while the device is being saved.
        // A save that throws ends in the catch, and the link is given up if it is still current.
        auto storing = SecureStorage().saveDevice(deviceId, name, typeName, params);
        co_await storing;
        if (!self)
            co_return false;
        co_return true;
    } catch (const std::exception &error) {
        qCWarning(lcScale).noquote() << "Scale connection failed:" << error.what();
    }
    // A link that did not come up is not kept: commands must fail, not vanish.
    if (self && transport && transport_ == transport)
        releaseTransport();
    co_return false;
}

QCoro::Task<> ScaleRepositoryImpl::connectToStoredDevice()
{
    QPointer<ScaleRepositoryImpl> self(this);
    auto reading = SecureStorage().getDevice();
    const std::optional<ScaleDeviceRecord> stored = co_await reading;
    if (!self)
        co_return;
    const QString id = stored ? stored->id : QString();
    if (id.isEmpty())
        throw ScaleLinkError(QStringLiteral("No stored device found"));
    const DeviceType type = deviceTypeOrBle(stored->type);
    std::optional<ScaleConnectionParams> params;
    if (stored->params && stored->params->is_object())
        params = stored->params;
    auto connecting = connectToDevice(id, type, params);
    const bool connected = co_await connecting;
    // connectToDevice answers a failure with false; this method has no result to carry that, so it
    // becomes an exception.
    if (!connected)
        throw ScaleLinkError(QStringLiteral("Connection failed"));
}

QCoro::Task<> ScaleRepositoryImpl::send(QString command)
{
    // linked_ becomes true only in subscribe, so a command sent while a link is still coming up is
    // refused as well.
    if (!linked_ || !transport_)
        throw ScaleLinkError(QStringLiteral("Not connected to any device"));
    const QString line = command + QStringLiteral("\r\n");
    auto sending = transport_->send(line);
    co_await sending;
}

QCoro::Task<> ScaleRepositoryImpl::tare()
{
    // Taring is the text command ZERO; going through send gives it the line ending and the
    // exception when no link is up.
    const QString zero = QStringLiteral("ZERO");
    auto sending = send(zero);
    co_await sending;
}

QCoro::Task<> ScaleRepositoryImpl::disconnectDevice()
{
    // Released first, so that no new bytes arrive while endOfStream hands on the rest of the old
    // text.
    releaseTransport();
    endOfStream();
    co_return;
}

void ScaleRepositoryImpl::abort()
{
    // Unlike disconnectDevice, this does not call endOfStream, so a half-received line is not
    // published as a last reading.
    for (const auto &subscription : std::exchange(byteSubscription_, {}))
        QObject::disconnect(subscription);
    releaseTransport();
}

void ScaleRepositoryImpl::subscribe(ScaleTransport *transport)
{
    byteSubscription_ = {
        connect(transport, &ScaleTransport::chunk, this, &ScaleRepositoryImpl::handleBytes),
        connect(transport, &ScaleTransport::closed, this, &ScaleRepositoryImpl::onLinkEnded),
    };
    linked_ = true;
}

bool ScaleRepositoryImpl::releaseTransport()
{
    // The signals are cut before the link is closed, so closing it here does not come back through
    // onLinkEnded as a lost link.
    for (const auto &subscription : std::exchange(byteSubscription_, {}))
        QObject::disconnect(subscription);
    linked_ = false;
    // transport_ is emptied before disconnectLink runs, so a nested call finds nothing left to
    // release.
    QPointer<ScaleTransport> transport = std::exchange(transport_, nullptr);
    if (!transport)
        return false;
    // The transport's own release happens before this call returns.
    transport->disconnectLink();
    // Closing may already have led to the deletion. Otherwise it is deferred, because this can run
    // inside the transport's own closed signal, by way of onLinkEnded.
    if (transport)
        transport->deleteLater();
    return true;
}

void ScaleRepositoryImpl::endOfStream()
{
    // A character left half-received belongs to no later link.
    decoder_.reset();
    // An unended last line still counts: "12.5 kg" waiting without a line feed becomes a reading.
    assembler_.close();
}

void ScaleRepositoryImpl::onLinkEnded()
{
    qCWarning(lcScale) << "The scale link went down";
    // The link is released and the old text flushed before linkLost goes out, so a listener that
    // reconnects from its slot starts with empty buffers.
    releaseTransport();
    endOfStream();
    emit linkLost();
}

void ScaleRepositoryImpl::handleBytes(const QByteArray &bytes)
{
    // For "1.5 kg", a line feed, a bad byte and "2.0 kg" with a line feed, the order is first
    // reading, error, second reading. Several bad places in one chunk give a single error, at the
    // first of them.
    const Utf8StreamDecoder::Decoded decoded = decoder_.decode(bytes);
    if (!decoded.malformed()) {
        assembler_.addText(decoded.text);
        return;
    }
    // The error stands where the bad bytes did: after the lines that came before them.
    assembler_.addText(decoded.text.left(decoded.malformedAt));
    emit readingError(QStringLiteral("Decoding error: malformed UTF-8 bytes dropped"));
    assembler_.addText(decoded.text.mid(decoded.malformedAt));
}

void ScaleRepositoryImpl::handleLine(const QString &line)
{
    try {
        // A line without a number gives neither a reading nor an error.
        if (const auto parsed = ScaleProtocol::parse(line))
            emit reading(*parsed);
    } catch (const std::exception &error) {
        emit readingError(QStringLiteral("Parsing error: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace orvek
