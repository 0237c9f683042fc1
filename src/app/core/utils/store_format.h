#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// The store formatting helpers for views.
//
// A view calls a helper from a binding, which the engine redoes only when a property
// it read moves: one that shows a date or an amount reads the helpers through
// `current` (`StoreFormat.current.money(total)`), so the text is written again when
// the store's regional settings or the screens' language change, not only when the
// amount does.
class StoreFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(orvek::StoreFormat *current READ current NOTIFY currentChanged)
    Q_PROPERTY(QString symbol READ currencySymbol NOTIFY currentChanged)
public:
    explicit StoreFormat(QObject *parent = nullptr);

    // This formatter, announced anew whenever the settings its texts are made with move.
    StoreFormat *current() { return this; }

    Q_INVOKABLE QString dateTime(const QDateTime &time) const;
    Q_INVOKABLE QString date(const QDateTime &time) const;
    Q_INVOKABLE QString currencySymbol() const;
    Q_INVOKABLE QString currency(double amount) const;
    // Symbol directly followed by the amount, as every money text is shown.
    Q_INVOKABLE QString money(double amount) const;
    // The same for an amount in whole cents, as the order's parts give it.
    Q_INVOKABLE QString moneyOfCents(qint64 cents) const;
    // A count or quantity in the digits the screen's figures use.
    Q_INVOKABLE QString figure(const QVariant &number) const;
    // A phone number or dial code as one left-to-right run, so that an Arabic line
    // shows "+91" and "+966 *****4567" rather than "91+".
    Q_INVOKABLE QString phone(const QString &text) const;
    // Any other text that reads left to right inside a line of either direction (a
    // device's address, a signed figure).
    Q_INVOKABLE QString leftToRight(const QString &text) const;

signals:
    void currentChanged();

private:
    QString withSymbol(const QString &figure) const;
};

} // namespace orvek
