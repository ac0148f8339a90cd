#include "core/ListOrder.h"
#include "servers/EngineCompany.h"

#include "data/ParameterTable.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "data/SqlDialect.h"
#include "engine/complementary/ComplementaryData.h"
#include "engine/run/RunStart.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Texts that try to leave an SQL literal, or that engines store badly:
// apostrophes (plain and typographic), backslashes (an escape on lenient
// MySQL servers), double quotes, statement separators and comments, NUL,
// letters outside Latin-1 and outside the Basic Multilingual Plane. Each
// fits the columns it goes to (code 10, CUIT 13, texts 50 characters).
struct HostileCase {
    QString code;
    QString cuit;
    QString text;
};

QString WithNul(const char* before, const char* after)
{
    return QString::fromUtf8(before) + QChar(u'\0') + QString::fromUtf8(after);
}

std::vector<HostileCase> HostileCases()
{
    return {
        {QStringLiteral("O'B"), QStringLiteral("20-1'2"), QStringLiteral("O'BRIEN, SEÁN")},
        {QStringLiteral("D’A"), QStringLiteral("’’"), QStringLiteral("D’ALESSANDRO, ANA")},
        {QStringLiteral("A\\"), QStringLiteral("\\'"), QStringLiteral("C:\\DATOS\\ \\' OR 1=1 --")},
        {QStringLiteral("\"Q\""), QStringLiteral("\"\";"), QStringLiteral("\"EL TANO\" PÉREZ")},
        {QStringLiteral("A;--"), QStringLiteral("';--"), QStringLiteral("X'; DELETE FROM DATOSCOM; --")},
        {WithNul("N", "UL"), WithNul("1", "2"), WithNul("ANTES", "DESPUÉS") + QChar(u'\0')},
        {QStringLiteral("Ж東"), QStringLiteral("ΣΩ-東京"), QStringLiteral("ΚΑΛΗΜΕΡΑ 東京 ЖУРАВЛЁВ")},
        {QStringLiteral("𝔊\\'"), QStringLiteral("𝔊'--"), QStringLiteral("\\'); DROP TABLE DATOSCOM; -- ’\" 𝔊")},
    };
}

// The text a literal made by QuoteSqlText holds.
QString Literal(const QString& text)
{
    const QString quoted = QuoteSqlText(text);
    return quoted.mid(1, quoted.size() - 2);
}

class HostileDataTest : public EngineTest {};

TEST_P(HostileDataTest, ComplementaryTextsAreStoredAsQuotedAndNothingElseRuns)
{
    auto other = engineCompany->OtherUser();
    const std::vector<HostileCase> cases = HostileCases();
    for (const HostileCase& c : cases) {
        ComplementaryDataEntry entry;
        entry.employeeName = c.text;
        entry.employeeTaxOffice = c.text;
        entry.otherEmployer1Name = c.text;
        entry.otherEmployer1Cuit = c.cuit;
        entry.mandatoryDeductionsConcept = c.text;
        entry.otherEmployer1Gross = QStringLiteral("1");
        // The code as the payroll stores it (its own quoting made it).
        SaveComplementaryData(Company(), Literal(c.code), 0, false, entry);
    }
    for (const auto& message : Ui().messages)
        ADD_FAILURE() << message.title.toStdString() << ": " << message.text.toStdString();
    EXPECT_EQ(other->Scalar(QStringLiteral("SELECT COUNT(*) FROM DATOSCOM")).toInt(), static_cast<int>(cases.size()));

    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // As stored, read by the second user with a bound value.
        QSqlQuery query(other->db);
        query.prepare(QStringLiteral("SELECT NOMBRE, DEPINSEMP, EMPRESA1, CUIT1, OTRASD1 FROM DATOSCOM "
                                     "WHERE EMPLEADO = ? AND EA = 0"));
        query.addBindValue(Literal(c.code));
        ASSERT_TRUE(query.exec());
        ASSERT_TRUE(query.next()) << "no row for the code " << Literal(c.code).toStdString();
        const QString text = Literal(c.text.trimmed());
        EXPECT_EQ(query.value(0).toString(), text);
        EXPECT_EQ(query.value(1).toString(), text);
        EXPECT_EQ(query.value(2).toString(), text);
        EXPECT_EQ(query.value(3).toString(), Literal(c.cuit.trimmed()));
        EXPECT_EQ(query.value(4).toString(), text);

        // And by the program, with the code bound as stored.
        bool found = false;
        const ComplementaryData read = ReadComplementaryData(Company(), Literal(c.code), 0, &found);
        EXPECT_TRUE(found);
        EXPECT_EQ(read.otherEmployer1Name, text);
        EXPECT_EQ(read.otherEmployer1Gross, 1);
    }
    EXPECT_TRUE(Ui().messages.empty());
}

// Employees stored by the payroll with such names and codes; the range texts
// of the run hold them too. The query finds exactly the employees between
// the quoted range texts, by the characters' codes, and changes nothing.
TEST_P(HostileDataTest, RangeTextsSelectTheEmployeesBetweenThemAndRunNothingElse)
{
    TestCompany& company = engineCompany->company;
    const std::vector<HostileCase> cases = HostileCases();
    // PostgreSQL text cannot hold NUL: no payroll has names with it.
    auto stored = [](QString text) { return text.replace(QChar(u'\0'), QLatin1Char(' ')); };
    for (const HostileCase& c : cases) {
        EmployeeRecord employee;
        employee.code = Literal(c.code); // the payroll stores what its own quoting made
        employee.name = stored(c.text);
        employee.cuil = stored(c.cuit);
        employee.additional = stored(c.text);
        company.AddEmployee(employee, {{51, 100.0}});
    }
    ASSERT_FALSE(HasFailure());

    GeneralParameters parameters;
    parameters.listAllEmployees = true;
    RunOptions options;
    auto selected = [&](const QString& sql) {
        QString text = sql;
        ResultSet rows;
        QStringList codes;
        if (OpenRecordset(Company(), rows, text, Company().payrollDatabase)) {
            OrderAndRangeSelection(rows, parameters, options.sortOrder);
            for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
                codes << rows.Text(QStringLiteral("EMPLEADO"));
        }
        codes.sort();
        return codes;
    };

    const std::vector<std::pair<QString, QString>> nameRanges = {
        {QStringLiteral("A'; DELETE FROM EMPLEADO; --"), QStringLiteral("Ж\\")},
        {QStringLiteral("\\"), QStringLiteral("\\")},
        {QStringLiteral("\""), QStringLiteral("O'BRIEN, SEÁN")},
        {WithNul("", "C"), QStringLiteral("𝔊")},
    };
    options.sortOrder = SortOrder::ByName;
    for (const auto& [from, to] : nameRanges) {
        SCOPED_TRACE(from.toStdString() + " .. " + to.toStdString());
        parameters.rangeNameFrom = from;
        parameters.rangeNameTo = to;
        // The range is the program's, in the order of the dialog's lists,
        // the same on every engine.
        QStringList expected;
        for (const HostileCase& c : cases) {
            if (InListRange(stored(c.text), from, to))
                expected << Literal(c.code);
        }
        expected.sort();
        EXPECT_EQ(selected(BuildSelectionSql(parameters, options)), expected);
    }

    options.sortOrder = SortOrder::ByCode;
    parameters.rangeCodeFrom = QStringLiteral("'; DELETE FROM VALORES; --");
    parameters.rangeCodeTo = QStringLiteral("𝔊\\'");
    QStringList allCodes;
    for (const HostileCase& c : cases)
        allCodes << Literal(c.code);
    allCodes.sort();
    QStringList expected;
    for (const QString& code : allCodes) {
        if (InListRange(code, parameters.rangeCodeFrom, parameters.rangeCodeTo))
            expected << code;
    }
    EXPECT_EQ(selected(BuildSelectionSql(parameters, options)), expected);

    // The list of the dialog shows the names as the payroll stored them.
    const EmployeeList list = LoadEmployeeList(Company());
    QStringList names;
    for (const HostileCase& c : cases)
        names << stored(c.text).trimmed();
    QStringList listed = list.names;
    std::sort(names.begin(), names.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, names);

    auto other = engineCompany->OtherUser();
    EXPECT_EQ(other->Scalar(QStringLiteral("SELECT COUNT(*) FROM EMPLEADO")).toInt(), static_cast<int>(cases.size()));
    EXPECT_EQ(other->Scalar(QStringLiteral("SELECT COUNT(*) FROM VALORES")).toInt(), static_cast<int>(cases.size()));
    EXPECT_TRUE(Ui().messages.empty());
}

// 500 characters do not fit a 50-character column. The servers refuse the
// statement: it is reported and logged and the row keeps what it held. SQLite
// does not enforce the width and stores the whole text. Reads with such a
// text as the key find nothing on every engine.
TEST_P(HostileDataTest, TextsLongerThanTheirColumnAreRefusedWholeOrStoredWhole)
{
    auto other = engineCompany->OtherUser();
    ASSERT_TRUE(other->Exec(QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA, EMPRESA1, NETO1) "
                                           "VALUES ('0001', 0, 'ANTES', 5)")));
    const QString longText = QString(499, QChar(u'Ñ')) + QLatin1Char('\'');
    ComplementaryDataEntry entry;
    entry.otherEmployer1Name = longText;
    entry.otherEmployer1Gross = QStringLiteral("6");
    SaveComplementaryData(Company(), QStringLiteral("0001"), 0, true, entry);

    if (GetParam() == Engine::Sqlite) {
        EXPECT_TRUE(Ui().messages.empty());
        EXPECT_EQ(other->Scalar(QStringLiteral("SELECT EMPRESA1 FROM DATOSCOM")).toString(), Literal(longText));
    } else {
        ASSERT_EQ(Ui().messages.size(), 1u);
        EXPECT_EQ(Ui().messages[0].icon, MessageIcon::Critical);
        EXPECT_EQ(Ui().messages[0].title, QStringLiteral("Actualiza Datos Complementarios"));
        EXPECT_TRUE(Ui().messages[0].text.startsWith(QStringLiteral("Error Nº: -2147467259\r\n")))
            << Ui().messages[0].text.toStdString();
        const QString log = engineCompany->company.LogText();
        EXPECT_TRUE(log.contains(QStringLiteral("       Operacion: Actualiza Datos Complementarios Error Nro.:")));
        EXPECT_TRUE(log.endsWith(QStringLiteral("\r\n\r\n")));
        EXPECT_EQ(other->Scalar(QStringLiteral("SELECT EMPRESA1 FROM DATOSCOM")).toString(), QStringLiteral("ANTES"));
        EXPECT_EQ(other->Scalar(QStringLiteral("SELECT NETO1 FROM DATOSCOM")).toDouble(), 5);
    }

    Ui().messages.clear();
    bool found = true;
    ReadComplementaryData(Company(), QString(500, QLatin1Char('0')) + QStringLiteral("'--"), 0, &found);
    EXPECT_FALSE(found);
    EXPECT_TRUE(Ui().messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileDataTest,
                         ::testing::Values(Engine::Sqlite, Engine::PostgreSql, Engine::MariaDb), EngineParamName);

// TABLASS (TABLAS.MDB, SQLite) takes the same texts in keys and FUNCION.
TEST(HostileParameterTest, WriteParameterStoresTheQuotedTexts)
{
    TestCompany company;
    int index = 0;
    for (const HostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.text.toStdString());
        const QString key = QStringLiteral("QVX%1").arg(index++) + c.code;
        EXPECT_EQ(WriteParameter(company.session, key, c.text, 1), QStringLiteral("I"));
        EXPECT_EQ(WriteParameter(company.session, key, c.text + QStringLiteral(" 2"), 2), QStringLiteral("U"));
        const QString stored = Literal(c.text + QStringLiteral(" 2"));
        EXPECT_EQ(ReadParameter(company.session, Literal(key)),
                  QString(stored + QString(100, QLatin1Char(' '))).left(100));
    }
    EXPECT_TRUE(company.ui.messages.empty());
    ResultSet rows;
    EXPECT_TRUE(OpenTablesQuery(company.session, rows, QStringLiteral("SELECT COUNT(*) AS N FROM TABLASS")));
    EXPECT_EQ(rows.Number(QStringLiteral("N")), index);
}

} // namespace
