#pragma once

#include "core/assign_property.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvek {

class Controller;

// What the till sells under, as the device keeps it: the restaurant switches
// (kitchen tickets, guest bills, table transfer), the store's details the bill
// is headed with, the UPI payee, the member signed in and the terminal. Each
// property has its own signal, sent only when its value moved.
class TillDetails : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")
    Q_PROPERTY(bool isKOTEnable READ isKOTEnable WRITE setKOTEnable NOTIFY isKOTEnableChanged)
    Q_PROPERTY(bool isGuestBillEnable READ isGuestBillEnable WRITE setGuestBillEnable NOTIFY isGuestBillEnableChanged)
    Q_PROPERTY(bool isTableTransferEnable READ isTableTransferEnable WRITE setTableTransferEnable
                   NOTIFY isTableTransferEnableChanged)
    Q_PROPERTY(QString businessName READ businessName NOTIFY businessNameChanged)
    Q_PROPERTY(QString businessAddress READ businessAddress NOTIFY businessAddressChanged)
    Q_PROPERTY(QString businessMobile READ businessMobile NOTIFY businessMobileChanged)
    Q_PROPERTY(QString storeTaxId READ storeTaxId NOTIFY storeTaxIdChanged)
    Q_PROPERTY(QString merchantName READ merchantName NOTIFY merchantNameChanged)
    Q_PROPERTY(QString upiId READ upiId NOTIFY upiIdChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY userIdChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY userNameChanged)
    Q_PROPERTY(QString terminalName READ terminalName NOTIFY terminalNameChanged)

public:
    explicit TillDetails(QObject *parent = nullptr) : QObject(parent) {}

    bool isKOTEnable() const { return isKOTEnable_; }
    void setKOTEnable(bool on) { assignProperty(this, isKOTEnable_, on, &TillDetails::isKOTEnableChanged); }
    bool isGuestBillEnable() const { return isGuestBillEnable_; }
    void setGuestBillEnable(bool on)
    {
        assignProperty(this, isGuestBillEnable_, on, &TillDetails::isGuestBillEnableChanged);
    }
    bool isTableTransferEnable() const { return isTableTransferEnable_; }
    void setTableTransferEnable(bool on)
    {
        assignProperty(this, isTableTransferEnable_, on, &TillDetails::isTableTransferEnableChanged);
    }
    // Restaurant billing was switched off: so are its switches.
    void switchRestaurantOff();

    QString businessName() const { return businessName_; }
    QString businessAddress() const { return businessAddress_; }
    QString businessMobile() const { return businessMobile_; }
    QString storeTaxId() const { return storeTaxId_; }
    QString merchantName() const { return merchantName_; }
    QString upiId() const { return upiId_; }
    QString userId() const { return userId_; }
    QString userName() const { return userName_; }
    QString terminalName() const { return terminalName_; }

    // Each reads the secure store; a failure is logged and leaves the values not
    // yet read as they were.
    QCoro::Task<> loadStore(); // the store's details, then the kitchen switch
    QCoro::Task<> loadGuestBillEnable();
    QCoro::Task<> loadTableTransferEnable();
    // The member; the terminal's name is "Unknown" afterwards whatever the reads
    // gave, as no terminal naming exists yet.
    // The user is the signed-in session's; the name shown is the one the sign-in kept.
    QCoro::Task<> fetchUserAndTerminalInfo(QString signedInUserId);
    // Reads the user of the screen's session now and after every sign-in: the sales
    // screen outlives a sign-in, and its till names whoever signed in last.
    void followSignedInUser(const Controller &screen);

signals:
    void isKOTEnableChanged();
    void isGuestBillEnableChanged();
    void isTableTransferEnableChanged();
    void businessNameChanged();
    void businessAddressChanged();
    void businessMobileChanged();
    void storeTaxIdChanged();
    void merchantNameChanged();
    void upiIdChanged();
    void userIdChanged();
    void userNameChanged();
    void terminalNameChanged();

private:
    QCoro::Task<> loadSwitch(QCoro::Task<bool> (*read)(), void (TillDetails::*set)(bool), QString what);

    bool isKOTEnable_ = false, isGuestBillEnable_ = false, isTableTransferEnable_ = false;
    QString businessName_, businessAddress_, businessMobile_, storeTaxId_, merchantName_, upiId_;
    QString userId_, userName_, terminalName_;
};

} // namespace orvek
