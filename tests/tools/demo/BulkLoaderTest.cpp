/*
 * Runs the shared loader checks on a TestCompany's SQLite payroll database, with SQLite's
 * duplicate-key wording.
 */
#include "BulkLoaderChecks.h"

#include "support/TestCompany.h"

#include <gtest/gtest.h>

namespace {

TEST(BulkLoaderTest, SqlitePayroll)
{
    TestCompany company;
    CheckBulkLoader(company.session, company.session.payrollDatabase, "UNIQUE constraint failed");
    EXPECT_TRUE(company.ui.messages.empty()) << "the loader reports nothing itself";
}

} // namespace
