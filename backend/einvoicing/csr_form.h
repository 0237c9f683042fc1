#pragma once

#include "json/ordered_json_fwd.h"

#include <QString>

#include <optional>

namespace orvek::backend::einvoicing {

// The form a store fills to register its e-invoicing unit: a group of the
// certificate's fields ("csr.<name>") and the authority's one-time password
// ("otp", six one-digit boxes). Every input names its "maxLength": the form
// limits an input to 6 characters when it names none.
const nlohmann::ordered_json &csrFormSchema();

// The first value of `values` the schema refuses (missing, not a text, too
// long, off its pattern, not one of its options), as the input's id and a
// message naming it; none when every value passes.
struct RefusedValue
{
    QString field;
    QString message;
};
std::optional<RefusedValue> checkCsrValues(const nlohmann::ordered_json &schema, const nlohmann::ordered_json &values);

// The text at a dotted id ("csr.commonName"); empty when absent.
QString valueAt(const nlohmann::ordered_json &values, const QString &id);

} // namespace orvek::backend::einvoicing
