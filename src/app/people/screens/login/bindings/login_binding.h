#pragma once

class QObject;

namespace orvek {

QObject *loginBinding();

} // namespace orvek
