#pragma once

class QObject;

namespace orvek {

QObject *deleteAccountBinding();

} // namespace orvek
