#pragma once

class QObject;

namespace orvek {

QObject *restaurantSettingsBinding();

} // namespace orvek
