/*
 * Turns the text of a CSV file into products of the caller's store. The entry point checks the
 * store and the size of the text, then one import object parses the records, maps the header's
 * columns, loads what the store already has and walks the rows. A row either yields a problem
 * text, which is counted and listed as a skip, or joins a batch that is inserted in blocks. The
 * lookup tables grow as rows are accepted, so later rows are checked against earlier ones too;
 * loading must therefore come before the first row, and a last flush after the final one.
 */
#include "backend/functions/bulk_product_import.h"

#include "backend/functions/csv_records.h"
#include "backend/http/api_error.h"
#include "backend/rest/table_api.h"
#include "backend/rights/member_access.h"
#include "json/ordered_json.h"
#include "money/money_bounds.h"
#include "names/name_rule.h"

#include <QRegularExpression>
#include <QString>

#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

namespace orvek::backend::functions {

namespace {

// 5,242,880 bytes; a text of exactly this size is still accepted.
constexpr size_t kBulkImportMaxBytes = 5 * 1024 * 1024;
// How many skipped rows the answer's message spells out; the rest are folded into one closing
// count.
constexpr int kBulkImportNamedSkips = 20;
// Limits the "errors" array separately from the message; the skipped count itself goes on past
// both limits.
constexpr size_t kBulkImportListedErrors = 100;
constexpr size_t kBulkImportBatchRows = 500;

// Shared by the whole process: once set, it applies to every import until it is stored as 0 again.
// Atomic because a test may set it from another thread than the one importing.
std::atomic<int> bulkImportFailingRow{0};

// Where each column sits in the records; -1 for an absent optional one.
struct BulkImportColumns
{
    int category = -1;
    int barcode = -1;
    int sku = -1;
    int name = -1;
    int tax = -1;
    int price = -1;
};

// Both sides of the header comparison are case-folded, so " product NAME " gives "product name"
// and matches "Product Name".
QString bulkImportHeaderKey(const std::string &header)
{
    return QString::fromStdString(header).trimmed().toCaseFolded();
}

// Finds the index of each known column and refuses the file when a required one is absent. Unknown
// headers are ignored.
BulkImportColumns bulkImportColumns(const CsvRecord &header)
{
    BulkImportColumns columns;
    const std::vector<std::pair<const char *, int *>> wanted = {
        {"Category", &columns.category}, {"Barcode", &columns.barcode}, {"SKU", &columns.sku},
        {"Product Name", &columns.name}, {"Tax", &columns.tax},         {"Price", &columns.price}};
    for (size_t i = 0; i < header.fields.size(); ++i) {
        const QString key = bulkImportHeaderKey(header.fields[i]);
        // The test for a negative index lets the first of two equally named columns win; a later
        // duplicate is ignored.
        for (const auto &[name, index] : wanted)
            if (*index < 0 && key == QString::fromLatin1(name).toCaseFolded())
                *index = int(i);
    }
    std::string missing;
    for (const auto &[name, index] : wanted) {
        // SKU may stay at -1; bulkImportField then reads it as empty for every row.
        if (*index >= 0 || std::string_view(name) == "SKU")
            continue;
        missing += missing.empty() ? name : std::string(", ") + name;
    }
    if (!missing.empty())
        throw errors::badRequest("The file has no column " + missing
                                 + ". The first line must name Category, Barcode, Product Name, Tax and Price.");
    return columns;
}

std::string bulkImportField(const CsvRecord &record, int column)
{
    // A record shorter than the header reads as empty in its missing columns, so the row fails
    // with an "is blank" message, or simply has no barcode or SKU, instead of reading out of
    // bounds.
    if (column < 0 || size_t(column) >= record.fields.size())
        return {};
    return names::trimmedName(record.fields[size_t(column)]);
}

// A plain decimal with "." (no sign, no exponent, no thousands separators), as
// the text of a figure: "5." and ".5" as "5.0" and "0.5".
std::optional<std::string> bulkImportDecimal(const std::string &text)
{
    // Built once and reused for each price and tax. At least one digit is required, so "", "." and
    // "-5" fail, as do "1e3" and "1,000".
    static const QRegularExpression decimal(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!decimal.match(QString::fromStdString(text)).hasMatch())
        return std::nullopt;
    // The match guarantees a non-empty text, which front() and back() need.
    std::string plain = text.front() == '.' ? "0" + text : text;
    if (plain.back() == '.')
        plain += '0';
    return plain;
}

std::string bulkImportQuoted(const std::string &text)
{
    return "\"" + text + "\"";
}

// Holds the state of one import: lookups, pending batch and counters. It is meant for a single
// run, since nothing resets the counters or the lookups.
class BulkImport
{
public:
    explicit BulkImport(rpc::CallContext &ctx) : ctx_(ctx) {}

    Json run(std::string_view csv)
    {
        std::vector<CsvRecord> records;
        try {
            // The whole text is parsed before the store is read or written, so a malformed record
            // near the end refuses the file with nothing added.
            records = parseCsvRecords(csv);
        } catch (const CsvError &error) {
            // Counted as the skipped rows are: the first line of products is row 1.
            const std::string where = error.row <= 1 ? std::string("The header row")
                                                     : "Row " + std::to_string(error.row - 1);
            throw errors::badRequest(where + ": " + error.what() + ".");
        }
        // The header is the first record that is not blank, so leading empty lines do no harm. A
        // text with no such record is answered with zero counts rather than an error.
        auto first = std::find_if(records.begin(), records.end(), [](const CsvRecord &r) { return !r.isBlank(); });
        if (first == records.end())
            return answer();
        const BulkImportColumns columns = bulkImportColumns(*first);
        loadStore();
        int dataRow = 0;
        for (auto record = std::next(first); record != records.end(); ++record) {
            if (record->isBlank())
                continue;
            ++total_;
            ++dataRow;
            // Checked before the row is handled, so a failure at row 3 comes after rows 1 and 2
            // were processed. It is thrown as a plain runtime_error and is not turned into a
            // skipped row.
            const int failing = bulkImportFailingRow.load();
            if (failing > 0 && dataRow == failing)
                throw std::runtime_error("bulk import test failure");
            // Rows are named as the owner counts products: the first below the header
            // is row 1, and blank lines are not counted.
            if (const std::optional<std::string> problem = addRow(*record, columns))
                skip(dataRow, *problem);
        }
        // Writes the last, partly filled batch. With 1,200 accepted rows the loop has inserted two
        // batches of 500, and the remaining 200 go in here; without this call they would be lost
        // and missing from the count.
        flush();
        return answer();
    }

private:
    void loadStore()
    {
        // emplace keeps the first entry for a key, so if two stored categories differ only in ways
        // the comparison key ignores, the one returned first is used.
        const Json categories =
            rest::selectRows(ctx_, "product_categories", rest::queryOf({{"select", "id,name"}}));
        for (const Json &row : categories)
            if (row["name"].is_string())
                categoryIds_.emplace(names::comparisonKey(row["name"].get<std::string>()), row["id"].get<std::string>());
        const Json taxes =
            rest::selectRows(ctx_, "tax_configurations", rest::queryOf({{"select", "id,name,rate"}}));
        for (const Json &row : taxes) {
            // A stored rate that is not a number is filed as 0, so a row with a tax of 0 would be
            // matched to it.
            const double rate = row["rate"].is_number() ? row["rate"].get<double>() : 0.0;
            // Rates are keyed as integers, which avoids comparing doubles: 10 % becomes 100000. Of
            // several taxes with one rate, the first returned is used.
            taxIds_.emplace(PercentRate::ofDouble(rate).tenThousandths(), row["id"].get<std::string>());
            if (row["name"].is_string())
                taxNames_.insert(names::comparisonKey(row["name"].get<std::string>()));
        }
        const Json products =
            rest::selectRows(ctx_, "products", rest::queryOf({{"select", "name,barcode"}}));
        for (const Json &row : products) {
            if (row["name"].is_string())
                names_.insert(names::comparisonKey(row["name"].get<std::string>()));
            // Empty barcodes are left out, otherwise one product without a barcode would block all
            // others without one. Barcodes are compared as exact text, unlike names.
            if (row["barcode"].is_string() && !row["barcode"].get<std::string>().empty())
                barcodes_.insert(row["barcode"].get<std::string>());
        }
    }

    // The row's problem, or nothing when it was queued for insertion.
    std::optional<std::string> addRow(const CsvRecord &record, const BulkImportColumns &columns)
    {
        // Each field is trimmed here, and the later checks, messages and the stored product all
        // use the trimmed text.
        const std::string name = bulkImportField(record, columns.name);
        const std::string category = bulkImportField(record, columns.category);
        const std::string barcode = bulkImportField(record, columns.barcode);
        const std::string sku = bulkImportField(record, columns.sku);
        const std::string taxText = bulkImportField(record, columns.tax);
        const std::string priceText = bulkImportField(record, columns.price);

        // The first problem found ends the row, so a row gives at most one message however many
        // faults it has.
        if (const auto problem = nameProblem(names::NameKind::Product, "product name", name))
            return problem;
        // An unacceptable category name matters only if the category would have to be created; a
        // name the store already uses is accepted as it stands.
        if (const auto problem = nameProblem(names::NameKind::Category, "category", category);
            problem && !categoryIds_.count(names::comparisonKey(category)))
            return problem;
        const auto priceDecimal = bulkImportDecimal(priceText);
        if (!priceDecimal)
            return priceText.empty() ? std::string("the price is blank")
                                     : "price " + bulkImportQuoted(priceText) + " is not a number";
        const auto price = Money::parse(*priceDecimal);
        if (!price || !moneybounds::isSanePrice(*price))
            return "price " + bulkImportQuoted(priceText) + " is beyond the largest price";
        // One trailing percent sign is dropped, with any blanks before it: "10 %" becomes "10 "
        // and then "10". A lone "%" leaves nothing and is reported as not a rate, because the
        // blank message looks at the original text.
        std::string rateText = taxText;
        if (!rateText.empty() && rateText.back() == '%')
            rateText = QString::fromStdString(rateText.substr(0, rateText.size() - 1)).trimmed().toStdString();
        const auto rateDecimal = bulkImportDecimal(rateText);
        if (!rateDecimal)
            return taxText.empty() ? std::string("the tax is blank")
                                   : "tax " + bulkImportQuoted(taxText) + " is not a rate";
        const auto rate = PercentRate::parse(*rateDecimal);
        if (!rate || !moneybounds::isSaneTaxRate(*rate))
            return "tax " + bulkImportQuoted(taxText) + " is not a rate from 0 to 100 %";
        // Both duplicate checks come before taxFor and categoryFor, because those two may write to
        // the store; a duplicate row must not leave a new tax or category behind.
        const std::string nameKey = names::comparisonKey(name);
        if (names_.count(nameKey))
            return "product name " + bulkImportQuoted(name) + " is already in use";
        if (!barcode.empty() && barcodes_.count(barcode))
            return "barcode " + bulkImportQuoted(barcode) + " is already in use";

        // Three outcomes: no value means the name is taken by a tax of another rate, an empty text
        // means the caller may not create the tax, and anything else is the id to use.
        const auto taxId = taxFor(*rate, taxText);
        if (!taxId)
            return "tax " + bulkImportQuoted(taxText) + " is the name of a tax with another rate";
        if (taxId->empty())
            return "no tax has the rate " + bulkImportQuoted(taxText) + ", and " + missingRight("tax.settings.create");
        const std::string categoryId = categoryFor(category);
        if (categoryId.empty())
            return "category " + bulkImportQuoted(category) + " does not exist, and "
                   + missingRight("catalog.category.create");

        // Noted when the row is queued, not when it is inserted, since rows still waiting in the
        // batch must also block a repeat further down the file.
        names_.insert(nameKey);
        if (!barcode.empty())
            barcodes_.insert(barcode);
        // An absent barcode or SKU is sent as null rather than as an empty text.
        pending_.push_back(Json{{"name", name},
                                {"price", price->toDouble()},
                                {"category_id", categoryId},
                                {"tax_id", *taxId},
                                {"barcode", barcode.empty() ? Json() : Json(barcode)},
                                {"sku", sku.empty() ? Json() : Json(sku)},
                                {"metadata", {{"unit", "qty"}}},
                                {"active", true}});
        if (pending_.size() >= kBulkImportBatchRows)
            flush();
        return std::nullopt;
    }

    // What is wrong with a name the row gives, as the row's message says it.
    static std::optional<std::string> nameProblem(names::NameKind kind, const std::string &what, const std::string &name)
    {
        // None leaves the switch and returns no problem; the same wording serves products and
        // categories through the name passed in.
        switch (names::nameFault(kind, name)) {
        case names::NameFault::Blank: return "the " + what + " is blank";
        case names::NameFault::TooLong:
            return what + " " + bulkImportQuoted(name) + " is longer than "
                   + std::to_string(names::longestName(kind)) + " characters";
        case names::NameFault::None: break;
        }
        return std::nullopt;
    }

    // What a row says when the import would create something the caller may not.
    static std::string missingRight(const std::string &code)
    {
        return "creating it needs the permission \"" + code + "\"";
    }

    // The category's id; empty when it does not exist and the caller may not create it.
    std::string categoryFor(const std::string &name)
    {
        const std::string key = names::comparisonKey(name);
        if (const auto found = categoryIds_.find(key); found != categoryIds_.end())
            return found->second;
        // The permission is asked for only when the category is missing, so a caller without it
        // can still import into existing categories.
        if (!ctx_.member->holds("catalog.category.create"))
            return {};
        const Json created = rest::insertRows(ctx_, "product_categories", Json{{"name", name}});
        const std::string id = created.at(0).at("id").get<std::string>();
        // Remembered at once, so a hundred rows naming the same new category create it once and
        // count it once.
        categoryIds_.emplace(key, id);
        ++newCategories_;
        return id;
    }

    // The store's tax of that rate, a new one named as written, or nothing when
    // that name belongs to a tax of another rate; empty when there is none and
    // the caller may not create one.
    std::optional<std::string> taxFor(PercentRate rate, const std::string &written)
    {
        // "10", "10%" and "10.0" all arrive as the same rate and so share one tax, whatever that
        // tax is called.
        const std::int64_t key = rate.tenThousandths();
        if (const auto found = taxIds_.find(key); found != taxIds_.end())
            return found->second;
        // Reached only when no tax has this rate. If the written text, say "10%", is already the
        // name of a tax with another rate, a second one of that name would be ambiguous, so the
        // row is refused.
        if (taxNames_.count(names::comparisonKey(written)))
            return std::nullopt;
        if (!ctx_.member->holds("tax.settings.create"))
            return std::string();
        const Json created =
            rest::insertRows(ctx_, "tax_configurations",
                                              Json{{"name", written}, {"rate", rate.toDouble()}});
        const std::string id = created.at(0).at("id").get<std::string>();
        // Both lookups must learn the new tax: the rate so later rows reuse it, the name so that
        // no other rate can take it.
        taxIds_.emplace(key, id);
        taxNames_.insert(names::comparisonKey(written));
        ++newTaxes_;
        return id;
    }

    void flush()
    {
        // Makes the closing call harmless when the last batch was exactly full or no row was
        // accepted.
        if (pending_.empty())
            return;
        rest::insertRows(ctx_, "products", pending_);
        // Counted only after the insert returned, so the total never includes rows that are merely
        // queued.
        inserted_ += int(pending_.size());
        pending_ = Json::array();
    }

    void skip(int row, const std::string &problem)
    {
        ++skipped_;
        const std::string message = "Row " + std::to_string(row) + ": " + problem;
        // With 150 skipped rows, 100 are listed here, 20 are named in the message and skipped_
        // still reaches 150.
        if (errors_.size() < kBulkImportListedErrors)
            errors_.push_back({{"row", row}, {"message", message}});
        if (skipped_ <= kBulkImportNamedSkips)
            skipNotes_ += " " + message + ".";
    }

    // Expects the last flush to have run. For 25 skipped rows the message names the first 20 and
    // ends with "And 5 more skipped rows."
    Json answer() const
    {
        std::string message = "Added " + std::to_string(inserted_) + " of " + std::to_string(total_) + " products";
        if (skipped_ > 0)
            message += ", skipped " + std::to_string(skipped_) + ".";
        else
            message += ".";
        message += skipNotes_;
        if (skipped_ > kBulkImportNamedSkips)
            message += " And " + std::to_string(skipped_ - kBulkImportNamedSkips) + " more skipped rows.";
        return {{"message", message},
                {"total_rows", total_},
                {"inserted", inserted_},
                {"skipped", skipped_},
                {"new_categories_created", newCategories_},
                {"new_taxes_created", newTaxes_},
                {"errors", errors_}};
    }

    // Borrowed from the caller; the import must not outlive the call.
    rpc::CallContext &ctx_;
    std::map<std::string, std::string> categoryIds_; // name's comparison key -> id
    std::map<std::int64_t, std::string> taxIds_;     // rate in ten-thousandths of a percent -> id
    std::set<std::string> taxNames_; // comparison keys, as are the products' names
    std::set<std::string> names_;
    std::set<std::string> barcodes_;
    Json pending_ = Json::array();
    Json errors_ = Json::array();
    std::string skipNotes_;
    // Counts the rows that are not blank below the header. After the last flush it equals
    // inserted_ plus skipped_, as each row is either queued or skipped.
    int total_ = 0;
    int inserted_ = 0;
    int skipped_ = 0;
    int newCategories_ = 0;
    int newTaxes_ = 0;
};

} // namespace

void failBulkImportAtRowForTests(int dataRow)
{
    bulkImportFailingRow.store(dataRow);
}

rpc::CallResult bulkProductImport(rpc::CallContext &context)
{
    // Comes first, so a call for another store is refused before the text is looked at.
    context.ownStore({"store_id", true, "You can import products only into your own store."});
    const auto csv = context.body.find("csv");
    if (csv == context.body.end() || !csv->is_string())
        throw errors::badRequest("csv is required: the text of the file.");
    // Refers to the text inside the request body, which avoids copying several megabytes; the body
    // must stay unchanged while the import runs.
    const std::string &text = csv->get_ref<const std::string &>();
    if (text.size() > kBulkImportMaxBytes)
        throw ApiError(413, "54000", "The file is larger than 5 MiB. Split it into smaller files and import each.");
    // A new object for each call, so no lookup or counter carries over from an earlier import.
    BulkImport import(context);
    return rpc::CallResult::ok(import.run(text));
}

} // namespace orvek::backend::functions
