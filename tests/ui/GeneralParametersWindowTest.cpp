/*
 * Tests the general parameters window through the main window. It covers opening it from its menu
 * item, loading and trimming the stored rows, the key filters of each field, checking the period
 * dates, saving the six rows, the warning of the list-all option, printing and keyboard access to
 * its menu. Each test gets a test company whose session and local tables the window reads and
 * writes, a shown and active main window, and a fake chooser that records every print dialog
 * request and returns a preset answer. OpenFromMenu must run before any helper that reads window.
 * The last test builds the window on a recording host instead of the main window.
 */
#include "ui/GeneralParametersWindow.h"

#include "engine/parameters/GeneralParameters.h"
#include "engine/run/RunContext.h"
#include "render/ParametersPrintout.h"
#include "support/QtPrinters.h"
#include "support/TestCompany.h"
#include "support/TestPrintQueue.h"
#include "support/WindowTestSupport.h"
#include "ui/ChildWindowHost.h"
#include "ui/EditControls.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The only printer name the test opener turns into a PDF printer; any other name gives null, which
// the window reports as a missing printer.
const QString kPdfPrinter = QStringLiteral("PDF de prueba");

// The print dialog as the tests answer it.
class FakePrinterChooser final : public PrinterChooser {
public:
    // Records each request so tests can check its title, printer and page range, then returns
    // whatever answer the test set.
    PrintDialogResult ChoosePrinter(const PrintDialogRequest& request) override
    {
        requests.push_back(request);
        return answer;
    }
    QString CurrentPrinterName() const override { return current; }
    bool CurrentPrinterIsLandscape() const override { return landscape; }
    std::vector<PrintDialogRequest> requests;
    PrintDialogResult answer;
    // Reported as the program's current printer; the print test expects the dialog request to
    // carry this name, and landscape as its orientation.
    QString current = QStringLiteral("Laser del sector");
    bool landscape = true;
};

class GeneralParametersWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureSpanishApplication(); }

    void SetUp() override
    {
        company.session.companyName = QStringLiteral("EMPRESA DE PRUEBA S.R.L.");
        // The main window is built on the company session and the run mode from the test context,
        // then shown and activated, because the focus and key tests need an active window.
        mainWindow = std::make_unique<MainWindow>(company.session, company.context.run.runOptions.mode);
        mainWindow->resize(1280, 1000);
        mainWindow->show();
        mainWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
        // Connects the parameters window to the main window with the fake chooser; OpenFromMenu
        // then reaches it through the MnuF11 action.
        RegisterParametersWindow(*mainWindow, company.session, &chooser);
        pdfPath = company.FilePath(QStringLiteral("parametros.pdf"));
    }

    void TearDown() override
    {
        // window is a QPointer, so it is null when a test already closed the window. Otherwise it
        // is closed through its Salir button before the main window is destroyed.
        if (window)
            CloseWindow();
        mainWindow.reset();
    }

    // Menu "&Parámetros Generales".
    void OpenFromMenu()
    {
        QAction* item = mainWindow->findChild<QAction*>(QStringLiteral("MnuF11"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        // Pending events from the trigger are handled before the window is looked up among the
        // main window's descendants.
        QApplication::processEvents();
        window = mainWindow->findChild<GeneralParametersWindow*>();
        ASSERT_NE(window, nullptr);
        // Each requested name is recorded first, so tests can tell whether printing got as far as
        // opening a printer; the PDF printer writes a Letter page into pdfPath.
        window->SetPrinterOpener([this](const QString& name) -> std::unique_ptr<QPrinter> {
            openedPrinters << name;
            if (name != kPdfPrinter)
                return nullptr;
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdfPath);
            printer->setPageSize(QPageSize(QPageSize::Letter));
            return printer;
        });
    }

    void CloseWindow()
    {
        QTest::mouseClick(Button(QStringLiteral("CmdPar0")), Qt::LeftButton);
        // Clicking Salir is followed by deleting pending windows; after that the tests expect the
        // QPointer to read null.
        DeletePendingWindows();
    }

    // The tests expect this menu to be disabled while the parameters window is open and enabled
    // again after it closes.
    bool MainMenuEnabled() const { return mainWindow->findChild<QMenu*>(QStringLiteral("MnuFX"))->isEnabled(); }
    QLineEdit* Field(ParameterField field) { return window->Field(field); }
    QPushButton* Button(const QString& name) { return window->findChild<QPushButton*>(name); }
    QCheckBox* ChkAll() { return window->findChild<QCheckBox*>(QStringLiteral("ChkAll")); }
    AmountEdit* MontoBase() { return window->findChild<AmountEdit*>(QStringLiteral("TXTMontoBase")); }

    // FUNCION of a TABLASS row; invalid when the key has no row.
    QVariant Stored(const QString& key, const QString& column = QStringLiteral("FUNCION"))
    {
        // Only the key is bound; column is pasted into the SQL text, so callers pass a fixed
        // column name such as FUNCION or VALOR.
        QSqlQuery query(company.session.localTablesDatabase.Database());
        query.prepare(QStringLiteral("SELECT %1 FROM TABLASS WHERE CLAVE = ?").arg(column));
        query.addBindValue(key);
        EXPECT_TRUE(query.exec());
        return query.next() ? query.value(0) : QVariant();
    }

    TestCompany company;
    FakePrinterChooser chooser;
    std::unique_ptr<MainWindow> mainWindow;
    QPointer<GeneralParametersWindow> window;
    QStringList openedPrinters;
    QString pdfPath;
};

TEST_F(GeneralParametersWindowTest, OpensFromTheMenuWithTheDefaultsOfAnEmptyTable)
{
    OpenFromMenu();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Parámetros Generales"));
    EXPECT_EQ(Field(ParameterField::AccumulatedMonths)->text(), QStringLiteral("12"));
    EXPECT_EQ(Field(ParameterField::PresentedYear)->text(), QStringLiteral("2000"));
    EXPECT_EQ(Field(ParameterField::PeriodFrom)->text(), QStringLiteral("01/01/2000"));
    EXPECT_EQ(Field(ParameterField::PeriodTo)->text(), QStringLiteral("31/12/2000"));
    EXPECT_EQ(Field(ParameterField::FiscalPeriod)->text(), QStringLiteral("2000"));
    EXPECT_EQ(Field(ParameterField::EmployerName)->text(), QString());
    EXPECT_EQ(MontoBase()->text(), QStringLiteral("1000000,00"));
    EXPECT_FALSE(ChkAll()->isChecked());
    EXPECT_FALSE(MainMenuEnabled());
    EXPECT_TRUE(company.ui.messages.empty());

    CloseWindow();
    EXPECT_TRUE(MainMenuEnabled());
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(Stored(QStringLiteral("F649101")).isValid()); // nothing saved on closing
}

TEST_F(GeneralParametersWindowTest, ShowsTheStoredParametersTrimmed)
{
    // Each stored row packs values into fixed columns, the first value padded to 50 characters.
    // The window must split them and show each one trimmed; row F649106 also carries an amount,
    // shown as 250000,00.
    company.SetParameter(QStringLiteral("F649101"), QStringLiteral("201106-1    T"));
    company.SetParameter(QStringLiteral("F649102"), QStringLiteral("METALÚRGICA DEL SUR S.A.").leftJustified(50)
                                                        + QStringLiteral("30-12345678-9"));
    company.SetParameter(QStringLiteral("F649103"),
                         QStringLiteral("AGENCIA 10").leftJustified(50) + QStringLiteral("01/01/201130/06/2011"));
    company.SetParameter(QStringLiteral("F649105"),
                         QStringLiteral("2011").leftJustified(50) + QStringLiteral("Rosario"));
    company.SetParameter(QStringLiteral("F649106"), QStringLiteral("Observación 1"), 250000);
    OpenFromMenu();
    EXPECT_EQ(Field(ParameterField::AccumulatedMonths)->text(), QStringLiteral("6"));
    EXPECT_EQ(Field(ParameterField::PresentedYear)->text(), QStringLiteral("2011"));
    EXPECT_EQ(Field(ParameterField::EmployerName)->text(), QStringLiteral("METALÚRGICA DEL SUR S.A."));
    EXPECT_EQ(Field(ParameterField::EmployerCuit)->text(), QStringLiteral("30-12345678-9"));
    EXPECT_EQ(Field(ParameterField::TaxOffice)->text(), QStringLiteral("AGENCIA 10"));
    EXPECT_EQ(Field(ParameterField::PeriodFrom)->text(), QStringLiteral("01/01/2011"));
    EXPECT_EQ(Field(ParameterField::PeriodTo)->text(), QStringLiteral("30/06/2011"));
    EXPECT_EQ(Field(ParameterField::FiscalPeriod)->text(), QStringLiteral("2011"));
    EXPECT_EQ(Field(ParameterField::PlaceAndDate)->text(), QStringLiteral("Rosario"));
    EXPECT_EQ(Field(ParameterField::Remarks)->text(), QStringLiteral("Observación 1"));
    EXPECT_EQ(MontoBase()->text(), QStringLiteral("250000,00"));
    // Loading with the option already on shows no warning.
    EXPECT_TRUE(ChkAll()->isChecked());
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(GeneralParametersWindowTest, GuardarWritesTheSixRows)
{
    OpenFromMenu();
    // Focusing, selecting all and typing key by key sends the text through the field's key
    // filters, as a user would, rather than setting it directly.
    auto retype = [](QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        TypeText(edit, text);
    };
    retype(Field(ParameterField::AccumulatedMonths), QStringLiteral("6"));
    retype(Field(ParameterField::PresentedYear), QStringLiteral("2023"));
    retype(Field(ParameterField::EmployerName), QStringLiteral("  O'HARA HNOS. S.A.  "));
    retype(Field(ParameterField::EmployerCuit), QStringLiteral("30-12345678-9"));
    retype(Field(ParameterField::TaxOffice), QStringLiteral("AGENCIA 10"));
    // Short forms are accepted on saving: 1/1/2023 becomes 2023-01-01 and 31/12/23 becomes
    // 2023-12-31.
    retype(Field(ParameterField::PeriodFrom), QStringLiteral("1/1/2023"));
    retype(Field(ParameterField::PeriodTo), QStringLiteral("31/12/23"));
    retype(Field(ParameterField::SignatoryName), QStringLiteral("ANA GÓMEZ"));
    retype(Field(ParameterField::SignatoryRole), QStringLiteral("APODERADA"));
    retype(Field(ParameterField::FiscalPeriod), QStringLiteral("2023"));
    retype(Field(ParameterField::PlaceAndDate), QStringLiteral("Rosario, 31/01/2024"));
    retype(Field(ParameterField::Remarks), QStringLiteral("Sin observaciones"));
    // Ticking the box shows its warning, which is the one message expected at the end.
    QTest::mouseClick(ChkAll(), Qt::LeftButton);
    // Set directly rather than typed; the comma decimal must be saved as 250000.5.
    MontoBase()->setText(QStringLiteral("250000,5"));
    QTest::mouseClick(Button(QStringLiteral("CmdPar1")), Qt::LeftButton);

    // Guardar updates the session's parameters as well as the table, and the employer name loses
    // its surrounding spaces.
    const GeneralParameters& p = company.session.generalParameters;
    EXPECT_EQ(p.accumulatedMonths, 6);
    EXPECT_EQ(p.presentedYear, 2023);
    EXPECT_EQ(p.employerName, QStringLiteral("O'HARA HNOS. S.A."));
    EXPECT_EQ(p.periodFrom, QDate(2023, 1, 1));
    EXPECT_EQ(p.periodTo, QDate(2023, 12, 31));
    EXPECT_TRUE(p.listAllEmployees);
    EXPECT_DOUBLE_EQ(p.baseAmountF1357, 250000.5);

    const QStringList keys = {"F649101", "F649102", "F649103", "F649104", "F649105", "F649106"};
    for (int row = 1; row <= 6; ++row) {
        QString expected = GeneralParametersRowText(p, row);
        // Row n of GeneralParametersRowText is stored under the nth key, with two changes applied
        // here to the expectation. Each ASCII apostrophe becomes U+2019 and trailing spaces are
        // dropped, so O'HARA is stored with the typographic apostrophe while the session keeps the
        // plain one.
        expected.replace(QLatin1Char('\''), QChar(0x2019));
        while (expected.endsWith(QLatin1Char(' ')))
            expected.chop(1);
        EXPECT_EQ(Stored(keys[row - 1]).toString(), expected) << keys[row - 1].toStdString();
    }
    // The literal row is checked as well, so a change in GeneralParametersRowText cannot pass
    // unnoticed.
    EXPECT_EQ(Stored(QStringLiteral("F649101")).toString(), QStringLiteral("202306 0    T"));
    EXPECT_DOUBLE_EQ(Stored(QStringLiteral("F649106"), QStringLiteral("VALOR")).toDouble(), 250000.5);
    // The window stays open and what was saved loads back.
    EXPECT_FALSE(window.isNull());
    // Reloading from the table must return 0 and give back the fiscal period and the signatory
    // that were saved.
    ASSERT_EQ(LoadGeneralParameters(company.session), 0);
    EXPECT_EQ(company.session.generalParameters.fiscalPeriod, 2023);
    EXPECT_EQ(company.session.generalParameters.signatoryName.trimmed(), QStringLiteral("ANA GÓMEZ"));
    // Only the warning of "Listar Todos los Empleados".
    EXPECT_EQ(company.ui.messages.size(), 1u);
}

struct DateCase {
    const char* name;
    ParameterField field;
    QString text;
    const char* named; // part of the message that names the field
};

class GeneralParametersWindowBadDates : public GeneralParametersWindowTest,
                                        public ::testing::WithParamInterface<DateCase> {};

TEST_P(GeneralParametersWindowBadDates, RefuseTheSaveNamingTheField)
{
    const DateCase& c = GetParam();
    OpenFromMenu();
    const GeneralParameters before = company.session.generalParameters;
    // A valid change to another field shows that a refused save updates nothing in the session.
    Field(ParameterField::AccumulatedMonths)->setText(QStringLiteral("3"));
    Field(c.field)->setText(c.text);
    EXPECT_FALSE(window->Save());

    ASSERT_EQ(company.ui.messages.size(), 1u);
    const auto& message = company.ui.messages[0];
    EXPECT_EQ(message.icon, MessageIcon::Warning);
    EXPECT_EQ(message.title, QStringLiteral("Parámetros Generales"));
    EXPECT_TRUE(message.text.contains(QString::fromUtf8(c.named))) << message.text.toStdString();
    EXPECT_TRUE(message.text.contains(QStringLiteral("DD/MM/AAAA")));
    EXPECT_EQ(company.session.generalParameters.accumulatedMonths, before.accumulatedMonths);
    EXPECT_FALSE(Stored(QStringLiteral("F649101")).isValid());
    EXPECT_FALSE(window.isNull());
    // The focus goes to the offending field, whose object name is TxtPar followed by the field's
    // enum value.
    EXPECT_EQ(FocusedName(), QStringLiteral("TxtPar%1").arg(static_cast<int>(c.field)));
}

// Each case has one wrong date: a day that does not exist, an empty field, no year, month 13 or a
// three-digit year. The part of the message to look for names the field, with the quoted "y el"
// marking the end of the period.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralParametersWindowBadDates,
    ::testing::Values(
        DateCase{"NoSuchDay", ParameterField::PeriodFrom, QStringLiteral("31/02/2015"),
                 "Liquidación Anual/Final comprendida entre el"},
        DateCase{"Empty", ParameterField::PeriodTo, QString(), "\"y el\""},
        DateCase{"NoYear", ParameterField::PeriodTo, QStringLiteral("31/12"), "\"y el\""},
        DateCase{"MonthThirteen", ParameterField::PeriodFrom, QStringLiteral("01/13/2015"), "comprendida entre el"},
        DateCase{"ThreeDigitYear", ParameterField::PeriodFrom, QStringLiteral("01/01/201"), "comprendida entre el"}),
    [](const ::testing::TestParamInfo<DateCase>& testInfo) { return std::string(testInfo.param.name); });

struct KeyCase {
    const char* name;
    ParameterField field;
    QString initial;
    bool selectAll;
    QString typed;
    QString expected;
};

class GeneralParametersWindowKeys : public GeneralParametersWindowTest,
                                    public ::testing::WithParamInterface<KeyCase> {};

// Each case sets an initial text, optionally selects it, types key by key and checks what the
// filters let through. For example, 98 remarks characters plus "st" keep only the "s", so remarks
// stop at 99. For the months, "12" followed by "3" stays "12", but a selected "12" is replaced by
// "6".
TEST_P(GeneralParametersWindowKeys, FilterByField)
{
    const KeyCase& c = GetParam();
    OpenFromMenu();
    QLineEdit* edit = Field(c.field);
    edit->setFocus();
    edit->setText(c.initial);
    if (c.selectAll)
        edit->selectAll();
    TypeText(edit, c.typed);
    EXPECT_EQ(edit->text(), c.expected);
}

// The CUIT keeps digits and dashes and drops the slash and the x; dates keep digits and slashes; a
// full ten-character date refuses one more digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralParametersWindowKeys,
    ::testing::Values(KeyCase{"ThirdMonthDigitRefused", ParameterField::AccumulatedMonths, QStringLiteral("12"), false,
                              QStringLiteral("3"), QStringLiteral("12")},
                      KeyCase{"SelectedMonthsRetyped", ParameterField::AccumulatedMonths, QStringLiteral("12"), true,
                              QStringLiteral("6"), QStringLiteral("6")},
                      KeyCase{"YearTakesDigitsOnly", ParameterField::PresentedYear, QString(), false,
                              QStringLiteral("2-0/1a3"), QStringLiteral("2013")},
                      KeyCase{"CuitTakesDashes", ParameterField::EmployerCuit, QString(), false,
                              QStringLiteral("30-1234/5678-9x"), QStringLiteral("30-12345678-9")},
                      KeyCase{"DateTakesSlashes", ParameterField::PeriodFrom, QString(), false,
                              QStringLiteral("01-/01/2023."), QStringLiteral("01/01/2023")},
                      KeyCase{"DateFull", ParameterField::PeriodTo, QStringLiteral("31/12/2023"), false,
                              QStringLiteral("1"), QStringLiteral("31/12/2023")},
                      KeyCase{"NameTakesAnything", ParameterField::EmployerName, QString(), false,
                              QStringLiteral("O'Hara/Ñandú-1"), QStringLiteral("O'Hara/Ñandú-1")},
                      KeyCase{"FiftyFirstCharacterRefused", ParameterField::EmployerName, QString(50, QLatin1Char('x')),
                              false, QStringLiteral("y"), QString(50, QLatin1Char('x'))},
                      KeyCase{"FiscalPeriodFour", ParameterField::FiscalPeriod, QStringLiteral("2023"), false,
                              QStringLiteral("4"), QStringLiteral("2023")},
                      KeyCase{"RemarksNinetyNine", ParameterField::Remarks, QString(98, QLatin1Char('r')), false,
                              QStringLiteral("st"), QString(98, QLatin1Char('r')) + QStringLiteral("s")}),
    [](const ::testing::TestParamInfo<KeyCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(GeneralParametersWindowTest, BackspaceWorksInAFullField)
{
    OpenFromMenu();
    QLineEdit* edit = Field(ParameterField::EmployerName);
    edit->setFocus();
    edit->setText(QString(50, QLatin1Char('x')));
    // The field is full at 50 characters, yet Backspace must still work; after it only "y" fits
    // and "z" is refused.
    QTest::keyClick(edit, Qt::Key_Backspace);
    TypeText(edit, QStringLiteral("yz"));
    EXPECT_EQ(edit->text(), QString(49, QLatin1Char('x')) + QStringLiteral("y"));
}

TEST_F(GeneralParametersWindowTest, TickingListAllWarnsEveryTime)
{
    OpenFromMenu();
    const QString text =
        QStringLiteral("Si habilita la opción de listar todos los empleados deberá cerrar este módulo y "
                       "volver a ingresar al mismo.");
    // Only ticking warns: clearing the box adds no message, and ticking it again adds a second
    // one.
    QTest::mouseClick(ChkAll(), Qt::LeftButton);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Listar Todos los Empleados"));
    EXPECT_EQ(company.ui.messages[0].text, text);
    QTest::mouseClick(ChkAll(), Qt::LeftButton); // cleared: nothing
    EXPECT_EQ(company.ui.messages.size(), 1u);
    QTest::mouseClick(ChkAll(), Qt::LeftButton);
    EXPECT_EQ(company.ui.messages.size(), 2u);
}

int PdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = file.readAll();
    // Counts page objects in the raw bytes, matching "/Type /Page" followed by anything but "s" so
    // the "/Pages" node is not counted. Latin-1 keeps every byte as one character. Returns -1 when
    // the file cannot be opened.
    return static_cast<int>(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

TEST_F(GeneralParametersWindowTest, PrintsTheRecordInMemoryOnOnePage)
{
    company.SetParameter(QStringLiteral("F649101"), QStringLiteral("202312 0    N"));
    company.SetParameter(QStringLiteral("F649102"), QStringLiteral("METALÚRGICA DEL SUR S.A.").leftJustified(50)
                                                        + QStringLiteral("30-12345678-9"));
    OpenFromMenu();
    // The page must still show 12 and not this unsaved 7.
    Field(ParameterField::AccumulatedMonths)->setText(QStringLiteral("7")); // edited, not saved
    // The preset answer picks the PDF printer, so the page goes to pdfPath.
    chooser.answer = PrintDialogResult{0, true, kPdfPrinter, false};
    window->findChild<QAction*>(QStringLiteral("MnuImprimir"))->trigger();

    ASSERT_EQ(chooser.requests.size(), 1u);
    const PrintDialogRequest& request = chooser.requests[0];
    EXPECT_EQ(request.dialogTitle, QStringLiteral("Imprimir Parámetros Generales"));
    // The program's current printer, the one the certificates print on.
    EXPECT_EQ(request.deviceName, QStringLiteral("Laser del sector"));
    // The orientation follows CurrentPrinterIsLandscape of the fake chooser, which answers true.
    EXPECT_TRUE(request.orientation);
    EXPECT_DOUBLE_EQ(request.zoom, 100);
    // The dialog is offered a single page, one copy, at 100% zoom.
    EXPECT_EQ(request.minPage, 1);
    EXPECT_EQ(request.maxPage, 1);
    EXPECT_EQ(request.pageFrom, 1);
    EXPECT_EQ(request.pageTo, 1);
    EXPECT_EQ(request.copies, 1);
    EXPECT_EQ(openedPrinters, QStringList{kPdfPrinter});
    EXPECT_TRUE(company.ui.messages.empty());
    EXPECT_EQ(PdfPageCount(pdfPath), 1);

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Without pdftotext only the page count is checked; the text checks need it to extract the
    // page with its layout.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed: the text of the page is not checked";
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    // Waits up to 30 seconds for the text extraction to finish.
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Meses Acumulados a Calcular: 12"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Calcular: 7")));
    EXPECT_TRUE(text.contains(QStringLiteral("Razón Social Empleador: METALÚRGICA DEL SUR S.A.")));
    EXPECT_TRUE(text.contains(QStringLiteral("EMPRESA DE PRUEBA S.R.L.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Datos a Informar en el Formulario de Ganancias")));
    EXPECT_TRUE(text.contains(QStringLiteral("Período Presentado: 2023")));
}

TEST_F(GeneralParametersWindowTest, CancelledDialogPrintsNothing)
{
    OpenFromMenu();
    // A false second member is the cancelled dialog; next comes a dialog that reports a failure
    // through its first member. Both ask the chooser, but neither may open a printer, write the
    // PDF or show a message.
    chooser.answer = PrintDialogResult{0, false, kPdfPrinter, false};
    window->Print();
    chooser.answer = PrintDialogResult{5, true, kPdfPrinter, false}; // the dialog failed and said so
    window->Print();
    EXPECT_EQ(chooser.requests.size(), 2u);
    EXPECT_TRUE(openedPrinters.isEmpty());
    EXPECT_FALSE(QFile::exists(pdfPath));
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(GeneralParametersWindowTest, PrinterNoLongerInstalledIsReported)
{
    OpenFromMenu();
    // The opener returns null for this name, and the window must report that as a critical error
    // naming the printer.
    chooser.answer = PrintDialogResult{0, true, QStringLiteral("Impresora retirada"), false};
    window->Print();
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(company.ui.messages[0].text, QStringLiteral("No se encuentra impresora : Impresora retirada"));
}

// On a real queue (the CUPS PDF printer the test script installs, see
// TestPrintQueue.h): the job is accepted, nothing is reported, and the page
// that comes out of the queue is the printout of the record. Without the
// queue the test is skipped, which under CI is a failure (TestMain.cpp).
TEST_F(GeneralParametersWindowTest, PrintsOnAnInstalledQueue)
{
    const TestPrintQueue queue = FindTestPrintQueue();
    if (!queue.missing.isEmpty())
        GTEST_SKIP() << "No PDF printer for the printing test: " << queue.missing.toStdString();
    company.SetParameter(QStringLiteral("F649101"), QStringLiteral("202312 0    N"));
    company.SetParameter(QStringLiteral("F649102"),
                         QStringLiteral("TALLERES DEL OESTE S.A.").leftJustified(50) + QStringLiteral("30-70707070-7"));
    OpenFromMenu();
    // Opens the real queue by name; a name the system does not know gives null, as with the test
    // opener.
    window->SetPrinterOpener([](const QString& name) -> std::unique_ptr<QPrinter> {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        return info.isNull() ? nullptr : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    });
    // Listing the queue's PDFs before printing lets the wait pick out only the file this job
    // produces.
    const QStringList before = PdfFilesIn(queue.folder);
    chooser.answer = PrintDialogResult{0, true, queue.name, false};
    window->Print();
    EXPECT_TRUE(company.ui.messages.empty()) << company.ui.messages.front().text.toStdString();

    const QString printed = WaitForPrintedPdf(queue.folder, before);
    ASSERT_FALSE(printed.isEmpty()) << "no PDF from the queue in " << queue.folder.toStdString();
    const QString info = RunPopplerTool(QStringLiteral("pdfinfo"), {printed});
    // pdfinfo must report exactly one page.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    const QString text = PdfText(printed, 0, true);
    EXPECT_TRUE(text.contains(QStringLiteral("Datos a Informar en el Formulario de Ganancias"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TALLERES DEL OESTE S.A."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("30-70707070-7"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("EMPRESA DE PRUEBA S.R.L."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Meses Acumulados a Calcular: 12"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Período Presentado: 2023"))) << text.toStdString();
}

// "Datos Generales → Imprimir" from the keyboard, the focus in a field: the
// menu's mnemonic or F10 opens the menu, and its item is chosen by its own
// mnemonic or by the arrows and Enter.
struct MenuKeysCase {
    const char* name;
    Qt::Key openKey;
    Qt::KeyboardModifiers openModifiers;
    std::vector<Qt::Key> itemKeys;
    friend void PrintTo(const MenuKeysCase& c, std::ostream* os) { *os << c.name; }
};

class GeneralParametersMenuKeys : public GeneralParametersWindowTest,
                                  public ::testing::WithParamInterface<MenuKeysCase> {};

TEST_P(GeneralParametersMenuKeys, ReachImprimir)
{
    const MenuKeysCase& c = GetParam();
    OpenFromMenu();
    auto* menu = window->findChild<QMenu*>(QStringLiteral("MnuDatosGenerales"));
    ASSERT_NE(menu, nullptr);
    // The menu title and the item text carry the mnemonics that the keys below rely on.
    EXPECT_EQ(menu->title(), QStringLiteral("&Datos Generales"));
    EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("MnuImprimir"))->text(), QStringLiteral("&Imprimir"));
    QLineEdit* field = Field(ParameterField::EmployerName);
    // The focus starts in a text field, so the keys must reach the menu from there without the
    // edit taking them.
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasFocus());

    QTest::keyClick(field, c.openKey, c.openModifiers);
    QApplication::processEvents();
    ASSERT_TRUE(menu->isVisible()) << "the menu did not open";
    // The menu must be the active popup, so the item keys sent to it choose among its items.
    ASSERT_EQ(QApplication::activePopupWidget(), menu);
    for (const Qt::Key key : c.itemKeys)
        QTest::keyClick(menu, key);
    QApplication::processEvents();
    EXPECT_FALSE(menu->isVisible());
    // "Imprimir" asked for the printer (and the cancelled dialog printed nothing).
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].dialogTitle, QStringLiteral("Imprimir Parámetros Generales"));
    EXPECT_TRUE(openedPrinters.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GeneralParametersMenuKeys,
    ::testing::Values(MenuKeysCase{"AltDThenI", Qt::Key_D, Qt::AltModifier, {Qt::Key_I}},
                      MenuKeysCase{"F10ThenI", Qt::Key_F10, Qt::NoModifier, {Qt::Key_I}},
                      MenuKeysCase{"F10ThenDownAndEnter", Qt::Key_F10, Qt::NoModifier, {Qt::Key_Down, Qt::Key_Return}}),
    [](const ::testing::TestParamInfo<MenuKeysCase>& testInfo) { return std::string(testInfo.param.name); });

// Escape closes the menu F10 opened and gives the focus back to the field.
TEST_F(GeneralParametersWindowTest, EscapeLeavesTheMenuOpenedByF10)
{
    OpenFromMenu();
    auto* menu = window->findChild<QMenu*>(QStringLiteral("MnuDatosGenerales"));
    ASSERT_NE(menu, nullptr);
    QLineEdit* field = Field(ParameterField::TaxOffice);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_F10);
    QApplication::processEvents();
    ASSERT_TRUE(menu->isVisible());
    // The first Escape closes the menu; the second goes to whatever holds the focus after that. In
    // the end the field must have the focus again and nothing may have been requested from the
    // chooser.
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(chooser.requests.empty());
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(GeneralParametersWindowTest, EveryFieldIsNamedForTheUser)
{
    OpenFromMenu();
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        EXPECT_FALSE(edit->accessibleName().isEmpty()) << edit->objectName().toStdString();
    EXPECT_EQ(Field(ParameterField::EmployerName)->accessibleName(), QStringLiteral("Razon Social del Empleador:"));
    EXPECT_EQ(MontoBase()->accessibleName(), QStringLiteral("Monto Base F.1357"));
    EXPECT_EQ(Button(QStringLiteral("CmdPar1"))->text(), QStringLiteral("&Guardar"));
    EXPECT_EQ(Button(QStringLiteral("CmdPar0"))->text(), QStringLiteral("&Salir"));
}

TEST_F(GeneralParametersWindowTest, WindowLooksRight)
{
    OpenFromMenu();
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    // The sub-window must fit inside the visible part of the MDI area, and LayoutProblems must
    // find nothing.
    EXPECT_TRUE(mainWindow->MdiArea()->viewport()->rect().contains(frame->geometry()));
    EXPECT_EQ(LayoutProblems(window), QString());
    // The frame of the controls stays centred in the window.
    QWidget* controls = window->findChild<QWidget*>(QStringLiteral("FraPar"));
    ASSERT_NE(controls, nullptr);
    // Centred to within one pixel, because halving the width difference rounds down.
    EXPECT_LE(std::abs((window->width() - controls->width()) / 2 - controls->x()), 1);
    // Saving a screenshot of the frame must succeed.
    EXPECT_TRUE(SaveScreenshot(frame, QStringLiteral("FrmPar.png")));
}

// What the window asks of the window that holds it, as a test answers it.
class RecordingWindowHost final : public ChildWindowHost {
public:
    QMdiArea* MdiArea() const override { return area; }
    // Records each menu state the window asks for, in order.
    void EnableMainMenu(bool enabled) override { menuStates.push_back(enabled); }
    QMdiArea* area = nullptr;
    std::vector<bool> menuStates;
};

// Without the main window: the window opens in its host's area, keeps the
// host's menu disabled while it is open and gives it back when it closes.
TEST(GeneralParametersWindowHostTest, OpensInTheHostsAreaAndDisablesItsMenuUntilItCloses)
{
    EnsureSpanishApplication();
    TestCompany company;
    FakePrinterChooser chooser;
    QMdiArea area;
    area.resize(1280, 1000);
    area.show();
    RecordingWindowHost host;
    host.area = &area;

    // The window is built on the recording host instead of the main window; Load places it in the
    // host's area and disables the host's menu once.
    QPointer<GeneralParametersWindow> window = new GeneralParametersWindow(company.session, host, chooser);
    window->Load();
    ASSERT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(area.subWindowList().front()->widget(), window.data());
    EXPECT_EQ(host.menuStates, std::vector<bool>{false});

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CmdPar0")), Qt::LeftButton);
    DeletePendingWindows();
    EXPECT_TRUE(window.isNull());
    // Closing adds one enable call, so the host sees false and then true.
    EXPECT_EQ(host.menuStates, (std::vector<bool>{false, true}));
}

} // namespace
