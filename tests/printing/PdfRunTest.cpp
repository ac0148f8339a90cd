/*
 * End-to-end tests for the run's PDF output, checked by reading the PDFs it writes back through
 * external tools (pdftotext, pdftoppm, pdfinfo, pdffonts, qpdf) rather than through the writer's
 * own code. A demo company is generated once per suite into a shared temporary folder. Each test
 * starts a certificate run on it through the fixture, writes one or more PDFs into its own output
 * folder, and parses them into pages of words with millimetre boxes. The checks cover page size,
 * word placement, amounts against the liquidation JSON, print modes, multi-worker drawing,
 * per-employee files, archival metadata, and what is left on disk after a failure or interruption.
 */
#include "printing/RunPdf.h"

#include "printing/ArchivalPdf.h"
#include "printing/EmployeePdfs.h"
#include "printing/FormPdfRun.h"
#include "render/PageFrame.h"

#include "core/Money.h"
#include "core/OutputFile.h"
#include "data/DatabaseConnection.h"
#include "engine/liquidation/EmployeeLiquidation.h"
#include "engine/run/F1357Export.h"
#include "engine/run/PageProduction.h"
#include "engine/run/RunContext.h"
#include "engine/run/RunStart.h"
#include "engine/run/Startup.h"
#include "render/RenderTestSupport.h"
#include "support/FakeClock.h"
#include "support/RecordingUserInterface.h"
#include "tools/demo/DemoCompany.h"
#include "tools/lote/HeadlessRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

// Converts PDF points to millimetres. For example, a letter page of 612 by 792 points comes out as
// 215.9 by 279.4 mm, the sizes the tests expect.
constexpr double kMillimetresPerPoint = 25.4 / 72;

// A word of the PDF as pdftotext -bbox finds it, in millimetres from the
// top-left corner of the sheet.
struct PdfWord {
    // The word with XML entities already decoded.
    QString text;
    // Left edge; yMin is the top edge, because pdftotext measures y downward from the top of the
    // page.
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

// One page of the PDF, with its size in millimetres and its words in reading order as pdftotext
// lists them.
struct PdfPage {
    double width = 0; // millimetres
    double height = 0;
    QList<PdfWord> words;

    // Returns copies of every word whose text matches exactly. A word with trailing punctuation,
    // such as "Exentas:", must be searched with that punctuation.
    QList<PdfWord> Find(const QString& text) const
    {
        QList<PdfWord> found;
        for (const PdfWord& word : words) {
            if (word.text == text)
                found << word;
        }
        return found;
    }
    bool Contains(const QString& text) const { return !Find(text).isEmpty(); }
};

// Runs an external tool and returns its standard output. On a timeout, crash or nonzero exit it
// records a non-fatal test failure and returns an empty string, so a parser sees no pages or
// fields rather than stopping the test.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to 120000 ms, two minutes, for the tool to finish.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed (poppler-utils installed?): " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Undoes the XML escapes that pdftotext -bbox writes into word text.
QString DecodeEntities(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // "&amp;" is replaced last so an escaped escape decodes only once. For example, "&amp;lt;"
    // becomes "&lt;" rather than "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// Parses the -bbox output line by line. A page tag opens a new PdfPage, and each word tag after it
// is added to that page. Lines matching neither pattern are skipped.
QList<PdfPage> ReadPdf(const QString& path)
{
    // The "-" output argument sends the HTML to standard output, where RunTool captures it.
    const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression pagePattern(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression wordPattern(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">(.*)</word>"));
    QList<PdfPage> pages;
    // The parser relies on each page or word tag sitting on a line of its own.
    for (const QString& line : html.split(QLatin1Char('\n'))) {
        const auto page = pagePattern.match(line);
        if (page.hasMatch()) {
            // The page size is converted from points to millimetres so every size and position in
            // the tests is in millimetres.
            pages.append(PdfPage{page.captured(1).toDouble() * kMillimetresPerPoint,
                                 page.captured(2).toDouble() * kMillimetresPerPoint,
                                 {}});
            continue;
        }
        const auto word = wordPattern.match(line);
        // A word that appears before any page tag has no page to belong to and is dropped.
        if (word.hasMatch() && !pages.isEmpty()) {
            pages.last().words.append(PdfWord{
                DecodeEntities(word.captured(5)), word.captured(1).toDouble() * kMillimetresPerPoint,
                word.captured(2).toDouble() * kMillimetresPerPoint, word.captured(3).toDouble() * kMillimetresPerPoint,
                word.captured(4).toDouble() * kMillimetresPerPoint});
        }
    }
    return pages;
}

// A page of the PDF as a grey picture at 100 dots per inch.
QImage RenderPage(const QString& path, int page, const QString& directory)
{
    // Every call writes to the same base name, so a later render in the same directory overwrites
    // the earlier picture file.
    const QString base = directory + QStringLiteral("/pagina");
    // -singlefile leaves the page number out of the output name, and -gray writes a PGM. Together
    // they make the file name base plus ".pgm". If the tool fails, the QImage loaded below is
    // null.
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
             QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), path, base});
    return QImage(base + QStringLiteral(".pgm"));
}

// Formats an amount as the PDF is expected to print it: rounded to cents, two decimals, no
// thousands grouping, and the regional decimal separator. For example, 1234.5 with a comma
// separator gives "1234,50".
QString Amount(double value, const RegionalSettings& regional)
{
    QString text = QString::number(RoundToCents(value), 'f', 2);
    // A negative value that rounds to zero formats as "-0.00", which is shown as "0.00" here.
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    // Only the one decimal point is replaced, since the 'f' format writes no grouping characters.
    return text.replace(QLatin1Char('.'), regional.decimalSeparator);
}

// The amount the front page shows on each row of the liquidation table,
// from the JSON line of the same page.
std::map<int, QString> FrontAmountsFromJson(const QJsonObject& j, const RegionalSettings& regional)
{
    // A key missing from the JSON reads as 0, so it adds nothing to the sums below.
    auto v = [&j](const char* key) { return j.value(QLatin1String(key)).toDouble(); };
    // Keyed by the top of each row in millimetres, 4 mm apart from 89. Rows with no entry (109,
    // 185 and 197) must show no amount in the amount column, because the test compares the whole
    // map. Several rows are sums or differences of JSON fields. For example, 113 subtracts NETO3
    // and NETO4, which appear on their own at 125.
    const std::pair<int, double> rows[] = {
        {89, v("taxableGrossOwn")},
        {93, v("IMPPS")},
        {97, v("exemptRemuneration")},
        {101, v("NETO1") + v("NETO2")},
        {105, v("computableRemuneration")},
        {113, v("retirementContributions") - v("NETO3") - v("NETO4")},
        {117, v("healthAndMedicalTotal") - v("medicalInsuranceDeduction") - v("medicalFeesDeduction") - v("IMPCM1")
                  - v("IMPCM2")},
        {121, v("IMPOD2") - v("IMPDGS1") - v("IMPDGS2")},
        {125, v("NETO3") + v("NETO4")},
        {129, v("IMPCM1") + v("IMPCM2")},
        {133, v("IMPDGS1") + v("IMPDGS2")},
        {137, v("medicalInsuranceDeduction")},
        {141, v("lifeInsuranceDeduction")},
        {145, v("funeralExpensesDeduction")},
        {149, v("travelExpensesDeduction")},
        {153, v("donationsDeduction")},
        {157, v("IMPOD1") + v("IMPDD1")},
        {161, v("medicalFeesDeduction")},
        {165, v("mortgageInterestDeduction")},
        {169, v("IMPOD3") + v("rentDeduction")},
        {173, v("domesticServiceDeduction")},
        {177, v("retirementInsuranceDeduction") + v("IMPDD2")},
        {181, v("totalDeductions")},
        {189, v("nonTaxableIncome")},
        {193, v("specialDeduction")},
        {201, v("spouseDeduction")},
        {205, v("childrenDeduction")},
        {209, v("otherDependantsDeduction")},
        {213, v("totalPersonalDeductions")},
        {217, v("taxableIncome")},
        {221, v("determinedTax")},
        {225, v("taxWithheld")},
        {229, v("paymentsOnAccount")},
        {233, v("balanceDueToAuthority") - v("balanceDueToEmployee")},
    };
    // A std::map keeps rows in order of y, so a mismatch in the test output lists rows from top to
    // bottom.
    std::map<int, QString> amounts;
    for (const auto& [y, value] : rows)
        amounts[y] = Amount(value, regional);
    return amounts;
}

// The demo company, written once for all the tests of the suite.
class PdfRun : public ::testing::Test {
protected:
    // Builds the demo company once for every test in the suite, so each test starts its runs on
    // the same data.
    static void SetUpTestSuite()
    {
        // The GUI application must exist before anything that renders or measures text runs.
        EnsureGuiApplication();
        // Deleted in TearDownTestSuite. Until then the folder, and the company written into it,
        // stays on disk for every test.
        company = new QTemporaryDir();
        RecordingUserInterface ui;
        FakeClock clock;
        CompanySession generator(ui, clock);
        DemoOptions options;
        options.directory = company->path();
        // Some tests rely on this count reaching the employee dismissed in December, whose
        // severance pay the liquidation in progress includes.
        options.employeeCount = 20; // up to the one dismissed in December
        // On failure, the last message the recording UI received is shown.
        ASSERT_EQ(GenerateDemoCompany(generator, options), 0)
            << (ui.messages.empty() ? std::string() : ui.messages.back().text.toStdString());
    }
    static void TearDownTestSuite()
    {
        delete company;
        company = nullptr;
    }

    // Closes the company's databases after each test so the next test's RunStartup opens them
    // afresh.
    void TearDown() override { CloseAllDatabases(context.company); }

    // Starts a certificate run of every employee, as ganancias-lote does.
    void StartRun(bool blankForm, bool finalLiquidation = false, bool includeLiquidation = false,
                  bool exportF1357 = false)
    {
        // A null pointer means SetUpTestSuite failed, so there is no company to run on.
        ASSERT_NE(company, nullptr);
        RunStartup(context.company, company->path() + QStringLiteral(" **X0001"));
        RunChoices choices;
        choices.saveGeneralParameters = false;
        choices.blankForm = blankForm;
        choices.finalLiquidation = finalLiquidation;
        choices.includeCurrentLiquidation = includeLiquidation;
        choices.exportF1357 = exportF1357;
        choices.accumulatedMonths = context.company.generalParameters.accumulatedMonths;
        choices.periodFrom = context.company.generalParameters.periodFrom;
        choices.periodTo = context.company.generalParameters.periodTo;
        // A blank form needs no employee range. Otherwise the range runs from the first to the
        // last code and name of the list, so every employee is selected.
        if (!blankForm) {
            const EmployeeList list = LoadEmployeeList(context.company);
            ASSERT_FALSE(list.IsEmpty());
            choices.rangeCodeFrom = list.codes.first();
            choices.rangeCodeTo = list.codes.last();
            choices.rangeNameFrom = list.names.first();
            choices.rangeNameTo = list.names.last();
        }
        // The ASSERT macros only leave this helper, not the calling test. Callers go on to use
        // context.run, so their own assertions on page counts catch a run that did not start.
        ASSERT_EQ(StartCertificateRun(context.company, context.run, choices), RunStartResult::Started);
    }

    // The path inside this test's own output folder, which is removed when the fixture is
    // destroyed.
    QString PdfPath() const { return output.filePath(QStringLiteral("certificados.pdf")); }

    // Shared by all tests of the suite, set in SetUpTestSuite and cleared in TearDownTestSuite.
    static QTemporaryDir* company;
    QTemporaryDir output;
    RecordingUserInterface ui;
    FakeClock clock;
    // Declaration order matters here. ui and clock are constructed before the session that refers
    // to them, and the session before the RunContext built on it.
    CompanySession session{ui, clock};
    RunContext context{session};
};

// Static member definition. It stays null until the suite is set up.
QTemporaryDir* PdfRun::company = nullptr;

TEST_F(PdfRun, TwoLetterPagesPerEmployeeLaidOutInMillimetresWithTheJsonAmounts)
{
    StartRun(false);
    // One page of the run per employee. Each produces a front and a back in the PDF.
    const int employees = context.run.PageCount();
    ASSERT_GE(employees, 2);
    ASSERT_EQ(WriteRunPdf(context, PdfPath()), 0)
        << (ui.messages.empty() ? std::string() : ui.messages.back().text.toStdString());

    const QList<PdfPage> pages = ReadPdf(PdfPath());
    // The default print mode puts each employee's front and back next to each other.
    ASSERT_EQ(pages.size(), 2 * employees);
    for (int index = 0; index < pages.size(); ++index) {
        SCOPED_TRACE(index + 1);
        const PdfPage& page = pages[index];
        // Letter size in millimetres, within 0.1 mm.
        EXPECT_NEAR(page.width, 215.9, 0.1);
        EXPECT_NEAR(page.height, 279.4, 0.1);
        // Print mode 3: the front of each employee, then its back.
        EXPECT_EQ(page.Contains(QStringLiteral("AFIP")), index % 2 == 0);
        // Even indexes are fronts and odd ones backs. The front's marker word must be absent from
        // the back, and the back's from the front.
        EXPECT_EQ(page.Contains(QStringLiteral("COMPLEMENTARIA")), index % 2 == 1);
    }

    for (int employee = 1; employee <= employees; ++employee) {
        SCOPED_TRACE(employee);
        const PdfPage& front = pages[2 * (employee - 1)];

        const QList<PdfWord> afip = front.Find(QStringLiteral("AFIP"));
        ASSERT_EQ(afip.size(), 1);
        EXPECT_GT(afip[0].xMin, 24);
        EXPECT_LT(afip[0].xMax, 56);
        // The centre of the word must be within 0.3 mm of x 40.
        EXPECT_NEAR((afip[0].xMin + afip[0].xMax) / 2, 40, 0.3);

        // The words found stay alive while band points into them.
        const QList<PdfWord> liquidacion = front.Find(QStringLiteral("LIQUIDACION"));
        // Points into the list named liquidacion, so that list must outlive every use of band.
        const PdfWord* band = nullptr;
        for (const PdfWord& word : liquidacion) {
            // Picks the title-band occurrence, between y 53 and 58, out of every "LIQUIDACION" on
            // the page. If several fall in that range, the last one wins.
            if (word.yMin > 53 && word.yMin < 58)
                band = &word;
        }
        ASSERT_NE(band, nullptr);
        EXPECT_NEAR(band->xMin, 37, 0.3);
        EXPECT_NEAR(band->yMin, 55, 0.5);
        EXPECT_TRUE(front.Contains(QStringLiteral("DEPENDENCIA"))) << "the title band is whole";

        // Every amount of the table ends at x 179 and is the JSON's.
        const QJsonObject json =
            LiquidationJson(ProducePage(context.company, context.run, employee).liquidation, employee);
        // The expected strings, built with the same rounding and separator rules as the printed
        // ones.
        std::map<int, QString> expected = FrontAmountsFromJson(json, context.company.regional);
        std::map<int, QString> printed;
        for (const PdfWord& word : front.words) {
            // Only the amount column is checked: words starting at x 152 or more, with tops
            // between 85 and 237.
            if (word.xMin < 152 || word.yMin < 85 || word.yMin > 237)
                continue;
            // Text boxes are aligned at the top: a word's top is its row's.
            const int row = 85 + 4 * static_cast<int>(std::lround((word.yMin - 85) / 4));
            // Snapping alone would accept a word up to 2 mm away from its row, so the top is also
            // held to within 0.3 mm.
            EXPECT_NEAR(word.yMin, row, 0.3) << word.text.toStdString();
            EXPECT_NEAR(word.xMax, 179, 0.3) << word.text.toStdString();
            // If a row holds several words, the last one overwrites the others. The map comparison
            // then fails on that row.
            printed[row] = word.text;
        }
        // Equal maps mean the same rows and texts. An extra printed row fails the test, and so
        // does a missing one.
        EXPECT_EQ(printed, expected);
    }
}

// The back page shows the exempt remuneration of its own employee, also
// when every front was produced before it (print mode 0) and when the
// liquidation in progress adds to it (severance pay of December).
TEST_F(PdfRun, FrontsThenBacksEachBackWithItsOwnEmployeesExemptRemuneration)
{
    // Counters kept across both passes. They make sure the demo data actually exercises the zero,
    // the nonzero and the liquidation cases.
    int withExempt = 0;
    int raisedByLiquidation = 0;
    for (bool includeLiquidation : {false, true}) {
        SCOPED_TRACE(includeLiquidation ? "with the liquidation in progress" : "accumulated values");
        // Closes what the previous pass opened before StartRun opens the company again.
        CloseAllDatabases(context.company);
        StartRun(false, false, includeLiquidation);
        const int employees = context.run.PageCount();
        ASSERT_EQ(WriteRunPdf(context, PdfPath(), PrintMode::FrontsThenBacks), 0);
        const QList<PdfPage> pages = ReadPdf(PdfPath());
        ASSERT_EQ(pages.size(), 2 * employees);

        for (int employee = 1; employee <= employees; ++employee) {
            SCOPED_TRACE(employee);
            EXPECT_TRUE(pages[employee - 1].Contains(QStringLiteral("AFIP")));
            // In FrontsThenBacks all fronts come first, so employee n's back is at index employees
            // + n − 1.
            const PdfPage& back = pages[employees + employee - 1];
            EXPECT_TRUE(back.Contains(QStringLiteral("COMPLEMENTARIA")));

            // The exempt remuneration the page reports, with the liquidation in progress included
            // when this pass includes it.
            const double exempt = ProducePage(context.company, context.run, employee).exemptRemuneration;
            if (includeLiquidation) {
                // Produces the page again without the liquidation in progress to see whether
                // including it changed the amount. The option is restored straight after, so later
                // employees are produced as the pass requires.
                context.run.runOptions.includeCurrentLiquidation = false;
                raisedByLiquidation +=
                    RoundToCents(ProducePage(context.company, context.run, employee).exemptRemuneration)
                    != RoundToCents(exempt);
                context.run.runOptions.includeCurrentLiquidation = true;
            }
            const QList<PdfWord> caption = back.Find(QStringLiteral("Exentas:"));
            // A zero exempt amount must leave the caption off the back altogether.
            if (RoundToCents(exempt) == 0) {
                EXPECT_TRUE(caption.isEmpty());
                continue;
            }
            ++withExempt;
            ASSERT_EQ(caption.size(), 1);
            bool found = false;
            for (const PdfWord& word : back.words) {
                // The amount is the word on the caption's row, within 0.3 mm, that starts at x 60.
                if (std::abs(word.yMin - caption[0].yMin) < 0.3 && std::abs(word.xMin - 60) < 0.3) {
                    EXPECT_EQ(word.text, Amount(exempt, context.company.regional));
                    found = true;
                }
            }
            EXPECT_TRUE(found) << "exempt amount at x 60";
        }
    }
    // Guards against a demo that would let the checks above pass without testing anything.
    EXPECT_GT(withExempt, 0) << "the demo should have an employee with exempt remuneration";
    EXPECT_GT(raisedByLiquidation, 0) << "the demo should have severance pay in the liquidation in progress";
}

TEST_F(PdfRun, BlankFormIsOneFrontAndOneBackWithoutData)
{
    // A blank form produces a single front and back, whatever the employee count.
    StartRun(true);
    ASSERT_EQ(WriteRunPdf(context, PdfPath()), 0);
    const QList<PdfPage> pages = ReadPdf(PdfPath());
    // One front and one back, with no page per employee.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].Contains(QStringLiteral("AFIP")));
    EXPECT_TRUE(pages[0].Contains(QStringLiteral("Contribuyente)")));
    EXPECT_TRUE(pages[1].Contains(QStringLiteral("COMPLEMENTARIA")));
    for (const PdfPage& page : pages) {
        // Any word ending in a digit, a point or comma, and two digits looks like a printed
        // amount, such as "12,50". A blank form must contain none.
        for (const PdfWord& word : page.words)
            EXPECT_FALSE(word.text.contains(QRegularExpression(QStringLiteral("[0-9][.,][0-9][0-9]$"))))
                << "amount on a blank form: " << word.text.toStdString();
    }
}

TEST_F(PdfRun, OnlyFrontsOrOnlyBacks)
{
    // The same run writes twice to the same path.
    StartRun(false);
    const int employees = context.run.PageCount();
    ASSERT_EQ(WriteRunPdf(context, PdfPath(), PrintMode::FrontsOnly), 0);
    QList<PdfPage> pages = ReadPdf(PdfPath());
    ASSERT_EQ(pages.size(), employees);
    for (const PdfPage& page : pages)
        EXPECT_TRUE(page.Contains(QStringLiteral("AFIP")));

    // The second write must replace the fronts-only file. The page-count and content checks below
    // would fail if the new pages were appended to it or the old file were kept.
    ASSERT_EQ(WriteRunPdf(context, PdfPath(), PrintMode::BacksOnly), 0) << "replaces the earlier file";
    pages = ReadPdf(PdfPath());
    ASSERT_EQ(pages.size(), employees);
    for (const PdfPage& page : pages)
        EXPECT_TRUE(page.Contains(QStringLiteral("COMPLEMENTARIA")));
}

// The struck-out word carries a horizontal bar across its whole width; the
// other word of "ANUAL/FINAL" has none.
int LongestDarkRun(const QImage& image, int x0, int x1, int y0, int y1)
{
    // Scans each row from y0 to y1 and each column from x0 to x1, all inclusive, and returns the
    // longest unbroken horizontal stretch of dark pixels found in any row.
    int longest = 0;
    for (int y = y0; y <= y1; ++y) {
        int run = 0;
        for (int x = x0; x <= x1; ++x) {
            // A pixel with grey below 160 counts as dark. Any lighter pixel resets the run.
            run = qGray(image.pixel(x, y)) < 160 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

TEST_F(PdfRun, StrikeThroughIsVisibleOnTheOtherWord)
{
    for (bool finalLiquidation : {false, true}) {
        SCOPED_TRACE(finalLiquidation ? "final" : "annual");
        CloseAllDatabases(context.company);
        StartRun(false, finalLiquidation);
        ASSERT_EQ(WriteRunPdf(context, PdfPath(), PrintMode::FrontsOnly), 0);
        const QList<PdfPage> pages = ReadPdf(PdfPath());
        ASSERT_FALSE(pages.isEmpty());
        const QList<PdfWord> words = pages[0].Find(QStringLiteral("ANUAL/FINAL"));
        ASSERT_EQ(words.size(), 1);
        const PdfWord& word = words[0];

        // Renders only page 1, the first employee's front, into this test's output folder.
        const QImage page = RenderPage(PdfPath(), 1, output.path());
        ASSERT_FALSE(page.isNull());
        // At 100 dpi there are about 3.94 dots per millimetre. For example, y 78.3 mm maps to
        // pixel row 308.
        const double dotsPerMillimetre = 100 / 25.4;
        // Rounds to the nearest pixel, so a millimetre range maps to an inclusive range of pixel
        // rows or columns.
        auto px = [dotsPerMillimetre](double mm) { return static_cast<int>(std::lround(mm * dotsPerMillimetre)); };
        // "ANUAL" is the left 5/11 of the word, "FINAL" the right part after "/".
        const double slash = word.xMin + (word.xMax - word.xMin) * 5.5 / 11;
        // Rows of the two strokes (y 78.5 and 79), above the letters' feet.
        const int anualRun = LongestDarkRun(page, px(word.xMin), px(slash) - 1, px(78.3), px(79.1));
        // Both scans leave out one column on each side of the slash, so its stroke is not counted
        // as part of either word.
        const int finalRun = LongestDarkRun(page, px(slash) + 1, px(word.xMax), px(78.3), px(79.1));
        // A final liquidation strikes out "ANUAL", and an annual one strikes out "FINAL".
        const int struck = finalLiquidation ? anualRun : finalRun;
        const int free = finalLiquidation ? finalRun : anualRun;
        // The bar must span at least 70% of the struck word's width in pixels.
        EXPECT_GE(struck, px(slash - word.xMin) * 0.7);
        // The other word may hold short dark runs from its letters, but none of 10 pixels or more,
        // about 2.5 mm.
        EXPECT_LT(free, 10);
    }
}

TEST_F(PdfRun, UnwritableFileIsReportedAndNothingIsLeftBehind)
{
    StartRun(true);
    // The subfolder does not exist, so the file cannot be created there.
    const QString path = output.filePath(QStringLiteral("no-existe/certificados.pdf"));
    // A nonzero result means the write failed, and the failure must also be reported to the user.
    EXPECT_NE(WriteRunPdf(context, path), 0);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().title, QStringLiteral("Error"));
    EXPECT_TRUE(ui.messages.back().text.contains(QStringLiteral("certificados.pdf")));
    // The failed write must not leave a file at the path.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PdfRun, APageThatFailsIsReportedAndLeavesNoFile)
{
    StartRun(false);
    // A last page whose employee has no payroll row: no current record.
    QList<SelectedEmployee> employees = context.run.Employees();
    // The appended employee has an empty payroll row, so producing that page fails.
    employees.append({QStringLiteral("9999"), QString(), QStringLiteral("SIN FILA"), ResultRow()});
    // The new page is the last, so its 1-based number equals the list size.
    const int missing = int(employees.size());
    context.run.SelectEmployees(employees);
    // Only the messages of the write below are kept, so earlier notices do not count.
    ui.messages.clear();
    EXPECT_NE(WriteRunPdf(context, PdfPath()), 0);
    // The demo's family-charges notices are information; the failure is the
    // one error.
    std::vector<RecordingUserInterface::Message> errors;
    // Messages are filtered by their critical icon. Information notices the demo raises may appear
    // alongside the error.
    for (const auto& message : ui.messages) {
        if (message.icon == MessageIcon::Critical)
            errors.push_back(message);
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, QStringLiteral("Error"));
    // The prefix, including its spacing and the page number, must match the message text exactly.
    EXPECT_TRUE(errors[0].text.startsWith(QStringLiteral("Error al imprimir la página  %1.\n").arg(missing)))
        << errors[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(PdfPath()));
    // Besides the missing PDF, the folder must hold nothing at all, not even hidden files.
    EXPECT_EQ(QDir(output.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList())
        << "no partial file or folder left";
}

// A field of pdfinfo ("Title", "Author", …).
QString PdfInfoField(const QString& path, const QString& key)
{
    // -enc UTF-8 makes accented or long titles come back as UTF-8, which RunTool decodes.
    const QString info = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path});
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        // The key must be followed by its colon, so a key such as "Title" cannot match a longer
        // field name that starts the same way.
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    }
    // A field pdfinfo does not print comes back empty. So does one from a failed pdfinfo.
    return {};
}

QByteArray Sha256Hex(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // An unreadable or missing file gives an empty array, which no hex digest in the delivery list
    // equals.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

// Stops the export before a given employee.
class StopBefore final : public EmployeeExportProgress {
public:
    explicit StopBefore(int employee) : employee_(employee) {}
    // Called with each employee's 1-based number and the total. It records the number and allows
    // the export to go on only while the number is below the stopping employee. For example, with
    // 3 it is called with 1, 2 and 3 and refuses at 3.
    bool Continue(int n, int total) override
    {
        EXPECT_GE(total, n);
        seen << n;
        return n < employee_;
    }
    // Every number the export asked about, in the order asked.
    QList<int> seen;

private:
    int employee_;
};

// The text and position of every word of a page, as pdftotext reads them.
QStringList WordsOf(const PdfPage& page)
{
    // One string per word: the text and its four coordinates to 0.01 mm. Two pages compare equal
    // only if every word matches in text, order and position to that precision.
    QStringList words;
    for (const PdfWord& word : page.words)
        words << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(word.text)
                     .arg(word.xMin, 0, 'f', 2)
                     .arg(word.yMin, 0, 'f', 2)
                     .arg(word.xMax, 0, 'f', 2)
                     .arg(word.yMax, 0, 'f', 2);
    return words;
}

// The same words at the same places on every page of two documents of
// equal length.
void ExpectSameWordsPageByPage(const QList<PdfPage>& pages, const QList<PdfPage>& expected)
{
    // Compares only up to the shorter document. Callers assert equal page counts first.
    for (int index = 0; index < pages.size() && index < expected.size(); ++index)
        EXPECT_EQ(WordsOf(pages[index]), WordsOf(expected[index])) << "page " << index + 1;
}

// How many form objects a PDF holds, read from its uncompressed form.
int FormObjectsIn(const QString& path, const QString& directory)
{
    const QString plain = directory + QStringLiteral("/sin-comprimir.pdf");
    // --qdf with object streams disabled writes every object as plain text, so its form subtype
    // can be counted by searching the bytes.
    RunTool(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), path, plain});
    QFile file(plain);
    // -1 means qpdf produced no file, which no test expects.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Each form XObject carries "/Subtype /Form" once, so the count of that text is the number of
    // forms.
    return int(file.readAll().count("/Subtype /Form"));
}

// The run's PDF is drawn by several workers on a form written once: the
// document has the words, places and marks of the pages drawn one by one,
// whatever the number of workers and the order of the sides.
TEST_F(PdfRun, TheSameDocumentWhateverTheNumberOfWorkers)
{
    StartRun(false);
    const int employees = context.run.PageCount();
    // Enough employees that a single worker's block does not cover every side, so several workers
    // really share the document.
    ASSERT_GE(employees, 10) << "more sides than one block of a worker";
    // The list of sides in FrontsThenBacks order, which drawing with one worker, several workers
    // or none must all follow.
    const QList<PrintedSide> sides = PrintedSides(1, employees, PrintMode::FrontsThenBacks);

    // The reference: every side drawn whole, one after the other.
    const QString reference = output.filePath(QStringLiteral("una-por-una.pdf"));
    {
        OutputFile file(reference);
        file.Open();
        // DrawPdfSides draws every side whole, one after another. Its output is the reference the
        // form-based drawing must reproduce.
        ASSERT_EQ(DrawPdfSides(context, file, sides, RunDocumentInfo(context.company)), 0);
        file.Commit();
    }
    // The reference must have both sides of every employee before the comparisons below mean
    // anything.
    const QList<PdfPage> expected = ReadPdf(reference);
    ASSERT_EQ(expected.size(), 2 * employees);

    for (const int workers : {1, 2, 3}) {
        SCOPED_TRACE(workers);
        const QString path = output.filePath(QStringLiteral("hilos-%1.pdf").arg(workers));
        {
            OutputFile file(path);
            file.Open();
            // The same sides drawn on shared forms by the given number of workers.
            ASSERT_EQ(DrawPdfSidesOnForms(context, file, sides, RunDocumentInfo(context.company), workers), 0)
                << (ui.messages.empty() ? std::string() : ui.messages.back().text.toStdString());
            file.Commit();
        }
        const QList<PdfPage> pages = ReadPdf(path);
        ASSERT_EQ(pages.size(), expected.size());
        ExpectSameWordsPageByPage(pages, expected);
        // Renders the first front, the first back and the last page. Both images are loaded into
        // memory before the shared picture file is overwritten by the next render.
        for (const int page : {1, employees + 1, 2 * employees}) {
            QTemporaryDir pictures;
            EXPECT_EQ(RenderPage(path, page, pictures.path()), RenderPage(reference, page, pictures.path()))
                << "page " << page << " looks the same";
        }
        QTemporaryDir plain;
        // Exactly two form objects for the whole document, one for the fronts and one for the
        // backs, whatever the number of workers.
        EXPECT_EQ(FormObjectsIn(path, plain.path()), 2) << "one form for the fronts, one for the backs";
        EXPECT_EQ(PdfInfoField(path, QStringLiteral("Title")), PdfInfoField(reference, QStringLiteral("Title")));
    }
    // Nothing of the workers is left beside the files.
    EXPECT_EQ(QDir(output.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The headless run's PDF is drawn from the pages its F.1357 file is written
// from, as they come, instead of producing them again: the same document
// either way, whatever order the sides take in it (the fronts of all pages
// before any back: the sides of a page reach the document far apart).
TEST_F(PdfRun, PagesOfTheExportFileDrawTheSameDocumentAsTheyCome)
{
    StartRun(false, true, false, true);
    for (const PrintMode sides : {PrintMode::BothSides, PrintMode::FrontsThenBacks}) {
        // The print mode's numeric value, used to keep each mode's file names apart.
        const int faces = static_cast<int>(sides);
        SCOPED_TRACE(faces);
        const QString afresh = output.filePath(QStringLiteral("de-nuevo-%1.pdf").arg(faces));
        const QString asTheyCome = output.filePath(QStringLiteral("al-escribir-%1.pdf").arg(faces));
        {
            OutputFile file(afresh);
            file.Open();
            ASSERT_EQ(DrawRunPdf(context, file, sides, 2), 0)
                << (ui.messages.empty() ? std::string() : ui.messages.back().text.toStdString());
            file.Commit();
        }
        {
            OutputFile file(asTheyCome);
            file.Open();
            // Draws the pages handed to it by AddPage, here by the sink the F.1357 export calls.
            // Finish completes the document.
            RunPdfFromProducedPages drawing(context, file, sides, 2);
            int pagesGiven = 0;
            // Counts the pages the export hands over and moves each one into the drawing.
            const ProducedPageSink drawPage = [&](int page, PageContent&& content) {
                ++pagesGiven;
                drawing.AddPage(page, std::move(content));
            };
            OutputFile exportFile(output.filePath(QStringLiteral("F1357-%1.txt").arg(faces)));
            exportFile.Open();
            // The export writes its own file and hands every page it produces to drawPage.
            ASSERT_EQ(WriteExportFile(context.company, context.run, exportFile, nullptr, &drawPage),
                      ExportOutcome::Written);
            // Every page of the run must reach the drawing once through the export.
            ASSERT_EQ(pagesGiven, context.run.PageCount());
            ASSERT_EQ(drawing.Finish(), 0)
                << (ui.messages.empty() ? std::string() : ui.messages.back().text.toStdString());
            file.Commit();
        }
        const QList<PdfPage> expected = ReadPdf(afresh);
        const QList<PdfPage> pages = ReadPdf(asTheyCome);
        // Both sides of every page must be present, whether they came from the export or were
        // drawn afresh.
        ASSERT_EQ(pages.size(), 2 * context.run.PageCount());
        ASSERT_EQ(pages.size(), expected.size());
        ExpectSameWordsPageByPage(pages, expected);
    }
}

// Pages the other pass never gave are produced when the document is
// finished; no page is missing or drawn twice.
TEST_F(PdfRun, PagesThatNeverCameAreProducedWhenTheDocumentIsFinished)
{
    StartRun(false);
    ASSERT_GE(context.run.PageCount(), 3);
    const QString reference = output.filePath(QStringLiteral("entera.pdf"));
    const QString partial = output.filePath(QStringLiteral("parcial.pdf"));
    {
        OutputFile file(reference);
        file.Open();
        ASSERT_EQ(DrawRunPdf(context, file, PrintMode::BothSides, 2), 0);
        file.Commit();
    }
    {
        OutputFile file(partial);
        file.Open();
        RunPdfFromProducedPages drawing(context, file, PrintMode::BothSides, 2);
        // Page 1 arrives in turn and is drawn from the content given.
        drawing.AddPage(1, ProducePage(context.company, context.run, 1));
        drawing.AddPage(3, ProducePage(context.company, context.run, 3)); // out of turn: ignored
        // Finish has to produce the missing pages itself, 2 and 3 onward, so the result matches
        // the whole run page for page.
        ASSERT_EQ(drawing.Finish(), 0) << (ui.messages.empty() ? std::string() : ui.messages.back().text.toStdString());
        file.Commit();
    }
    const QList<PdfPage> expected = ReadPdf(reference);
    const QList<PdfPage> pages = ReadPdf(partial);
    // Equal sizes and equal words show that no page was dropped or drawn twice.
    ASSERT_EQ(pages.size(), expected.size());
    ExpectSameWordsPageByPage(pages, expected);
}

// A drawing left unfinished (the F.1357 pass failed with the workers busy)
// ends its workers and leaves nothing beside the destination.
TEST_F(PdfRun, ADrawingLeftUnfinishedEndsItsWorkersAndLeavesNothing)
{
    StartRun(false);
    ASSERT_GE(context.run.PageCount(), 3);
    const QString path = output.filePath(QStringLiteral("abandonado.pdf"));
    {
        OutputFile file(path);
        file.Open();
        // The drawing and its file go out of scope without Finish or Commit. Their destructors
        // must stop the workers and remove any work in progress.
        RunPdfFromProducedPages drawing(context, file, PrintMode::BothSides, 2);
        for (int page = 1; page <= 2; ++page)
            drawing.AddPage(page, ProducePage(context.company, context.run, page));
    }
    // Neither the destination nor anything beside it may remain.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(output.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(PdfRun, EachEmployeesFileHoldsTheSamePagesAsTheWholeRunAndTheListNamesIt)
{
    StartRun(false);
    const int employees = context.run.PageCount();
    ASSERT_GE(employees, 2);
    ASSERT_EQ(WriteRunPdf(context, PdfPath()), 0);
    const QList<PdfPage> whole = ReadPdf(PdfPath());
    ASSERT_EQ(whole.size(), 2 * employees);

    QTemporaryDir folder;
    // Writes one PDF per employee into the folder. Plan, then Write, then Commit must be called in
    // that order.
    EmployeePdfExport exportRun(context, folder.path());
    // Plan decides the files before anything is written. EmployeeCount and Outputs depend on it.
    exportRun.Plan();
    ASSERT_EQ(exportRun.EmployeeCount(), employees);
    ASSERT_EQ(exportRun.Write(nullptr), 0)
        << (ui.messages.empty() ? std::string() : ui.messages.back().text.toStdString());
    // Written, not yet in place.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
    // Commit moves the written files into the folder.
    exportRun.Commit();

    QStringList expectedFiles{QStringLiteral("entrega.csv")};
    QFile list(QDir(folder.path()).filePath(QStringLiteral("entrega.csv")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // The delivery list uses CRLF line ends. Skipping empty parts drops the trailing one.
    const QStringList rows = QString::fromUtf8(list.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), employees + 1);
    EXPECT_EQ(rows[0], QStringLiteral("legajo;CUIL;apellido y nombre;archivo;páginas;SHA-256"));
    // Each employee's file name carries 11 digits and an uppercase name part.
    static const QRegularExpression namePattern(QStringLiteral("^F649-2015-[0-9]{11}-[A-Z_]+\\.pdf$"));

    for (int employee = 1; employee <= employees; ++employee) {
        SCOPED_TRACE(employee);
        const EmployeeLiquidation liquidation = ProducePage(context.company, context.run, employee).liquidation;
        const QStringList fields = rows[employee].split(QLatin1Char(';'));
        ASSERT_EQ(fields.size(), 6) << rows[employee].toStdString();
        EXPECT_EQ(fields[0], liquidation.employeeCode.trimmed());
        EXPECT_EQ(fields[1], liquidation.cuil);
        EXPECT_EQ(fields[2], liquidation.employeeName);
        // The name must match the pattern, and the digits must be the employee's CUIL with its
        // dashes removed.
        EXPECT_TRUE(namePattern.match(fields[3]).hasMatch()) << fields[3].toStdString();
        EXPECT_TRUE(fields[3].contains(QString(liquidation.cuil).remove(QLatin1Char('-'))));
        // Each file holds one front and one back.
        EXPECT_EQ(fields[4], QStringLiteral("2"));
        const QString path = QDir(folder.path()).filePath(fields[3]);
        // The list's hash is compared byte for byte with the lowercase hex digest of the file on
        // disk.
        EXPECT_EQ(fields[5].toLatin1(), Sha256Hex(path));
        expectedFiles << fields[3];

        // Page for page what the whole run shows: every word, in the same
        // place.
        const QList<PdfPage> own = ReadPdf(path);
        ASSERT_EQ(own.size(), 2);
        EXPECT_EQ(WordsOf(own[0]), WordsOf(whole[2 * (employee - 1)]));
        EXPECT_EQ(WordsOf(own[1]), WordsOf(whole[2 * (employee - 1) + 1]));
        EXPECT_TRUE(own[0].Contains(QStringLiteral("AFIP")));
        EXPECT_TRUE(own[1].Contains(QStringLiteral("COMPLEMENTARIA")));
    }
    // Both lists are sorted, since the folder listing and the delivery list need not share an
    // order.
    expectedFiles.sort();
    QStringList present = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    present.sort();
    EXPECT_EQ(present, expectedFiles) << "the files and the list, nothing else";
}

TEST_F(PdfRun, EveryPdfIsArchivalWithItsTitleAuthorAndCreator)
{
    // A final-liquidation run, so the employee file names take the final suffix checked below.
    StartRun(false, true);
    ASSERT_EQ(WriteRunPdf(context, PdfPath()), 0);
    QTemporaryDir folder;
    EmployeePdfExport exportRun(context, folder.path());
    exportRun.Plan();
    ASSERT_EQ(exportRun.Write(nullptr), 0);
    exportRun.Commit();
    // Entries is filled once the export is planned and written. The first one names the file whose
    // metadata is checked.
    const DeliveryEntry& first = exportRun.Entries().first();
    EXPECT_TRUE(first.fileName.endsWith(QStringLiteral("-final.pdf"))) << first.fileName.toStdString();
    const QString employeeFile = QDir(folder.path()).filePath(first.fileName);

    const QString companyName = context.company.companyName.trimmed();
    ASSERT_FALSE(companyName.isEmpty());
    // The expected Creator: the fixed product text followed by the company's version text.
    const QString creator = QStringLiteral("Formulario de Ganancias ") + context.company.version.Text();
    struct Case {
        QString path;
        QString title;
    };
    // The whole run's title names the company. An employee file's title names the employee. Both
    // take the author from the company.
    for (const Case& c : {Case{PdfPath(), QStringLiteral("F.649 2015 – ") + companyName},
                          Case{employeeFile, QStringLiteral("F.649 2015 – ") + first.name}}) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(PdfInfoField(c.path, QStringLiteral("Title")), c.title);
        EXPECT_EQ(PdfInfoField(c.path, QStringLiteral("Author")), companyName);
        EXPECT_EQ(PdfInfoField(c.path, QStringLiteral("Creator")), creator);
        const QString xmp = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), c.path});
        // The XMP must declare PDF/A-1b, that is part 1 with conformance B.
        EXPECT_TRUE(xmp.contains(QStringLiteral("<pdfaid:part>1</pdfaid:part>"))) << xmp.toStdString();
        EXPECT_TRUE(xmp.contains(QStringLiteral("<pdfaid:conformance>B</pdfaid:conformance>")));
        EXPECT_TRUE(xmp.contains(QStringLiteral("<rdf:li xml:lang=\"x-default\">") + c.title.toHtmlEscaped()));
        EXPECT_TRUE(xmp.contains(QStringLiteral("<dc:creator><rdf:Seq><rdf:li>") + companyName.toHtmlEscaped()));
        EXPECT_TRUE(xmp.contains(QStringLiteral("<xmp:CreatorTool>") + creator));
        // The creation date comes from the fake clock, in UTC to the second, so the expected text
        // is fixed.
        EXPECT_TRUE(xmp.contains(QStringLiteral("<xmp:CreateDate>")
                                 + clock.Now().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))));
        // Every font is in the file.
        const QStringList fonts =
            RunTool(QStringLiteral("pdffonts"), {c.path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        // mid(2) drops pdffonts' header and rule lines. At least one font must be listed.
        ASSERT_FALSE(fonts.isEmpty());
        // The "emb" column must read yes for every font. The regular expression anchors on the
        // last five columns: emb, sub, uni and the object number and generation.
        for (const QString& font : fonts)
            EXPECT_TRUE(font.contains(
                QRegularExpression(QStringLiteral("\\syes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"))))
                << font.toStdString();
        // The update that adds the author keeps the file sound.
        QProcess check;
        // qpdf --check exits with 0 only when it finds no structural errors.
        check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), c.path});
        // Waits up to 60000 ms, one minute.
        ASSERT_TRUE(check.waitForFinished(60000)) << "qpdf installed?";
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    }
}

// A name of any length from the database does not go whole into a title:
// cut on a character, with "…", in the document information and the XMP
// alike. (An 800,000-character name once made a 6.8 MB PDF.)
TEST_F(PdfRun, ATitleFromAVeryLongNameIsCut)
{
    StartRun(false);
    // A code point outside the basic plane, which takes two UTF-16 units. A cut after the first
    // unit would split it.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    struct Case {
        const char* what;
        QString name;
    };
    // A long name of plain letters, one of mostly astral characters, and a short one that must
    // come through unchanged.
    const Case cases[] = {
        {"letras", QString(800000, QLatin1Char('A'))},
        {"fuera del plano básico", QString(1000, QLatin1Char('B')) + emoji.repeated(400000)},
        {"corto", QStringLiteral("PEREZ, JUAN")},
    };
    for (const Case& c : cases) {
        const PdfDocumentInfo info = EmployeeDocumentInfo(context.company, c.name);
        const QString whole = QStringLiteral("F.649 2015 – ") + c.name;
        // Names under 100 units are expected whole. The longer cases must be cut.
        if (c.name.size() < 100) {
            EXPECT_EQ(info.title, whole) << c.what;
            continue;
        }
        // Measured in code points: 200 including the trailing ellipsis.
        EXPECT_EQ(info.title.toUcs4().size(), 200) << c.what;
        EXPECT_TRUE(info.title.endsWith(QChar(0x2026))) << c.what;
        // The title without its ellipsis is a prefix of the full title, so the cut only removes
        // characters from the end.
        EXPECT_TRUE(whole.startsWith(info.title.chopped(1))) << c.what;
        // The character before the ellipsis must not be a lone high surrogate, which would mean a
        // surrogate pair was cut in half.
        EXPECT_FALSE(info.title.chopped(1).back().isHighSurrogate()) << c.what;
    }

    // The whole run's title and author come from the company's name.
    context.company.companyName = QString(800000, QLatin1Char('E'));
    // The run's document information is built from the company name set just above.
    ASSERT_EQ(WriteRunPdf(context, PdfPath()), 0);
    const QString title = PdfInfoField(PdfPath(), QStringLiteral("Title"));
    // For a name of 'E's, UTF-16 units and code points count the same.
    EXPECT_EQ(title.size(), 200);
    EXPECT_TRUE(title.endsWith(QChar(0x2026))) << title.toStdString();
    EXPECT_EQ(PdfInfoField(PdfPath(), QStringLiteral("Author")).size(), 200);
    // The file must stay under 2 MiB even though the company name is 800,000 characters long.
    EXPECT_LT(QFileInfo(PdfPath()).size(), 2 * 1024 * 1024);
}

TEST_F(PdfRun, AStoppedOrFailedExportLeavesTheFolderAsItWas)
{
    StartRun(false);
    QTemporaryDir folder;
    // Planned only to learn the path the first employee's file will take.
    EmployeePdfExport planned(context, folder.path());
    planned.Plan();
    ASSERT_GE(planned.EmployeeCount(), 3);
    // An earlier export's file of the first employee and a file of the
    // clerk's own.
    const QString earlierName = planned.Outputs().first().path;
    // One file sits where the new export would put the first employee's file. The other is
    // unrelated to the export.
    for (const QString& path : {earlierName, QDir(folder.path()).filePath(QStringLiteral("notas.txt"))}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("anterior");
    }
    // The folder listing before any export. Both later exports must leave exactly this.
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Checks that the folder lists the same entries, and that the first employee's old file still
    // holds its old bytes rather than a new PDF.
    auto folderAsItWas = [&] {
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        QFile file(earlierName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("anterior"));
    };

    {
        // Each export is planned afresh, so the stopped one does not share state with the failing
        // one.
        EmployeePdfExport stopped(context, folder.path());
        stopped.Plan();
        // Stopping before employee 3 lets 1 and 2 be written to work files first. Those must not
        // reach the folder.
        StopBefore progress(3);
        EXPECT_EQ(stopped.Write(&progress), RenderError::Interrupted);
        // The export asks before each employee and stops at the first refusal.
        EXPECT_EQ(progress.seen, (QList<int>{1, 2, 3}));
        folderAsItWas();
    }

    // A page that fails (its employee without a payroll row: no current
    // record).
    {
        EmployeePdfExport failing(context, folder.path());
        failing.Plan();
        // Clears every employee's payroll row, so the very first page fails.
        QList<SelectedEmployee> rowless = context.run.Employees();
        for (SelectedEmployee& employee : rowless)
            employee.payroll = ResultRow();
        context.run.SelectEmployees(rowless);
        // Only the messages of the failing write are inspected.
        ui.messages.clear();
        EXPECT_NE(failing.Write(nullptr), 0);
        bool reported = false;
        // Any critical message counts as the failure being reported.
        for (const auto& message : ui.messages)
            reported = reported || message.icon == MessageIcon::Critical;
        EXPECT_TRUE(reported);
        folderAsItWas();
    }
}

} // namespace
