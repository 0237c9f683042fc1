#pragma once

class QObject;

namespace orvek {

QObject *storesettingsBinding();

} // namespace orvek
