#pragma once

#include "catalogue/models/product_model.h"

#include <QHash>
#include <QString>

namespace orvek {

// Where a product sits in the catalogue, by its code (every scan) and by its id
// (every tap on a tile), so neither walks a catalogue of 100,000 products. The
// first product of a code or an id keeps it.
class CatalogueIndex
{
public:
    void rebuild(const QList<ProductModel> &products);
    void clear();

    // The position of the product, or -1.
    qsizetype byCode(const QString &code) const;
    qsizetype byId(const QString &id) const;

private:
    QHash<QString, qsizetype> byCode_;
    QHash<QString, qsizetype> byId_;
};

} // namespace orvek
