#pragma once

#include "sales/models/bill_discount.h"
#include "sales/models/held_orders_model.h"
#include "catalogue/models/product_model.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <functional>

namespace orvek {

// What the held-order payload is built from: the open order as the sales
// screen holds it at the moment of the save.
struct HeldPayloadSource
{
    QList<ProductModel> lines; // cart order, cancelled kitchen lines included
    QString orderNumber;
    Money grandTotal, totalTax, subtotal;
    BillDiscount discount; // written only when one is given
    QString customerId;
    bool restaurant = false;
    QString tableId, tableName, floorName;
    QString kotNote;
    std::optional<QString> userId;
    QString userName, terminalName;
    QList<ProductModel> catalogue;                               // for printer numbers
    std::function<QString(const ProductModel &)> kotStatus;      // set only while kitchen tickets are on
    QDateTime now = QDateTime::currentDateTime();
    std::optional<QString> kotSentAt; // when a kitchen ticket of the order last went out
};

// Keeps each line's JSON between payloads of one order, so a save after adding
// to one line of a long order writes that line again and copies the others. A
// kept line is used only while the line, its kitchen status and its printer
// numbers are what they were when it was written; a line without a line id gets
// a new id in every payload and is never kept.
class HeldLineJsonCache
{
public:
    Json lineJson(const ProductModel &line, const HeldPayloadSource &source);
    // Forgets the lines that were not asked for since the last call.
    void keepOnlyUsed();
    qsizetype size() const { return kept_.size(); }

private:
    struct Kept
    {
        ProductModel line;
        std::optional<QString> kotStatus;
        QList<qint64> printerNumbers;
        Json json;
    };
    QHash<QString, Kept> kept_;
    QHash<QString, Kept> used_;
};

// The JSON object stored in a held order's "data". With a cache, lines that did
// not change since its last payload are copied from it; the text is the same.
Json buildHeldOrderPayload(const HeldPayloadSource &source, HeldLineJsonCache *cache = nullptr);
Json heldLineJson(const ProductModel &line, const HeldPayloadSource &source);

// A cart line rebuilt from a held line. A "send_to_kitchen" that was never set
// stays unset. Throws ModelFormatError for a line that cannot be a cart line.
ProductModel lineFromHeldItem(const Item &item, const QList<ProductModel> &catalogue);

// The till's local time with its offset from UTC, as the payload writes times.
QString localTimeText(const QDateTime &time);

} // namespace orvek
