#pragma once

class QObject;

namespace orvek {

QObject *verificationBinding();

} // namespace orvek
