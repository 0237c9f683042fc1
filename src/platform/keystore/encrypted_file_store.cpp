/*
 * Holds string pairs in memory and mirrors them to one encrypted file. Each operation first awaits
 * ensureOpen, which runs open once: it gets the key, decrypts the file into values_ and only then
 * marks the store open. Reads are answered from values_. Changes go through persist, which
 * rewrites the whole file from an altered copy, and values_ follows only when that succeeded.
 * Content that cannot be decoded travels as UnreadableContent to loadValues, which moves the file
 * away.
 */
#include "platform/keystore/encrypted_file_store.h"

#include "json/ordered_json.h"
#include "platform/async/next_emission.h"
#include "platform/keystore/atomic_file.h"
#include "platform/keystore/keychain_access.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <sodium.h>

Q_LOGGING_CATEGORY(lcKeyStore, "orvek.keystore")

namespace orvek {

namespace {

// An existing store is found by this name alone: under another name loadValues sees no file and
// begins with no values.
constexpr auto storeFileName = "secure_store.bin";
constexpr auto keyFileName = "secure_store.key";
// Five unencrypted bytes at the start of the file. decrypt refuses a file that begins differently,
// so changing them makes existing stores unreadable.
const QByteArray magic = QByteArrayLiteral("OVKS\x01");

// Thrown inside this file when the store file exists but cannot be turned into
// values; the store then keeps the file aside and starts empty.
struct UnreadableContent
{
    // A clause that setAside puts into its log line and its exception text.
    QString reason;
};

// Lays out magic, nonce, then authentication tag and ciphertext. With 5, 24 and 16 bytes in front,
// the two-byte text "{}" becomes 47 bytes. The key must be crypto_secretbox_KEYBYTES long, since
// libsodium reads that many bytes without checking.
QByteArray encrypt(const QByteArray &plain, const QByteArray &key)
{
    QByteArray out(
        magic.size() + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data() + magic.size());
    std::memcpy(out.data(), magic.constData(), static_cast<size_t>(magic.size()));
    // The nonce need not be secret, but it must differ for each message under one key, so every
    // write draws a new one.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
        reinterpret_cast<const unsigned char *>(plain.constData()), static_cast<unsigned long long>(plain.size()),
        nonce, reinterpret_cast<const unsigned char *>(key.constData()));
    return out;
}

QByteArray decrypt(const QByteArray &sealed, const QByteArray &key)
{
    const qsizetype header = magic.size() + crypto_secretbox_NONCEBYTES;
    // The shortest acceptable file is 5 + 24 + 16 = 45 bytes. Without this test the size computed
    // for plain could become negative.
    if (sealed.size() < header + static_cast<qsizetype>(crypto_secretbox_MACBYTES) || !sealed.startsWith(magic))
        throw UnreadableContent{QStringLiteral("it is not a secure store file")};
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData() + magic.size());
    QByteArray plain(sealed.size() - header - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    // The tag is verified here, so a changed byte or a different key gives a non-zero result and
    // no plain text is returned.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(sealed.size() - header), nonce,
            reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        throw UnreadableContent{QStringLiteral("it does not open with the store's key (damaged, or the key changed)")};
    return plain;
}

void wipe(QByteArray &bytes)
{
    // Overwrites the bytes through libsodium because the compiler may drop an ordinary memset on
    // memory that is not read again.
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
}

} // namespace

EncryptedFileStore::EncryptedFileStore(QString directory, KeyLocation keyLocation, QString keychainService)
    : directory_(std::move(directory)), keyLocation_(keyLocation), keychainService_(std::move(keychainService))
{
    // Needed before the other libsodium calls. It returns 1 when the library was already
    // initialised, so only a negative result is a failure.
    if (sodium_init() < 0)
        qCCritical(lcKeyStore) << "libsodium could not be initialised";
}

EncryptedFileStore::~EncryptedFileStore()
{
    wipe(key_);
}

QString EncryptedFileStore::filePath() const
{
    return QDir(directory_).filePath(QString::fromLatin1(storeFileName));
}

QString EncryptedFileStore::keyFilePath() const
{
    return QDir(directory_).filePath(QString::fromLatin1(keyFileName));
}

// The entry name contains the folder's absolute path, so after the folder is moved the keychain is
// asked for a different entry.
QString EncryptedFileStore::keychainEntry() const
{
    // One entry per store file, so separate data folders never share a key.
    return QStringLiteral("secure-store ") + QDir(directory_).absolutePath();
}

// Returns only when the file has been moved. A failed rename throws, which makes opening fail
// instead of letting a later write replace the unread file.
void EncryptedFileStore::setAside(const QString &path, const QString &reason)
{
    const QString aside = path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (QFile::rename(path, aside)) {
        qCCritical(lcKeyStore).noquote() << "The secure store" << path << "cannot be read:" << reason
                                         << "- it was kept as" << aside << "and the store starts empty.";
        return;
    }
    throw KeyStoreError(
        QStringLiteral("The secure store %1 cannot be read (%2) and could not be moved aside").arg(path, reason));
}

QCoro::Task<QByteArray> EncryptedFileStore::obtainKey()
{
    const bool storeExists = QFile::exists(filePath());
    // The key file is consulted before the keychain, so a store whose key once went to a file
    // keeps opening with it after a keychain becomes available.
    if (const auto fromFile = readWholeFile(keyFilePath())) {
        if (fromFile->size() == crypto_secretbox_KEYBYTES)
            co_return *fromFile;
        setAside(keyFilePath(), QStringLiteral("the key file has the wrong length"));
        if (storeExists)
            setAside(filePath(), QStringLiteral("its key file was damaged"));
        co_return co_await createKey(false);
    }

    bool keychainAnswers = false;
    if (keyLocation_ == KeyLocation::KeychainOrFile) {
        const KeychainAnswer answer = co_await readKeychainSecret(keychainService_, keychainEntry(), keychainTimeout_);
        if (answer.status == KeychainAnswer::Found && answer.secret.size() == crypto_secretbox_KEYBYTES)
            co_return answer.secret;
        // NotFound counts as an answer, so the new key is offered to the keychain. Unavailable
        // leads createKey straight to the key file.
        keychainAnswers = answer.status != KeychainAnswer::Unavailable;
    }
    if (storeExists)
        setAside(filePath(), QStringLiteral("its key is no longer available"));
    co_return co_await createKey(keychainAnswers);
}

// Returns a key only after the keychain or the key file has taken it. If the file write throws,
// opening fails before anything is encrypted with a key that was not kept.
QCoro::Task<QByteArray> EncryptedFileStore::createKey(bool keychainAnswers)
{
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
    if (keychainAnswers && co_await writeKeychainSecret(keychainService_, keychainEntry(), key, keychainTimeout_))
        co_return key;
    writeFileAtomically(keyFilePath(), key);
    co_return key;
}

EncryptedFileStore::Values EncryptedFileStore::loadValues()
{
    // A missing file is the normal first start and gives an empty table. A file that exists but
    // cannot be read throws KeyStoreError, which the catch below does not handle, so it stays in
    // place.
    const auto sealed = readWholeFile(filePath());
    if (!sealed)
        return {};
    try {
        QByteArray plain = decrypt(*sealed, key_);
        // With exceptions switched off, malformed text yields a discarded value, which then fails
        // the is_object test.
        const auto json = nlohmann::json::parse(plain.constBegin(), plain.constEnd(), nullptr, false);
        wipe(plain);
        if (!json.is_object())
            throw UnreadableContent{QStringLiteral("its content is not a table of values")};
        Values values;
        for (const auto &[key, value] : json.items()) {
            // One value that is not a string rejects the whole file, so a partly loaded table is
            // never returned.
            if (!value.is_string())
                throw UnreadableContent{QStringLiteral("its content is not a table of values")};
            values.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
        }
        return values;
    } catch (const UnreadableContent &unreadable) {
        setAside(filePath(), unreadable.reason);
        return {};
    }
}

// Writes the complete table, not just the change, and leaves values_ alone, so a caller whose
// write throws still holds the previous state.
void EncryptedFileStore::persist(const Values &values)
{
    nlohmann::json json = nlohmann::json::object();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        json[it.key().toStdString()] = it.value().toStdString();
    std::string text = json.dump();
    QByteArray plain = QByteArray::fromStdString(text);
    sodium_memzero(text.data(), text.size());
    const QByteArray sealed = encrypt(plain, key_);
    wipe(plain);
    writeFileAtomically(filePath(), sealed);
}

QCoro::Task<> EncryptedFileStore::open()
{
    if (!QDir().mkpath(directory_))
        throw KeyStoreError(QStringLiteral("Cannot create the secure store folder %1").arg(directory_));
    QFile::setPermissions(directory_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // loadValues decrypts with key_, so the key must come first. open_ is set last: an exception
    // in either step leaves the store closed.
    key_ = co_await obtainKey();
    values_ = loadValues();
    open_ = true;
}

QCoro::Task<> EncryptedFileStore::ensureOpen()
{
    if (open_)
        co_return;
    if (opening_) {
        // Someone else is fetching the key: wait for that, then use its outcome.
        QPointer<EncryptedFileStore> self(this);
        co_await nextEmission(this, &EncryptedFileStore::openFinished);
        if (!self)
            throw KeyStoreError(QStringLiteral("The secure store was closed while it was opened"));
        if (!open_)
            throw KeyStoreError(QStringLiteral("The secure store %1 could not be opened").arg(filePath()));
        co_return;
    }
    // From here until the signal, other callers wait instead of starting a second open, which
    // could create a competing key.
    opening_ = true;
    std::exception_ptr failure;
    try {
        co_await open();
    } catch (...) {
        // Held back so that opening_ is reset and the waiters are woken on failure too. The caller
        // that opened gets the original exception, waiters get a general one, and the next call
        // tries again.
        failure = std::current_exception();
    }
    opening_ = false;
    emit openFinished();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<std::optional<QString>> EncryptedFileStore::read(QString key)
{
    co_await ensureOpen();
    const auto it = values_.constFind(key);
    if (it == values_.cend())
        co_return std::nullopt;
    // An explicit copy: GCC 12 moves from a member named in co_return.
    const QString value = it.value(); // NOLINT(performance-unnecessary-copy-initialization)
    co_return value;
}

QCoro::Task<> EncryptedFileStore::write(QString key, QString value)
{
    co_await ensureOpen();
    // Nothing suspends between this copy and the final assignment, so another coroutine on the
    // same thread cannot slip in a change that would be lost.
    Values next = values_;
    next.insert(key, value);
    persist(next);
    values_ = std::move(next);
}

QCoro::Task<> EncryptedFileStore::remove(QString key)
{
    co_await ensureOpen();
    // An absent key returns early and spares rewriting the file.
    if (!values_.contains(key))
        co_return;
    Values next = values_;
    next.remove(key);
    persist(next);
    values_ = std::move(next);
}

QCoro::Task<QMap<QString, QString>> EncryptedFileStore::readAll()
{
    co_await ensureOpen();
    Values copy = values_;
    co_return copy;
}

QCoro::Task<> EncryptedFileStore::removeAll()
{
    co_await ensureOpen();
    // The file remains, now holding an encrypted empty table under the same key.
    persist({});
    values_.clear();
}

} // namespace orvek
