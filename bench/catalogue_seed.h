#pragma once

// The large catalogue the catalogue benchmarks read: `count` active products of
// one store ("Product 0", ...; barcodes from 8900000000000; prices 10.00 to
// 134.75), each with one kitchen printer number, written straight into SQLite.
#include "support/test_backend.h"

#include <string>

namespace orvek::bench {

inline void seedCatalogue(test::TestBackend &backend, const std::string &storeId, int count)
{
    const std::string stamp = "2024-05-01T10:00:00.000+00:00";
    backend.sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO products (id, store_id, name, price, barcode, metadata, created_at, updated_at, "
                "active, send_to_kitchen) SELECT printf('00000000-0000-4000-8000-%012d', i), ?, "
                "'Product ' || i, 10 + (i % 500) * 0.25, CAST(8900000000000 + i AS TEXT), '{\"unit\":\"qty\"}', "
                "?, ?, 1, 1 FROM n",
                {count - 1, storeId, stamp, stamp});
    backend.sql("INSERT INTO product_printer_numbers (id, store_id, product_id, printer_no, copies, active, "
                "sort_order, created_at, updated_at) SELECT printf('00000000-0000-4000-9000-%012d', rowid), "
                "store_id, id, 1, 1, 1, 0, created_at, updated_at FROM products WHERE store_id = ?",
                {storeId});
}

} // namespace orvek::bench
