#pragma once

class QObject;

namespace orvek {

QObject *createPrintTemplateBinding();

} // namespace orvek
