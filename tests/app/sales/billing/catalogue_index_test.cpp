// The catalogue's code and id lookups, on a small catalogue and on one large enough
// for the two indexes to be built side by side.
#include "sales/screens/billing/models/catalogue_index.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

ProductModel indexedProduct(std::optional<QString> id, std::optional<QString> code)
{
    ProductModel product;
    product.id = std::move(id);
    product.code = std::move(code);
    return product;
}

TEST(CatalogueIndexTest, TheFirstProductOfACodeOrAnIdKeepsIt)
{
    for (const qsizetype filler : {qsizetype(0), qsizetype(20000)}) {
        SCOPED_TRACE(filler);
        QList<ProductModel> products;
        for (qsizetype i = 0; i < filler; ++i)
            products.append(indexedProduct(QStringLiteral("f%1").arg(i), QStringLiteral("c%1").arg(i)));
        const qsizetype first = products.size();
        products.append(indexedProduct(QStringLiteral("tea"), QStringLiteral("100")));
        products.append(indexedProduct(QStringLiteral("tea"), QStringLiteral("200"))); // an id twice
        products.append(indexedProduct(QStringLiteral("bun"), QStringLiteral("100"))); // a code twice
        products.append(indexedProduct(QStringLiteral("cake"), QString()));            // no code
        products.append(indexedProduct(std::nullopt, std::nullopt));

        CatalogueIndex index;
        index.rebuild(products);
        EXPECT_EQ(index.byId(QStringLiteral("tea")), first);
        EXPECT_EQ(index.byCode(QStringLiteral("100")), first);
        EXPECT_EQ(index.byCode(QStringLiteral("200")), first + 1);
        EXPECT_EQ(index.byId(QStringLiteral("bun")), first + 2);
        EXPECT_EQ(index.byId(QStringLiteral("cake")), first + 3);
        // An empty code or id names no product, also where products lack one.
        EXPECT_EQ(index.byCode(QString()), -1);
        EXPECT_EQ(index.byId(QString()), -1);
        EXPECT_EQ(index.byCode(QStringLiteral("missing")), -1);
        if (filler > 0) {
            EXPECT_EQ(index.byId(QStringLiteral("f%1").arg(filler - 1)), filler - 1);
            EXPECT_EQ(index.byCode(QStringLiteral("c0")), 0);
        }

        // A new catalogue replaces the old lookups whole.
        index.rebuild({indexedProduct(QStringLiteral("bun"), QStringLiteral("300"))});
        EXPECT_EQ(index.byId(QStringLiteral("bun")), 0);
        EXPECT_EQ(index.byId(QStringLiteral("tea")), -1);
        EXPECT_EQ(index.byCode(QStringLiteral("100")), -1);
        index.clear();
        EXPECT_EQ(index.byCode(QStringLiteral("300")), -1);
    }
}

} // namespace
