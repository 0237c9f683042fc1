#pragma once

class QObject;

namespace orvek {

QObject *createProductBinding();

} // namespace orvek
