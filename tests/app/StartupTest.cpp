/*
 * Tests how a company session starts, whether from a "<directory> **X<user>" command line or from
 * a directory and user code given as values. Each test writes QorvBase.ini's [SUELDOS] section and
 * the QV00100 name parameter into a TestCompany's folder, closes that company's own connections,
 * and starts another CompanySession on the same files. The checks cover the session's fields, the
 * messages and hourglass calls recorded by RecordingUserInterface, and which of three endings a
 * fault gets: an AppError with a number, a ProgramEnded throw with an end status, or one message
 * while start-up goes on. The last tests go through MainWindow::Start to check the title, status
 * panels, menu items, mode changes and the exit guard.
 */
#include "engine/run/Startup.h"
#include "core/AppError.h"
#include "data/DatabaseConnection.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "support/TestCompany.h"
#include "ui/MainWindow.h"

#include <QDir>
#include <QRandomGenerator>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// A company directory as the payroll system leaves it, started by a second
// context the way the program starts: from the command line.
class StartupTest : public ::testing::Test {
protected:
    // Creates a QApplication only when none exists yet. argc and argv are static because
    // QApplication keeps references to them for its whole life; the application is never deleted.
    static void SetUpTestSuite()
    {
        if (!qApp) {
            static int argc = 1;
            static char name[] = "startup_test";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }

    // The ini uses CRLF line endings; CURSOR=3 is what later appears as dialect.cursorLocation.
    // The QV00100 text is padded to 60 characters before "0001 L". Its first 50 characters,
    // trimmed, give "TARKENBY DEMO S.A.".
    void SetUp() override
    {
        WriteIni("[SUELDOS]\r\nPROVEEDOR=SQLITE\r\nARCHIVO=NOMINA.DB\r\nBASE=sqlite\r\nCURSOR=3\r\n");
        company.SetParameter(QStringLiteral("QV00100"),
                             QStringLiteral("  TARKENBY DEMO S.A.").leftJustified(60) + QStringLiteral("0001 L"));
        // The company's own connections are closed so the started context
        // meets the files as the payroll system leaves them.
        CloseAllDatabases(company.session);
    }

    void WriteIni(const QByteArray& content)
    {
        // Truncate makes each call replace the whole file, so a test can rewrite the ini after
        // SetUp.
        QFile ini(company.FilePath(QStringLiteral("QorvBase.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(content);
    }

    // The path, a space, then "**" and "X0001"; the user code read from this is "0001" padded to
    // ten characters.
    QString CommandLine() const { return company.directory.path() + QStringLiteral(" **X0001"); }

    TestCompany company;
    RecordingUserInterface ui;
    FakeClock clock;
    // Declared after `ui` and `clock`, and `context` after `session`, so each is built on members
    // that already exist.
    CompanySession session{ui, clock};
    RunContext context{session};
};

TEST_F(StartupTest, ReadsTheCompanyFromTheCommandLine)
{
    RunStartup(context.company, CommandLine());
    // The data directory gains a trailing backslash.
    EXPECT_EQ(context.company.dataDirectory, company.directory.path() + QStringLiteral("\\"));
    // The user code is padded to ten characters.
    EXPECT_EQ(context.company.userCode, QStringLiteral("0001      "));
    EXPECT_EQ(context.company.companyName, QStringLiteral("TARKENBY DEMO S.A."));
    EXPECT_EQ(context.company.dialect.engine, QStringLiteral("SQLITE"));
    EXPECT_EQ(context.company.dialect.cursorLocation, 3);
    EXPECT_TRUE(context.company.payrollDatabase.IsOpen());
    EXPECT_TRUE(context.company.localTablesDatabase.IsOpen());
    EXPECT_EQ(context.company.generalParameters.presentedYear, 2000); // no F6491 rows: defaults
    EXPECT_EQ(context.company.generalParameters.installationCode, QStringLiteral("0001"));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(ui.busy);
    CloseAllDatabases(context.company);
}

// Each case uses a fresh company with no CURSOR key. The first text is 49 'A's, a space and
// "BCDEF", 55 characters. Cut to 50, it leaves 49 'A's and a space, which trimming drops. A NULL
// value gives an empty name.
TEST_F(StartupTest, CompanyNameIsCutToFiftyAndTrimmed)
{
    struct Case {
        QVariant text; // FUNCION, or NULL
        QString expected;
    };
    const Case cases[] = {
        {QString(QString(49, QLatin1Char('A')) + QStringLiteral(" BCDEF")), QString(49, QLatin1Char('A'))},
        {QVariant(), QString()},
    };
    for (const Case& c : cases) {
        TestCompany fresh;
        fresh.SetParameter(QStringLiteral("QV00100"), c.text);
        CloseAllDatabases(fresh.session);
        QFile ini(fresh.FilePath(QStringLiteral("QorvBase.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[SUELDOS]\r\nPROVEEDOR=SQLITE\r\nARCHIVO=NOMINA.DB\r\nBASE=SQLITE\r\n");
        ini.close();
        RecordingUserInterface freshUi;
        CompanySession started(freshUi, clock);
        RunStartup(started, fresh.directory.path() + QStringLiteral(" **X0001"));
        EXPECT_EQ(started.companyName, c.expected);
        CloseAllDatabases(started);
    }
}

// The tools start with the company and user as values: the same company as
// the command line's, the directory and code taken as the payroll system
// writes them.
TEST_F(StartupTest, StartsFromTheCompanyAndUserAsValues)
{
    const QString directory = company.directory.path();
    const struct {
        QString dataDirectory;
        QString userCode;
        QString expectedUserCode;
    } cases[] = {
        {directory, QStringLiteral("0001"), QStringLiteral("0001      ")},
        {QStringLiteral("  ") + directory + QStringLiteral("\\ "), QStringLiteral("0123456789AB"),
         QStringLiteral("0123456789")},
        {directory, QString(), QStringLiteral("          ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataDirectory.toStdString() + " / " + c.userCode.toStdString());
        RecordingUserInterface startedUi;
        CompanySession started(startedUi, clock);
        RunStartup(started, StartupCompany{c.dataDirectory, c.userCode});
        EXPECT_EQ(started.dataDirectory, directory + QStringLiteral("\\"));
        EXPECT_EQ(started.userCode, c.expectedUserCode);
        EXPECT_EQ(started.companyName, QStringLiteral("TARKENBY DEMO S.A."));
        CloseAllDatabases(started);
    }
}

TEST_F(StartupTest, FailuresThatEndTheStartup)
{
    try {
        // A command line without "**" throws AppError number 5, the same error MainWindow::Start
        // reports in the last test.
        RunStartup(context.company, company.directory.path() + QStringLiteral(" X0001"));
        FAIL() << "a command line without ** must fail";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number, 5);
    }

    // An ini with PWD and no BASE key also ends start-up with an AppError.
    WriteIni("[SUELDOS]\r\nPROVEEDOR=SQLITE\r\nARCHIVO=NOMINA.DB\r\nPWD=100300\r\n");
    EXPECT_THROW(RunStartup(context.company, CommandLine()), AppError);
    CloseAllDatabases(context.company);
}

TEST_F(StartupTest, MissingCompanyRowEndsTheStartup)
{
    {
        // This fresh company never gets a QV00100 row, so reading the name throws AppError 3021.
        // The started session is closed inside the scope, before `fresh` is destroyed.
        TestCompany fresh;
        CloseAllDatabases(fresh.session);
        QFile ini(fresh.FilePath(QStringLiteral("QorvBase.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[SUELDOS]\r\nPROVEEDOR=SQLITE\r\nARCHIVO=NOMINA.DB\r\nBASE=SQLITE\r\n");
        ini.close();
        try {
            RunStartup(context.company, fresh.directory.path() + QStringLiteral(" **X0001"));
            FAIL() << "no QV00100 row must fail";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number, 3021);
        }
        CloseAllDatabases(context.company);
    }
}

TEST_F(StartupTest, PayrollDatabaseThatDoesNotOpenIsReportedAndTheStartupGoesOn)
{
    // PROVEEDOR=NINGUNO keeps the payroll database from opening. That gives one titled message,
    // but the company name is still read.
    WriteIni("[SUELDOS]\r\nPROVEEDOR=NINGUNO\r\nARCHIVO=NOMINA.DB\r\n");
    RunStartup(context.company, CommandLine());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Error en la Apertura de la Base de Datos de Sueldos"));
    EXPECT_FALSE(context.company.payrollDatabase.IsOpen());
    EXPECT_EQ(context.company.companyName, QStringLiteral("TARKENBY DEMO S.A."));
    CloseAllDatabases(context.company);
}

TEST_F(StartupTest, MissingTablesDatabaseEndsTheProgramWithOneMessage)
{
    // Without TABLAS.MDB, start-up ends the program: ProgramEnded is thrown and a non-zero end
    // status is recorded.
    QFile::remove(company.FilePath(QStringLiteral("TABLAS.MDB")));
    EXPECT_THROW(RunStartup(context.company, CommandLine()), ProgramEnded);
    ASSERT_TRUE(ui.endProgramStatus.has_value());
    EXPECT_NE(*ui.endProgramStatus, 0);
    // Opening a missing file must not leave an empty database behind.
    EXPECT_FALSE(QFile::exists(company.FilePath(QStringLiteral("TABLAS.MDB"))));
    // The opening's report only: not a second one of the closed connection.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Error en la Apertura de la Base de Datos de Tablas"));
}

// The payroll named by a relative ARCHIVO is the one of the data directory,
// whatever directory the program was started from: started from another
// company's folder, the program read that company's two employees under
// this company's name.
TEST_F(StartupTest, RelativeArchivoIsTheFileOfTheDataDirectory)
{
    // Only the employee code is filled in.
    auto employee = [](const char* code) {
        EmployeeRecord record;
        record.code = QString::fromLatin1(code);
        return record;
    };
    // The other company has one employee and this one has three, so a path resolved against the
    // wrong folder shows up as a count of 1. Both companies also get a copy in "sub", so
    // "sub/NOMINA.DB" exists in either folder.
    TestCompany other;
    other.AddEmployee(employee("9001"));
    CloseAllDatabases(other.session);

    TestCompany own;
    for (const char* code : {"0001", "0002", "0003"})
        own.AddEmployee(employee(code));
    own.SetParameter(QStringLiteral("QV00100"), QStringLiteral("EMPRESA PROPIA"));
    CloseAllDatabases(own.session);
    ASSERT_TRUE(QDir(own.directory.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::copy(own.FilePath(QStringLiteral("NOMINA.DB")), own.FilePath(QStringLiteral("sub/NOMINA.DB"))));
    ASSERT_TRUE(QDir(other.directory.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(
        QFile::copy(other.FilePath(QStringLiteral("NOMINA.DB")), other.FilePath(QStringLiteral("sub/NOMINA.DB"))));

    const QString startedFrom = QDir::currentPath();
    // The current directory becomes the other company's folder. Every spelling below, including
    // backslash separators and a ".." step, must still resolve inside this company's folder and
    // read its three employees.
    ASSERT_TRUE(QDir::setCurrent(other.directory.path()));
    for (const char* archivo : {"./NOMINA.DB", "sub/NOMINA.DB", "sub\\NOMINA.DB", ".\\sub\\..\\NOMINA.DB"}) {
        QFile ini(own.FilePath(QStringLiteral("QorvBase.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[SUELDOS]\r\nPROVEEDOR=SQLITE\r\nBASE=SQLITE\r\nARCHIVO=") + archivo + "\r\n");
        ini.close();

        RecordingUserInterface startedUi;
        CompanySession started(startedUi, clock);
        RunStartup(started, own.directory.path() + QStringLiteral(" **X0001"));
        ResultSet rows;
        QString sql = QStringLiteral("SELECT EMPLEADO FROM EMPLEADO ORDER BY EMPLEADO");
        ASSERT_TRUE(OpenRecordset(started, rows, sql, started.payrollDatabase)) << archivo;
        EXPECT_EQ(rows.RecordCount(), 3) << archivo;
        rows.MoveFirst();
        EXPECT_EQ(rows.Text(QStringLiteral("EMPLEADO")), QStringLiteral("0001")) << archivo;
        CloseRecordset(rows);
        EXPECT_EQ(started.companyName, QStringLiteral("EMPRESA PROPIA"));
        CloseAllDatabases(started);
    }
    // Puts back the directory the test started in, so later tests resolve paths as before.
    QDir::setCurrent(startedFrom);
}

// Start-up faults of the company's files: one message each, in Spanish,
// naming the file and what is wrong with it. Faults of the folder, the
// configuration and TABLAS.MDB end the program; a payroll database that does
// not open is reported and the start-up goes on (the parameters can still be
// edited).
TEST_F(StartupTest, EachFaultOfTheCompanyFilesGivesOneMessageNamingTheFile)
{
    // StartupFailure means RunStartup throws AppError and shows nothing itself. ProgramEnded means
    // it throws ProgramEnded after recording status 1. GoesOn means it returns normally. In the
    // last two cases exactly one message must have been shown.
    enum class Outcome { StartupFailure, ProgramEnded, GoesOn };
    struct Case {
        const char* name;
        std::function<QString(TestCompany&)> damage; // returns the path the message must name
        Outcome outcome;
        const char* expected;
    };
    // Truncates, so it can also overwrite the ini this loop writes for each case.
    auto writeFile = [](const QString& path, const QByteArray& content) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(content);
    };
    // Replaces the file with an empty folder of the same name and returns that path.
    auto replaceByFolder = [](TestCompany& c, const char* name) {
        const QString path = c.FilePath(QString::fromLatin1(name));
        EXPECT_TRUE(QFile::remove(path));
        EXPECT_TRUE(QDir().mkdir(path));
        return path;
    };
    const Case cases[] = {
        {"missing data folder",
         [](TestCompany& c) {
             // This case changes the session's data directory itself. The command line is built
             // from it after the damage, so start-up is pointed at a folder that does not exist.
             const QString gone = c.directory.filePath(QStringLiteral("NO_EXISTE"));
             c.session.dataDirectory = gone + QLatin1Char('\\');
             return gone;
         },
         Outcome::StartupFailure, "Error 76 - No existe la carpeta de datos de la empresa"},
        {"missing QorvBase.ini",
         [](TestCompany& c) {
             QFile::remove(c.FilePath(QStringLiteral("QorvBase.ini")));
             return c.FilePath(QStringLiteral("QorvBase.ini"));
         },
         Outcome::StartupFailure, "Error 53 - No se encuentra el archivo de configuración"},
        {"QorvBase.ini is a folder", [&](TestCompany& c) { return replaceByFolder(c, "QorvBase.ini"); },
         Outcome::StartupFailure, "es una carpeta, no el archivo de configuración"},
        {"TABLAS.MDB of random bytes",
         [&](TestCompany& c) {
             QByteArray bytes(2048, '\0');
             // A fixed seed gives the same 2048 bytes on every run.
             QRandomGenerator random(12);
             for (char& b : bytes)
                 b = static_cast<char>(random.bounded(256));
             bytes[0] = 'z';
             writeFile(c.FilePath(QStringLiteral("TABLAS.MDB")), bytes);
             return c.FilePath(QStringLiteral("TABLAS.MDB"));
         },
         Outcome::ProgramEnded, "no es una base de datos: no tiene el formato de SQLite ni el de Access"},
        {"TABLAS.MDB that is a text file",
         [&](TestCompany& c) {
             writeFile(c.FilePath(QStringLiteral("TABLAS.MDB")), "root:x:0:0:root:/root:/bin/bash\n");
             return c.FilePath(QStringLiteral("TABLAS.MDB"));
         },
         Outcome::ProgramEnded, "no es una base de datos: no tiene el formato de SQLite ni el de Access"},
        {"TABLAS.MDB is a folder", [&](TestCompany& c) { return replaceByFolder(c, "TABLAS.MDB"); },
         Outcome::ProgramEnded, "es una carpeta, no un archivo de base de datos"},
        {"ARCHIVO is a folder", [&](TestCompany& c) { return replaceByFolder(c, "NOMINA.DB"); }, Outcome::GoesOn,
         "es una carpeta, no un archivo de base de datos"},
        {"ARCHIVO of random bytes under the Jet provider",
         [&](TestCompany& c) {
             // Replaces the SQLite ini with one naming the Jet provider and NOMINA.MDB, then fills
             // that file with 300 bytes of 0x7f.
             writeFile(c.FilePath(QStringLiteral("QorvBase.ini")),
                       "[SUELDOS]\r\nPROVEEDOR=Microsoft.Jet.OLEDB.4.0\r\nARCHIVO=NOMINA.MDB\r\nBASE=ACCESS\r\n");
             writeFile(c.FilePath(QStringLiteral("NOMINA.MDB")), QByteArray(300, '\x7f'));
             return c.FilePath(QStringLiteral("NOMINA.MDB"));
         },
         Outcome::GoesOn, "no es una base de datos: no tiene el formato de SQLite ni el de Access"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh company with a QV00100 row, a SQLite ini and a data
        // directory ending in "\". The damage runs after all three are set, so it can override any
        // of them.
        TestCompany fresh;
        fresh.SetParameter(QStringLiteral("QV00100"), QStringLiteral("EMPRESA"));
        CloseAllDatabases(fresh.session);
        writeFile(fresh.FilePath(QStringLiteral("QorvBase.ini")),
                  "[SUELDOS]\r\nPROVEEDOR=SQLITE\r\nARCHIVO=NOMINA.DB\r\nBASE=SQLITE\r\n");
        fresh.session.dataDirectory = fresh.directory.path() + QLatin1Char('\\');
        const QString named = QDir::toNativeSeparators(c.damage(fresh));
        // chopped(1) drops the trailing "\" before the " **X0001" part is added.
        const QString commandLine = fresh.session.dataDirectory.chopped(1) + QStringLiteral(" **X0001");

        RecordingUserInterface startedUi;
        CompanySession started(startedUi, clock);
        switch (c.outcome) {
        case Outcome::StartupFailure:
            try {
                RunStartup(started, commandLine);
                ADD_FAILURE() << "the start-up went on";
            } catch (const AppError& error) {
                // StartupFailureText builds the text a caller shows from the error's number and
                // description; here it must name the damaged path.
                const QString text = StartupFailureText(error.number, error.description);
                EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << text.toStdString();
                EXPECT_TRUE(text.contains(named)) << text.toStdString();
            }
            // The failure is left for the caller to report, as MainWindow::Start does in the last
            // test.
            EXPECT_TRUE(startedUi.messages.empty());
            break;
        case Outcome::ProgramEnded:
            EXPECT_THROW(RunStartup(started, commandLine), ProgramEnded);
            EXPECT_EQ(startedUi.endProgramStatus, 1);
            break;
        case Outcome::GoesOn:
            EXPECT_NO_THROW(RunStartup(started, commandLine));
            EXPECT_EQ(started.companyName, QStringLiteral("EMPRESA"));
            break;
        }
        if (c.outcome != Outcome::StartupFailure) {
            ASSERT_EQ(startedUi.messages.size(), 1u);
            const QString text = startedUi.messages[0].text;
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << text.toStdString();
            EXPECT_TRUE(text.contains(named)) << text.toStdString();
            // The text must not carry the database driver's own English wording.
            EXPECT_FALSE(text.contains(QStringLiteral("Data source name"))) << text.toStdString();
        }
        // The hourglass must be given back in every outcome.
        EXPECT_FALSE(startedUi.busy);
        CloseAllDatabases(started);
    }
}

// A payroll database that fails to open gives back the opening's hourglass
// only: the rest of the start-up keeps its own.
TEST_F(StartupTest, AFailedOpeningLeavesTheStartupsHourglass)
{
    // FALTA.DB does not exist, so the payroll opening fails with one message.
    WriteIni("[SUELDOS]\r\nPROVEEDOR=SQLITE\r\nARCHIVO=FALTA.DB\r\n");
    RunStartup(context.company, CommandLine());
    ASSERT_EQ(ui.messages.size(), 1u);
    int depth = 0;
    // Each true raises the busy depth by one and each false lowers it. Every call but the last
    // must leave the depth above zero, so the hourglass never disappears mid-start-up. The
    // expected sequence gives depths 1, 2, 1, 2, 1, 0.
    for (size_t i = 0; i < ui.busyCalls.size(); ++i) {
        depth += ui.busyCalls[i] ? 1 : -1;
        if (i + 1 < ui.busyCalls.size()) {
            EXPECT_GT(depth, 0) << "the hourglass went away at call " << i;
        }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(ui.busyCalls, (std::vector<bool>{true, true, false, true, false, false}));
    CloseAllDatabases(context.company);
}

TEST_F(StartupTest, MainWindowShowsTheCompanyAndGuardsTheExit)
{
    // The window starts the same session that the fixture's context holds and writes the run mode
    // chosen from the menu.
    MainWindow window(context.company, context.run.runOptions.mode);
    ASSERT_TRUE(window.Start(CommandLine()));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("TARKENBY SOFTWARE - Formulario de Ganancias Versión 6.0.4"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(),
              QStringLiteral("Empresa: TARKENBY DEMO S.A."));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("StatusPanel2"))->text(), QStringLiteral("Usuario: "));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("StatusPanel3"))->text(), QStringLiteral("MAYÚS"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("StatusPanel4"))->text(), QStringLiteral("NÚM"));
    EXPECT_TRUE(window.HelpFile().endsWith(QStringLiteral("QORV.HLP")));

    struct Item {
        int index;
        const char* caption;
    };
    // Every item but 22 must be enabled.
    const Item items[] = {{11, "&Parámetros Generales"},
                          {21, "&Datos Complementarios"},
                          // A mnemonic of its own: "&P" is item 11's.
                          {22, "Pasar Datos Compl. a &Ejercicio Anterior"},
                          {31, "&Formulario de Ganancias"},
                          {91, "&Salir"}};
    for (const Item& item : items) {
        auto* action = window.findChild<QAction*>(QStringLiteral("MnuF%1").arg(item.index));
        ASSERT_NE(action, nullptr) << item.index;
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
        EXPECT_EQ(action->isEnabled(), item.index != 22) << item.index;
    }
    for (int separator : {20, 30, 90})
        EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("MnuF%1").arg(separator))->isSeparator());

    auto* menu = window.findChild<QMenu*>(QStringLiteral("MnuFX"));
    // Disabling and re-enabling the top menu must leave MnuF22 disabled.
    window.EnableMainMenu(false);
    EXPECT_FALSE(menu->menuAction()->isEnabled());
    window.EnableMainMenu(true);
    EXPECT_TRUE(menu->menuAction()->isEnabled());
    EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("MnuF22"))->isEnabled());

    // Only the main window: the close goes ahead without a word.
    EXPECT_TRUE(window.UserMayClose());
    EXPECT_TRUE(ui.messages.empty());

    // Another window of the program is loaded, even hidden: the close is refused.
    QMdiSubWindow* child = window.MdiArea()->addSubWindow(new QWidget);
    child->hide();
    EXPECT_FALSE(window.UserMayClose());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(ui.messages[0].title, window.windowTitle());
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Hay Formularios o Procesos ejecutándose. Cierre los Formularios o "
                                                  "termine los Procesos antes de salir del sistema."));
    CloseAllDatabases(context.company);
}

TEST_F(StartupTest, MenuItemsSetTheModeAndOpenTheirWindows)
{
    MainWindow window(context.company, context.run.runOptions.mode);
    ASSERT_TRUE(window.Start(CommandLine()));
    int opened = 0;
    // The Certificates opener is replaced by a counter, so triggering an item can be checked
    // without opening a real window.
    window.SetWindowOpener(MenuItem::Certificates, [&] { ++opened; });
    // MnuF21 only sets the mode: the Certificates opener is not called and Picture1 stays visible.
    window.findChild<QAction*>(QStringLiteral("MnuF21"))->trigger();
    EXPECT_EQ(context.run.runOptions.mode, RunMode::ComplementaryData);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("Picture1"))->isVisibleTo(&window));
    // MnuF31 sets Certificates mode, calls its opener once and hides Picture1.
    window.findChild<QAction*>(QStringLiteral("MnuF31"))->trigger();
    EXPECT_EQ(context.run.runOptions.mode, RunMode::Certificates);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("Picture1"))->isVisibleTo(&window));
    CloseAllDatabases(context.company);
}

TEST_F(StartupTest, StartupFailureShowsTheMessageAndStops)
{
    MainWindow window(context.company, context.run.runOptions.mode);
    // Without "**", Start returns false. It shows one critical message whose text is "Programa
    // inicializado incorrectamente.", CRLF, and error 5's text.
    EXPECT_FALSE(window.Start(company.directory.path() + QStringLiteral(" X0001")));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Formulario de Ganancias"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Programa inicializado incorrectamente.\r\nError 5 - Llamada a "
                                                  "procedimiento o argumento no válidos"));
}

} // namespace
