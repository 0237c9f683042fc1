/*
 * Handles products and what hangs off them: lists, single writes, printer mappings, pictures,
 * barcodes, bulk import and label printing. Product creates and updates share productRow for the
 * columns and productWriteRules for the refusals, and run through writeUniquelyKeyed. Printer
 * mappings go through replaceProductRows, while the import and the labels call backend functions.
 * Most operations turn a backend failure into an empty value, false or a problem text;
 * getNextCategoryBarcode logs it and raises it again.
 */
#include "catalogue/services/products_service.h"

#include "core/exceptions/service_failure.h"
#include "core/exceptions/error_message.h"
#include "core/image/picture_address.h"
#include "core/functions/function_call.h"
#include "core/services/list_read.h"
#include "core/session/session.h"
#include "json/ordered_json.h"
#include "catalogue/models/product_list_reader.h"
#include "money/money_json.h"
#include "platform/backend_client/backend_client.h"

#include <QFile>
#include <QStringDecoder>
#include <stdexcept>

namespace orvek {

namespace {

const QString productTable = QStringLiteral("products");

UniqueKeyRules productWriteRules(const QString &operation)
{
    // A message that holds both words is answered for the barcode, as that test comes first. The
    // last flag makes a failed session renewal answer nullopt, which callers can tell from success
    // because a saved product answers a map.
    return {.operation = operation,
            .fieldOf = [](const QString &lower) -> std::optional<CatalogueWriteAnswer> {
                if (lower.contains(QLatin1String("barcode")))
                    return CatalogueWriteAnswer{{QStringLiteral("barcode"), QStringLiteral("This barcode is already in use.")}};
                if (lower.contains(QLatin1String("name")))
                    return CatalogueWriteAnswer{{QStringLiteral("name"), QStringLiteral("This product name is already in use.")}};
                return std::nullopt;
            },
            .generalText = [](const QString &) { return QStringLiteral("Duplicate value violates unique constraint."); },
            .nothingWhenRenewalFails = true};
}

// The row's columns in the order the backend is sent them; "store_id" only on create.
Json productRow(const ProductWrite &product, const std::optional<QString> &storeId, bool withStore)
{
    Json row = Json::object();
    row["name"] = product.name.toStdString();
    row["price"] = moneyJson(product.price);
    row["category_id"] = product.categoryId.toStdString();
    // A flag of its own rather than a test of storeId, so that a create sends the column even when
    // the session has no store. An update leaves the column out and uses the store as a filter
    // instead.
    if (withStore)
        row["store_id"] = jsonfield::value(storeId);
    row["tax_id"] = product.taxId.toStdString();
    row["barcode"] = jsonfield::value(product.barcode);
    row["sku"] = jsonfield::value(product.sku);
    row["image_url"] = jsonfield::value(product.imageUrl);
    row["metadata"] = product.metadata;
    row["active"] = product.active;
    row["send_to_kitchen"] = product.sendToKitchen;
    return row;
}

CatalogueWriteAnswer productSaved(const QString &id)
{
    return {{QStringLiteral("success"), true}, {QStringLiteral("id"), id}};
}

} // namespace

ProductServices::ProductServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<ProductModel>>> ProductServices::fetchProducts(std::optional<QString> categoryId,
                                                                               std::optional<QString> name) const
{
    BackendClient *client = client_;
    auto query = [client, categoryId, name]() {
        // Beside its own columns, each product brings the number of its price rows and the printer
        // numbers mapped to it, so the list needs no further query per product.
        auto builder = client->from(QStringLiteral("products"))
                           .select(QStringLiteral("*, product_prices(count), product_printer_numbers(printer_no)"));
        if (categoryId)
            builder.eq(QStringLiteral("category_id"), *categoryId);
        if (name) {
            // Quoted by the filter, so commas or parentheses in the text stay text.
            const QString pattern = QStringLiteral("%") + *name + QStringLiteral("%");
            // One match is enough, in the name or in the barcode, regardless of case. The text
            // "col" becomes "%col%" and finds "Cola" as well as "Chocolate". A percent sign typed
            // by the user still works as a wildcard.
            builder.or_({Filter::ilike(QStringLiteral("name"), pattern), Filter::ilike(QStringLiteral("barcode"), pattern)});
        }
        builder.order(QStringLiteral("name"), true, false);
        return builder.executeText();
    };
    // The whole catalogue can be tens of megabytes: read as text, off the window's thread.
    auto read = readListText<ProductModel>(QStringLiteral("fetchProducts"), query, &readProductList);
    co_return co_await read;
}

QCoro::Task<std::optional<ProductModel>> ProductServices::fetchNewestProduct() const
{
    BackendClient *client = client_;
    auto query = [client]() {
        // Only these four columns are asked for, so the model returned is a partial one and must
        // not be written back as a whole product.
        return client->from(QStringLiteral("products"))
            .select(QStringLiteral("id, category_id, name, created_at"))
            .order(QStringLiteral("created_at"), false, false)
            .limit(1)
            .executeText();
    };
    auto read = readListText<ProductModel>(QStringLiteral("fetchNewestProduct"), query, &readProductList);
    const std::optional<QList<ProductModel>> rows = co_await read;
    // A failed read and an empty catalogue give the same answer here.
    if (!rows || rows->isEmpty())
        co_return std::nullopt;
    co_return rows->constFirst();
}

QCoro::Task<std::optional<QList<ProductPrinterMappingModel>>>
ProductServices::fetchProductPrinterMappings(QString productId) const
{
    BackendClient *client = client_;
    auto query = [client, productId]() {
        return client->from(QStringLiteral("product_printer_numbers"))
            .select()
            .eq(QStringLiteral("product_id"), productId)
            .execute();
    };
    // A failure of this read is neither retried with a renewed session nor reported, in line with
    // the mappings' write, which only logs.
    auto read = readList<ProductPrinterMappingModel>(QStringLiteral("fetchProductPrinterMappings"), query,
                                                     {.authRetry = false, .report = false});
    co_return co_await read;
}

QCoro::Task<std::optional<CatalogueWriteAnswer>> ProductServices::createProduct(ProductWrite product) const
{
    const std::optional<QString> storeId = sessionStoreId(*client_);
    const Json row = productRow(product, storeId, true);
    const QString operation = QStringLiteral("createProduct");
    BackendClient *client = client_;
    // The answer's id is the created row's; kept outside the write so a repeat
    // after a renewed session fills it too.
    auto createdId = std::make_shared<QString>();
    // This closure is itself a coroutine, so its captures live in the closure object and not in
    // the coroutine's frame. The object must stay alive until the run ends; writeUniquelyKeyed
    // does this by holding the closure while it awaits the write.
    auto write = [client, row, createdId]() -> QCoro::Task<Json> {
        // single() asks for the inserted row as one object instead of an array, which is why the
        // id is looked for directly in it.
        auto insert = client->from(productTable).insert(row).select().single().execute();
        Json created = co_await insert;
        if (created.is_object() && created.contains("id") && created["id"].is_string())
            *createdId = QString::fromStdString(created["id"].get<std::string>());
        co_return created;
    };
    // The id is not known before the write has run, so an empty map stands for success and is
    // swapped for the real answer below. A refusal such as {"barcode": ...} is not empty and
    // passes through unchanged, as does nullopt after a failed renewal.
    auto written = writeUniquelyKeyed(productWriteRules(operation), write, CatalogueWriteAnswer{});
    const std::optional<CatalogueWriteAnswer> answer = co_await written;
    if (answer && answer->isEmpty())
        co_return productSaved(*createdId);
    co_return answer;
}

QCoro::Task<std::optional<CatalogueWriteAnswer>> ProductServices::updateProduct(QString productId,
                                                                               ProductWrite product) const
{
    const QString storeId = sessionStoreId(*client_).value_or(QString());
    const Json values = productRow(product, std::nullopt, false);
    BackendClient *client = client_;
    auto write = [client, values, productId, storeId]() {
        return client->from(productTable)
            .update(values)
            .eq(QStringLiteral("id"), productId)
            .eq(QStringLiteral("store_id"), storeId)
            .execute();
    };
    // The id is known beforehand here, so the final answer can be handed in as the success value.
    auto written = writeUniquelyKeyed(productWriteRules(QStringLiteral("updateProduct")), write, productSaved(productId));
    co_return co_await written;
}

QCoro::Task<bool> ProductServices::deleteProduct(QString productId) const
{
    auto removed = deleteStoreRow(*client_, QStringLiteral("deleteProduct"), productTable, productId);
    co_return co_await removed;
}

QCoro::Task<bool> ProductServices::upsertProductPrinterMappings(QString productId,
                                                                QList<ProductPrinterMappingModel> mappings) const
{
    const QString operation = QStringLiteral("upsertProductPrinterMappings");
    std::optional<QString> storeId;
    // The session is read before replaceProductRows and so outside its try block; a failure is
    // caught here to keep to the bool answer.
    try {
        storeId = sessionStoreId(*client_);
    } catch (const std::exception &error) {
        qCWarning(lcServices).noquote() << operation + QStringLiteral(" Error: ") + errorText(error);
        co_return false;
    }
    // Unlike the price and portion type writes, this one stops without a store, before any row is
    // touched.
    if (!storeId) {
        qCWarning(lcServices).noquote() << operation + QStringLiteral(" Error: Store ID not found");
        co_return false;
    }
    Json rows = Json::array();
    for (const ProductPrinterMappingModel &mapping : mappings) {
        Json row = Json::object();
        row["store_id"] = storeId->toStdString();
        row["product_id"] = productId.toStdString();
        const Json form = mapping.toJson();
        // Only these keys are copied, so the store and the product come from above whatever the
        // form says. The form is const, so reading a key cannot add it: toJson has to write all
        // five.
        for (const char *key : {"printer_no", "purpose", "copies", "active", "sort_order"})
            row[key] = form[key];
        rows.push_back(row);
    }
    auto replaced = replaceProductRows(*client_,
                                       {.operation = operation,
                                        .table = QStringLiteral("product_printer_numbers"),
                                        .productId = productId,
                                        .uniqueKey = QStringLiteral("product_id,printer_no"),
                                        .report = false},
                                       rows);
    co_return co_await replaced;
}

QCoro::Task<std::optional<QString>> ProductServices::uploadProductImage(QString filePath, QString productId) const
{
    auto upload = uploadPicture(*client_, {.operation = QStringLiteral("uploadProductImage"),
                                           .bucket = QString::fromLatin1(kProductPictures),
                                           .owner = productId,
                                           .filePath = filePath});
    co_return co_await upload;
}

// The store is the caller's argument, not the session's as in the product writes.
QCoro::Task<NextCategoryBarcodeModel> ProductServices::getNextCategoryBarcode(QString categoryId, QString storeId) const
{
    const QString operation = QStringLiteral("getNextCategoryBarcode");
    const Json params = {{"p_store_id", storeId.toStdString()}, {"p_category_id", categoryId.toStdString()}};
    BackendClient *client = client_;
    auto call = [client, params]() { return client->rpc(QStringLiteral("get_next_category_barcode"), params); };
    try {
        auto answered = withAuthRetry<Json>(operation, call);
        const Json answer = co_await answered;
        co_return NextCategoryBarcodeModel::fromJson(answer);
    } catch (const std::exception &error) {
        logServiceFailure(operation, error);
        // Raised again with its type intact, since the model returned has no way to say that the
        // call failed. Callers need a handler of their own.
        throw;
    }
}

namespace {

// The message a refusing backend gave, else the failure's own text.
QString bulkUploadProblem(const std::exception &error)
{
    const auto *refusal = dynamic_cast<const FunctionException *>(&error);
    const std::optional<QString> message = refusal ? errorBodyMessage(refusal->details()) : std::nullopt;
    return message.value_or(errorText(error));
}

} // namespace

QCoro::Task<ProductBulkUploadResult> ProductServices::createProductsBulk(QString filePath) const
{
    const QString operation = QStringLiteral("createProductsBulk");
    const std::optional<QString> storeId = sessionStoreId(*client_);
    ProductBulkUploadResult result;
    QString text;
    // Covers the local steps: store, file and encoding are checked before anything is sent. Each
    // failure here ends the import with a problem text.
    try {
        if (!storeId || storeId->isEmpty())
            throw std::runtime_error("Store ID not found");
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(("Cannot read " + filePath + ": " + file.errorString()).toStdString());
        const QByteArray bytes = file.readAll();
        // Spreadsheets often save in the local code page; sent as it is, every
        // accented name would arrive as replacement characters.
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The decoder does its work when the result is assigned to the string, so hasError() has
        // to be asked after this line. In "Café," saved in Windows-1252 the é is the single byte
        // E9; UTF-8 expects continuation bytes after it, the comma is none, and the import stops
        // with the kNotUtf8 text.
        text = utf8.decode(bytes);
        if (utf8.hasError()) {
            result.problem = QString::fromLatin1(kNotUtf8);
            co_return result;
        }
    } catch (const std::exception &error) {
        reportServiceFailure(operation, error);
        result.problem = errorText(error);
        co_return result;
    }
    const Json body{{"store_id", storeId->toStdString()}, {"csv", text.toStdString()}};
    const QString function = QStringLiteral("bulk-product-import");
    const HeaderList headers;
    auto answered = callFunction(*client_, function, body, headers, AuthRetry::RenewAndRepeat);
    const FunctionOutcome outcome = co_await answered;
    try {
        // A failed call arrives inside the outcome and becomes an exception only here, within the
        // try block, so it is handled together with an answer that fromJson cannot read.
        const FunctionResponse &answer = outcome.answerOrRaise();
        // Any status but 200 counts as a problem, other 2xx codes included. The body goes to the
        // log and the caller gets only the status number.
        if (answer.status != 200) {
            qCWarning(lcServices).noquote() << QStringLiteral("Error in bulk import: ")
                                                   + QString::fromStdString(answer.data.dump());
            result.problem = QStringLiteral("The server answered %1.").arg(answer.status);
            co_return result;
        }
        // Set only on this path; on the others the result carries a problem text instead.
        result.answer = ProductBulkUploadModel::fromJson(answer.data);
    } catch (const std::exception &error) {
        reportServiceFailure(operation, error);
        result.problem = bulkUploadProblem(error);
    }
    co_return result;
}

QCoro::Task<std::optional<RenderLabelPrinterModel>> ProductServices::printLabel(int copies, QString productId) const
{
    const QString operation = QStringLiteral("printLabel");
    try {
        const Json body{{"product_id", productId.toStdString()}, {"copies", copies}};
        const QString function = QStringLiteral("label_and_render");
        auto call = callFunctionForAnswer(*client_, function, body, AuthRetry::RenewAndRepeat);
        const FunctionResponse answer = co_await call;
        // A status other than 200 gives the same nullopt as an exception, but without a report
        // from here.
        if (answer.status != 200)
            co_return std::nullopt;
        co_return RenderLabelPrinterModel::fromJson(answer.data);
    } catch (const std::exception &error) {
        reportServiceFailure(operation, QStringLiteral("Error fetching Label print payload: ") + errorText(error) + u'.',
                             error);
    }
    co_return std::nullopt;
}

} // namespace orvek
