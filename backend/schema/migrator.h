#pragma once

namespace orvek::backend::db { class Database; }

namespace orvek::backend::schema {

// Brings the database up to the declared schema: creates missing tables,
// adds missing columns, creates unique and plain indexes, applies the seed
// catalogues. The schema's fingerprint lives in PRAGMA user_version, so an
// unchanged schema costs one pragma read at start-up.
void migrate(db::Database &db);

} // namespace orvek::backend::schema
