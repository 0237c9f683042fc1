#pragma once

#include "json/ordered_json_fwd.h"
#include "catalogue/models/next_category_barcode_model.h"
#include "catalogue/models/product_bulk_upload_model.h"
#include "catalogue/models/product_model.h"
#include "catalogue/models/product_printer_mapping_model.h"
#include "catalogue/models/render_label_printer_model.h"
#include "catalogue/services/catalogue_writes.h"
#include "core/image/picture_upload.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// The values of a "products" row that the product editor writes. Empty texts of
// the optional fields are sent as they are; none is sent as null.
struct ProductWrite
{
    std::optional<QString> barcode;
    QString categoryId;
    std::optional<QString> imageUrl;
    bool active = true;
    Json metadata;
    Money price;
    QString name;
    std::optional<QString> sku;
    QString taxId;
    bool sendToKitchen = true;
};

// The bulk import's answer, or why there is none: the backend's own message when
// it refused the file ("The file has no column Tax..."), else the failure's text.
struct ProductBulkUploadResult
{
    std::optional<ProductBulkUploadModel> answer;
    QString problem;
};

// Reads and writes of the "products" table, a product's kitchen printer mappings,
// its image in storage and the next barcode of a category.
class ProductServices
{
public:
    explicit ProductServices(BackendClient &client);

    // Every product with its price-row count and printer numbers, by name; narrowed
    // to a category, and to names or barcodes containing the text when one is given
    // (the empty text included).
    QCoro::Task<std::optional<QList<ProductModel>>> fetchProducts(std::optional<QString> categoryId = std::nullopt,
                                                                  std::optional<QString> name = std::nullopt) const;
    QCoro::Task<std::optional<QList<ProductPrinterMappingModel>>> fetchProductPrinterMappings(QString productId) const;
    // The store's product created last (none when it has none or the read fails).
    QCoro::Task<std::optional<ProductModel>> fetchNewestProduct() const;

    // {"success": true, "id": ...} when written; {"barcode": ...}, {"name": ...} or
    // {"_general": ...} when refused; nothing when the session could not be renewed.
    QCoro::Task<std::optional<CatalogueWriteAnswer>> createProduct(ProductWrite product) const;
    QCoro::Task<std::optional<CatalogueWriteAnswer>> updateProduct(QString productId, ProductWrite product) const;
    QCoro::Task<bool> deleteProduct(QString productId) const;

    // Makes the product's kitchen printers exactly these mappings. False, with
    // nothing touched, when no store id is stored; failures are logged only.
    QCoro::Task<bool> upsertProductPrinterMappings(QString productId, QList<ProductPrinterMappingModel> mappings) const;

    // Uploads a picture to "product-assets" under "<store>/<product id>-<file name>"
    // (a product not saved yet gets a fresh id of its own there) and answers the key
    // its row keeps (core/image/picture_address.h), or nothing on failure. A picture over the bucket's size shows
    // "Image too large. Upload a smaller image.".
    QCoro::Task<std::optional<QString>> uploadProductImage(QString filePath, QString productId) const;

    // Raises the failure (after renewing the session once on an authorisation refusal).
    QCoro::Task<NextCategoryBarcodeModel> getNextCategoryBarcode(QString categoryId, QString storeId) const;

    // Sends the file's text to "bulk-product-import" for the signed-in store. A file
    // that is not UTF-8 text is refused before anything is sent (kNotUtf8).
    QCoro::Task<ProductBulkUploadResult> createProductsBulk(QString filePath) const;

    // The product's label rendered by "label_and_render", or nothing on failure
    // (reported under "printLabel").
    QCoro::Task<std::optional<RenderLabelPrinterModel>> printLabel(int copies, QString productId) const;

    static constexpr const char *kNotUtf8 = "The file is not UTF-8 text. Save it as CSV UTF-8 and try again.";
    static constexpr const char *kImageTooLarge = kPictureTooLarge;

private:
    BackendClient *client_;
};

} // namespace orvek
