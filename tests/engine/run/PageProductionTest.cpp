// A page is read once for both its sides: the back page that follows the
// front page of the same employee shows the front's content, and nothing
// produced for one page serves another page or a second display.

#include "engine/run/PageProduction.h"
#include "core/AppError.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "engine/liquidation/EmployeeLiquidation.h"
#include "engine/liquidation/LiquidationFixtures.h"
#include "engine/run/RunStart.h"

#include <QSqlDriver>
#include <QStringList>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// The statements run on an SQLite connection while it lives.
class StatementLog {
public:
    explicit StatementLog(Connection& connection)
    {
        const QVariant handle = connection.Database().driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            handle_ = *static_cast<sqlite3* const*>(handle.constData());
        if (handle_)
            sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &Trace, this);
    }
    ~StatementLog()
    {
        if (handle_)
            sqlite3_trace_v2(handle_, 0, nullptr, nullptr);
    }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    bool Attached() const { return handle_ != nullptr; }
    int Containing(const char* text) const
    {
        int count = 0;
        for (const QString& statement : statements)
            count += statement.contains(QLatin1String(text)) ? 1 : 0;
        return count;
    }

    QStringList statements;

private:
    static int Trace(unsigned type, void* log, void* statement, void*)
    {
        if (type != SQLITE_TRACE_STMT)
            return 0;
        // The data layer's look at the schema version before each statement
        // reads no table.
        const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        if (sql != QLatin1String("PRAGMA schema_version"))
            static_cast<StatementLog*>(log)->statements << sql;
        return 0;
    }

    sqlite3* handle_ = nullptr;
};

// Every accumulator 0 except those given.
QMap<int, double> Accumulators(std::initializer_list<std::pair<int, double>> values)
{
    QMap<int, double> all;
    for (int i = 1; i <= 120; ++i)
        all.insert(i, 0);
    for (const auto& [column, value] : values)
        all.insert(column, value);
    return all;
}

EmployeeRecord Employee(const QString& code)
{
    EmployeeRecord e;
    e.code = code;
    e.name = QStringLiteral("EMPLEADO ") + code;
    e.province = QStringLiteral("01");
    e.hireDate = QDate(2010, 3, 15);
    e.monthlyTax = QStringLiteral("S");
    e.category = QStringLiteral("2");
    e.additional = QString(30, QLatin1Char('0'));
    return e;
}

enum class Variant { Packed, PerConcept };

// Two employees with a liquidation in progress whose concept 250 the
// accumulator definition QVAP1GC0850 adds to the exempt remuneration
// (slot 85, VALORES95): 1000 + 300 for 0001, 2000 + 700 for 0002.
class PageProductionTest : public ::testing::TestWithParam<Variant> {
protected:
    TestCompany company;
    RunContext& context = company.context;

    void SetUp() override
    {
        GeneralParameters& general = context.company.generalParameters;
        general.previousYearMode = false;
        general.accumulatedMonths = 12;
        general.presentedYear = 2015;
        general.fiscalPeriod = 2015;
        general.installationCode = QStringLiteral("    ");
        general.payrollTableVariant = GetParam() == Variant::PerConcept ? QStringLiteral("P") : QStringLiteral(" ");
        general.listAllEmployees = true;
        general.rangeCodeFrom = QStringLiteral("0000");
        general.rangeCodeTo = QStringLiteral("9999");
        context.run.runOptions.includeCurrentLiquidation = true;

        SetConceptSign(company, 10, QStringLiteral("+"));
        company.SetParameter(QStringLiteral("QV12199"), FixedText({{31, QStringLiteral("400")}}));
        SetDefinition(QStringLiteral("+250250"));
        company.AddEmployee(Employee(QStringLiteral("0001")), Accumulators({{49, 50000}, {95, 1000}}));
        company.AddEmployee(Employee(QStringLiteral("0002")), Accumulators({{49, 60000}, {95, 2000}}));
        SetLiquidation(QStringLiteral("0001"), 300);
        SetLiquidation(QStringLiteral("0002"), 700);

        SelectEmployees();
    }

    // The run's employees as its start selects them, read afresh.
    void SelectEmployees()
    {
        QString sql = BuildSelectionSql(context.company.generalParameters, context.run.runOptions);
        ResultSet selection;
        ASSERT_TRUE(OpenRecordset(context.company, selection, sql, context.company.payrollDatabase));
        context.run.SelectEmployees(SelectedEmployeesOf(selection));
    }

    void SetDefinition(const QString& items)
    {
        company.SetParameter(QStringLiteral("QVAP1GC0850"),
                             FixedText({{1, QStringLiteral("REM. EXENTAS")}, {20, items}}));
    }

    // The employee's liquidation in progress: concept 10 and concept 250.
    void SetLiquidation(const QString& employee, double concept250)
    {
        const QString where = QStringLiteral(" WHERE EMPLEADO = '%1'").arg(employee);
        TestCompany::Exec(context.company.payrollDatabase, QStringLiteral("DELETE FROM LIQUIDAC") + where);
        TestCompany::Exec(context.company.payrollDatabase, QStringLiteral("DELETE FROM LIQUIDAP") + where);
        if (GetParam() == Variant::PerConcept) {
            AddPerConceptRow(company, employee, 10, 1, 0, 5000);
            AddPerConceptRow(company, employee, 250, 0, 0, concept250);
        } else {
            AddPackedRow(company, employee, 1, Pack({{10, 1.0f, 5000, 0}, {250, 0, concept250, 0}}), 8);
        }
    }

    // The exempt remuneration the front page's liquidation takes and the one
    // the back page's remark shows, as the drivers ask for them.
    double Front(int page)
    {
        const PageContent content = pages.ProduceFront(page);
        EXPECT_DOUBLE_EQ(content.exemptRemuneration, content.liquidation.exemptRemuneration);
        return content.liquidation.exemptRemuneration;
    }
    double Back(int page) { return pages.ProduceBack(page).exemptRemuneration; }

    PageProducer pages{context.company, context.run};
};

TEST_P(PageProductionTest, TheBackPageTakesTheContentOfItsFrontPage)
{
    EXPECT_DOUBLE_EQ(Front(1), 1300);

    // A change between the front and the back of one page is not half seen.
    SetLiquidation(QStringLiteral("0001"), 900);
    SetDefinition(QStringLiteral("+250250+250250"));
    {
        StatementLog tables(context.company.localTablesDatabase);
        StatementLog payroll(context.company.payrollDatabase);
        ASSERT_TRUE(tables.Attached() && payroll.Attached());
        EXPECT_DOUBLE_EQ(Back(1), 1300);
        EXPECT_EQ(tables.statements.size(), 0) << tables.statements.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(payroll.statements.size(), 0) << payroll.statements.join(QLatin1Char('\n')).toStdString();
    }

    // A second copy of the same back page is another display: it reads.
    {
        StatementLog tables(context.company.localTablesDatabase);
        EXPECT_DOUBLE_EQ(Back(1), 1000 + 2 * 900);
        EXPECT_GT(tables.Containing("QVAP1GC"), 0);
    }
    // And so is the next display of the page.
    EXPECT_DOUBLE_EQ(Front(1), 1000 + 2 * 900);
    EXPECT_DOUBLE_EQ(Back(1), 1000 + 2 * 900);
}

TEST_P(PageProductionTest, EachTableKeyAndPayrollTableIsReadOnceForTheWholePage)
{
    StatementLog tables(context.company.localTablesDatabase);
    StatementLog payroll(context.company.payrollDatabase);
    ASSERT_TRUE(tables.Attached() && payroll.Attached());
    Front(1);
    Back(1);
    EXPECT_EQ(payroll.Containing("LIQUIDA"), 1);
    EXPECT_EQ(payroll.Containing("DATOSCOM"), 1);
    QStringList distinct = tables.statements;
    distinct.removeDuplicates();
    EXPECT_EQ(distinct.size(), tables.statements.size()) << tables.statements.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tables.Containing("QV011010"), 1);
    EXPECT_EQ(tables.Containing("QV12199"), 1);
    EXPECT_EQ(tables.Containing("QVAP1GC"), 1);
}

TEST_P(PageProductionTest, AllFrontsThenAllBacksReadEachBackForItsOwnEmployee)
{
    // Print mode 0: the backs come after every front.
    EXPECT_DOUBLE_EQ(Front(1), 1300);
    EXPECT_DOUBLE_EQ(Front(2), 2700);
    SetLiquidation(QStringLiteral("0002"), 100);
    StatementLog payroll(context.company.payrollDatabase);
    EXPECT_DOUBLE_EQ(Back(1), 1300);
    EXPECT_DOUBLE_EQ(Back(2), 2100);
    EXPECT_EQ(payroll.Containing("LIQUIDA"), 2);
}

TEST_P(PageProductionTest, AFrontPageThatFailsLeavesNothingForItsBackPage)
{
    EXPECT_DOUBLE_EQ(Front(1), 1300);
    // The next display of the page fails before it reads anything.
    TestCompany::Exec(context.company.payrollDatabase,
                      QStringLiteral("UPDATE VALORES SET VALORES49 = NULL WHERE EMPLEADO = '0001'"));
    SelectEmployees();
    EXPECT_THROW(Front(1), AppError);
    SetLiquidation(QStringLiteral("0001"), 500);
    EXPECT_DOUBLE_EQ(Back(1), 1500);
}

INSTANTIATE_TEST_SUITE_P(BothLiquidationTables, PageProductionTest,
                         ::testing::Values(Variant::Packed, Variant::PerConcept),
                         [](const ::testing::TestParamInfo<Variant>& testInfo) {
                             return testInfo.param == Variant::Packed ? "LIQUIDAC" : "LIQUIDAP";
                         });

} // namespace
