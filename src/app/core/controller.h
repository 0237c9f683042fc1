#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// Base of every screen and application-wide controller. The registry calls the
// hooks: onInit right after construction, onReady once the event loop has turned
// (the view exists by then), onClose just before the controller is deleted.
class Controller : public QObject
{
    Q_OBJECT
    // Known to QML (and qmllint) as the base of every controller type it is handed.
    QML_ANONYMOUS
public:
    explicit Controller(QObject *parent = nullptr) : QObject(parent) {}
    ~Controller() override = default;

    virtual void onInit() {}
    virtual void onReady() {}
    virtual void onClose() {}
};

} // namespace orvek
