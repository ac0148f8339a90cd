/*
 * Runs four outputs over a four-employee certificate run in which 0001, 0003 and 0004 have
 * complementary family-charge data that disagrees with the payroll: printing two copies to a PDF
 * device, the whole-run export, one PDF per employee, and WriteRunPdf. Each output must raise no
 * family-charges box and no critical message. It must give one gathered warning with a line per
 * disagreeing employee and append its heading and lines to Qorv.log. SetUp builds the company,
 * starts the run and opens a fake preview through PrintDriver before clearing the messages. Last,
 * a page shown alone in the preview still gets its own box.
 */
#include "printing/ArchivalPdf.h"
#include "printing/EmployeePdfs.h"
#include "printing/PdfFileDocument.h"
#include "printing/PrintDriver.h"
#include "printing/RunPdf.h"

#include "core/Configuration.h"
#include "engine/run/RunStart.h"
#include "render/RenderTestSupport.h"
#include "support/DriverFakes.h"
#include "support/PrintRunCompany.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString kFamilyTitle = QStringLiteral("Valor de No Corresponde Cargas de Familia");

// Printing and both PDF exports go through every employee of the run: the
// employees whose family-charges amounts disagree with the payroll's come
// in one list at the end, not in a box per page.
class GatheredWarningsRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        for (const char* code : {"0001", "0002", "0003", "0004"}) {
            // Only 0002 agrees with the payroll, so it must be missing from the warning list.
            const bool disagrees = QLatin1String(code) != QLatin1String("0002");
            company.AddPayrollEmployee(QLatin1String(code), QStringLiteral("EMPLEADO %1").arg(QLatin1String(code)),
                                       disagrees ? QMap<int, double>{{49, 200000}, {51, 3000}, {52, 100.10}}
                                                 : QMap<int, double>{{49, 200000}, {51, 3000}});
            if (disagrees) {
                // Only the disagreeing employees get a DATOSCOM row, the complementary data that
                // the warning compares with the payroll's value.
                ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                              QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA, NOCORHIJOS) VALUES "
                                                             "('%1', 0, '100')")
                                                  .arg(QLatin1String(code))));
            }
        }
        ASSERT_EQ(LoadGeneralParameters(company.session), 0);
        RunChoices choices;
        choices.accumulatedMonths = 12;
        choices.rangeCodeFrom = QStringLiteral("0001");
        // The range 0001–0009 takes in all four employees, which the page count of 4 below
        // confirms.
        choices.rangeCodeTo = QStringLiteral("0009");
        choices.periodFrom = QDate(2015, 1, 1);
        choices.periodTo = QDate(2015, 12, 31);
        ASSERT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Started);
        ASSERT_EQ(company.context.run.PageCount(), 4);
        printers.names = {QStringLiteral("PDF")};
        printers.current = QStringLiteral("PDF");
        // Opening the preview may itself show messages, so they are cleared afterwards and each
        // case counts only its own.
        ASSERT_EQ(driver.OpenPreview(nullptr, &preview, 4, 279.0, 215.0, QStringLiteral("Formulario 649")),
                  PreviewOpening::Shown);
        company.ui.messages.clear();
    }

    int FamilyBoxes() const
    {
        int boxes = 0;
        for (const auto& message : company.ui.messages)
            boxes += message.title == kFamilyTitle;
        return boxes;
    }

    QString Path(const QString& name) const { return company.FilePath(name); }

    PrintRunCompany company;
    EventLog log;
    FakePreview preview{log};
    FakePrintDialog dialog;
    FakeProgress progress{log};
    RecordingPrinters printers{log};
    // Members are built in declaration order, so the company and every fake exist before driver
    // takes references to them.
    CertificatePages pages{company.context};
    PrintDriver driver{company.context, dialog, progress, printers, pages};
};

TEST_F(GatheredWarningsRun, PrintingAndBothExportsShowOneListWithOneLinePerEmployee)
{
    struct Case {
        const char* name;
        std::function<int()> run;
    };
    const Case cases[] = {
        {"imprimir (dos copias)",
         [this] {
             dialog.answer = [](PrintOptions& p) {
                 p.copies = 2;
                 p.deviceName = QStringLiteral("PDF");
                 p.ok = true;
             };
             // Printing goes through a factory, so each Print call writes to impreso.pdf with the
             // run's document info.
             printers.documentFactory = [this] {
                 return std::make_unique<PdfFileDocument>(Path(QStringLiteral("impreso.pdf")),
                                                          RunDocumentInfo(company.session));
             };
             driver.Print();
             // Print returns nothing, so this case returns 0 to share the check below.
             return 0;
         }},
        {"exportar a PDF", [this] { return driver.ExportPdf(Path(QStringLiteral("run.pdf"))); }},
        {"un PDF por empleado",
         [this] {
             QDir().mkpath(Path(QStringLiteral("empleados")));
             return driver.ExportEmployeePdfs(Path(QStringLiteral("empleados")));
         }},
        {"PDF de ganancias-lote", [this] { return WriteRunPdf(company.context, Path(QStringLiteral("lote.pdf"))); }},
    };
    const QString warning = QStringLiteral(
        " – La suma de 'No Corresponde Carga Cónyuge', 'No Corresponde Carga Hijos' y 'No Corresponde Carga Otros' de "
        "los datos complementarios no es igual al valor informado por el Sistema de Nomivel; se usaron los valores "
        "ingresados.");
    const QStringList expected = {QStringLiteral("0001 : EMPLEADO 0001") + warning,
                                  QStringLiteral("0003 : EMPLEADO 0003") + warning,
                                  QStringLiteral("0004 : EMPLEADO 0004") + warning};
    // Qorv.log is never cleared between cases, so after the nth case it must hold exactly n
    // headings and n copies of a line.
    int logged = 0;
    for (const Case& c : cases) {
        company.ui.messages.clear();
        company.ui.gatheredWarnings.clear();
        ASSERT_EQ(c.run(), 0) << c.name;
        EXPECT_EQ(FamilyBoxes(), 0) << c.name;
        for (const auto& message : company.ui.messages)
            EXPECT_NE(message.icon, MessageIcon::Critical) << c.name << ": " << message.text.toStdString();
        ASSERT_EQ(company.ui.gatheredWarnings.size(), 1u) << c.name;
        EXPECT_EQ(company.ui.gatheredWarnings[0].lines, expected) << c.name;

        QFile file(Path(QStringLiteral("Qorv.log")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        // The log is decoded from Windows-1252 before counting, so the dash and accented letters
        // of the warning compare equal.
        const QString written = DecodeWindows1252(file.readAll());
        EXPECT_EQ(written.count(QStringLiteral("       Aviso: Avisos sobre los datos de los empleados\r\n")), ++logged)
            << c.name;
        // The line for 0004 is checked with the log's seven-space indent and CRLF ending.
        EXPECT_EQ(written.count(QStringLiteral("       ") + expected[2] + QStringLiteral("\r\n")), logged) << c.name;
    }

    // The preview of one page shows its own box, as before.
    company.ui.gatheredWarnings.clear();
    // A single page shown in the preview reports through its own box, and adds nothing to the
    // gathered list.
    preview.SetPage(3);
    driver.ShowPage();
    EXPECT_EQ(FamilyBoxes(), 1);
    EXPECT_TRUE(company.ui.gatheredWarnings.empty());
}

} // namespace
