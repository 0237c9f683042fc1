#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// The store formatting helpers for views.
class StoreFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QString dateTime(const QDateTime &time) const;
    Q_INVOKABLE QString date(const QDateTime &time) const;
    Q_INVOKABLE QString currencySymbol() const;
    Q_INVOKABLE QString currency(double amount) const;
    // Symbol directly followed by the amount, as every money text is shown.
    Q_INVOKABLE QString money(double amount) const;
    // A count or quantity in the digits the screen's figures use.
    Q_INVOKABLE QString figure(const QVariant &number) const;
    // A phone number or dial code as one left-to-right run, so that an Arabic line
    // shows "+91" and "+966 *****4567" rather than "91+".
    Q_INVOKABLE QString phone(const QString &text) const;
};

} // namespace orvek
