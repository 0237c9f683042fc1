#pragma once

class QObject;

namespace orvek {

QObject *zatcaIntegrationBinding();

} // namespace orvek
