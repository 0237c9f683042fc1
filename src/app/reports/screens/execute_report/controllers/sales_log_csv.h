#pragma once

#include <QByteArray>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace orvek {

class StoreDateFormatter;

// The sales log's CSV made straight from the text of the backend's answer: the
// bytes ReportCsvWriter writes of the rows that answer reads as, without a JSON
// tree or a record of each row in between. The rows are cut into runs written
// side by side, one per date formatter given (each is used by one thread only,
// so make them on the thread that owns the store's settings).
//
// Nothing when the text is not a plain array of flat rows or a row does not
// read: the caller then reads it the usual way, which says what is wrong.
std::optional<QByteArray> salesLogCsv(std::string_view answer,
                                      const std::vector<std::shared_ptr<const StoreDateFormatter>> &formats);

} // namespace orvek
