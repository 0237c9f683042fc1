#pragma once

class QObject;

namespace orvek {

QObject *printTemplatesBinding();

} // namespace orvek
