#pragma once

#include "backend/db/database.h"
#include "json/ordered_json_fwd.h"
#include "money/money.h"

#include <QByteArray>

#include <string>

namespace orvek::backend::functions {

struct PrintedDocument
{
    QByteArray escpos;
    std::string preview;
    int widthChars = 0;
};

// The store's own live layout for a kind of document ("bill", "refund",
// "guest_bill", "kot"), else the shared default of that kind, printed with the
// data into ESC/POS. The store's profile is added to the data as "store".
PrintedDocument printDocument(db::Database &db, const std::string &storeId, const std::string &kind,
                              nlohmann::ordered_json data);

// Amounts as receipts show them: two decimals.
std::string moneyText(Money amount);

} // namespace orvek::backend::functions
