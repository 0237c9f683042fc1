#pragma once

#include "support/signed_in_member.h"

#include <string>

namespace orvek::test {

// A signed-in member of a store in UTC (unless a test sets its clock) whose bills the
// tests write straight into the backend's tables.
class ReportFixture : public SignedInMemberFixture
{
protected:
    struct Bill
    {
        std::string createdAt; // stored form: "2026-03-05T10:00:00.000+00:00"
        double total = 0;
        double tax = 0;
        Json invoiceSeq = nullptr;
        Json customer = nullptr;
        std::string type = "sale";
    };

    // Returns the bill's id.
    std::string addBill(const Bill &bill)
    {
        const std::string id = "b0000000-0000-4000-8000-" + std::to_string(100000000000 + ++counter);
        backend.sql("INSERT INTO bills (id, store_id, grand_total, total_tax, created_at, metadata, transaction_type, "
                    "customer_name, is_deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)",
                    {id, member.storeId, bill.total, bill.tax, bill.createdAt,
                     Json{{"invoice_no_seq", bill.invoiceSeq}}.dump(), bill.type, bill.customer});
        return id;
    }

    void addLine(const std::string &billId, const std::string &name, const std::string &quantity, double tax,
                 double total)
    {
        backend.sql("INSERT INTO bill_line_items (id, bill_id, store_id, product_name, quantity, tax, total) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {"11000000-0000-4000-8000-" + std::to_string(100000000000 + ++counter), billId, member.storeId,
                     name, quantity, tax, total});
    }

    // Two days of bills: 4 March (100.00, tax 10.00) and 5 March (50.50, tax 5.00).
    void addTwoDays()
    {
        addBill({"2026-03-04T10:00:00.000+00:00", 100.0, 10.0, 1, "Asha"});
        addBill({"2026-03-05T10:00:00.000+00:00", 50.5, 5.0, 2});
    }

    // The store's clock, as its settings hand it to the session.
    void storeClock(const char *zone)
    {
        Session::of(*client)->setRegion(StoreRegion{QString(), QString::fromLatin1(zone)});
    }

    int counter = 0;
};

} // namespace orvek::test
