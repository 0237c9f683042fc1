#pragma once

class QObject;

namespace orvek {

QObject *accountsetupBinding();

} // namespace orvek
