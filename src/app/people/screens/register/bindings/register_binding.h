#pragma once

class QObject;

namespace orvek {

QObject *registerBinding();

} // namespace orvek
