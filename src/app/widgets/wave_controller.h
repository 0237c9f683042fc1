#pragma once

#include "core/controller.h"

#include <QVariantAnimation>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// The recording indicator's motion: a value running from 0 to 1 every 1.5 s, again
// and again, while the controller lives. One instance serves every wave on screen.
class WaveController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through SharedParts.wave()")
    Q_PROPERTY(qreal value READ value NOTIFY valueChanged)
public:
    static constexpr int periodMs = 1500;
    static constexpr int barCount = 5;
    static constexpr qreal barWidth = 2.5;

    using Controller::Controller;

    void onInit() override;
    void onClose() override;

    qreal value() const { return value_; }
    bool isRunning() const { return animation_ && animation_->state() == QAbstractAnimation::Running; }

    struct Bar
    {
        qreal x;      // the bar's centre line
        qreal top;
        qreal bottom;
    };
    // The five bars of a box of this size at value t: each swings with a sine shifted
    // by its place, eased in and out, between 30 % and all of the box's height.
    static QList<Bar> bars(qreal t, qreal width, qreal height);
    // For the view: {x, top, bottom} of each bar at value t.
    Q_INVOKABLE QVariantList barsAt(qreal t, qreal width, qreal height) const;

signals:
    void valueChanged();

private:
    QVariantAnimation *animation_ = nullptr;
    qreal value_ = 0;
};

} // namespace orvek
