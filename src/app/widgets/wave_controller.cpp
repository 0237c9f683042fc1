/*
 * Runs one endless animation whose value drives the wave, and computes the bar shapes from that
 * value without touching the controller's state.
 */
#include "widgets/wave_controller.h"

#include <QVariantMap>
#include <cmath>
#include <numbers>

namespace orvek {

void WaveController::onInit()
{
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(periodMs);
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal t = value.toReal();
        if (t == value_)
            return;
        value_ = t;
        emit valueChanged();
    });
    animation_->start();
}

void WaveController::onClose()
{
    delete animation_;
    // Cleared so that isRunning() answers false instead of reading a deleted animation.
    animation_ = nullptr;
}

QList<WaveController::Bar> WaveController::bars(qreal t, qreal width, qreal height)
{
    QList<Bar> result;
    for (int i = 0; i < barCount; ++i) {
        // The time term makes a full turn as t goes from 0 to 1, so the loop restarts without a
        // jump.
        const qreal s = std::sin(i / qreal(barCount) * std::numbers::pi + t * 2 * std::numbers::pi) * 0.5 + 0.5;
        const qreal eased = s < 0.5 ? 4 * s * s * s : 1 - std::pow(2 - 2 * s, 3) / 2;
        // Five bars of 2.5 take 12.5, and the rest is split into four gaps: at width 52.5 the
        // centres run from 1.25 to 51.25.
        const qreal x = i * ((width - 12.5) / 4 + barWidth) + barWidth / 2;
        // At height 20, half runs from 3 to 10.
        const qreal half = (0.7 * eased + 0.3) * height / 2;
        result.append({x, height / 2 - half, height / 2 + half});
    }
    return result;
}

QVariantList WaveController::barsAt(qreal t, qreal width, qreal height) const
{
    QVariantList list;
    for (const Bar &bar : bars(t, width, height))
        list.append(QVariantMap{{QStringLiteral("x"), bar.x}, {QStringLiteral("top"), bar.top},
                                {QStringLiteral("bottom"), bar.bottom}});
    return list;
}

} // namespace orvek
