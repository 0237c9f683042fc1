#pragma once

#include "core/controller.h"

#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// The running clock's text in the store's zone and pattern, renewed every second.
// One instance serves every clock on screen.
class ClockController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through SharedParts.clock()")
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
public:
    using Controller::Controller;

    void onInit() override;
    void onClose() override;

    QString text() const { return text_; }
    bool isTicking() const { return timer_.isActive(); }

signals:
    void textChanged();

private:
    void refresh();

    QString text_;
    QTimer timer_;
};

} // namespace orvek
