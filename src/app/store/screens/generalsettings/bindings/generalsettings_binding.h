#pragma once

class QObject;

namespace orvek {

QObject *generalsettingsBinding();

} // namespace orvek
