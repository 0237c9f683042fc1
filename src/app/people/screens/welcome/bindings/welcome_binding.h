#pragma once

class QObject;

namespace orvek {

QObject *welcomeBinding();

} // namespace orvek
