#pragma once

#include "catalogue/models/product_model.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace orvek {

class ItemEntry;
class OrderAmounts;
class OrderLines;

// Changing a line of the sales screen's order after it was added: the line editor,
// the scale again, the line's note, the order's kitchen note, and removing.
class LineEdits : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")

public:
    // What the sales screen's controller does around an edited line.
    struct Order
    {
        std::function<void(const QString &text)> toast;
        // A line within the order's bounds; else the refusal is shown and the line left as it was.
        std::function<bool(const ProductModel &line)> acceptsLine;
        // The lines changed: the order is totalled again (and saved).
        std::function<void()> retotal;
        // A note changed: the held order is saved again.
        std::function<void()> autoSave;
    };

    // The parts an edit reads and writes; the entry weighs and plays the removal's sound.
    struct Parts
    {
        OrderLines *lines = nullptr;
        OrderAmounts *amounts = nullptr;
        ItemEntry *entry = nullptr;
    };

    LineEdits(Order order, Parts parts, QObject *parent = nullptr);

    // The line editor; answers the edited line, or nothing when dismissed. With an
    // index the edited line replaces the line there.
    QCoro::Task<std::optional<ProductModel>> showEditDialog(ProductModel line, bool isEdit, int index);
    Q_INVOKABLE void editLineAt(int index);
    Q_INVOKABLE void removeItemAt(int index);
    Q_INVOKABLE void updateProductNote(int index, const QString &note);
    Q_INVOKABLE void updateKOTNote(const QString &note);
    // Weighs the line at the index again from the scale.
    Q_INVOKABLE void reMesure(int index);

private:
    Order order_;
    OrderLines *lines_;
    OrderAmounts *amounts_;
    ItemEntry *entry_;
};

} // namespace orvek
