#pragma once

#include "json/ordered_json_fwd.h"

#include <QVariant>

namespace orvek {

// Route arguments and QML values as JSON, and back. Numbers keep their kind
// (an integer stays whole, a real stays real) so the records' strict readers read
// them again as they were; date-times become ISO 8601 texts; script values are
// unwrapped first. Anything else becomes its text.
Json variantToJson(const QVariant &value);
QVariant jsonToVariant(const Json &value);

} // namespace orvek
