#pragma once

class CompanySession;
class Connection;

// The loader's behaviour on a connection whose database holds the payroll
// tables (empty): rows, nulls, bytes and dates stored as the program reads
// them; many rows across statements; a failure with the database's own
// text that rolls the whole transaction back.
void CheckBulkLoader(CompanySession& company, Connection& connection, const char* duplicateKeyText);
