#include "catalogue/models/product_list_reader.h"

#include "json/array_runs.h"
#include "json/quick_scan.h"
#include "json/text_buffer.h"

#include <array>
#include <algorithm>
#include <exception>
#include <iterator>
#include <thread>
#include <unordered_map>
#include <vector>

namespace orvek {

namespace {

// The keys a product row is read from, in the order ProductModel::fromJson reads
// them; every other key is skipped without being stored.
enum class RowKey : std::uint8_t {
    id, storeId, brandProductId, categoryId, taxId, name, price, sku, barcode, imageUrl, metadata,
    createdAt, updatedAt, active, sendToKitchen, tax, unit, quantity, weight, kotSendStatus, productPrices,
    portionId, portionName, priceListId, lineId, printerNumbers, other
};
constexpr std::size_t rowKeyCount = static_cast<std::size_t>(RowKey::other);

constexpr std::array<std::string_view, rowKeyCount> rowKeyNames = {
    "id", "store_id", "brand_product_id", "category_id", "tax_id", "name", "price", "sku", "barcode",
    "image_url", "metadata", "created_at", "updated_at", "active", "send_to_kitchen", "tax", "unit",
    "quantity", "weight", "kot_send_status", "product_prices", "portion_id", "portion_name",
    "price_list_id", "line_id", "product_printer_numbers"};

// Keys found by their length first: two or three names share a length at most.
class RowKeyIndex
{
public:
    RowKeyIndex()
    {
        for (std::size_t i = 0; i < rowKeyCount; ++i)
            byLength_[rowKeyNames[i].size()].push_back(static_cast<RowKey>(i));
    }

    RowKey find(std::string_view name) const
    {
        if (name.size() >= byLength_.size())
            return RowKey::other;
        for (const RowKey key : byLength_[name.size()])
            if (rowKeyNames[static_cast<std::size_t>(key)] == name)
                return key;
        return RowKey::other;
    }

private:
    std::array<std::vector<RowKey>, 24> byLength_;
};

// Ids shared by many rows (the store, a category, a tax) are kept once: every
// row holds the same text, not a copy of its own.
bool productKeyIsShared(RowKey key)
{
    return key == RowKey::storeId || key == RowKey::categoryId || key == RowKey::taxId
        || key == RowKey::kotSendStatus || key == RowKey::priceListId;
}

// Nested values the record reads from a tree of their own (small: a count, a few
// printer numbers, a unit and a note).
bool productKeyTakesTree(RowKey key, bool isObject)
{
    return isObject ? key == RowKey::metadata : key == RowKey::productPrices || key == RowKey::printerNumbers;
}

// What one key of the row held; a later duplicate key replaces it, as it does in a
// parsed object.
struct ProductRowSlot
{
    enum class Kind : std::uint8_t { absent, null, boolean, integer, whole, real, string, object, array };
    Kind kind = Kind::absent;
    bool flag = false;
    std::int64_t integer = 0;
    std::uint64_t whole = 0;
    double real = 0;
    QString text;
    SharedText shared; // the text of a key whose values many rows share
    std::string raw; // unit names and dates, read as the record reads them
    Json tree;

    bool present() const { return kind != Kind::absent && kind != Kind::null; }
    bool isNumber() const { return kind == Kind::integer || kind == Kind::whole || kind == Kind::real; }

    const char *typeName() const
    {
        switch (kind) {
        case Kind::absent:
        case Kind::null: return "null";
        case Kind::boolean: return "boolean";
        case Kind::integer:
        case Kind::whole:
        case Kind::real: return "number";
        case Kind::string: return "string";
        case Kind::object: return "object";
        case Kind::array: return "array";
        }
        return "null";
    }
};

// The backend writes every date as "2026-03-01T09:15:27.123+00:00". That exact
// form is read here digit by digit into the same value the ISO reader of QDateTime
// builds (the same constructor, the same zone); any other form, and any value out
// of range, goes to that reader. Two dates a row add up over 100,000 rows.
int productDateDigits(std::string_view text, std::size_t at, std::size_t count)
{
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<QDateTime> productBackendDate(std::string_view text)
{
    // yyyy-MM-ddTHH:mm:ss[.zzz](Z|[+-]HH:mm)
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const int year = productDateDigits(text, 0, 4), month = productDateDigits(text, 5, 2),
              day = productDateDigits(text, 8, 2), hour = productDateDigits(text, 11, 2),
              minute = productDateDigits(text, 14, 2), second = productDateDigits(text, 17, 2);
    std::size_t at = 19;
    int millisecond = 0;
    if (text[at] == '.') {
        if (text.size() < at + 4)
            return std::nullopt;
        millisecond = productDateDigits(text, at + 1, 3);
        at += 4;
    }
    int offsetSeconds = 0;
    Qt::TimeSpec timeSpec = Qt::UTC;
    const std::string_view zone = text.substr(at);
    if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        const int zoneHours = productDateDigits(zone, 1, 2), zoneMinutes = productDateDigits(zone, 4, 2);
        if (zoneHours < 0 || zoneHours > 23 || zoneMinutes < 0 || zoneMinutes > 59)
            return std::nullopt;
        offsetSeconds = (zone[0] == '-' ? -1 : 1) * (zoneHours * 60 + zoneMinutes) * 60;
        timeSpec = Qt::OffsetFromUTC;
    } else if (zone != "Z") {
        return std::nullopt;
    }
    if (year < 1 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 || second < 0 || millisecond < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millisecond);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, timeSpec, offsetSeconds);
}

[[noreturn]] void productSlotWrongKind(RowKey key, const char *expected, const ProductRowSlot &slot)
{
    throw ModelFormatError("\"" + std::string(rowKeyNames[static_cast<std::size_t>(key)]) + "\" must be " + expected
                           + ", not " + slot.typeName());
}

// One row's keys, turned into a record by the rules of ProductModel::fromJson.
class ProductRow
{
public:
    void clear()
    {
        for (auto &slot : slots_)
            slot.kind = ProductRowSlot::Kind::absent;
    }

    ProductRowSlot &operator[](RowKey key) { return slots_[static_cast<std::size_t>(key)]; }

    ProductModel record()
    {
        ProductModel p;
        p.id = text(RowKey::id);
        p.storeId = sharedText(RowKey::storeId);
        p.brandProductId = text(RowKey::brandProductId).value_or(QString(""));
        p.categoryId = sharedText(RowKey::categoryId);
        p.taxId = sharedText(RowKey::taxId);
        p.name = text(RowKey::name);
        p.price = money(RowKey::price);
        p.sku = text(RowKey::sku).value_or(QString(""));
        p.code = text(RowKey::barcode).value_or(QString(""));
        p.imageUrl = text(RowKey::imageUrl).value_or(QString(""));
        if (const auto &metadata = (*this)[RowKey::metadata]; metadata.present()) {
            if (metadata.kind != ProductRowSlot::Kind::object)
                throw ModelFormatError(std::string("\"metadata\" must be a JSON object, not ") + metadata.typeName());
            p.metadata = Metadata::fromJson(metadata.tree);
        }
        p.createdAt = date(RowKey::createdAt);
        p.updatedAt = date(RowKey::updatedAt);
        p.isActive = boolean(RowKey::active).value_or(true);
        p.sendToKitchen = boolean(RowKey::sendToKitchen).value_or(true);
        p.tax = money(RowKey::tax).value_or(Money());
        const auto &unit = (*this)[RowKey::unit];
        p.unit = ProductUnit::qty;
        if (unit.present()) {
            if (unit.kind != ProductRowSlot::Kind::string)
                productSlotWrongKind(RowKey::unit, "text", unit);
            p.unit = productUnitFromName(unit.raw);
        }
        p.quantity = quantity(unit.present() && unit.raw == "qty");
        p.weight = real(RowKey::weight).value_or(0.0);
        p.kotSendStatus = sharedText(RowKey::kotSendStatus);
        if (!p.kotSendStatus)
            p.kotSendStatus = notSent_;
        p.hasPortions = hasPortions();
        p.portionId = text(RowKey::portionId);
        p.portionName = text(RowKey::portionName);
        p.priceListId = sharedText(RowKey::priceListId);
        p.lineId = text(RowKey::lineId);
        p.printerNumbers = printerNumbers();
        return p;
    }

private:
    // The slot of a text key, or nothing when the row left it absent or null.
    ProductRowSlot *textSlot(RowKey key)
    {
        auto &slot = (*this)[key];
        if (!slot.present())
            return nullptr;
        if (slot.kind != ProductRowSlot::Kind::string)
            productSlotWrongKind(key, "text", slot);
        return &slot;
    }

    SharedText sharedText(RowKey key)
    {
        const ProductRowSlot *slot = textSlot(key);
        return slot ? slot->shared : SharedText();
    }

    std::optional<QString> text(RowKey key)
    {
        ProductRowSlot *slot = textSlot(key);
        return slot ? std::optional<QString>(std::move(slot->text)) : std::nullopt;
    }

    std::optional<double> real(RowKey key)
    {
        const auto &slot = (*this)[key];
        if (!slot.present())
            return std::nullopt;
        switch (slot.kind) {
        case ProductRowSlot::Kind::integer: return static_cast<double>(slot.integer);
        case ProductRowSlot::Kind::whole: return static_cast<double>(slot.whole);
        case ProductRowSlot::Kind::real: return slot.real;
        default: productSlotWrongKind(key, "a number", slot);
        }
    }

    // As jsonfield::money reads it.
    std::optional<Money> money(RowKey key)
    {
        const auto number = real(key);
        return number ? std::optional(Money::ofDouble(*number)) : std::nullopt;
    }

    std::optional<bool> boolean(RowKey key)
    {
        const auto &slot = (*this)[key];
        if (!slot.present())
            return std::nullopt;
        if (slot.kind != ProductRowSlot::Kind::boolean)
            productSlotWrongKind(key, "true or false", slot);
        return slot.flag;
    }

    std::optional<QDateTime> date(RowKey key)
    {
        const auto &slot = (*this)[key];
        if (!slot.present())
            return std::nullopt;
        if (slot.kind != ProductRowSlot::Kind::string)
            productSlotWrongKind(key, "date-time text", slot);
        if (auto quick = productBackendDate(slot.raw))
            return quick;
        return jsonfield::parseDateTime(slot.raw, rowKeyNames[static_cast<std::size_t>(key)].data());
    }

    // Given as it is (a whole number stays whole); absent, one piece only for a row
    // that says "qty" itself.
    Quantity quantity(bool rowSaysQty)
    {
        const auto &slot = (*this)[RowKey::quantity];
        switch (slot.kind) {
        case ProductRowSlot::Kind::absent:
        case ProductRowSlot::Kind::null: return rowSaysQty ? Quantity::whole(1) : Quantity::real(0.0);
        case ProductRowSlot::Kind::integer: return Quantity::whole(slot.integer);
        case ProductRowSlot::Kind::whole: return Quantity::whole(static_cast<qint64>(slot.whole));
        case ProductRowSlot::Kind::real: return Quantity::real(slot.real);
        default:
            throw ModelFormatError(std::string("\"quantity\" must be a number, not ") + slot.typeName());
        }
    }

    bool hasPortions()
    {
        const auto &slot = (*this)[RowKey::productPrices];
        if (!slot.present())
            return false;
        if (slot.kind != ProductRowSlot::Kind::array)
            throw ModelFormatError("\"product_prices\" must be a list");
        return hasPortionsFromPrices(slot.tree);
    }

    std::optional<QList<qint64>> printerNumbers()
    {
        const auto &slot = (*this)[RowKey::printerNumbers];
        if (!slot.present())
            return std::nullopt;
        if (slot.kind != ProductRowSlot::Kind::array)
            throw ModelFormatError("\"product_printer_numbers\" must be a list");
        return printerNumbersFromEntries(slot.tree);
    }

    std::array<ProductRowSlot, rowKeyCount> slots_;
    // The status of every catalogue row, held once.
    const SharedText notSent_ = QStringLiteral("notSent");
};

struct SharedTextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Where the scanner puts the records it makes: appended to a list, or written into
// places made ready for them (a run of a large answer whose rows were counted first).
class ProductRecordSink
{
public:
    explicit ProductRecordSink(QList<ProductModel> &list) : list_(&list) {}
    ProductRecordSink(ProductModel *places, std::size_t count) : slots_(places), room_(count) {}

    // False when the places are full: the text holds more rows than were counted.
    bool put(ProductModel &&record)
    {
        if (list_) {
            list_->append(std::move(record));
            return true;
        }
        if (filled_ == room_)
            return false;
        slots_[filled_++] = std::move(record);
        return true;
    }
    std::size_t filled() const { return filled_; }

    // Back to empty, for a read that starts again from the first row.
    void restart()
    {
        if (list_)
            list_->clear();
        filled_ = 0;
    }

private:
    QList<ProductModel> *list_ = nullptr;
    ProductModel *slots_ = nullptr;
    std::size_t room_ = 0, filled_ = 0;
};

// Events of the JSON scanner: the top array, its row objects, their keys and
// values. A row is made a record when its object closes. After the first
// refusal nothing more is built, but the scan goes on to the end: text that is
// not JSON anywhere is refused as such, as a parse of the whole text would.
class ProductListSax
{
public:
    using string_t = Json::string_t;

    explicit ProductListSax(ProductRecordSink &records) : records_(records) {}

    bool null()
    {
        if (capture_)
            return capture_->null();
        return scalar(ProductRowSlot::Kind::null, [](ProductRowSlot &) {});
    }
    bool boolean(bool value)
    {
        if (capture_)
            return capture_->boolean(value);
        return scalar(ProductRowSlot::Kind::boolean, [value](ProductRowSlot &slot) { slot.flag = value; });
    }
    bool number_integer(Json::number_integer_t value)
    {
        if (capture_)
            return capture_->number_integer(value);
        return scalar(ProductRowSlot::Kind::integer, [value](ProductRowSlot &slot) { slot.integer = value; });
    }
    bool number_unsigned(Json::number_unsigned_t value)
    {
        if (capture_)
            return capture_->number_unsigned(value);
        return scalar(ProductRowSlot::Kind::whole, [value](ProductRowSlot &slot) { slot.whole = value; });
    }
    bool number_float(Json::number_float_t value, const string_t &text)
    {
        if (capture_)
            return capture_->number_float(value, text);
        return scalar(ProductRowSlot::Kind::real, [value](ProductRowSlot &slot) { slot.real = value; });
    }
    bool string(string_t &value)
    {
        if (capture_)
            return capture_->string(value);
        if (depth_ != 2) {
            outsideRow(ProductRowSlot::Kind::string);
            return true;
        }
        if (failure_ || key_ == RowKey::other)
            return true;
        auto &slot = row_[key_];
        slot.kind = ProductRowSlot::Kind::string;
        if (key_ == RowKey::unit || key_ == RowKey::createdAt || key_ == RowKey::updatedAt)
            slot.raw = value;
        else if (productKeyIsShared(key_))
            slot.shared = sharedText(value);
        else
            slot.text = QString::fromUtf8(value.data(), qsizetype(value.size()));
        return true;
    }
    bool binary(Json::binary_t &) { return true; } // never in JSON text

    bool start_object(std::size_t size) { return open(true, size); }
    bool end_object() { return close(true); }
    bool start_array(std::size_t size) { return open(false, size); }
    bool end_array() { return close(false); }

    bool key(string_t &name)
    {
        if (capture_)
            return capture_->key(name);
        if (depth_ == 2)
            key_ = keyIndex().find(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &error)
    {
        notJson_ = std::string("not JSON: ") + error.what();
        return false;
    }

    // The list, or the refusal the whole text earns.
    void finish(bool scanned)
    {
        if (!scanned || notJson_)
            throw ModelFormatError(notJson_.value_or("not JSON"));
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    static const RowKeyIndex &keyIndex()
    {
        static const RowKeyIndex index;
        return index;
    }

    void fail(std::exception_ptr failure)
    {
        if (!failure_)
            failure_ = std::move(failure);
    }

    // A value that is not where rows are: the top level itself, or an element of
    // the top array that is not an object.
    void outsideRow(ProductRowSlot::Kind kind)
    {
        ProductRowSlot shape;
        shape.kind = kind;
        if (depth_ == 0)
            fail(std::make_exception_ptr(ModelFormatError(std::string("expected a JSON array, not ") + shape.typeName())));
        else if (depth_ == 1)
            fail(std::make_exception_ptr(
                ModelFormatError(std::string("list element must be a JSON object, not ") + shape.typeName())));
    }

    template<class Fill>
    bool scalar(ProductRowSlot::Kind kind, Fill fill)
    {
        if (depth_ != 2) {
            outsideRow(kind);
            return true;
        }
        if (failure_ || key_ == RowKey::other)
            return true;
        auto &slot = row_[key_];
        slot.kind = kind;
        fill(slot);
        return true;
    }

    bool open(bool isObject, std::size_t size)
    {
        const ProductRowSlot::Kind kind = isObject ? ProductRowSlot::Kind::object : ProductRowSlot::Kind::array;
        if (capture_) {
            ++depth_;
            return isObject ? capture_->start_object(size) : capture_->start_array(size);
        }
        if (depth_ == 0 && !isObject) {
            depth_ = 1;
            return true;
        }
        if (depth_ == 1 && isObject && !failure_)
            row_.clear();
        else if (depth_ <= 1)
            outsideRow(kind);
        else if (depth_ == 2 && !failure_ && key_ != RowKey::other) {
            auto &slot = row_[key_];
            slot.kind = kind;
            if (productKeyTakesTree(key_, isObject)) {
                slot.tree = Json();
                capture_.emplace(slot.tree);
                captureDepth_ = depth_;
                ++depth_;
                return isObject ? capture_->start_object(size) : capture_->start_array(size);
            }
        }
        ++depth_;
        return true;
    }

    bool close(bool isObject)
    {
        --depth_;
        if (capture_) {
            const bool ok = isObject ? capture_->end_object() : capture_->end_array();
            if (depth_ == captureDepth_)
                capture_.reset();
            return ok;
        }
        if (depth_ == 1 && isObject && !failure_) {
            try {
                if (!records_.put(row_.record()))
                    throw ModelFormatError("more rows than counted");
            } catch (...) {
                fail(std::current_exception());
            }
        }
        return true;
    }

    SharedText sharedText(const string_t &value)
    {
        const auto found = shared_.find(std::string_view(value));
        if (found != shared_.end())
            return found->second;
        SharedText text = QString::fromUtf8(value.data(), qsizetype(value.size()));
        // Unique values gain nothing from being kept; stop short of holding many.
        if (shared_.size() < 4096)
            shared_.emplace(value, text);
        return text;
    }

    ProductRecordSink &records_;
    ProductRow row_;
    RowKey key_ = RowKey::other;
    int depth_ = 0;
    std::optional<nlohmann::detail::json_sax_dom_parser<Json>> capture_;
    int captureDepth_ = 0;
    std::unordered_map<std::string, SharedText, SharedTextHash, std::equal_to<>> shared_;
    std::exception_ptr failure_;
    std::optional<std::string> notJson_;
};

} // namespace

namespace {

template<class Chars>
void scanProductList(Chars first, Chars last, ProductRecordSink &sink)
{
    ProductListSax sax(sink);
    const bool scanned = Json::sax_parse(first, last, &sax);
    sax.finish(scanned);
}

// The quick scanner first; what it declines is read again from the start by
// nlohmann's, which takes the rarer forms of JSON and names what is wrong.
template<class QuickScan, class FullScan>
void readProductText(ProductRecordSink &sink, QuickScan quick, FullScan full)
{
    {
        ProductListSax sax(sink);
        if (quick(sax)) {
            sax.finish(true);
            return;
        }
    }
    sink.restart();
    full();
}

QList<ProductModel> readProductListAtOnce(std::string_view text)
{
    QList<ProductModel> records;
    ProductRecordSink sink(records);
    readProductText(
        sink, [text](ProductListSax &sax) { return json_quick::scanDocument(text, sax); },
        [&] { scanProductList(text.data(), text.data() + text.size(), sink); });
    return records;
}

// The characters of a run read as an array of its own, straight from the whole
// text: the comma (or bracket) before the run reads as '[', the one after it as
// ']'. No copy of tens of megabytes is made to put brackets around it.
class ProductRunChars
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char *;
    using reference = char;

    ProductRunChars() = default;
    ProductRunChars(const char *at, const char *open, const char *close) : at_(at), open_(open), close_(close) {}

    char operator*() const { return at_ == open_ ? '[' : at_ == close_ ? ']' : *at_; }
    ProductRunChars &operator++()
    {
        ++at_;
        return *this;
    }
    ProductRunChars operator++(int)
    {
        ProductRunChars before = *this;
        ++at_;
        return before;
    }
    bool operator==(const ProductRunChars &other) const { return at_ == other.at_; }

private:
    const char *at_ = nullptr, *open_ = nullptr, *close_ = nullptr;
};

// A list of places for a whole catalogue: tens of megabytes written for the first
// time at once, asked for in large pages (see json/text_buffer.h).
QList<ProductModel> productPlaces(qsizetype count)
{
    QList<ProductModel> records;
    records.reserve(count);
    text_buffer::adviseLargePages(records.data(), std::size_t(count) * sizeof(ProductModel));
    records.resize(count);
    return records;
}

} // namespace

QList<ProductModel> readProductList(std::string_view text, std::size_t pieceBytes)
{
    const std::vector<JsonArrayRun> runs = jsonArrayRuns(text, pieceBytes);
    // A run with no row in it ("[{},,{}]"): the whole text is not JSON, while each
    // run alone would read.
    const bool emptyRun = std::any_of(runs.begin(), runs.end(), [](const JsonArrayRun &run) {
        return std::all_of(run.elements.begin(), run.elements.end(), isJsonBlank);
    });
    if (runs.size() < 2 || emptyRun)
        return readProductListAtOnce(text);
    // The list is made once at its full length, and each run, read side by side
    // with the others, fills its own stretch of it. Nothing is grown, moved or
    // copied afterwards: freed blocks of that size, left in the allocator pools of
    // the reading threads, stay with the process long after the read.
    std::size_t total = 0;
    std::vector<std::size_t> firstSlot;
    for (const JsonArrayRun &run : runs) {
        firstSlot.push_back(total);
        total += run.count;
    }
    QList<ProductModel> records = productPlaces(qsizetype(total));
    ProductModel *places = records.data();
    std::vector<std::exception_ptr> failures(runs.size());
    auto readRun = [&](std::size_t i) {
        try {
            const std::string_view rows = runs[i].elements;
            // The run's own brackets are the comma or bracket just outside it.
            const char *open = rows.data() - 1, *close = rows.data() + rows.size();
            ProductRecordSink sink(places + firstSlot[i], runs[i].count);
            readProductText(
                sink, [rows](ProductListSax &sax) { return json_quick::scanArrayElements(rows, sax); },
                [&] { scanProductList(ProductRunChars(open, open, close), ProductRunChars(close + 1, open, close), sink); });
            if (sink.filled() != runs[i].count)
                throw ModelFormatError("fewer rows than counted");
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };
    std::vector<std::thread> readers;
    for (std::size_t i = 1; i < runs.size(); ++i)
        readers.emplace_back(readRun, i);
    readRun(0);
    for (auto &reader : readers)
        reader.join();
    // A refused row, or text that is not JSON: read again at once, so the refusal
    // is the one the whole text earns (the first fault in it, its position).
    for (const auto &failure : failures)
        if (failure) {
            records = {};
            return readProductListAtOnce(text);
        }
    return records;
}

QList<ProductModel> readProductList(std::string_view text)
{
    // A reader a core (eight at most) for a large answer; a small one is read at once.
    constexpr std::size_t smallestPiece = 1 << 20;
    const std::size_t readers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    return readProductList(text, std::max(smallestPiece, text.size() / readers + 1));
}

} // namespace orvek
