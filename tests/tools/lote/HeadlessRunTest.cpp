/*
 * Tests the batch run that lists the year's tax liquidation per employee without windows. They
 * cover three layers: argument parsing through ParseHeadlessArguments, in-process runs through
 * HeadlessMain against a PrintRunCompany seeded with three employees, and the built program at
 * GANANCIAS_LOTE_PATH started through QProcess. HeadlessRun seeds the company, prepends its folder
 * to every argument list and records every message in a RecordingUserInterface. HeadlessProgram
 * keeps that seeding but checks exit codes and standard error. HeadlessProgramLarge adds 390
 * employees so that signals and concurrent runs can catch a run half-way. Most tests first run
 * once to keep good outputs, then break the data or interrupt the run, and expect those outputs
 * byte for byte with no temporary files left.
 */
#include "tools/lote/HeadlessRun.h"
#include "core/OutputFile.h"
#include "data/ParameterTable.h"
#include "engine/run/PageWarnings.h"
#include "render/RenderTestSupport.h"
#include "support/PrintRunCompany.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Every list here must be refused, and refused with a message. "d" stands in the data-folder
// position only so that the options after it are what gets judged.
TEST(HeadlessArguments, RefusedCombinationsAndValues)
{
    // The first two cases have no data folder and two positional arguments. The rest cover
    // forbidden pairings (--incluir-liquidacion with --ejercicio-anterior, condition C without
    // --final, N with --final, --f1357 with --blanco), unknown letters and options, non-numeric or
    // out-of-range numbers, a value with a trailing newline, blank paths, options missing their
    // value, "=" given to a flag, and --hilos outside 1–64 or without --pdf.
    const QStringList cases[] = {
        {},
        {QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("d"), QStringLiteral("--incluir-liquidacion"), QStringLiteral("--ejercicio-anterior")},
        {QStringLiteral("d"), QStringLiteral("--condicion"), QStringLiteral("C")},
        {QStringLiteral("d"), QStringLiteral("--condicion"), QStringLiteral("N"), QStringLiteral("--final")},
        {QStringLiteral("d"), QStringLiteral("--condicion"), QStringLiteral("X")},
        {QStringLiteral("d"), QStringLiteral("--desconocida")},
        {QStringLiteral("d"), QStringLiteral("--meses"), QStringLiteral("doce")},
        {QStringLiteral("d"), QStringLiteral("--meses"), QStringLiteral("100")},
        {QStringLiteral("d"), QStringLiteral("--orden"), QStringLiteral("edad")},
        {QStringLiteral("d"), QStringLiteral("--secuencia"), QStringLiteral("123")},
        {QStringLiteral("d"), QStringLiteral("--secuencia"), QStringLiteral("A1")},
        // A line break after the digits is not a digit.
        {QStringLiteral("d"), QStringLiteral("--secuencia"), QStringLiteral("7\n")},
        {QStringLiteral("d"), QStringLiteral("--espera-max"), QStringLiteral("5\n")},
        {QStringLiteral("d"), QStringLiteral("--caras"), QStringLiteral("4")},
        {QStringLiteral("d"), QStringLiteral("--caras"), QStringLiteral("1")},
        {QStringLiteral("d"), QStringLiteral("--pdf"), QStringLiteral(" ")},
        {QStringLiteral("d"), QStringLiteral("--json")},
        {QStringLiteral("d"), QStringLiteral("--final=si")},
        {QStringLiteral("d"), QStringLiteral("--f1357"), QStringLiteral("--blanco"), QStringLiteral("--final")},
        {QStringLiteral("d"), QStringLiteral("--espera-max"), QStringLiteral("diez")},
        {QStringLiteral("d"), QStringLiteral("--espera-max"), QStringLiteral("-5")},
        {QStringLiteral("d"), QStringLiteral("--pdf-por-empleado")},
        {QStringLiteral("d"), QStringLiteral("--pdf-por-empleado"), QStringLiteral(" ")},
        {QStringLiteral("d"), QStringLiteral("--blanco"), QStringLiteral("--pdf-por-empleado"), QStringLiteral("x")},
        // The PDF's workers: 1 to 64, and only with --pdf.
        {QStringLiteral("d"), QStringLiteral("--pdf"), QStringLiteral("x.pdf"), QStringLiteral("--hilos"),
         QStringLiteral("0")},
        {QStringLiteral("d"), QStringLiteral("--pdf"), QStringLiteral("x.pdf"), QStringLiteral("--hilos"),
         QStringLiteral("65")},
        {QStringLiteral("d"), QStringLiteral("--pdf"), QStringLiteral("x.pdf"), QStringLiteral("--hilos"),
         QStringLiteral("dos")},
        {QStringLiteral("d"), QStringLiteral("--pdf"), QStringLiteral("x.pdf"), QStringLiteral("--hilos"),
         QStringLiteral("2\n")},
        {QStringLiteral("d"), QStringLiteral("--hilos"), QStringLiteral("2")},
    };
    // A fresh HeadlessOptions for each case, so that nothing set by one case can mask a refusal in
    // the next.
    for (const QStringList& arguments : cases) {
        HeadlessOptions options;
        QString error;
        EXPECT_FALSE(ParseHeadlessArguments(arguments, options, error)) << arguments.join(' ').toStdString();
        // A refusal with an empty error would leave the user with no reason, so the text is
        // checked as well as the result.
        EXPECT_FALSE(error.isEmpty()) << arguments.join(' ').toStdString();
    }
}

// Nearly every option at once, including the "--orden=nombre" form. Together with the refused
// "--final=si", this shows that "=" is taken for options with a value but not for flags.
TEST(HeadlessArguments, AcceptedOptions)
{
    HeadlessOptions options;
    QString error;
    ASSERT_TRUE(ParseHeadlessArguments({QStringLiteral("/datos/empresa1"),
                                        QStringLiteral("--usuario"),
                                        QStringLiteral("0001"),
                                        QStringLiteral("--final"),
                                        QStringLiteral("--condicion"),
                                        QStringLiteral("c"),
                                        QStringLiteral("--orden=nombre"),
                                        QStringLiteral("--desde"),
                                        QStringLiteral("A"),
                                        QStringLiteral("--hasta"),
                                        QStringLiteral("M"),
                                        QStringLiteral("--meses"),
                                        QStringLiteral("6"),
                                        QStringLiteral("--f1357"),
                                        QStringLiteral("--secuencia"),
                                        QStringLiteral("7"),
                                        QStringLiteral("--json"),
                                        QStringLiteral("x.jsonl"),
                                        QStringLiteral("--pdf-por-empleado"),
                                        QStringLiteral("entrega 2015"),
                                        QStringLiteral("--pdf"),
                                        QStringLiteral("todo.pdf"),
                                        QStringLiteral("--hilos"),
                                        QStringLiteral("3")},
                                       options, error))
        << error.toStdString();
    EXPECT_EQ(options.dataDirectory, QStringLiteral("/datos/empresa1"));
    EXPECT_EQ(options.userCode, QStringLiteral("0001"));
    EXPECT_TRUE(options.finalLiquidation);
    // Lowercase "c" maps to ConditionZero. It is accepted because --final is present; without it,
    // uppercase "C" is refused above.
    EXPECT_EQ(options.conditionFilter, ConditionFilter::ConditionZero);
    EXPECT_EQ(options.sortOrder, SortOrder::ByName);
    // Range bounds and months are optionals, so value_or with a value the parser cannot produce
    // tells "not given" apart from "given".
    EXPECT_EQ(options.rangeFrom.value_or(QString()), QStringLiteral("A"));
    EXPECT_EQ(options.rangeTo.value_or(QString()), QStringLiteral("M"));
    EXPECT_EQ(options.months.value_or(-1), 6);
    EXPECT_TRUE(options.exportF1357);
    // The sequence is zero-padded to two digits: "7" becomes "07". Three digits ("123") are
    // refused above.
    EXPECT_EQ(options.exportSequence, QStringLiteral("07"));
    EXPECT_EQ(options.jsonPath, QStringLiteral("x.jsonl"));
    // The folder name keeps its inner space exactly as typed.
    EXPECT_EQ(options.employeePdfFolder, QStringLiteral("entrega 2015"));
    EXPECT_EQ(options.pdfWorkers.value_or(0), 3);
}

// Letters are trimmed and case-insensitive: " c " is taken as C. No --condicion at all is the same
// as T.
TEST(HeadlessArguments, ConditionLettersNameTheDialogsFilters)
{
    const struct {
        QStringList arguments;
        ConditionFilter expected;
    } cases[] = {
        {{}, ConditionFilter::All},
        {{QStringLiteral("--condicion"), QStringLiteral("T")}, ConditionFilter::All},
        {{QStringLiteral("--condicion"), QStringLiteral(" c "), QStringLiteral("--final")},
         ConditionFilter::ConditionZero},
        {{QStringLiteral("--condicion"), QStringLiteral("n")}, ConditionFilter::OtherConditions},
    };
    for (const auto& c : cases) {
        HeadlessOptions options;
        QString error;
        // The dummy folder "d" is prepended to each case, as the parser needs it first.
        ASSERT_TRUE(ParseHeadlessArguments(QStringList{QStringLiteral("d")} + c.arguments, options, error))
            << c.arguments.join(' ').toStdString() << ": " << error.toStdString();
        // Only the filter is compared; the other fields are left at their defaults by these
        // arguments.
        EXPECT_EQ(options.conditionFilter, c.expected) << c.arguments.join(' ').toStdString();
    }
}

// What a folder holds: every entry (hidden ones too) and its bytes.
QMap<QString, QByteArray> FolderContents(const QString& path)
{
    // Maps each entry name to its bytes, so that two snapshots of a folder compare with QMap's
    // equality.
    QMap<QString, QByteArray> contents;
    const QDir folder(path);
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile file(folder.filePath(name));
        // An entry QFile cannot open, such as a subfolder, is stored as the marker bytes
        // "(carpeta)". A folder that appears, vanishes or stands where a file was still changes
        // the snapshot.
        contents.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(carpeta)"));
    }
    return contents;
}

// Base fixture for the in-process runs. Google Test builds a new fixture for each test, so each
// one starts from a freshly seeded company.
class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // PEREZ gets the fullest set of VALORES amounts. ACOSTA gets fewer. BENITEZ gets a single
        // one and is left out of every listing the tests check (two JSON lines, two employees in
        // the export file).
        company.AddPayrollEmployee(QStringLiteral("0001"), QStringLiteral("PEREZ, JUAN"),
                                   {{49, 300000},
                                    {50, 33000},
                                    {51, 5000},
                                    {65, 1000},
                                    {66, 280000},
                                    {67, 30800},
                                    {68, 4000},
                                    {82, 500},
                                    {114, 1200}});
        company.AddPayrollEmployee(QStringLiteral("0002"), QStringLiteral("ACOSTA, LUIS"),
                                   {{49, 150000}, {51, 2000}, {53, 20000}, {66, 140000}, {68, 1800}});
        company.AddPayrollEmployee(QStringLiteral("0003"), QStringLiteral("BENITEZ, EVA"), {{49, 50000}});
        // PEREZ's DATOSCOM row with IMPOD1 200 and IMPDGS1 50. The JSON test reads them back, and
        // the final run derives the IMPOD2 remainder from them.
        ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                      QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA, IMPOD1, IMPDGS1) "
                                                     "VALUES ('0001', 0, 200, 50)")));
    }

    // The company folder goes first because the parser takes the data folder as the first
    // positional argument. The HeadlessStatus result is returned as an int, so tests compare it
    // with both enum values and numbers.
    int Run(QStringList arguments)
    {
        arguments.prepend(company.DirectoryArgument());
        return HeadlessMain(arguments, ui, clock, QString());
    }

    // Paths inside the company folder; the outputs and the company's own files both live there.
    QString File(const QString& name) const { return company.FilePath(name); }

    // Splitting only on '\n' keeps any '\r', so CRLF records can be checked. The empty piece after
    // a final newline is dropped: "a\nb\n" gives two lines.
    QList<QByteArray> Lines(const QString& path) const
    {
        QFile file(path);
        // A missing file gives an empty list, which tests compare against to show nothing was
        // written.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = file.readAll().split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Each recorded message as "title: text" on its own line. It serves both as failure output and
    // for substring checks.
    QString MessagesText() const
    {
        QString text;
        for (const auto& message : ui.messages)
            text += message.title + QStringLiteral(": ") + message.text + QStringLiteral("\n");
        return text;
    }

    PrintRunCompany company;
    // Collects what the run would have shown in dialogs (messages and gathered warnings) instead
    // of displaying it.
    RecordingUserInterface ui;
    // Passed to every HeadlessMain call, so runs do not depend on the real clock.
    FakeClock clock;
};

TEST_F(HeadlessRun, JsonLinesHoldEveryFieldOfTheLiquidation)
{
    const QString json = File(QStringLiteral("salida.jsonl"));
    // A plain run must finish and show no message at all; any message is printed if it does not.
    ASSERT_EQ(Run({QStringLiteral("--json"), json}), HeadlessStatus::Finished) << MessagesText().toStdString();
    EXPECT_TRUE(ui.messages.empty()) << MessagesText().toStdString();

    const QList<QByteArray> lines = Lines(json);
    // Two lines, one per listed employee: 0001 and 0002, and not BENITEZ.
    ASSERT_EQ(lines.size(), 2);
    // The exact key set of each line. Adding, renaming or dropping a field in the dump fails this
    // test.
    const QSet<QString> expectedKeys = {"page",
                                        "employeeCode",
                                        "cuil",
                                        "employeeName",
                                        "street",
                                        "streetNumber",
                                        "floor",
                                        "apartment",
                                        "locality",
                                        "postalCode",
                                        "provinceName",
                                        "hireDateText",
                                        "terminationDateText",
                                        "taxCategory",
                                        "prorationFactor",
                                        "deductionIncreaseFactor",
                                        "NETO1",
                                        "NETO2",
                                        "NETO3",
                                        "NETO4",
                                        "IMPCM1",
                                        "IMPCM2",
                                        "IMPPS",
                                        "IMPDGS1",
                                        "IMPDGS2",
                                        "IMPOD1",
                                        "IMPOD2",
                                        "IMPOD3",
                                        "IMPDD1",
                                        "IMPDD2",
                                        "GVIAJANTES",
                                        "NOCORCONYUGE",
                                        "NOCORHIJOS",
                                        "NOCOROTROS",
                                        "computableRemuneration",
                                        "taxableGrossOwn",
                                        "exemptRemuneration",
                                        "retirementContributions",
                                        "healthContributions",
                                        "lifeInsuranceDeduction",
                                        "funeralExpensesDeduction",
                                        "retirementInsuranceDeduction",
                                        "travelExpensesDeduction",
                                        "otherDeductions",
                                        "mortgageInterestDeduction",
                                        "nonTaxableIncomeLimit",
                                        "domesticServiceDeduction",
                                        "rentDeduction",
                                        "medicalInsuranceDeduction",
                                        "donationsDeduction",
                                        "medicalFeesDeduction",
                                        "healthAndMedicalTotal",
                                        "totalDeductions",
                                        "netIncome",
                                        "personalDeductionFactor",
                                        "nonTaxableIncome",
                                        "specialDeduction",
                                        "spouseCount",
                                        "childrenCount",
                                        "otherDependantsCount",
                                        "spouseDeduction",
                                        "childrenDeduction",
                                        "otherDependantsDeduction",
                                        "totalPersonalDeductions",
                                        "taxableIncome",
                                        "bracketNumber",
                                        "determinedTax",
                                        "taxWithheld",
                                        "paymentsOnAccount",
                                        "balanceDueToAuthority",
                                        "balanceDueToEmployee",
                                        "balanceInWords",
                                        "warnings"};

    const QStringList codes = {QStringLiteral("0001"), QStringLiteral("0002")};
    for (int i = 0; i < lines.size(); ++i) {
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(lines[i], &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << lines[i].toStdString();
        const QStringList keys = object.keys();
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), expectedKeys);
        // Pages are numbered from 1 in line order, and codes are compared trimmed because the
        // stored code may be padded.
        EXPECT_EQ(object.value(QStringLiteral("page")).toInt(), i + 1);
        EXPECT_EQ(object.value(QStringLiteral("employeeCode")).toString().trimmed(), codes[i]);
        // Checks the raw text, not the parsed value. A value written as 3.0 would still parse to 3
        // through toInt, but would not match "bracketNumber":3, here.
        EXPECT_TRUE(lines[i].contains(QByteArray(
            "\"bracketNumber\":" + QByteArray::number(object.value(QStringLiteral("bracketNumber")).toInt()) + ",")))
            << "bracketNumber is not written as an integer";
        // Every amount in words starts with the fixed phrase "O sea pesos ".
        EXPECT_TRUE(
            object.value(QStringLiteral("balanceInWords")).toString().startsWith(QStringLiteral("O sea pesos ")));
    }

    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    // CUIL is shown formatted with dashes; the export records below carry the same digits without
    // them.
    EXPECT_EQ(first.value(QStringLiteral("cuil")).toString(), QStringLiteral("20-00000001-3"));
    // 300000 and 5000 are the first and third amounts given to PEREZ in SetUp.
    EXPECT_DOUBLE_EQ(first.value(QStringLiteral("computableRemuneration")).toDouble(), 300000);
    EXPECT_DOUBLE_EQ(first.value(QStringLiteral("taxWithheld")).toDouble(), 5000);
    // IMPOD1 200 and IMPDGS1 50 are the values inserted into DATOSCOM in SetUp.
    EXPECT_DOUBLE_EQ(first.value(QStringLiteral("IMPOD1")).toDouble(), 200);
    EXPECT_DOUBLE_EQ(first.value(QStringLiteral("IMPDGS1")).toDouble(), 50);
    // No F.1357 file: IMPOD2 is as entered.
    EXPECT_DOUBLE_EQ(first.value(QStringLiteral("IMPOD2")).toDouble(), 0);

    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    // Withheld 2000 and paid more than the tax on account: the 2000 withheld
    // are returned to the employee.
    EXPECT_DOUBLE_EQ(second.value(QStringLiteral("balanceDueToEmployee")).toDouble(), 2000);
    // The words are upper case and keep a trailing space: 2000 becomes "DOS MIL ".
    EXPECT_EQ(second.value(QStringLiteral("balanceInWords")).toString(), QStringLiteral("O sea pesos DOS MIL "));
}

TEST_F(HeadlessRun, FinalRunWritesTheExportFileAndTheAdjustedJson)
{
    const QString json = File(QStringLiteral("final.jsonl"));
    // A final run with the export file and sequence 3; the sequence reappears as 0003 in the file
    // name.
    ASSERT_EQ(Run({QStringLiteral("--final"), QStringLiteral("--f1357"), QStringLiteral("--secuencia"),
                   QStringLiteral("3"), QStringLiteral("--json"), json}),
              HeadlessStatus::Finished)
        << MessagesText().toStdString();

    // Without --secuencia (as in later tests) the same name ends in 0001.
    const QList<QByteArray> lines = Lines(File(QStringLiteral("F1357.30712345679.20150000.0003.TXT")));
    // One header plus five records for each of the two listed employees.
    ASSERT_EQ(lines.size(), 1 + 2 * 5);
    // The header is compared byte for byte, carriage return included. Against the previous-year
    // header further down, three of its fields differ.
    EXPECT_EQ(lines[0], QByteArray("01"
                                   "30712345679"
                                   "2015"
                                   "06"
                                   "03"
                                   "01032151357"
                                   "2"
                                   "00400"
                                   "\r"));
    // Every record ends in '\r'. Lines splits only on '\n', so this checks CRLF endings on each
    // line.
    for (const QByteArray& line : lines)
        EXPECT_TRUE(line.endsWith('\r'));
    EXPECT_TRUE(lines[1].startsWith("0220000000013"));
    EXPECT_TRUE(lines[6].startsWith("0220000000023"));

    // Other deductions 1000, IMPOD1 200 and IMPDGS1 50 entered: IMPOD2 takes
    // the remainder of 750 and the JSON shows the adjusted amount.
    const QJsonObject first = QJsonDocument::fromJson(Lines(json).value(0)).object();
    // First JSON object of the same run; it shows the adjusted IMPOD2 rather than the entered 0.
    EXPECT_DOUBLE_EQ(first.value(QStringLiteral("IMPOD2")).toDouble(), 750);
    EXPECT_EQ(lines[3].mid(73, 15), QByteArray("000000000070000")); // IMPOD2 - IMPDGS1
}

TEST_F(HeadlessRun, PreviousYearRunWritesAnnualRecordsAndKeepsTheStoredParameters)
{
    // F649101 is read before the run so that the previous-year run can be shown not to rewrite it.
    const QString storedBefore = ReadParameter(company.session, QStringLiteral("F649101"));
    ASSERT_EQ(Run({QStringLiteral("--ejercicio-anterior"), QStringLiteral("--f1357")}), HeadlessStatus::Finished)
        << MessagesText().toStdString();
    const QList<QByteArray> lines = Lines(File(QStringLiteral("F1357.30712345679.20150000.0001.TXT")));
    ASSERT_EQ(lines.size(), 1 + 2 * 5);
    // Previous-year header: the same layout as the final one, with the sequence at 01 and
    // different values in two other fields.
    EXPECT_EQ(lines[0], QByteArray("01"
                                   "30712345679"
                                   "2015"
                                   "00"
                                   "01"
                                   "01032151357"
                                   "1"
                                   "00400"
                                   "\r"));
    // The stored parameter is unchanged after the run, as the test name asks.
    EXPECT_EQ(ReadParameter(company.session, QStringLiteral("F649101")), storedBefore);
}

TEST_F(HeadlessRun, ExportFileRequiresAnAnnualPreviousYearOrFinalRun)
{
    // A plain run with --f1357 is refused with one message that names the option.
    EXPECT_EQ(Run({QStringLiteral("--f1357")}), HeadlessStatus::Refused);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("--f1357")));

    // A previous-year mode kept in the general parameters counts as given.
    company.StoreRunParameters(true, 12);
    ui.messages.clear();
    // The stored mode makes --f1357 acceptable without any option on the command line.
    EXPECT_EQ(Run({QStringLiteral("--f1357")}), HeadlessStatus::Finished) << MessagesText().toStdString();
    EXPECT_TRUE(QFile::exists(File(QStringLiteral("F1357.30712345679.20150000.0001.TXT"))));
    // With previous-year mode stored, --incluir-liquidacion is refused just as it is when
    // --ejercicio-anterior is typed (see the parser cases).
    EXPECT_EQ(Run({QStringLiteral("--incluir-liquidacion")}), HeadlessStatus::Refused);
}

TEST_F(HeadlessRun, RangeAndOrderByName)
{
    const QString json = File(QStringLiteral("nombres.jsonl"));
    // In name order with upper bound "B", only ACOSTA is listed; PEREZ sorts after the bound.
    ASSERT_EQ(Run({QStringLiteral("--orden"), QStringLiteral("nombre"), QStringLiteral("--hasta"), QStringLiteral("B"),
                   QStringLiteral("--json"), json}),
              HeadlessStatus::Finished);
    const QList<QByteArray> lines = Lines(json);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(lines[0]).object().value(QStringLiteral("employeeName")).toString(),
              QStringLiteral("ACOSTA, LUIS"));
}

TEST_F(HeadlessRun, EmptySelectionIsReportedWithItsOwnStatus)
{
    const QString json = File(QStringLiteral("vacio.jsonl"));
    {
        QFile old(json);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("{\"page\":1}\n");
    }
    // Codes 0100–0200 match none of the seeded employees (0001–0003), so the run has its own
    // NoEmployees status rather than Finished.
    EXPECT_EQ(Run({QStringLiteral("--desde"), QStringLiteral("0100"), QStringLiteral("--hasta"), QStringLiteral("0200"),
                   QStringLiteral("--json"), json}),
              HeadlessStatus::NoEmployees);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The title and text are those of the interactive listing's notice.
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Listado Finalizado"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("El rango actual no incluye ningún empleado"));
    // Nothing was produced: the file of an earlier run is left as it was.
    EXPECT_EQ(Lines(json), QList<QByteArray>{"{\"page\":1}"});
}

TEST_F(HeadlessRun, ExportFileNameThatIsAFolderIsRefusedBeforeAnythingIsWritten)
{
    // A folder already stands at the export file's name.
    ASSERT_TRUE(QDir().mkpath(File(QStringLiteral("F1357.30712345679.20150000.0001.TXT"))));
    const QString json = File(QStringLiteral("x.jsonl"));
    // The refusal must come before the JSON is written, which is why json must not exist
    // afterwards.
    EXPECT_EQ(Run({QStringLiteral("--final"), QStringLiteral("--f1357"), QStringLiteral("--json"), json}),
              HeadlessStatus::Refused);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("es una carpeta"))) << MessagesText().toStdString();
    EXPECT_FALSE(QFile::exists(json));
}

TEST_F(HeadlessRun, AFailingPageLeavesEveryEarlierOutputAsItWas)
{
    const QString json = File(QStringLiteral("parcial.jsonl"));
    const QString exportPath = File(QStringLiteral("F1357.30712345679.20150000.0001.TXT"));
    // A good run first; its outputs are what the failing runs must leave untouched.
    ASSERT_EQ(Run({QStringLiteral("--final"), QStringLiteral("--f1357"), QStringLiteral("--json"), json}),
              HeadlessStatus::Finished);
    const QList<QByteArray> goodJson = Lines(json);
    const QList<QByteArray> goodExport = Lines(exportPath);
    ASSERT_EQ(goodExport.size(), 1 + 2 * 5);

    // NULL in employee 0002's VALORES50 makes that employee's page fail to produce.
    ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                  QStringLiteral("UPDATE VALORES SET VALORES50 = NULL WHERE EMPLEADO = '0002'")));
    ui.messages.clear();
    EXPECT_EQ(Run({QStringLiteral("--final"), QStringLiteral("--f1357"), QStringLiteral("--json"), json}),
              HeadlessStatus::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Error"));
    // With the export file, the failure is reported as failing to start the listing. Without it
    // (below), the message names page 2.
    EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("Error al iniciar el listado.\n94 : ")))
        << ui.messages[0].text.toStdString();
    // Both outputs keep the good run's bytes; the half-done run replaced neither.
    EXPECT_EQ(Lines(json), goodJson);
    EXPECT_EQ(Lines(exportPath), goodExport);

    // Without the export file, the failing page stops the dump the same way.
    ui.messages.clear();
    EXPECT_EQ(Run({QStringLiteral("--final"), QStringLiteral("--json"), json}), HeadlessStatus::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("Error al imprimir la página  2.\n94 : ")))
        << ui.messages[0].text.toStdString();
    EXPECT_EQ(Lines(json), goodJson);
    // No hidden .tmp files are left in the company folder after the failure.
    EXPECT_TRUE(
        QDir(company.FilePath(QString())).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(HeadlessRun, OutputsOverTheCompanyFilesOrEachOtherAreRefused)
{
    // c.pdf is used by the case that gives one path to both --json and --pdf; it must never be
    // created.
    const QString pdf = File(QStringLiteral("c.pdf"));
    // Outputs aimed at the payroll and table databases, the settings file, the log, each other,
    // the export file's own name, or a folder that does not exist.
    const QStringList cases[] = {
        {QStringLiteral("--json"), File(QStringLiteral("NOMINA.DB"))},
        {QStringLiteral("--pdf"), File(QStringLiteral("TABLAS.MDB"))},
        {QStringLiteral("--json"), File(QStringLiteral("QorvBase.ini"))},
        {QStringLiteral("--pdf"), File(QStringLiteral("Qorv.log"))},
        {QStringLiteral("--json"), pdf, QStringLiteral("--pdf"), pdf},
        {QStringLiteral("--final"), QStringLiteral("--f1357"), QStringLiteral("--pdf"),
         File(QStringLiteral("F1357.30712345679.20150000.0001.TXT"))},
        {QStringLiteral("--pdf"), File(QStringLiteral("no-existe/c.pdf"))},
    };
    // Snapshot of the company files the cases aim at. Qorv.log is not snapshotted; it is checked
    // below not to exist.
    QMap<QString, QByteArray> before;
    for (const char* name : {"NOMINA.DB", "TABLAS.MDB", "QorvBase.ini"}) {
        QFile file(File(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        before.insert(QString::fromLatin1(name), file.readAll());
    }
    for (const QStringList& arguments : cases) {
        ui.messages.clear();
        EXPECT_EQ(Run(arguments), HeadlessStatus::Refused) << arguments.join(' ').toStdString();
        ASSERT_EQ(ui.messages.size(), 1u) << arguments.join(' ').toStdString();
        // Each case fails either as an unwritable path or as two outputs naming the same file.
        EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("No se puede escribir"))
                    || ui.messages[0].text.contains(QStringLiteral("mismo archivo")))
            << ui.messages[0].text.toStdString();
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QFile file(File(it.key()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Each company file keeps its bytes after all the refused runs.
        EXPECT_EQ(file.readAll(), it.value()) << it.key().toStdString();
    }
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("Qorv.log"))));
}

TEST_F(HeadlessRun, AnApostropheInACodeOrNameFindsTheEmployeesOwnRows)
{
    // An employee code and a name that both hold an apostrophe.
    company.AddPayrollEmployee(QStringLiteral("0004'"), QStringLiteral("O'BRIEN, EDUARDO"),
                               {{49, 250000}, {51, 3000}, {65, 500}});
    // In the SQL literal the apostrophe is doubled, so the stored code is exactly 0004'.
    ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                  QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA, NETO1) VALUES ('0004''', 0, "
                                                 "38841.42)")));
    const QString json = File(QStringLiteral("obrien.jsonl"));
    // The name is typed once with the ASCII apostrophe and once with U+2019. Both must select
    // O'BRIEN.
    for (const QString& typed : {QStringLiteral("O'BRIEN, EDUARDO"), QStringLiteral("O\u2019BRIEN, EDUARDO")}) {
        ui.messages.clear();
        ASSERT_EQ(Run({QStringLiteral("--orden"), QStringLiteral("nombre"), QStringLiteral("--desde"), typed,
                       QStringLiteral("--hasta"), typed, QStringLiteral("--json"), json}),
                  HeadlessStatus::Finished)
            << MessagesText().toStdString();
        const QList<QByteArray> lines = Lines(json);
        ASSERT_EQ(lines.size(), 1);
        const QJsonObject object = QJsonDocument::fromJson(lines[0]).object();
        // The code with its apostrophe and the NETO1 from its own DATOSCOM row show that the
        // quoted code found that employee's rows.
        EXPECT_EQ(object.value(QStringLiteral("employeeCode")).toString(), QStringLiteral("0004'"));
        EXPECT_DOUBLE_EQ(object.value(QStringLiteral("NETO1")).toDouble(), 38841.42);
    }
}

TEST_F(HeadlessRun, NegativeSourceAmountsAreNamedInTheDumpAndSummed)
{
    // A negative VALORES amount for 0002 and a negative DATOSCOM amount for 0001.
    ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                  QStringLiteral("UPDATE VALORES SET VALORES53 = -20000.5 WHERE EMPLEADO = '0002'")));
    ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                  QStringLiteral("UPDATE DATOSCOM SET NETO1 = -10 WHERE EMPLEADO = '0001'")));
    const QString json = File(QStringLiteral("avisos.jsonl"));
    ASSERT_EQ(Run({QStringLiteral("--json"), json}), HeadlessStatus::Finished) << MessagesText().toStdString();
    const QList<QByteArray> lines = Lines(json);
    ASSERT_EQ(lines.size(), 2);
    auto warnings = [&](int i) {
        return QJsonDocument::fromJson(lines[i]).object().value(QStringLiteral("warnings")).toVariant().toStringList();
    };
    // Warnings name their source and show the value with two decimals: a DATOSCOM column with its
    // table prefix, a VALORES column without one. For example, -10 becomes "DATOSCOM.NETO1 =
    // -10.00".
    EXPECT_EQ(warnings(0), QStringList{QStringLiteral("DATOSCOM.NETO1 = -10.00")});
    EXPECT_EQ(warnings(1), QStringList{QStringLiteral("VALORES53 = -20000.50")});
    // The whole run adds one warning message, not one per page.
    ASSERT_EQ(ui.messages.size(), 1u) << MessagesText().toStdString();
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Warning);
    // The summary opens with the count of pages and ends with their numbers: ": 1, 2.".
    EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("2 páginas con importes negativos")))
        << ui.messages[0].text.toStdString();
    EXPECT_TRUE(ui.messages[0].text.endsWith(QStringLiteral(": 1, 2."))) << ui.messages[0].text.toStdString();
}

// The run goes through its pages for the JSON and again for the PDF: the
// family-charges disagreements come once, one line per employee, at the
// end, in the words of the windows, and in Qorv.log; no notice per page.
TEST_F(HeadlessRun, FamilyChargesDisagreementsAreListedOnceAtTheEnd)
{
    // The PDF is drawn in this process, so a GUI application must exist.
    EnsureGuiApplication();
    // Family-charge data on both employees: a VALORES52 amount for each, plus NOCORCONYUGE and
    // NOCOROTROS in DATOSCOM.
    for (const char* code : {"0001", "0002"}) {
        ASSERT_TRUE(TestCompany::Exec(
            company.session.payrollDatabase,
            QStringLiteral("UPDATE VALORES SET VALORES52 = 100.10 WHERE EMPLEADO = '%1'").arg(QLatin1String(code))));
    }
    ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                  QStringLiteral("UPDATE DATOSCOM SET NOCORCONYUGE = '100' WHERE EMPLEADO = '0001'")));
    // 0002 has no DATOSCOM row from SetUp, so one is inserted rather than updated.
    ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                  QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA, NOCOROTROS) VALUES ('0002', 0, "
                                                 "'100')")));
    ASSERT_EQ(Run({QStringLiteral("--json"), File(QStringLiteral("avisos.jsonl")), QStringLiteral("--pdf"),
                   File(QStringLiteral("avisos.pdf"))}),
              HeadlessStatus::Finished)
        << MessagesText().toStdString();
    // No per-page notice reaches the message list, although each page is produced twice.
    EXPECT_FALSE(MessagesText().contains(QStringLiteral("No Corresponde"))) << MessagesText().toStdString();
    // All disagreements come as one gathered-warnings block.
    ASSERT_EQ(ui.gatheredWarnings.size(), 1u);
    EXPECT_EQ(ui.gatheredWarnings[0].title, GatheredWarningsTitle());
    const QString what = QStringLiteral(" – ") + FamilyChargesWarningText();
    // One line per employee, "code : name – text", in page order.
    EXPECT_EQ(ui.gatheredWarnings[0].lines,
              (QStringList{QStringLiteral("0001 : PEREZ, JUAN") + what, QStringLiteral("0002 : ACOSTA, LUIS") + what}));
    QFile log(File(QStringLiteral("Qorv.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log holds ACOSTA's line once, not once for the JSON pass and again for the PDF pass.
    EXPECT_EQ(log.readAll().count("0002 : ACOSTA, LUIS"), 1);
}

TEST_F(HeadlessRun, BlankFormProducesNoEmployeeLines)
{
    const QString json = File(QStringLiteral("blanco.jsonl"));
    // A blank form lists no employee, yet the JSON file is still created, empty.
    EXPECT_EQ(Run({QStringLiteral("--blanco"), QStringLiteral("--json"), json}), HeadlessStatus::Finished);
    EXPECT_TRUE(QFile::exists(json));
    EXPECT_TRUE(Lines(json).isEmpty());
}

TEST_F(HeadlessRun, APerEmployeeFolderThatIsAFileIsNamedSo)
{
    const QString payroll = File(QStringLiteral("NOMINA.DB"));
    // NOMINA.DB is a plain file, so it makes a per-employee folder that is really a file.
    ASSERT_TRUE(QFileInfo(payroll).isFile());
    EXPECT_EQ(Run({QStringLiteral("--pdf-por-empleado"), payroll}), HeadlessStatus::Refused);
    const QString text = MessagesText();
    // The message shows the path with native separators, so it is built the same way here.
    EXPECT_TRUE(
        text.contains(QStringLiteral("%1 es un archivo, no una carpeta").arg(QDir::toNativeSeparators(payroll))))
        << text.toStdString();
    ui.messages.clear();
    // A folder that does not exist gets its own message.
    EXPECT_EQ(Run({QStringLiteral("--pdf-por-empleado"), File(QStringLiteral("no-existe"))}), HeadlessStatus::Refused);
    EXPECT_TRUE(MessagesText().contains(QStringLiteral("No existe la carpeta"))) << MessagesText().toStdString();
}

#ifdef Q_OS_UNIX
// The F.1357 file of the commit below: SIGTERM once it is in place, the
// first of the run's files (the lock's own companion file is renamed too,
// long before).
QString g_exportPathForTheSignal;

// Installed as the after-rename hook. Once the export file no longer holds the planted "anterior"
// bytes, the new file is in place; from then on each call raises SIGTERM inside the run.
void RaiseTerminateOnceTheExportFileIsInPlace()
{
    QFile file(g_exportPathForTheSignal);
    if (file.open(QIODevice::ReadOnly) && !file.readAll().startsWith("anterior"))
        ::raise(SIGTERM);
}

// SIGTERM after the first of the run's files is renamed into place: the
// signal waits until every file is in place, then ends the run saying so.
// Stopped there, the run left new files beside old ones and a delivery list
// that no longer matched the certificates, and said nothing was written.
TEST_F(HeadlessRun, ASignalDuringTheCommitIsHonouredOnceEveryFileIsInPlace)
{
    // All three outputs start with "anterior" so that the hook and the final checks can tell old
    // files from new ones.
    const QString folder = File(QStringLiteral("entrega"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString json = File(QStringLiteral("lote.jsonl"));
    const QString exportPath = File(QStringLiteral("F1357.30712345679.20150000.0001.TXT"));
    for (const QString& path : {json, exportPath, QDir(folder).filePath(QStringLiteral("entrega.csv"))}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("anterior\n");
    }
    EXPECT_EXIT(
        {
            EnsureGuiApplication(); // the certificates are drawn in this process
            InstallOutputCleanupOnSignals(QByteArrayLiteral("No se escribió ningún archivo\n"));
            g_exportPathForTheSignal = exportPath;
            SetAfterRenameHookForTests(RaiseTerminateOnceTheExportFileIsInPlace);
            Run({QStringLiteral("--final"), QStringLiteral("--f1357"), QStringLiteral("--json"), json,
                 QStringLiteral("--pdf-por-empleado"), folder});
            std::fputs(MessagesText().toLocal8Bit().constData(), stderr); // what ended it otherwise
            ::_exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "todos los archivos");
    // Back in the parent: the export file and JSON are the new ones, not the planted "anterior"
    // ones.
    EXPECT_EQ(Lines(exportPath).size(), 1 + 2 * 5);
    EXPECT_EQ(Lines(json).size(), 2);
    const QMap<QString, QByteArray> files = FolderContents(folder);
    // Two PDFs plus entrega.csv, with no staging folder left.
    ASSERT_EQ(files.size(), 3) << QStringList(files.keys()).join(' ').toStdString();
    const QList<QByteArray> rows = files.value(QStringLiteral("entrega.csv")).trimmed().split('\n');
    // A header plus one row per listed employee.
    ASSERT_EQ(rows.size(), 3);
    for (const QByteArray& row : rows.mid(1)) {
        const QList<QByteArray> fields = row.trimmed().split(';');
        ASSERT_EQ(fields.size(), 6);
        // Field 4 names a PDF in the folder and field 6 is its hex SHA-256, so the list matches
        // the certificates it sits beside.
        EXPECT_EQ(
            QCryptographicHash::hash(files.value(QString::fromUtf8(fields[3])), QCryptographicHash::Sha256).toHex(),
            fields[5]);
    }
}
#endif

TEST_F(HeadlessRun, MissingDataDirectoryIsRefused)
{
    // HeadlessMain is called directly because Run would prepend the company's real folder.
    EXPECT_EQ(HeadlessMain({company.directory.filePath(QStringLiteral("no-existe"))}, ui, clock, QString()),
              HeadlessStatus::Refused);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The message names the missing folder.
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("no-existe")));
}

// The executable itself: exit statuses and messages on standard error.
class HeadlessProgram : public HeadlessRun {
protected:
    // Runs the built program with a 120-second limit and keeps both streams.
    int Execute(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral(GANANCIAS_LOTE_PATH), arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        standardError = QString::fromLocal8Bit(process.readAllStandardError());
        standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
        // A crash returns -1, which matches no expected status. Tests compare the result with both
        // numbers and HeadlessStatus values, treating the statuses as the process's exit codes.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString standardError;
    QString standardOutput;
};

TEST_F(HeadlessProgram, ExitStatusesAndMessages)
{
    // --help exits 0 and mentions every listed option on standard output.
    EXPECT_EQ(Execute({QStringLiteral("--help")}), 0);
    for (const char* option : {"--usuario", "--json", "--pdf", "--blanco", "--final", "--ejercicio-anterior", "--meses",
                               "--orden", "--desde", "--hasta", "--condicion", "--incluir-liquidacion", "--f1357",
                               "--secuencia", "--caras", "--pdf-por-empleado"})
        EXPECT_TRUE(standardOutput.contains(QLatin1String(option))) << option;

    // Condition C without --final exits 2, and the message names --final.
    EXPECT_EQ(Execute({company.DirectoryArgument(), QStringLiteral("--condicion"), QStringLiteral("C")}), 2);
    EXPECT_TRUE(standardError.contains(QStringLiteral("--final")));

    // The PDF and the dump come from one production of each page.
    const QString pdf = File(QStringLiteral("certificados.pdf"));
    const QString json = File(QStringLiteral("lote.jsonl"));
    // One invocation writes both the PDF and the dump; the run must print nothing on standard
    // error.
    EXPECT_EQ(Execute({company.DirectoryArgument(), QStringLiteral("--pdf"), pdf, QStringLiteral("--json"), json}), 0);
    EXPECT_TRUE(standardError.isEmpty()) << standardError.toStdString();
    const qsizetype employees = Lines(json).size();
    EXPECT_GT(employees, 0);
    QProcess info;
    // pdfinfo must be installed. The PDF must hold two pages per employee listed in the dump.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(2 * employees))));

    // An unknown option also exits 2.
    EXPECT_EQ(Execute({company.DirectoryArgument(), QStringLiteral("--otra")}), 2);

    EXPECT_EQ(Execute({company.DirectoryArgument(), QStringLiteral("--final"), QStringLiteral("--f1357")}), 0);
    EXPECT_TRUE(standardError.isEmpty()) << standardError.toStdString();
    // 11 lines: a header plus five records for each of the two employees.
    EXPECT_EQ(Lines(File(QStringLiteral("F1357.30712345679.20150000.0001.TXT"))).size(), 11);

    // As strings, codes 0001–0003 all sort before "9", so nothing is selected. The exit code is 3,
    // and the notice appears on standard error.
    EXPECT_EQ(Execute({company.DirectoryArgument(), QStringLiteral("--desde"), QStringLiteral("9")}), 3);
    EXPECT_TRUE(standardError.contains(QStringLiteral("Listado Finalizado")));
    EXPECT_TRUE(standardError.contains(QStringLiteral("El rango actual no incluye ningún empleado")));
}

#ifdef Q_OS_UNIX
// An output that names the process's standard output, through a link of any
// name as /dev/stdout is one: the bytes go there and the link stays. (As
// root the link was replaced by the file; as a user it was "Permiso
// denegado".)
TEST_F(HeadlessProgram, AnOutputThatNamesTheStandardOutputIsWrittenThereAndTheLinkStays)
{
    // In whichever process opens it, /proc/self/fd/1 is that process's own standard output, so the
    // link behaves like /dev/stdout under another name.
    const QString link = File(QStringLiteral("salida"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/fd/1"), link));

    // A file the standard output was sent to.
    const QString captured = File(QStringLiteral("capturado.jsonl"));
    QProcess toFile;
    // The child's standard output goes to a file, so the JSON written "to the link" ends up in
    // captured.
    toFile.setStandardOutputFile(captured);
    toFile.start(QStringLiteral(GANANCIAS_LOTE_PATH), {company.DirectoryArgument(), QStringLiteral("--json"), link});
    ASSERT_TRUE(toFile.waitForFinished(120000));
    EXPECT_EQ(toFile.exitCode(), 0) << toFile.readAllStandardError().toStdString();
    const qsizetype employees = Lines(captured).size();
    EXPECT_EQ(employees, 2); // BENITEZ has no withholding
    // The link is still a symlink; the run did not replace it with a regular file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    // A pipe, as "ganancias-lote DIR --pdf /dev/stdout | wc -c".
    QProcess process;
    // Here the standard output is a pipe read by this process.
    process.start(QStringLiteral(GANANCIAS_LOTE_PATH), {company.DirectoryArgument(), QStringLiteral("--pdf"), link});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QByteArray pdf = process.readAllStandardOutput();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // The bytes start as a PDF and end with its trailer.
    EXPECT_TRUE(pdf.startsWith("%PDF-1.4")) << pdf.left(20).toStdString();
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    // pdfinfo needs a file, so the piped bytes are saved first.
    const QString copy = File(QStringLiteral("copia.pdf"));
    {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
    }
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {copy});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(2 * employees))))
        << pdf.size();
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    // The link still points where it did.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QStringLiteral("/proc/self/fd/1"));
    // No hidden .tmp file is left over from writing to a pipe.
    EXPECT_TRUE(
        QDir(company.FilePath(QString())).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(HeadlessProgram, DevStdoutIsTheStandardOutput)
{
    QProcess process;
    // /dev/stdout passed by name, with standard output read through the pipe.
    process.start(QStringLiteral(GANANCIAS_LOTE_PATH),
                  {company.DirectoryArgument(), QStringLiteral("--json"), QStringLiteral("/dev/stdout")});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Two newline-terminated JSON lines arrive on standard output.
    EXPECT_EQ(process.readAllStandardOutput().count('\n'), 2);
    // /dev/stdout itself is still a symlink afterwards.
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/stdout")).isSymLink());
}
#endif

TEST_F(HeadlessProgram, OnePdfPerEmployeeWithTheListBesideThem)
{
    const QString folder = File(QStringLiteral("entrega"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A final per-employee run with the export file beside it.
    ASSERT_EQ(Execute({company.DirectoryArgument(), QStringLiteral("--final"), QStringLiteral("--f1357"),
                       QStringLiteral("--pdf-por-empleado"), folder}),
              HeadlessStatus::Finished)
        << standardError.toStdString();
    EXPECT_TRUE(standardError.isEmpty()) << standardError.toStdString();
    const QMap<QString, QByteArray> files = FolderContents(folder);
    // One PDF for each of the two listed employees, plus entrega.csv.
    ASSERT_EQ(files.size(), 3) << QStringList(files.keys()).join(' ').toStdString();
    const QList<QByteArray> rows = files.value(QStringLiteral("entrega.csv")).split('\n');
    ASSERT_GE(rows.size(), 3);
    // Header row: "páginas" is in UTF-8 and the row ends in '\r', since only '\n' was split.
    EXPECT_EQ(rows[0], QByteArray("legajo;CUIL;apellido y nombre;archivo;p\xC3\xA1ginas;SHA-256\r"));
    // The file name is built from the year, the CUIL digits, the name with spaces as underscores,
    // and "-final"; PEREZ's certificate has 2 pages.
    EXPECT_TRUE(rows[1].startsWith("0001;20-00000001-3;PEREZ, JUAN;F649-2015-20000000013-PEREZ_JUAN-final.pdf;2;"))
        << rows[1].toStdString();
    EXPECT_TRUE(rows[2].startsWith("0002;")) << rows[2].toStdString();
    // Rows 1 and 2 only, because splitting after the final newline leaves an empty last piece.
    for (const QByteArray& row : rows.mid(1, 2)) {
        const QList<QByteArray> fields = row.trimmed().split(';');
        ASSERT_EQ(fields.size(), 6);
        const QByteArray pdf = files.value(QString::fromUtf8(fields[3]));
        EXPECT_TRUE(pdf.startsWith("%PDF-1.4")) << fields[3].toStdString();
        // The hash in the list must be that of the file it names.
        EXPECT_EQ(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex(), fields[5]);
    }
    // The export file of the same run is whole beside them.
    EXPECT_EQ(Lines(File(QStringLiteral("F1357.30712345679.20150000.0001.TXT"))).size(), 1 + 2 * 5);
}

TEST_F(HeadlessProgram, APerEmployeeFolderThatCannotTakeTheFilesIsRefusedBeforeAnythingIsWritten)
{
    const QString folder = File(QStringLiteral("entrega"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A folder where the first employee's certificate would go.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("F649-2015-20000000013-PEREZ_JUAN.pdf")));
    // Snapshot of the folder, compared after all the refused runs.
    const QMap<QString, QByteArray> before = FolderContents(folder);
    const QString json = File(QStringLiteral("lote.jsonl"));
    struct Case {
        QStringList arguments;
        const char* message;
    };
    // A missing folder, a file given as the folder, a folder in a certificate's place, and a JSON
    // path equal to the list's own path. The last two also ask for JSON, so an early refusal must
    // leave json unwritten.
    const Case cases[] = {
        {{QStringLiteral("--pdf-por-empleado"), File(QStringLiteral("no-existe"))}, "no-existe"},
        {{QStringLiteral("--pdf-por-empleado"), File(QStringLiteral("QorvBase.ini"))}, "QorvBase.ini"},
        {{QStringLiteral("--json"), json, QStringLiteral("--pdf-por-empleado"), folder}, "es una carpeta"},
        {{QStringLiteral("--json"), QDir(folder).filePath(QStringLiteral("entrega.csv")),
          QStringLiteral("--pdf-por-empleado"), folder},
         "mismo archivo"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Execute(QStringList{company.DirectoryArgument()} + c.arguments), HeadlessStatus::Refused)
            << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(standardError.contains(QString::fromUtf8(c.message))) << standardError.toStdString();
    }
    // Nothing was added to or taken from the folder, and the JSON was never created.
    EXPECT_EQ(FolderContents(folder), before);
    EXPECT_FALSE(QFile::exists(json));
}

TEST_F(HeadlessProgram, AFailingPageLeavesThePerEmployeeFolderAsItWas)
{
    const QString folder = File(QStringLiteral("entrega"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList arguments{company.DirectoryArgument(), QStringLiteral("--pdf-por-empleado"), folder};
    // A good per-employee run first: two PDFs and the list.
    ASSERT_EQ(Execute(arguments), HeadlessStatus::Finished) << standardError.toStdString();
    const QMap<QString, QByteArray> good = FolderContents(folder);
    ASSERT_EQ(good.size(), 3);

    // The second employee's page fails: the first one's new file must not
    // replace its earlier one either.
    ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                  QStringLiteral("UPDATE VALORES SET VALORES50 = NULL WHERE EMPLEADO = '0002'")));
    // With employee 0002's page failing, the run exits with the Failed status.
    EXPECT_EQ(Execute(arguments), HeadlessStatus::Failed);
    EXPECT_TRUE(standardError.contains(QStringLiteral("Error al imprimir la página  2.\n94 : ")))
        << standardError.toStdString();
    // Byte for byte the good run's folder: PEREZ's new PDF did not replace the old one either.
    EXPECT_EQ(FolderContents(folder), good);
}

TEST_F(HeadlessProgram, TheExportFileIsTheSameWhateverElseTheRunProduces)
{
    const QString exportPath = File(QStringLiteral("F1357.30712345679.20150000.0001.TXT"));
    // The export file made by a run that produces nothing else, kept as the reference.
    ASSERT_EQ(Execute({company.DirectoryArgument(), QStringLiteral("--final"), QStringLiteral("--f1357")}), 0)
        << standardError.toStdString();
    const QList<QByteArray> alone = Lines(exportPath);
    ASSERT_EQ(alone.size(), 1 + 2 * 5);
    // Removed, so the second run has to write it afresh.
    ASSERT_TRUE(QFile::remove(exportPath));

    // Backs only: no front page is drawn, the file is whole all the same.
    const QString json = File(QStringLiteral("final.jsonl"));
    // The same final run, now also producing a PDF of backs only and the JSON dump.
    ASSERT_EQ(Execute({company.DirectoryArgument(), QStringLiteral("--final"), QStringLiteral("--f1357"),
                       QStringLiteral("--pdf"), File(QStringLiteral("reversos.pdf")), QStringLiteral("--caras"),
                       QStringLiteral("2"), QStringLiteral("--json"), json}),
              0)
        << standardError.toStdString();
    // The export file is the same whatever else the run produced.
    EXPECT_EQ(Lines(exportPath), alone);

    // "Cuota Sindical" of each employee is one figure in the file and the dump.
    const QList<QByteArray> dump = Lines(json);
    ASSERT_EQ(dump.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject object = QJsonDocument::fromJson(dump[i]).object();
        // The dump's IMPOD2 less both IMPDGS amounts; for PEREZ, 750 − 50 − 0 = 700.
        const double field7 = object.value(QStringLiteral("IMPOD2")).toDouble()
                              - object.value(QStringLiteral("IMPDGS1")).toDouble()
                              - object.value(QStringLiteral("IMPDGS2")).toDouble();
        const QByteArray record04 = alone[1 + 5 * i + 2];
        // It must be record type 04.
        ASSERT_TRUE(record04.startsWith("04"));
        // Columns 73–87 hold the amount in cents. qRound64 keeps a double such as 699.9999 from
        // truncating to 69999.
        EXPECT_EQ(record04.mid(73, 15).toLongLong(), qRound64(field7 * 100)) << "employee " << i + 1;
    }
}

TEST_F(HeadlessProgram, ALockThatIsNeverReleasedEndsTheRunAfterTheWaitLimit)
{
    // Another terminal holds the whole payroll.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("otra-terminal"));
    other.setDatabaseName(File(QStringLiteral("NOMINA.DB")));
    ASSERT_TRUE(other.open());
    // BEGIN EXCLUSIVE holds a lock on the whole database until the ROLLBACK below.
    ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));

    // With a 3-second wait limit, the run gives up with status 1 and names the seconds it waited.
    EXPECT_EQ(Execute({company.DirectoryArgument(), QStringLiteral("--espera-max"), QStringLiteral("3")}), 1);
    EXPECT_TRUE(standardError.contains(
        QStringLiteral("Pasaron 3 segundos y hay registros bloqueados por otra terminal: se abandona la lectura")))
        << standardError.toStdString();

    QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
    other.close();
    // The handle is reset before removeDatabase, as Qt expects no QSqlDatabase to still refer to a
    // connection it removes.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("otra-terminal"));
}

TEST_F(HeadlessProgram, FailedReadOfThePayrollEndsWithStatusOne)
{
    // Without the VALORES table the payroll cannot be read.
    ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase, QStringLiteral("DROP TABLE VALORES")));
    // Exit code 1, with the failing step named on standard error.
    EXPECT_EQ(Execute({company.DirectoryArgument()}), 1);
    EXPECT_TRUE(standardError.contains(QStringLiteral("Armar Recordset"))) << standardError.toStdString();
}

// A company large enough for a run to be caught half-way.
class HeadlessProgramLarge : public HeadlessProgram {
protected:
    // The three base employees remain, and codes 0010–0399 are added: 390 more, each with a
    // slightly different amount.
    void SetUp() override
    {
        HeadlessProgram::SetUp();
        // arg(i, 4, 10, '0') zero-pads, so 10 becomes "0010" and the codes sort as strings.
        for (int i = 10; i < 400; ++i)
            company.AddPayrollEmployee(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')),
                                       QStringLiteral("EMPLEADO %1, PRUEBA").arg(i), {{49, 200000.0 + i}, {51, 1000}});
    }

    // Hidden .tmp files and lock files in the company folder; each interrupted or concurrent run
    // must leave none.
    QStringList Temporaries() const
    {
        return QDir(company.FilePath(QString()))
            .entryList({QStringLiteral(".*.tmp"), QStringLiteral("*.lck*")}, QDir::Files | QDir::Hidden);
    }
};

TEST_F(HeadlessProgramLarge, ASignalLeavesEveryEarlierFileAndNothingElse)
{
    const QString exportPath = File(QStringLiteral("F1357.30712345679.20150000.0001.TXT"));
    const QString pdf = File(QStringLiteral("lote.pdf"));
    const QString json = File(QStringLiteral("lote.jsonl"));
    const QStringList arguments{company.DirectoryArgument(),
                                QStringLiteral("--final"),
                                QStringLiteral("--f1357"),
                                QStringLiteral("--pdf"),
                                pdf,
                                QStringLiteral("--json"),
                                json};
    // A complete run first, whose three outputs are what each interrupted run must leave
    // untouched.
    ASSERT_EQ(Execute(arguments), 0) << standardError.toStdString();
    const QList<QByteArray> goodExport = Lines(exportPath);
    const QList<QByteArray> goodJson = Lines(json);
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    const QByteArray goodPdf = pdfFile.readAll();
    pdfFile.close();

    // SIGTERM, SIGINT and SIGHUP each get a fresh run.
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        QProcess process;
        process.start(QStringLiteral(GANANCIAS_LOTE_PATH), arguments);
        ASSERT_TRUE(process.waitForStarted(30000));
        // Caught while its temporary files are being written.
        bool writing = false;
        // Polls every 5 ms, about 10 s at most, until a hidden .tmp file shows the run is writing.
        for (int i = 0; i < 2000 && !writing && process.state() == QProcess::Running; ++i) {
            writing = !QDir(company.FilePath(QString()))
                           .entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden)
                           .isEmpty();
            if (!writing)
                QThread::msleep(5);
        }
        // Without a .tmp file seen, the signal would not test an interruption.
        ASSERT_TRUE(writing) << "the run ended before it could be interrupted";
        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        ASSERT_TRUE(process.waitForFinished(60000));
        // A normal exit with code 128 + the signal number: the program handles the signal and ends
        // itself rather than dying from it.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << signalNumber;
        EXPECT_EQ(process.exitCode(), 128 + signalNumber);
        // Standard error says the run was interrupted.
        EXPECT_TRUE(QString::fromLocal8Bit(process.readAllStandardError()).contains(QStringLiteral("interrumpido")));
        // All three outputs keep the complete run's bytes.
        EXPECT_EQ(Lines(exportPath), goodExport) << signalNumber;
        EXPECT_EQ(Lines(json), goodJson) << signalNumber;
        ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(pdfFile.readAll(), goodPdf) << signalNumber;
        pdfFile.close();
        // The interrupted run left no temporary or lock file behind.
        EXPECT_TRUE(Temporaries().isEmpty()) << Temporaries().join(' ').toStdString();
    }
}

TEST_F(HeadlessProgramLarge, ASignalDuringAPerEmployeeExportLeavesTheFolderAsItWas)
{
    const QString folder = File(QStringLiteral("entrega"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList arguments{company.DirectoryArgument(), QStringLiteral("--pdf-por-empleado"), folder};
    // The full per-employee export, kept as the expected folder contents.
    ASSERT_EQ(Execute(arguments), 0) << standardError.toStdString();
    const QMap<QString, QByteArray> good = FolderContents(folder);
    // Over 300 entries, one PDF per listed employee plus the list.
    ASSERT_GT(good.size(), 300);

    for (int signalNumber : {SIGTERM, SIGINT}) {
        QProcess process;
        process.start(QStringLiteral(GANANCIAS_LOTE_PATH), arguments);
        ASSERT_TRUE(process.waitForStarted(30000));
        // Caught with some certificates written and not yet in place.
        bool writing = false;
        // Polls about 20 s at most for a hidden ".ganancias-*" staging folder that already holds
        // three or more files.
        for (int i = 0; i < 4000 && !writing && process.state() == QProcess::Running; ++i) {
            for (const QString& staging :
                 QDir(folder).entryList({QStringLiteral(".ganancias-*")}, QDir::Dirs | QDir::Hidden)) {
                writing =
                    writing || QDir(QDir(folder).filePath(staging)).entryList(QDir::Files | QDir::Hidden).size() >= 3;
            }
            if (!writing)
                QThread::msleep(5);
        }
        ASSERT_TRUE(writing) << "the run ended before it could be interrupted";
        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        ASSERT_TRUE(process.waitForFinished(60000));
        // Exit code 128 + the signal number.
        EXPECT_EQ(process.exitCode(), 128 + signalNumber);
        const QMap<QString, QByteArray> after = FolderContents(folder);
        // The same number of entries means no staging folder is left.
        EXPECT_EQ(after.size(), good.size()) << "no staging folder left behind";
        // Same names and bytes as the complete run.
        EXPECT_TRUE(after == good) << signalNumber;
    }
}

TEST_F(HeadlessProgramLarge, TwoRunsAtOnceNeverMixTheirRecords)
{
    const QString exportPath = File(QStringLiteral("F1357.30712345679.20150000.0001.TXT"));
    QProcess first;
    QProcess second;
    // Both runs start at once. The second selects codes 0200–0399, which is 200 employees.
    first.start(QStringLiteral(GANANCIAS_LOTE_PATH),
                {company.DirectoryArgument(), QStringLiteral("--final"), QStringLiteral("--f1357")});
    second.start(QStringLiteral(GANANCIAS_LOTE_PATH),
                 {company.DirectoryArgument(), QStringLiteral("--final"), QStringLiteral("--f1357"),
                  QStringLiteral("--desde"), QStringLiteral("0200")});
    ASSERT_TRUE(first.waitForFinished(120000));
    ASSERT_TRUE(second.waitForFinished(120000));
    for (QProcess* process : {&first, &second}) {
        const QString errors = QString::fromLocal8Bit(process->readAllStandardError());
        // Either it ran, or it was told that the other one held the file.
        if (process->exitCode() != 0) {
            EXPECT_EQ(process->exitCode(), 1);
            EXPECT_TRUE(errors.contains(QStringLiteral("otra terminal"))) << errors.toStdString();
        }
    }
    // At least one of the two must have written the file.
    EXPECT_TRUE(first.exitCode() == 0 || second.exitCode() == 0);
    // The file is the whole work of one run: every CUIL once.
    const QList<QByteArray> lines = Lines(exportPath);
    ASSERT_FALSE(lines.isEmpty());
    QSet<QByteArray> cuils;
    int employees = 0;
    // After the header, each "02" record starts an employee; the CUIL is at offset 2, 11 digits
    // long.
    for (const QByteArray& line : lines.mid(1)) {
        if (!line.startsWith("02"))
            continue;
        ++employees;
        cuils.insert(line.mid(2, 11));
    }
    // No CUIL appears twice, so the two runs' records were not interleaved.
    EXPECT_EQ(cuils.size(), employees);
    // Five records per employee plus the header, so no employee's records were cut short.
    EXPECT_EQ(lines.size(), 1 + 5 * employees);
    // Either the whole company (2 base employees plus 390 added, BENITEZ left out) or the second
    // run's 200.
    EXPECT_TRUE(employees == 2 + 390 || employees == 200) << employees;
    // Neither run left a temporary or lock file.
    EXPECT_TRUE(Temporaries().isEmpty()) << Temporaries().join(' ').toStdString();
}

} // namespace
