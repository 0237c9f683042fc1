/*
 * Prints data as ESC/POS for one store and one kind of document. printDocument looks up the layout
 * and its paper width, puts the store's profile into the data and hands both to the layout
 * renderer. Whoever calls it gets the printer bytes, a text preview and the line width together.
 */
#include "backend/functions/print_documents.h"

#include "backend/http/api_error.h"
#include "backend/schema/value_codec.h"
#include "json/json_read.h"
#include "printing/layout/escpos_layout_renderer.h"

namespace orvek::backend::functions {

namespace {

using Json = nlohmann::ordered_json;

struct Layout
{
    Json document;
    int paperWidthMm = 80;
};

Layout layoutFor(db::Database &db, const std::string &storeId, const std::string &kind)
{
    // Of several active layouts for the same kind, the one updated last wins. The width comes from
    // the shared template it is based on; the left join keeps the layout usable when that template
    // is gone, and the width then falls back to 80 mm.
    const auto own = db.query("SELECT s.overrides AS layout, g.paper_width_mm AS paper FROM store_printer_templates s "
                              "LEFT JOIN printer_templates g ON g.key = s.template_key "
                              "WHERE s.store_id = ? AND s.use_for = ? AND s.is_active = 1 "
                              "ORDER BY s.updated_at DESC LIMIT 1",
                              {storeId, kind});
    // Both queries name their columns layout and paper, so the code below need not know which one
    // answered.
    const auto rows = !own.empty() ? own
                                   : db.query("SELECT default_layout AS layout, paper_width_mm AS paper "
                                              "FROM printer_templates WHERE kind = ? AND is_active = 1 "
                                              "ORDER BY key LIMIT 1",
                                              {kind});
    if (rows.empty())
        throw ApiError(400, "P0001", "no print template for " + kind);
    const Json paper = rows.front().value("paper", Json());
    return {schema::storedJson(rows.front().value("layout", Json())), paper.is_number_integer() ? paper.get<int>() : 80};
}

Json storeProfile(db::Database &db, const std::string &storeId)
{
    // The settings take precedence over the store's own row, but only where they are not null: an
    // empty text in the settings still hides the store's address or tax id.
    const auto rows = db.query("SELECT s.name, COALESCE(t.address, s.address) AS address, s.phone, "
                               "COALESCE(t.tax_id, s.tax_id) AS tax_id, t.receipt_footer "
                               "FROM stores s LEFT JOIN store_settings t ON t.store_id = s.id WHERE s.id = ?",
                               {storeId});
    const Json row = rows.empty() ? Json::object() : rows.front();
    return Json{{"name", jsonString(row, "name")},
                {"address", jsonString(row, "address")},
                {"phone", jsonString(row, "phone")},
                {"tax_id", jsonString(row, "tax_id")},
                {"footer", jsonString(row, "receipt_footer")}};
}

} // namespace

std::string moneyText(Money amount)
{
    return amount.text();
}

PrintedDocument printDocument(db::Database &db, const std::string &storeId, const std::string &kind, Json data)
{
    const Layout layout = layoutFor(db, storeId, kind);
    // Setting a key on a JSON array, text or number throws, so anything but an object is replaced
    // by an empty one.
    if (!data.is_object())
        data = Json::object();
    // Replaces a "store" that the data already holds, so the printed header comes from the
    // database and not from the caller.
    data["store"] = storeProfile(db, storeId);
    printing::layout::RenderOptions options;
    options.widthChars = printing::layout::widthCharsForPaper(layout.paperWidthMm);
    const auto rendered = printing::layout::renderEscPos(layout.document, data, options);
    return {rendered.escpos, rendered.preview.toStdString(), rendered.widthChars};
}

} // namespace orvek::backend::functions
