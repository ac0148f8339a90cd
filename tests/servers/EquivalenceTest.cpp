/*
 * Generates the same 60-employee demo company three times, on SQLite, PostgreSQL and MariaDB, each
 * in a folder named after its engine. It then runs the batch program at GANANCIAS_LOTE_PATH with
 * the same options on each folder. The SQLite run of each scenario is the reference. Each server
 * run must match it in exit status, filtered standard error, JSON output and F.1357 export, byte
 * for byte. SetUp needs both servers: it skips when they are missing and fails under CI.
 */
#include "servers/EngineCompany.h"

#include "tools/demo/DemoCompany.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One run of ganancias-lote and what it left: the JSON Lines, the F.1357
// file, the messages and the exit status.
struct RunOutput {
    // -1 stays when the process never finished.
    int exitCode = -1;
    QByteArray json;
    QByteArray exportFile;
    QString messages;
};

// An unreadable file gives the same empty result as an empty one.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

RunOutput RunLote(const QString& company, const QStringList& options)
{
    QDir directory(company);
    // Exports left by an earlier scenario are removed first, so any F1357 file found afterwards
    // comes from this run.
    for (const QString& old : directory.entryList({QStringLiteral("F1357.*.TXT")}, QDir::Files))
        directory.remove(old);
    const QString json = directory.filePath(QStringLiteral("salida.json"));
    QProcess process;
    process.start(QStringLiteral(GANANCIAS_LOTE_PATH), QStringList{company, QStringLiteral("--json"), json} + options);
    RunOutput output;
    // 300000 ms is five minutes; a run that takes longer is killed and reaped, and yields an empty
    // output.
    if (!process.waitForFinished(300000)) {
        ADD_FAILURE() << "ganancias-lote did not finish";
        process.kill();
        process.waitForFinished();
        return output;
    }
    output.exitCode = process.exitCode();
    output.json = ReadAll(json);
    const QStringList exports = directory.entryList({QStringLiteral("F1357.*.TXT")}, QDir::Files);
    // If several match, the first in name order is taken.
    if (!exports.isEmpty())
        output.exportFile = ReadAll(directory.filePath(exports.first()));
    // Start-up notes of the platform are not the program's messages.
    for (const QString& line : QString::fromLocal8Bit(process.readAllStandardError()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("QStandardPaths:")))
            output.messages += line + QLatin1Char('\n');
    }
    return output;
}

// The demo company written by ganancias-demo on each engine, then the same
// runs of ganancias-lote on each: the liquidations (JSON) and the export
// (F.1357) must be the same to the byte.
class EquivalenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bool skip = false;
        RequireServers(skip);
        // RequireServers reports a failure only under CI; elsewhere a missing server only sets
        // `skip`.
        if (HasFailure())
            FAIL() << "the equivalence needs both test servers";
        if (skip)
            GTEST_SKIP() << "the PostgreSQL and MariaDB test servers are not both configured";
        postgreSql = std::make_unique<PostgreSqlServer>();
        mariaDb = std::make_unique<MariaDbServer>();
        ASSERT_TRUE(postgreSql->Ready());
        ASSERT_TRUE(mariaDb->Ready());
        ASSERT_TRUE(root.isValid());

        // SQLite gets no target options, so its payroll stays in the local folder; the other two
        // differ only in the server option.
        Generate(Engine::Sqlite, {});
        // The chained arg calls fill %1 with the host, %2 with the port, and %3 and %4 with user
        // and database.
        Generate(Engine::PostgreSql,
                 {QStringLiteral("--postgresql"), QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                                                      .arg(postgreSql->host)
                                                      .arg(postgreSql->port)
                                                      .arg(postgreSql->user, postgreSql->database)});
        Generate(
            Engine::MariaDb,
            {QStringLiteral("--mariadb"),
             QStringLiteral("socket=%1 user=%2 dbname=%3").arg(mariaDb->socket, mariaDb->user, mariaDb->database)});
    }

    // One folder per engine under the temporary root, for example root/MariaDB.
    QString Company(Engine engine) const { return root.filePath(QString::fromStdString(EngineName(engine))); }

    // Each generation has its own user interface, clock and session, so nothing carries over from
    // one engine to the next.
    void Generate(Engine engine, const QStringList& target)
    {
        RecordingUserInterface ui;
        FakeClock clock;
        CompanySession context(ui, clock);
        const QStringList arguments =
            QStringList{Company(engine), QStringLiteral("--empleados"), QStringLiteral("60")} + target;
        // An ASSERT in this helper returns only from the helper; the message names the engine and
        // its last message.
        ASSERT_EQ(RunDemoCommand(context, arguments), 0)
            << EngineName(engine) << ": " << (ui.messages.empty() ? "" : ui.messages.back().text.toStdString());
    }

    QTemporaryDir root;
    std::unique_ptr<PostgreSqlServer> postgreSql;
    std::unique_ptr<MariaDbServer> mariaDb;
};

// `exports` says whether the scenario must leave an F.1357 file; `name` labels the trace.
struct Scenario {
    const char* name;
    QStringList options;
    bool exports;
};

TEST_F(EquivalenceTest, TheSameRunGivesTheSameLiquidationsAndExportOnEveryEngine)
{
    const Scenario scenarios[] = {
        {"current year", {}, false},
        {"final", {QStringLiteral("--final"), QStringLiteral("--f1357")}, true},
        {"previous year", {QStringLiteral("--ejercicio-anterior"), QStringLiteral("--f1357")}, true},
        {"liquidation in progress", {QStringLiteral("--incluir-liquidacion")}, false},
        {"final with the liquidation in progress",
         {QStringLiteral("--final"), QStringLiteral("--incluir-liquidacion"), QStringLiteral("--f1357"),
          QStringLiteral("--secuencia"), QStringLiteral("7")},
         true},
        {"by name", {QStringLiteral("--orden"), QStringLiteral("nombre")}, false},
        {"by name, a range of names",
         {QStringLiteral("--ejercicio-anterior"), QStringLiteral("--f1357"), QStringLiteral("--orden"),
          QStringLiteral("nombre"), QStringLiteral("--desde"), QStringLiteral("C"), QStringLiteral("--hasta"),
          QStringLiteral("S")},
         true},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        const RunOutput sqlite = RunLote(Company(Engine::Sqlite), scenario.options);
        ASSERT_EQ(sqlite.exitCode, 0) << sqlite.messages.toStdString();
        // More than three newlines means at least four JSON Lines, so several employees were
        // liquidated.
        ASSERT_GT(sqlite.json.count('\n'), 3) << "the scenario must liquidate several employees";
        // The export appears exactly in the scenarios that ask for it with --f1357.
        EXPECT_EQ(!sqlite.exportFile.isEmpty(), scenario.exports);

        for (Engine engine : {Engine::PostgreSql, Engine::MariaDb}) {
            SCOPED_TRACE(EngineName(engine));
            const RunOutput server = RunLote(Company(engine), scenario.options);
            // Every part of the server run is compared with the SQLite reference, not with fixed
            // values.
            EXPECT_EQ(server.exitCode, sqlite.exitCode);
            EXPECT_EQ(server.messages, sqlite.messages);
            EXPECT_EQ(server.json, sqlite.json);
            EXPECT_EQ(server.exportFile, sqlite.exportFile);
        }
    }
}

} // namespace
