#pragma once

#include "core/utils/json_fields.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace orvek {

namespace cashdrawer {

// A drawer's metadata: read as an empty record whatever it holds.
struct Metadata
{
    static Metadata fromJson(const Json &json);
    Json toJson() const { return Json::object(); }
};

} // namespace cashdrawer

// One row of "cash_drawers".
struct CashDrawerModel
{
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<QString> name;
    std::optional<bool> isShared;
    std::optional<bool> autoNewSeq;
    std::optional<bool> isActive;
    std::optional<cashdrawer::Metadata> metadata;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static CashDrawerModel fromJson(const Json &json);
    Json toJson() const;
};

// A JSON text holding an array of drawer objects, in array order; one unreadable
// row fails the whole list.
QList<CashDrawerModel> cashDrawerModelFromJson(const std::string &text);

// The drawers whose name, lower-cased, contains the search text (trimmed and
// lower-cased); all of them for an empty text. A drawer without a name matches
// only the empty text.
QList<CashDrawerModel> drawersMatching(const QList<CashDrawerModel> &drawers, const QString &search);

} // namespace orvek
