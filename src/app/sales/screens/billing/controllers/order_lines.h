#pragma once

#include "catalogue/models/product_model.h"
#include "money/order_arithmetic.h"
#include "sales/screens/billing/models/order_lines_model.h"
#include "store/models/taxsettings_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace orvek {

class CatalogueBrowser;
class OrderContext;
class TillDetails;

// The lines of the order on the sales screen, the row the cashier selected, the
// count of open items and the order's kitchen note; each line's tax at the
// catalogue's rates, and its kitchen status under the till's switch. Each
// property has its own signal, sent only when its value moved.
class OrderLines : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")
    Q_PROPERTY(QVariantList items READ itemsVariant NOTIFY itemsChanged)
    // The same lines as a list model that announces only the rows that changed.
    Q_PROPERTY(orvek::OrderLinesModel *model READ model CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(int openItemCount READ openItemCount NOTIFY openItemCountChanged)
    Q_PROPERTY(QString kotNote READ kotNote NOTIFY kotNoteChanged)

public:
    // The taxes come from the catalogue, the kitchen switch from the till; the
    // context says whether an edit or a refund is on (the kitchen then has no say).
    OrderLines(const CatalogueBrowser *catalogue, const TillDetails *till, const OrderContext *context,
               QObject *parent = nullptr);

    const QList<ProductModel> &items() const { return items_; }
    QVariantList itemsVariant() const;
    OrderLinesModel *model() { return &model_; }
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    int openItemCount() const { return openItemCount_; }
    QString kotNote() const { return kotNote_; }

    // --- the lines as data ---
    void setItems(QList<ProductModel> lines);
    void replaceAt(int index, ProductModel line);
    void append(ProductModel line);
    // Outside an edit, with tickets on, a line the kitchen has is cancelled rather than
    // dropped (and a cancelled one stays); the selection stays on the line it was on.
    // False for an index outside the lines.
    bool removeAt(int index);
    void setNote(int index, const QString &note);
    void setKotNote(const QString &note);
    // The number of the order's next open item, 1 for its first.
    int nextOpenItemNumber();
    // No line, no selection, no open item; the kitchen note stays.
    void clear();
    int indexOfLine(const QString &lineId) const;
    // A line the kitchen already has: the till may not change its quantity or note.
    bool isProtectedLine(const ProductModel &line) const;

    // --- taxes ---
    const TaxsettingsModel *findTax(const QString &taxId) const;
    // Price times weight or quantity, exact: rounded only in the subtotal.
    static ExactAmount lineBaseAmount(const ProductModel &line);
    PercentRate taxRateForId(const std::optional<QString> &taxId) const;
    // The line's base at its rate, rounded once.
    Money computeTaxAmount(const ProductModel &line) const;
    ProductModel withTaxAmount(const ProductModel &line) const;
    // The rate in percent of the line's tax configuration.
    double taxPercentOf(const ProductModel &line) const;
    // Each line's tax at its rate as loaded now; a line whose tax is not loaded keeps its own.
    void refreshAllLineTaxes();

    // --- the kitchen ---
    // The lines that count: all but those cancelled for the kitchen.
    QList<ProductModel> activeOrderItems() const;
    QString resolveKotStatus(const ProductModel &line) const;
    ProductModel ensureKotNotSent(const ProductModel &line) const;

signals:
    void itemsChanged();
    void selectedIndexChanged();
    void openItemCountChanged();
    void kotNoteChanged();

private:
    bool kitchenOn() const;

    const CatalogueBrowser *catalogue_;
    const TillDetails *till_;
    const OrderContext *context_;
    QList<ProductModel> items_;
    OrderLinesModel model_; // follows items_ on every itemsChanged
    int selectedIndex_ = -1;
    int openItemCount_ = 0;
    QString kotNote_;
};

} // namespace orvek
