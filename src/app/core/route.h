#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace orvek {

enum class RouteTransition { Fade, Default };

// One named route: the binding registers the screen's controllers and returns the
// one the view receives as its `controller` property (or null).
struct RouteEntry
{
    QString path;
    std::function<QObject *()> binding;
    QString view;              // file inside the QML module, e.g. "home/screens/home/views/HomeView.qml"
    QVariantMap viewProperties; // fixed properties for the view (placeholders name their screen)
    RouteTransition transition = RouteTransition::Fade;
};

} // namespace orvek
