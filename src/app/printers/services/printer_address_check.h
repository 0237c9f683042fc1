#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// What is wrong with an IP address typed for a network printer, or "" when it can be
// saved: four numbers from 0 to 255 joined by dots. Network printers are reached on
// their raw printing port, so a typed ":port" is refused with that reason instead of
// being run into the last number.
QString networkPrinterAddressProblem(const QString &typed);

// The same check for views.
class PrinterAddressCheck : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QString problem(const QString &typed) const { return networkPrinterAddressProblem(typed); }
};

} // namespace orvek
