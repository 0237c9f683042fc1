#pragma once

class QObject;

namespace orvek {

QObject *notificationsBinding();

} // namespace orvek
