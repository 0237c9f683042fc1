#pragma once

#include "backend/db/sql_error.h"
#include "backend/http/api_error.h"

namespace orvek::backend::rest {

// SQLite's constraint failures in the words of Postgres, naming the unique
// constraint from the schema ("duplicate key value violates unique
// constraint \"stores_pkey\""). Anything else is an internal error.
ApiError translateSqlError(const db::SqlError &error);

} // namespace orvek::backend::rest
