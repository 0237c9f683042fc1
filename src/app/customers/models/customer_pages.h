#pragma once

#include "core/paging_controller.h"
#include "core/search_debounce.h"
#include "customers/models/customer_model.h"
#include "customers/services/customer_service.h"

#include <QObject>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// Pages of 20 customers searched by name, phone or e-mail, read again 400 ms after
// the search text stops changing. The customers screen and the sales screen's
// picker list customers alike.
class CustomerPages : public QObject
{
    Q_OBJECT
public:
    static constexpr int pageSize = 20;
    static constexpr std::chrono::milliseconds searchDebounce{400};

    explicit CustomerPages(CustomerService service, QObject *parent = nullptr);

    PagingController *paging() const { return paging_; }
    QString searchText() const { return search_.text(); }
    // False when the text is what it was; else the read waits for typing to pause.
    bool setSearchText(const QString &text);
    // Drops the pages and reads again from the first, now.
    void refresh();
    // Forgets a search still waiting (the screen closes).
    void stop() { search_.stop(); }
    std::optional<CustomerModel> at(int row) const;
    // One page at the offset, searched by the trimmed text; a failed read is an empty page.
    QCoro::Task<QList<CustomerModel>> fetchPage(int offset);

private:
    QCoro::Task<QVariantList> pageRows(int offset);

    CustomerService service_;
    SearchDebounce search_{searchDebounce};
    PagingController *paging_;
};

} // namespace orvek
