#pragma once

class QObject;

namespace orvek {

QObject *cashDrawersBinding();

} // namespace orvek
