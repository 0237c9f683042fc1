#pragma once

#include <QObject>

namespace orvek {

// Base of every screen and application-wide controller. The registry calls the
// hooks: onInit right after construction, onReady once the event loop has turned
// (the view exists by then), onClose just before the controller is deleted.
class Controller : public QObject
{
    Q_OBJECT
public:
    explicit Controller(QObject *parent = nullptr) : QObject(parent) {}
    ~Controller() override = default;

    virtual void onInit() {}
    virtual void onReady() {}
    virtual void onClose() {}
};

} // namespace orvek
