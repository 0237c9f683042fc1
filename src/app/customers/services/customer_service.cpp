/*
 * Reads, creates, updates and deletes rows of the customers table. Each operation wraps its
 * request in a lambda and hands it to a runner: readList for the two reads, withAuthRetry for the
 * three writes. Create and update share customerColumns for the row they send; create adds the
 * store's id, update adds nulls for the columns to empty. Exceptions from a write don't reach the
 * caller: create and update turn them into field errors through refusedWrite, delete into false.
 * The service keeps only a pointer to the client, which must outlive it and its running requests.
 */
#include "customers/services/customer_service.h"

#include "core/exceptions/exception_reporter.h"
#include "core/exceptions/permission_refusal.h"
#include "core/services/list_read.h"
#include "core/session/session.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

namespace {

const QString customersTable = QStringLiteral("customers");
const QString generalKey = QStringLiteral("_general");

// The lookup by id renews the session only on a "401" in the refusal's message.
constexpr ListReadPolicy byIdRead{.authText = AuthFailureText::Only401};

// Nothing is trimmed here, so a text of blanks counts as filled and is sent.
void putIfFilled(Json &row, const char *key, const std::optional<QString> &value)
{
    if (value && !value->isEmpty())
        row[key] = value->toStdString();
}

// The columns a create or an update sends: the name always, the rest only when it
// holds something, so that an update never clears what the form left empty.
Json customerColumns(const CustomerModel &customer)
{
    Json row = Json::object();
    row["name"] = jsonfield::value(customer.name);
    putIfFilled(row, "phone", customer.phone);
    putIfFilled(row, "email", customer.email);
    putIfFilled(row, "gstin", customer.gstin);
    if (customer.address)
        row["address"] = customer.address->toJson();
    if (!customer.tags.isEmpty()) {
        Json tags = Json::array();
        for (const QString &tag : customer.tags)
            tags.push_back(tag.toStdString());
        row["tags"] = tags;
    }
    putIfFilled(row, "notes", customer.notes);
    if (customer.metadata)
        row["metadata"] = customer.metadata->toJson();
    return row;
}

// A second customer with a phone the store already has.
bool isDuplicatePhone(const std::exception &error)
{
    const auto *refusal = dynamic_cast<const PostgrestException *>(&error);
    if (!refusal)
        return false;
    // Both fragments must appear, so a duplicate on another constraint is not taken for a phone
    // clash. The second is the constraint's name: renaming it in the database would turn this case
    // into an ordinary refusal.
    const QString message = refusal->message().toLower();
    return message.contains(QLatin1String("duplicate key value"))
        && message.contains(QLatin1String("customers_store_phone_uniq"));
}

// What a refused write answers: the duplicate phone as a fixed message, any other
// refusal as the backend said it, anything else as the error's own text.
CustomerFieldErrors refusedWrite(const QString &operation, const std::exception &error, bool reportDuplicate)
{
    // createCustomer passes false, so its duplicate phone is only logged; updateCustomer passes
    // true and has it reported like any other failure.
    const bool duplicate = isDuplicatePhone(error);
    if (duplicate && !reportDuplicate)
        logServiceFailure(operation, error);
    else
        reportServiceFailure(operation, error);
    QString message;
    if (duplicate)
        message = QStringLiteral("This customer already exists");
    else if (const auto *refusal = dynamic_cast<const PostgrestException *>(&error))
        message = refusal->message();
    else
        message = errorText(error);
    // The message goes under the general key whatever column caused the refusal, the duplicate
    // phone included.
    return CustomerFieldErrors{{generalKey, message}};
}

} // namespace

CustomerService::CustomerService(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<CustomerModel>>> CustomerService::fetchPage(int pageSize, std::optional<QString> search,
                                                                            int offset) const
{
    BackendClient *client = client_;
    // The request is built inside the lambda, so every call starts a fresh one. Everything is
    // captured by value, the client as a plain pointer, so the lambda doesn't depend on this.
    auto query = [client, pageSize, search, offset]() {
        auto builder = client->from(customersTable).select();
        // Tested before trimming: a search of blanks filters with an empty pattern.
        if (search && !search->isEmpty()) {
            // The asterisks are PostgREST's wildcards: " ann " becomes "*ann*" and matches a row
            // whose name, phone or email contains "ann" in any letter case.
            const QString pattern = QLatin1Char('*') + search->trimmed() + QLatin1Char('*');
            builder.or_({Filter::ilike(QStringLiteral("name"), pattern), Filter::ilike(QStringLiteral("phone"), pattern),
                         Filter::ilike(QStringLiteral("email"), pattern)});
        }
        builder.order(QStringLiteral("name"), true, false);
        // Both ends are inclusive, hence the -1: offset 40 with a page size of 20 asks for rows 40
        // to 59. Widening the offset first keeps the sum from overflowing an int.
        builder.range(offset, qint64(offset) + pageSize - 1);
        return builder.execute();
    };
    auto read = readList<CustomerModel>(QStringLiteral("fetchPage"), query);
    co_return co_await read;
}

// The answer is a list even though one id is asked for, so the caller picks the customer out of
// it.
QCoro::Task<std::optional<QList<CustomerModel>>> CustomerService::getCustomerDetailsById(QString customerId) const
{
    BackendClient *client = client_;
    auto query = [client, customerId]() {
        return client->from(customersTable).select().eq(QStringLiteral("id"), customerId).execute();
    };
    auto read = readList<CustomerModel>(QStringLiteral("getCustomerDetailsById"), query,
                                        byIdRead);
    co_return co_await read;
}

QCoro::Task<CustomerCreation> CustomerService::createCustomer(CustomerModel customer) const
{
    const QString operation = QStringLiteral("createCustomer");
    CustomerCreation outcome;
    try {
        // Read inside the try, so that an exception thrown here also ends in outcome.errors.
        const std::optional<QString> storeId = sessionStoreId(*client_);
        Json row = Json::object();
        row["store_id"] = jsonfield::value(storeId);
        // Merges the form's columns into the row; customerColumns never sets store_id, so the
        // session's value stays.
        row.update(customerColumns(customer));
        BackendClient *client = client_;
        // The stored row comes back, so the caller holds the customer by its new id.
        auto insert = [client, row]() { return client->from(customersTable).insert(row).select().execute(); };
        auto written = withAuthRetry<Json>(operation, insert);
        const Json rows = co_await written;
        const QList<CustomerModel> stored = modelList<CustomerModel>(rows);
        // With no row in the reply, outcome stays as constructed and no error is noted, so a
        // caller must look at the customer itself, not just at the errors.
        if (!stored.isEmpty())
            outcome.customer = stored.first();
    } catch (const std::exception &error) {
        // C++ forbids co_await inside a catch handler, which is why refusedWrite is a plain
        // function.
        outcome.errors = refusedWrite(operation, error, false);
    }
    co_return outcome;
}

QCoro::Task<std::optional<CustomerFieldErrors>> CustomerService::updateCustomer(CustomerModel customer,
                                                                               QStringList cleared) const
{
    const QString operation = QStringLiteral("updateCustomer");
    try {
        // The nulls are written after the filled columns and therefore win: notes "x" with "notes"
        // in cleared sends null. Any other column name in cleared is ignored.
        Json values = customerColumns(customer);
        // Only the columns a form may empty; the name is required and always sent.
        for (const QString &column : cleared)
            if (column == QLatin1String("phone") || column == QLatin1String("email")
                || column == QLatin1String("gstin") || column == QLatin1String("notes"))
                values[column.toStdString()] = nullptr;
        const QString id = customer.id.value_or(QString());
        BackendClient *client = client_;
        auto update = [client, values, id]() {
            return client->from(customersTable).update(values).eq(QStringLiteral("id"), id).execute();
        };
        auto written = withAuthRetry<Json>(operation, update);
        co_await written;
    } catch (const std::exception &error) {
        co_return refusedWrite(operation, error, true);
    }
    // Empty means the write raised no exception; a filled optional carries the messages to show.
    co_return std::nullopt;
}

QCoro::Task<bool> CustomerService::deleteCustomer(QString customerId) const
{
    const QString operation = QStringLiteral("deleteCustomer");
    try {
        BackendClient *client = client_;
        auto remove = [client, customerId]() {
            return client->from(customersTable).delete_().eq(QStringLiteral("id"), customerId).execute();
        };
        auto written = withAuthRetry<Json>(operation, remove);
        co_await written;
    } catch (const std::exception &error) {
        // The call decides the route: true means the error is only logged, false that it is
        // reported. Either way the answer is false, and CustomersController::deleteCustomer then
        // leaves the list as it is.
        if (!showPermissionRefusal(error))
            reportServiceFailure(operation, error);
        else
            logServiceFailure(operation, error);
        co_return false;
    }
    co_return true;
}

} // namespace orvek
