#pragma once

class QObject;

namespace orvek {

QObject *paymentSettingsBinding();

} // namespace orvek
