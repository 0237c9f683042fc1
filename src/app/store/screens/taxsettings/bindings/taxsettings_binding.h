#pragma once

class QObject;

namespace orvek {

QObject *taxsettingsBinding();
QObject *createTaxSettingsBinding();

} // namespace orvek
