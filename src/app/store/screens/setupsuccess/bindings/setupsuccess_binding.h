#pragma once

class QObject;

namespace orvek {

QObject *setupsuccessBinding();

} // namespace orvek
