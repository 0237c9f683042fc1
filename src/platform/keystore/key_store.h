#pragma once

#include <QMap>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace orvek {

// A failure of the device's key-value store. Its text is what callers inspect (a
// store that another access holds for a moment reports "errno = 32").
class KeyStoreError : public std::runtime_error
{
public:
    explicit KeyStoreError(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// The key-value store of the current operating-system user. Every operation may
// fail with a KeyStoreError; values never leave it in the clear.
class KeyStore
{
public:
    virtual ~KeyStore() = default;

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
    virtual QCoro::Task<QMap<QString, QString>> readAll() = 0;
    virtual QCoro::Task<> removeAll() = 0;
};

} // namespace orvek
