#pragma once

class QObject;

namespace orvek {

QObject *discountsettingsBinding();

} // namespace orvek
