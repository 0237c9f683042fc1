#include "sales/screens/billing/models/catalogue_index.h"

#include <thread>

namespace orvek {

namespace {

// Every non-empty text the field gives, with the position of its first product:
// read from the last product back, so an earlier one replaces a later one.
template<class Field>
QHash<QString, qsizetype> catalogueIndexBy(const QList<ProductModel> &products, Field field)
{
    QHash<QString, qsizetype> index;
    index.reserve(products.size());
    for (qsizetype i = products.size() - 1; i >= 0; --i) {
        const std::optional<QString> &key = field(products.at(i));
        if (key && !key->isEmpty())
            index.insert(*key, i);
    }
    return index;
}

// Below this many products both indexes take less than a thread costs to start.
constexpr qsizetype catalogueIndexSideBySide = 10000;

} // namespace

void CatalogueIndex::rebuild(const QList<ProductModel> &products)
{
    clear();
    auto indexIds = [&] { byId_ = catalogueIndexBy(products, [](const ProductModel &p) -> const auto & { return p.id; }); };
    auto indexCodes = [&] {
        byCode_ = catalogueIndexBy(products, [](const ProductModel &p) -> const auto & { return p.code; });
    };
    if (products.size() < catalogueIndexSideBySide) {
        indexIds();
        indexCodes();
        return;
    }
    // A large catalogue's two indexes side by side: the sales screen waits for both.
    std::thread ids(indexIds);
    indexCodes();
    ids.join();
}

void CatalogueIndex::clear()
{
    byCode_.clear();
    byId_.clear();
}

qsizetype CatalogueIndex::byCode(const QString &code) const
{
    // An empty code names no product: it would pick whichever product lacks a code.
    return code.isEmpty() ? -1 : byCode_.value(code, -1);
}

qsizetype CatalogueIndex::byId(const QString &id) const
{
    return id.isEmpty() ? -1 : byId_.value(id, -1);
}

} // namespace orvek
