#pragma once

#include "backend/schema/schema.h"

// One function per feature group, each in its own tables_<group>.cpp, listed
// once in schema_registry.cpp. Add a group by declaring it here and adding its
// line there.
namespace orvek::backend::schema {

std::vector<Table> coreTables();
std::vector<Table> authTables();
std::vector<Table> signinTables();
std::vector<Table> taxTables();
std::vector<Table> catalogueTables();
std::vector<Table> customerTables();
std::vector<Table> paymentTables();
std::vector<Table> billTables();
std::vector<Table> printTemplateTables();
std::vector<Table> cashTables();
std::vector<Table> orderTables();
std::vector<Table> signupTables();
std::vector<Table> reportTables();
std::vector<Table> restaurantTables();
std::vector<Table> einvoicingTables();

} // namespace orvek::backend::schema
