#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// What the top bar over the order shows (the store's name, the scale and its weight,
// whether the table board is there) and what its buttons ask for. The home screen
// keeps one and answers its requests; the sales screen, below home, hands it to the bar.
class TopBarState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Kept by the home screen")
    Q_PROPERTY(QString storeName READ storeName NOTIFY storeNameChanged)
    Q_PROPERTY(bool scaleConnected READ scaleConnected NOTIFY scaleConnectedChanged)
    Q_PROPERTY(bool scaleConnecting READ scaleConnecting NOTIFY scaleConnectingChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(QString weightText READ weightText NOTIFY weightTextChanged)
    Q_PROPERTY(bool tableBoardShown READ tableBoardShown NOTIFY tableBoardShownChanged)
public:
    using QObject::QObject;

    QString storeName() const { return storeName_; }
    bool scaleConnected() const { return scaleConnected_; }
    bool scaleConnecting() const { return scaleConnecting_; }
    QString deviceName() const { return deviceName_; }
    QString weightText() const { return weightText_; }
    bool tableBoardShown() const { return tableBoardShown_; }

    // Each announces its value only when it moved: a live scale sets the weight many
    // times a second.
    void setStoreName(const QString &name);
    void setScaleConnected(bool connected);
    void setScaleConnecting(bool connecting);
    void setDeviceName(const QString &name);
    void setWeightText(const QString &text);
    void setTableBoardShown(bool shown);

signals:
    void storeNameChanged();
    void scaleConnectedChanged();
    void scaleConnectingChanged();
    void deviceNameChanged();
    void weightTextChanged();
    void tableBoardShownChanged();

    // The bar's requests; the bar sends them, the home screen answers.
    void storeDetailsRequested();
    // The logo: back to the menu page, closing the route on top first when asked.
    void menuPageRequested(bool closeRouteFirst);
    void tableBoardRequested();
    void scaleConnectRequested();
    void scaleDisconnectRequested();
    // The home screen's word that the device sheet closes.
    void sheetCloseRequested();

private:
    QString storeName_;
    bool scaleConnected_ = false;
    bool scaleConnecting_ = false;
    QString deviceName_;
    QString weightText_;
    bool tableBoardShown_ = false;
};

} // namespace orvek
