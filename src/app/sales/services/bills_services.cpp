/*
 * Stores, lists, deletes and prints bills through the backend and turns its known refusals into
 * messages on the screen. A sale, edit or refund goes out as one function call whose answer
 * already holds the rendered receipt. A guest bill takes two steps: renderStoredPayload fetches
 * the stored payload and renderPrint has it rendered. The text of a refusal ends up in
 * billRefusalMessage, whether it came as a database error or packed into a function's error
 * details, and the bool of the show helpers says whether it was recognised.
 */
#include "sales/services/bills_services.h"

#include "core/messenger.h"
#include "core/exceptions/permission_refusal.h"
#include "core/exceptions/error_message.h"
#include "core/exceptions/service_failure.h"
#include "core/functions/function_call.h"
#include "core/services/list_read.h"
#include "core/session/session.h"
#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "money/money_json.h"
#include "platform/backend_client/backend_client.h"

#include <cstdlib>

namespace orvek {

namespace {

// What a server-function refusal says of itself: the first of the details'
// "error", "details" and "message" that is given, a JSON text whose "message"
// is the code (and, for a refund beyond what can be refunded, "refundable" the
// amount that can). Null when there is none.
Json functionRefusalDetails(const FunctionException &error)
{
    const Json &details = error.details();
    if (!details.is_object())
        return {};
    for (const char *key : {"error", "details", "message"}) {
        const auto it = details.find(key);
        if (it == details.end() || it->is_null())
            continue;
        // The first key that holds a value decides. If that value is not text, or its text is not
        // a JSON object, the later keys are not tried.
        if (!it->is_string())
            return {};
        // With exceptions switched off, plain text parses to a discarded value, which is no object
        // and so becomes null. A throw here would escape from the catch block that is handling the
        // refusal.
        const Json inner = Json::parse(it->get<std::string>(), nullptr, false);
        return inner.is_object() ? inner : Json();
    }
    return {};
}

// True means the code is known, even when nothing was shown: "payments_total_mismatch" has an
// empty message, so it raises no toast but still counts as handled. On false, deleteBill reports
// the failure as a fault.
bool showRefusal(const QString &codeText, std::optional<Money> refundable = std::nullopt)
{
    const auto message = billRefusalMessage(codeText, refundable);
    if (!message)
        return false;
    if (!message->isEmpty())
        Messenger::instance().toast(*message);
    return true;
}

// Unpacks the code and the refundable amount from the error and hands both to showRefusal. When no
// text is found, the code is empty, matches no entry and the result is false.
bool showFunctionRefusal(const FunctionException &error)
{
    const Json details = functionRefusalDetails(error);
    // The const operator[] must not be used with a missing key, so contains is asked first.
    const std::optional<Money> refundable =
        details.is_object() && details.contains("refundable") ? moneyFromJson(details["refundable"]) : std::nullopt;
    return showRefusal(errorBodyMessage(details).value_or(QString()), refundable);
}

} // namespace

std::optional<QString> billRefusalMessage(const QString &codeText, std::optional<Money> refundable)
{
    // Looked up on each refusal: the till may have changed its language since the last.
    const QString refundableText = refundable ? formatCurrency(*refundable) : QString();
    // Searched from top to bottom, and the first code found inside the text wins. The codes must
    // be written in lower case, because only the incoming text is lowered: "Permission denied for
    // table bills" matches "permission denied".
    const std::pair<const char *, QString> known[] = {
        {"refund_exceeds_refundable",
         refundable ? trParams(QStringLiteral("refund_exceeds_refundable"), {{QStringLiteral("amount"), refundableText}})
                    : trKey("refund_exceeds_refundable_unknown")},
        {"payments_total_mismatch", QString()},
        {"duplicate key value violates unique constraint", trKey("invoice_number_exists")},
        {"sequence_closed_edit_denied", trKey("sequence_closed_edit_denied")},
        {"refund_qty_exceeds_original", trKey("refund_qty_exceeds_original")},
        {"refund_item_not_in_original", trKey("refund_item_not_in_original")},
        {"bill_not_found", trKey("bill_not_found")},
        {"sequence_closed_delete_denied", trKey("sequence_closed_delete_denied")},
        {"bill_has_refunds", trKey("bill_has_refunds")},
        {"bill_totals_mismatch", trKey("bill_totals_mismatch")},
        {"reference_to_another_store", trKey("reference_to_another_store")},
        {"permission denied", trKey("no_permission")},
    };
    const QString lowered = codeText.toLower();
    for (const auto &[code, message] : known)
        if (lowered.contains(QLatin1String(code)))
            return message;
    return std::nullopt;
}

QString billFilterTimeText(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    // The offset belongs to this moment, not to today, so a date on the other side of a clock
    // change gets the offset that was in force then.
    const int offset = local.offsetFromUtc();
    // The sign is added separately, so the hours and minutes are worked out from the absolute
    // value: an offset of -12600 seconds gives 210 minutes and the ending "-03:30".
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + (offset < 0 ? u'-' : u'+')
         + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString literalLikeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The backslash is escaped too; otherwise one typed by the user would act on the character
        // after it. The text "5%_a" becomes "5\%\_a".
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

// Only the address is kept, so the client must outlive this object and its running tasks.
BillsServices::BillsServices(BackendClient &client) : client_(&client) {}

namespace {

// A text condition counts only when it holds something once trimmed.
std::optional<QString> billQueryText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Finds the text anywhere in a value. The outer wildcards are added after the escaping, which
// would otherwise make them literal: "10%" becomes "%10\%%".
QString billContainsPattern(const QString &text)
{
    return QLatin1Char('%') + literalLikeText(text) + QLatin1Char('%');
}

} // namespace

QCoro::Task<std::optional<QList<BillsModel>>> BillsServices::fetchBills(BillQuery query) const
{
    BackendClient *client = client_;
    // The query is built inside the lambda, so each run starts from a fresh builder instead of
    // adding its conditions twice. It captures copies and not this.
    auto read = [client, query]() {
        auto builder = client->from(QStringLiteral("bills")).select();
        // The search text may match either column, while the conditions below narrow the result
        // further.
        if (const auto search = billQueryText(query.searchQuery)) {
            const QString pattern = billContainsPattern(*search);
            builder.or_({Filter::ilike(QStringLiteral("invoice_number"), pattern),
                         Filter::ilike(QStringLiteral("customer_name"), pattern)});
        }
        // The invoice number and the transaction type must match exactly; the customer name
        // matches on a part, in upper or lower case.
        if (const auto invoice = billQueryText(query.invoiceNumber))
            builder.eq(QStringLiteral("invoice_number"), *invoice);
        if (const auto customer = billQueryText(query.customerName))
            builder.ilike(QStringLiteral("customer_name"), billContainsPattern(*customer));
        if (const auto type = billQueryText(query.transactionType))
            builder.eq(QStringLiteral("transaction_type"), *type);
        if (query.from)
            builder.gte(QStringLiteral("created_at"), billFilterTimeText(*query.from));
        if (query.to)
            builder.lte(QStringLiteral("created_at"), billFilterTimeText(*query.to));
        if (query.minAmount)
            builder.gte(QStringLiteral("grand_total"), moneyJson(*query.minAmount));
        if (query.maxAmount)
            builder.lte(QStringLiteral("grand_total"), moneyJson(*query.maxAmount));
        builder.order(QStringLiteral("created_at"), false);
        // Both ends of the range count, so offset 20 asks for rows 20 to 29, ten in all. The sum
        // is made in 64 bits, so a large offset cannot overflow an int.
        builder.range(query.offset, qint64(query.offset) + 9);
        return builder.execute();
    };
    auto rows = readList<BillsModel>(QStringLiteral("fetchBills"), read);
    co_return co_await rows;
}

QCoro::Task<bool> BillsServices::deleteBill(QString billId) const
{
    const QString operation = QStringLiteral("deleteBill");
    BackendClient *client = client_;
    try {
        auto remove = [client, billId]() {
            const Json params{{"p_bill_id", billId.toStdString()}, {"p_force", true}};
            return client->rpc(QStringLiteral("rpc_delete_bill_hard"), params);
        };
        auto call = withAuthRetry<Json>(operation, remove);
        const Json answer = co_await call;
        // A call that succeeds with a null answer still counts as not deleted.
        co_return !answer.is_null();
    } catch (const PostgrestException &error) {
        // This handler must stand before the one for std::exception, which would catch the refusal
        // first. A known refusal is an expected answer and is only logged; any other is reported.
        const bool known = showRefusal(error.message());
        if (known)
            logServiceFailure(operation, error);
        else
            reportServiceFailure(operation, error);
    } catch (const std::exception &error) {
        reportServiceFailure(operation, error);
    }
    co_return false;
}

QCoro::Task<std::optional<RenderPrint2Model>> BillsServices::rendercreateBillRenderAndPrint(CreateBillArgs args) const
{
    const QString operation = QStringLiteral("rendercreateBillRenderAndPrint");
    try {
        const std::optional<QString> storeId = sessionStoreId(*client_);
        // Built once before the call, so a repeat after renewing the sign-in sends the same body
        // with the same bill date.
        const Json body = createBillRequestBody(args, storeId, storeNowIso());
        const QString function = QStringLiteral("create_bill_and_render");
        auto call = callFunctionForAnswer(*client_, function, body, AuthRetry::RenewAndRepeat);
        const FunctionResponse answer = co_await call;
        if (answer.status != 200)
            co_return std::nullopt;
        co_return RenderPrint2Model::fromJson(jsonfield::requireObject(answer.data, "render answer"));
    } catch (const FunctionException &error) {
        // The permission check comes first, and the bill codes are tried only when it does not
        // apply, so one refusal does not show two messages. Only an error that neither recognises
        // is reported.
        if (showPermissionRefusal(error)) {
            qCWarning(lcServices).noquote() << operation + " refused: " + QString::fromStdString(error.details().dump());
        } else if (!showFunctionRefusal(error)) {
            reportServiceFailure(operation, operation + " Error: " + QString::fromStdString(error.details().dump()), error);
        }
    } catch (const PostgrestException &error) {
        if (!showPermissionRefusal(error))
            showRefusal(error.message());
    } catch (const std::exception &error) {
        reportServiceFailure(operation, "Error in " + operation + ": " + QString::fromUtf8(error.what()), error);
    }
    co_return std::nullopt;
}

// The catch block sees failures of fetching the payload. A failed rendering arrives as nothing
// instead, because renderPrint keeps its exceptions to itself.
QCoro::Task<std::optional<RenderPrintModel>> BillsServices::renderGuestBill(Json identifiers) const
{
    const QString operation = QStringLiteral("renderGuestBill");
    try {
        auto render = renderStoredPayload(QStringLiteral("guest_bill"), identifiers);
        co_return co_await render;
    } catch (const std::exception &error) {
        showRefusalOrReport(operation, error);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<RenderPrintModel>> BillsServices::renderStoredPayload(QString kind, Json identifiers) const
{
    const std::optional<QString> storeId = sessionStoreId(*client_);
    if (!storeId || storeId->isEmpty())
        co_return std::nullopt;
    const Json params{{"p_store_id", storeId->toStdString()},
                      {"p_kind", kind.toStdString()},
                      {"p_identifiers", identifiers.dump()}};
    BackendClient *client = client_;
    auto call = withAuthRetry<Json>(QStringLiteral("renderStoredPayload"), [client, params] {
        return client->rpc(QStringLiteral("api_get_print_payload"), params);
    });
    const Json payload = co_await call;
    if (payload.is_null())
        co_return std::nullopt;
    // A null payload means there is nothing to print, but one of the wrong shape is a fault, so it
    // is raised for the caller to handle.
    if (!payload.is_object())
        throw ModelFormatError("the print payload is not an object");
    auto render = renderPrint(payload);
    co_return co_await render;
}

// Answers nothing both for a status other than 200 and for an exception, so a caller cannot tell
// the two apart.
QCoro::Task<std::optional<RenderPrintModel>> BillsServices::renderPrint(Json payload) const
{
    try {
        const QString function = QStringLiteral("render_print_v2");
        auto call = callFunctionForAnswer(*client_, function, payload, AuthRetry::RenewAndRepeat);
        const FunctionResponse answer = co_await call;
        if (answer.status == 200)
            co_return RenderPrintModel::fromJson(jsonfield::requireObject(answer.data, "render answer"));
    } catch (const std::exception &) {
        // The callers say what failed; this step neither logs nor reports.
    }
    co_return std::nullopt;
}

} // namespace orvek
