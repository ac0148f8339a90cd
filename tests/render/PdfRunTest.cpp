/*
 * End-to-end checks of WriteRunPdf. A demo company is generated once per suite in a temporary
 * directory, and each test starts a certificate run over its employees with StartRun and writes
 * the PDF. The file is read back with pdftotext -bbox, which gives words with boxes converted to
 * millimetres, and with pdftoppm, which gives a grey raster. The checks cover page count and sheet
 * size, the order of fronts and backs by print mode, word positions, the table amounts against the
 * liquidation JSON, the strike-through mark, and failures that must leave no file behind. TearDown
 * closes the databases, so each test, and each loop pass that closes them first, starts a fresh
 * run.
 */
#include "render/RunPdf.h"

#include "app/AppContext.h"
#include "app/Startup.h"
#include "data/DatabaseConnection.h"
#include "demo/DemoCompany.h"
#include "liquidation/EmployeeLiquidation.h"
#include "liquidation/TaxTables.h"
#include "printrun/HeadlessRun.h"
#include "printrun/PageProduction.h"
#include "printrun/RunStart.h"
#include "render/RenderTestSupport.h"
#include "support/FakeClock.h"
#include "support/RecordingUserInterface.h"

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

constexpr double kMillimetresPerPoint = 25.4 / 72;

// A word of the PDF as pdftotext -bbox finds it, in millimetres from the
// top-left corner of the sheet.
struct PdfWord {
    QString text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

struct PdfPage {
    double width = 0; // millimetres
    double height = 0;
    QList<PdfWord> words;

    // Returns copies of every word whose whole text matches exactly. A word with attached
    // punctuation does not match its bare form.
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

// Waits up to two minutes. A timeout, a crash or a nonzero exit records a nonfatal failure and
// returns an empty string, which ReadPdf turns into no pages.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed (poppler-utils installed?): "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "&amp;" is replaced last, so an escaped "&amp;lt;" becomes the literal "&lt;" and not "<".
QString DecodeEntities(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// Parses pdftotext's output line by line: each page tag opens a new PdfPage, and each word line is
// appended to the latest page. Word lines before any page tag are dropped.
QList<PdfPage> ReadPdf(const QString& path)
{
    const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression pagePattern(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression wordPattern(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">(.*)</word>"));
    QList<PdfPage> pages;
    for (const QString& line : html.split(QLatin1Char('\n'))) {
        const auto page = pagePattern.match(line);
        if (page.hasMatch()) {
            pages.append(PdfPage{page.captured(1).toDouble() * kMillimetresPerPoint,
                                 page.captured(2).toDouble() * kMillimetresPerPoint, {}});
            continue;
        }
        const auto word = wordPattern.match(line);
        if (word.hasMatch() && !pages.isEmpty()) {
            pages.last().words.append(PdfWord{DecodeEntities(word.captured(5)),
                                              word.captured(1).toDouble() * kMillimetresPerPoint,
                                              word.captured(2).toDouble() * kMillimetresPerPoint,
                                              word.captured(3).toDouble() * kMillimetresPerPoint,
                                              word.captured(4).toDouble() * kMillimetresPerPoint});
        }
    }
    return pages;
}

// A page of the PDF as a grey picture at 100 dots per inch.
QImage RenderPage(const QString& path, int page, const QString& directory)
{
    // With -singlefile and -gray, pdftoppm writes exactly base + ".pgm" for the one page chosen by
    // -f and -l.
    const QString base = directory + QStringLiteral("/pagina");
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                                         QStringLiteral("-l"), QString::number(page), path, base});
    // If the tool failed, the file is missing and the image is null, which callers assert against.
    return QImage(base + QStringLiteral(".pgm"));
}

// Formats with exactly two decimals and no grouping, then swaps in the regional separator: with a
// comma, 1234.5 becomes "1234,50". A value that rounds to negative zero prints as "0,00".
QString Amount(double value, const RegionalSettings& regional)
{
    QString text = QString::number(RoundToCents(value), 'f', 2);
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text.replace(QLatin1Char('.'), regional.decimalSeparator);
}

// The amount the front page shows on each row of the liquidation table,
// from the JSON line of the same page.
std::map<int, QString> FrontAmountsFromJson(const QJsonObject& j, const RegionalSettings& regional)
{
    auto v = [&j](const char* key) { return j.value(QLatin1String(key)).toDouble(); };
    // Each key is the top of a table row in millimetres, 4 mm apart from 89 to 233. No amount rows
    // exist at 109, 185 or 197.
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
    // An ordered map, so it compares whole with the printed amounts collected by row.
    std::map<int, QString> amounts;
    for (const auto& [y, value] : rows)
        amounts[y] = Amount(value, regional);
    return amounts;
}

// The demo company, written once for all the tests of the suite.
class PdfRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        EnsureGuiApplication();
        // Heap-allocated so it outlives every test of the suite; TearDownTestSuite deletes it and
        // the directory with it.
        company = new QTemporaryDir();
        // The generator's own UI and clock are thrown away after generation. A failure shows the
        // last message the generation recorded.
        RecordingUserInterface ui;
        FakeClock clock;
        AppContext generator(ui, clock);
        DemoOptions options;
        options.directory = company->path();
        options.employeeCount = 20; // up to the one dismissed in December
        ASSERT_EQ(GenerateDemoCompany(generator, options), 0)
            << (ui.messages.empty() ? std::string() : ui.messages.back().text.toStdString());
    }
    static void TearDownTestSuite()
    {
        delete company;
        company = nullptr;
    }

    // Closes the databases StartRun opened, so the next test starts from a closed context.
    void TearDown() override { CloseAllDatabases(context); }

    // Starts a certificate run of every employee, as ganancias-lote does.
    void StartRun(bool blankForm, bool finalLiquidation = false, bool includeLiquidation = false)
    {
        ASSERT_NE(company, nullptr);
        RunStartup(context, company->path() + QStringLiteral(" **X0001"));
        RunChoices choices;
        // The run does not save general parameters into the company the whole suite shares.
        choices.saveGeneralParameters = false;
        choices.blankForm = blankForm;
        choices.finalLiquidation = finalLiquidation;
        choices.includeCurrentLiquidation = includeLiquidation;
        choices.monthsText = QString::number(context.generalParameters.accumulatedMonths);
        choices.periodFrom = context.generalParameters.periodFrom;
        choices.periodTo = context.generalParameters.periodTo;
        // A blank form needs no employee range. Otherwise the range runs from the first to the
        // last code and name, selecting every employee.
        if (!blankForm) {
            const EmployeeList list = LoadEmployeeList(context);
            ASSERT_FALSE(list.IsEmpty());
            choices.rangeCodeFrom = list.codes.first();
            choices.rangeCodeTo = list.codes.last();
            choices.rangeNameFrom = list.names.first();
            choices.rangeNameTo = list.names.last();
        }
        ASSERT_EQ(StartCertificateRun(context, choices), RunStartResult::Started);
    }

    QString PdfPath() const { return output.filePath(QStringLiteral("certificados.pdf")); }

    // Shared by every test of the suite; created in SetUpTestSuite.
    static QTemporaryDir* company;
    QTemporaryDir output;
    RecordingUserInterface ui;
    FakeClock clock;
    // Declared after ui and clock, which it refers to, so they exist before it and outlive it.
    AppContext context{ui, clock};
};

QTemporaryDir* PdfRun::company = nullptr;

TEST_F(PdfRun, TwoLetterPagesPerEmployeeLaidOutInMillimetresWithTheJsonAmounts)
{
    StartRun(false);
    // After StartRun, pageCount holds one entry per selected employee.
    const int employees = context.pageCount;
    ASSERT_GE(employees, 2);
    ASSERT_EQ(WriteRunPdf(context, PdfPath()), 0)
        << (ui.messages.empty() ? std::string() : ui.messages.back().text.toStdString());

    const QList<PdfPage> pages = ReadPdf(PdfPath());
    // Two sheets per employee: a front and a back.
    ASSERT_EQ(pages.size(), 2 * employees);
    for (int index = 0; index < pages.size(); ++index) {
        SCOPED_TRACE(index + 1);
        const PdfPage& page = pages[index];
        EXPECT_NEAR(page.width, 215.9, 0.1);
        EXPECT_NEAR(page.height, 279.4, 0.1);
        // Print mode 3: the front of each employee, then its back.
        EXPECT_EQ(page.Contains(QStringLiteral("AFIP")), index % 2 == 0);
        EXPECT_EQ(page.Contains(QStringLiteral("COMPLEMENTARIA")), index % 2 == 1);
    }

    for (int employee = 1; employee <= employees; ++employee) {
        SCOPED_TRACE(employee);
        const PdfPage& front = pages[2 * (employee - 1)];

        const QList<PdfWord> afip = front.Find(QStringLiteral("AFIP"));
        ASSERT_EQ(afip.size(), 1);
        EXPECT_GT(afip[0].xMin, 24);
        EXPECT_LT(afip[0].xMax, 56);
        // The word is centred in its box from x 24 to 56 mm, to within 0.3 mm of 40.
        EXPECT_NEAR((afip[0].xMin + afip[0].xMax) / 2, 40, 0.3);

        // The words found stay alive while band points into them.
        const QList<PdfWord> liquidacion = front.Find(QStringLiteral("LIQUIDACION"));
        const PdfWord* band = nullptr;
        for (const PdfWord& word : liquidacion) {
            // Only the occurrence whose top lies between 53 and 58 mm is the title band; the last
            // such word wins.
            if (word.yMin > 53 && word.yMin < 58)
                band = &word;
        }
        ASSERT_NE(band, nullptr);
        EXPECT_NEAR(band->xMin, 37, 0.3);
        EXPECT_NEAR(band->yMin, 55, 0.5);
        EXPECT_TRUE(front.Contains(QStringLiteral("DEPENDENCIA"))) << "the title band is whole";

        // Every amount of the table ends at x 179 and is the JSON's.
        const QJsonObject json = LiquidationJson(ProducePage(context, employee), employee);
        std::map<int, QString> expected = FrontAmountsFromJson(json, context.regional);
        std::map<int, QString> printed;
        for (const PdfWord& word : front.words) {
            // Only words right of 152 mm with tops between 85 and 237 mm are taken as table
            // amounts.
            if (word.xMin < 152 || word.yMin < 85 || word.yMin > 237)
                continue;
            // Text boxes are aligned at the top: a word's top is its row's.
            const int row = 85 + 4 * static_cast<int>(std::lround((word.yMin - 85) / 4));
            EXPECT_NEAR(word.yMin, row, 0.3) << word.text.toStdString();
            EXPECT_NEAR(word.xMax, 179, 0.3) << word.text.toStdString();
            // If two words fell in one row, the later one overwrites the earlier; the comparison
            // below then fails.
            printed[row] = word.text;
        }
        // Whole-map equality fails on a missing row, an extra row or a differing text.
        EXPECT_EQ(printed, expected);
    }
}

// The back page shows the exempt remuneration of its own employee, also
// when every front was produced before it (print mode 0) and when the
// liquidation in progress adds to it (severance pay of December).
TEST_F(PdfRun, FrontsThenBacksEachBackWithItsOwnEmployeesExemptRemuneration)
{
    int withExempt = 0;
    int raisedByLiquidation = 0;
    // The first pass uses accumulated values only; the second adds the liquidation in progress.
    for (bool includeLiquidation : {false, true}) {
        SCOPED_TRACE(includeLiquidation ? "with the liquidation in progress" : "accumulated values");
        // Closes the previous pass's databases before the run is started again.
        CloseAllDatabases(context);
        StartRun(false, false, includeLiquidation);
        const int employees = context.pageCount;
        // Print mode 0: all fronts first, then all backs, so employee e's back is at index
        // employees + e - 1.
        ASSERT_EQ(WriteRunPdf(context, PdfPath(), 0), 0);
        const QList<PdfPage> pages = ReadPdf(PdfPath());
        ASSERT_EQ(pages.size(), 2 * employees);

        for (int employee = 1; employee <= employees; ++employee) {
            SCOPED_TRACE(employee);
            EXPECT_TRUE(pages[employee - 1].Contains(QStringLiteral("AFIP")));
            const PdfPage& back = pages[employees + employee - 1];
            EXPECT_TRUE(back.Contains(QStringLiteral("COMPLEMENTARIA")));

            const double exempt = ProducePage(context, employee).exemptRemuneration;
            if (includeLiquidation) {
                // Recomputes without the liquidation in progress to count employees whose exempt
                // amount it changes, then restores the flag for later ProducePage calls.
                context.runOptions.includeCurrentLiquidation = false;
                raisedByLiquidation += RoundToCents(ProducePage(context, employee).exemptRemuneration) != RoundToCents(exempt);
                context.runOptions.includeCurrentLiquidation = true;
            }
            const QList<PdfWord> caption = back.Find(QStringLiteral("Exentas:"));
            // A zero exempt amount prints no caption at all.
            if (RoundToCents(exempt) == 0) {
                EXPECT_TRUE(caption.isEmpty());
                continue;
            }
            ++withExempt;
            ASSERT_EQ(caption.size(), 1);
            bool found = false;
            for (const PdfWord& word : back.words) {
                // The amount sits on the caption's row and starts at x 60 mm.
                if (std::abs(word.yMin - caption[0].yMin) < 0.3 && std::abs(word.xMin - 60) < 0.3) {
                    EXPECT_EQ(word.text, Amount(exempt, context.regional));
                    found = true;
                }
            }
            EXPECT_TRUE(found) << "exempt amount at x 60";
        }
    }
    // Both counters guard the data: if the demo lacked either case, the checks above would pass
    // without testing anything.
    EXPECT_GT(withExempt, 0) << "the demo should have an employee with exempt remuneration";
    EXPECT_GT(raisedByLiquidation, 0) << "the demo should have severance pay in the liquidation in progress";
}

TEST_F(PdfRun, BlankFormIsOneFrontAndOneBackWithoutData)
{
    StartRun(true);
    ASSERT_EQ(WriteRunPdf(context, PdfPath()), 0);
    const QList<PdfPage> pages = ReadPdf(PdfPath());
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].Contains(QStringLiteral("AFIP")));
    EXPECT_TRUE(pages[0].Contains(QStringLiteral("Contribuyente)")));
    EXPECT_TRUE(pages[1].Contains(QStringLiteral("COMPLEMENTARIA")));
    for (const PdfPage& page : pages) {
        for (const PdfWord& word : page.words)
            EXPECT_FALSE(word.text.contains(QRegularExpression(QStringLiteral("[0-9][.,][0-9][0-9]$"))))
                << "amount on a blank form: " << word.text.toStdString();
    }
}

TEST_F(PdfRun, OnlyFrontsOrOnlyBacks)
{
    StartRun(false);
    const int employees = context.pageCount;
    // Mode 1 writes fronts only, one page per employee.
    ASSERT_EQ(WriteRunPdf(context, PdfPath(), 1), 0);
    QList<PdfPage> pages = ReadPdf(PdfPath());
    ASSERT_EQ(pages.size(), employees);
    for (const PdfPage& page : pages)
        EXPECT_TRUE(page.Contains(QStringLiteral("AFIP")));

    // Mode 2 writes backs only, to the same path.
    ASSERT_EQ(WriteRunPdf(context, PdfPath(), 2), 0) << "replaces the earlier file";
    pages = ReadPdf(PdfPath());
    ASSERT_EQ(pages.size(), employees);
    for (const PdfPage& page : pages)
        EXPECT_TRUE(page.Contains(QStringLiteral("COMPLEMENTARIA")));
}

// The struck-out word carries a horizontal bar across its whole width; the
// other word of "ANUAL/FINAL" has none.
int LongestDarkRun(const QImage& image, int x0, int x1, int y0, int y1)
{
    // Gray below 160 counts as dark. Returns the longest horizontal stretch of consecutive dark
    // pixels on any row from y0 to y1, both included; the count restarts on each row.
    int longest = 0;
    for (int y = y0; y <= y1; ++y) {
        int run = 0;
        for (int x = x0; x <= x1; ++x) {
            run = qGray(image.pixel(x, y)) < 160 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

TEST_F(PdfRun, StrikeThroughIsVisibleOnTheOtherWord)
{
    // A final liquidation strikes "ANUAL", an annual one strikes "FINAL".
    for (bool finalLiquidation : {false, true}) {
        SCOPED_TRACE(finalLiquidation ? "final" : "annual");
        CloseAllDatabases(context);
        StartRun(false, finalLiquidation);
        ASSERT_EQ(WriteRunPdf(context, PdfPath(), 1), 0);
        const QList<PdfPage> pages = ReadPdf(PdfPath());
        ASSERT_FALSE(pages.isEmpty());
        const QList<PdfWord> words = pages[0].Find(QStringLiteral("ANUAL/FINAL"));
        ASSERT_EQ(words.size(), 1);
        const PdfWord& word = words[0];

        // Rendered at 100 dots per inch, or 3.94 dots per millimetre.
        const QImage page = RenderPage(PdfPath(), 1, output.path());
        ASSERT_FALSE(page.isNull());
        const double dotsPerMillimetre = 100 / 25.4;
        auto px = [dotsPerMillimetre](double mm) { return static_cast<int>(std::lround(mm * dotsPerMillimetre)); };
        // "ANUAL" is the left 5/11 of the word, "FINAL" the right part after "/".
        const double slash = word.xMin + (word.xMax - word.xMin) * 5.5 / 11;
        // Rows of the two strokes (y 78.5 and 79), above the letters' feet.
        const int anualRun = LongestDarkRun(page, px(word.xMin), px(slash) - 1, px(78.3), px(79.1));
        const int finalRun = LongestDarkRun(page, px(slash) + 1, px(word.xMax), px(78.3), px(79.1));
        const int struck = finalLiquidation ? anualRun : finalRun;
        const int free = finalLiquidation ? finalRun : anualRun;
        // The struck half must carry a dark run of at least 70 % of the width of "ANUAL" in
        // pixels.
        EXPECT_GE(struck, px(slash - word.xMin) * 0.7);
        // Under 10 dots, about 2.5 mm: the letters alone make no long run on those rows.
        EXPECT_LT(free, 10);
    }
}

TEST_F(PdfRun, UnwritableFileIsReportedAndNothingIsLeftBehind)
{
    StartRun(true);
    // The subfolder does not exist, so the file cannot be created.
    const QString path = output.filePath(QStringLiteral("no-existe/certificados.pdf"));
    EXPECT_NE(WriteRunPdf(context, path), 0);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().title, QStringLiteral("Error"));
    EXPECT_TRUE(ui.messages.back().text.contains(QStringLiteral("certificados.pdf")));
    // The failure leaves no file at the requested path.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PdfRun, APageThatFailsIsReportedAndLeavesNoFile)
{
    StartRun(false);
    const int missing = context.pageCount + 1; // beyond the selection: no current record
    context.pageCount = missing;
    // Clears earlier messages so only those of this write are counted.
    ui.messages.clear();
    EXPECT_NE(WriteRunPdf(context, PdfPath()), 0);
    // The demo's family-charges notices are information; the failure is the
    // one error.
    std::vector<RecordingUserInterface::Message> errors;
    for (const auto& message : ui.messages) {
        if (message.icon == MessageIcon::Critical)
            errors.push_back(message);
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, QStringLiteral("Error"));
    // The message names the page beyond the selection, the one that failed.
    EXPECT_TRUE(errors[0].text.startsWith(QStringLiteral("Error al imprimir la página  %1.\n").arg(missing)))
        << errors[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(PdfPath()));
    // The output directory holds no file at all, hidden ones included, so no partial or temporary
    // PDF remains.
    EXPECT_EQ(QDir(output.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "no partial file left";
}

} // namespace
