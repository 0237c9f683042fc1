/*
 * Supplies a paging controller with customers matching the search text. The controller calls
 * pageRows with an offset, which wraps the records of fetchPage as variants; at unwraps them
 * again. A settled search leads to refresh, so typing and an explicit reload take the same path.
 */
#include "customers/models/customer_pages.h"

#include "core/record_variants.h"

namespace orvek {

CustomerPages::CustomerPages(CustomerService service, QObject *parent)
    : QObject(parent), service_(std::move(service)),
      paging_(new PagingController(pageSize, PagingController::fieldsOf<CustomerModel>(),
                                   [this](int offset) { return pageRows(offset); }, this))
{
    connect(&search_, &SearchDebounce::settled, this, &CustomerPages::refresh);
}

bool CustomerPages::setSearchText(const QString &text)
{
    return search_.setText(text);
}

void CustomerPages::refresh()
{
    // Cancels a search still waiting, which would otherwise settle later and read the same pages a
    // second time.
    search_.stop();
    paging_->refresh();
}

std::optional<CustomerModel> CustomerPages::at(int row) const
{
    const QVariant record = paging_->at(row);
    // Without this check a variant of another type would convert to a blank customer that looks
    // like a real row.
    if (record.metaType() != QMetaType::fromType<CustomerModel>())
        return std::nullopt;
    return record.value<CustomerModel>();
}

QCoro::Task<QList<CustomerModel>> CustomerPages::fetchPage(int offset)
{
    const QString search = search_.text().trimmed();
    auto read = service_.fetchPage(pageSize, search, offset);
    const std::optional<QList<CustomerModel>> page = co_await read;
    co_return page.value_or(QList<CustomerModel>{});
}

QCoro::Task<QVariantList> CustomerPages::pageRows(int offset)
{
    auto read = fetchPage(offset);
    const QList<CustomerModel> customers = co_await read;
    co_return recordVariants(customers);
}

} // namespace orvek
