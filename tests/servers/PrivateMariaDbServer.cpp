/*
 * Runs a throwaway MariaDB server. Available checks that both programs are installed and, when
 * running as root, that the mysql account exists. Start builds a data directory with
 * mariadb-install-db, launches mariadbd on a Unix socket inside the temporary directory with
 * networking off, polls until root can log in, and then creates the database. Kill and the
 * destructor end the process, and the QTemporaryDir member removes the directory when the object
 * goes away.
 */
#include "servers/PrivateMariaDbServer.h"

#include "support/ScopedConnection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace {

const QString kInstall = QStringLiteral("/usr/bin/mariadb-install-db");
const QString kServer = QStringLiteral("/usr/sbin/mariadbd");

// The install tool and the server get the same options, so both use the same data directory and
// InnoDB sizes. Small sizes keep startup light, and a flush setting of 2 writes the log at each
// commit but syncs it only about once a second.
QStringList ServerOptions(const QString& dataDirectory)
{
    return {QStringLiteral("--no-defaults"),
            QStringLiteral("--datadir=") + dataDirectory,
            QStringLiteral("--innodb-buffer-pool-size=16M"),
            QStringLiteral("--innodb-log-file-size=4M"),
            QStringLiteral("--character-set-server=utf8mb4"),
            QStringLiteral("--innodb-flush-log-at-trx-commit=2")};
}

// mariadbd refuses to run as root unless it is given a user. When not root, the server runs as the
// calling user.
QStringList UserOption()
{
    if (geteuid() != 0)
        return {};
    return {QStringLiteral("--user=mysql")};
}

} // namespace

bool PrivateMariaDbServer::Available(std::string& reason)
{
    if (!QFileInfo(kInstall).isExecutable() || !QFileInfo(kServer).isExecutable()) {
        reason = "mariadb-server is not installed";
        return false;
    }
    if (geteuid() == 0 && !getpwnam("mysql")) {
        reason = "there is no mysql user to run the server as";
        return false;
    }
    return true;
}

// QTemporaryDir replaces the XXXXXX in the template with unique characters.
PrivateMariaDbServer::PrivateMariaDbServer() : directory_(QDir::tempPath() + QStringLiteral("/gan-mydb-XXXXXX")) {}

PrivateMariaDbServer::~PrivateMariaDbServer()
{
    // terminate asks for a clean shutdown; the server gets 30 s before kill ends it outright.
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(30000)) {
            server_.kill();
            server_.waitForFinished(10000);
        }
    }
}

QString PrivateMariaDbServer::Socket() const
{
    return directory_.filePath(QStringLiteral("mysqld.sock"));
}

bool PrivateMariaDbServer::Start(const QString& database, std::string& reason)
{
    if (!directory_.isValid()) {
        reason = "no temporary directory";
        return false;
    }
    // As root the server runs as mysql, so that user must own the directory for the server to
    // write its data and socket.
    if (geteuid() == 0) {
        const passwd* mysql = getpwnam("mysql");
        if (!mysql || chown(QFile::encodeName(directory_.path()).constData(), mysql->pw_uid, mysql->pw_gid) != 0) {
            reason = "cannot give the data directory to the mysql user";
            return false;
        }
    }
    const QString data = directory_.filePath(QStringLiteral("data"));
    QProcess install;
    // The normal authentication method lets the later admin connection log in as root with no
    // password, whatever OS user runs the test.
    install.start(kInstall, ServerOptions(data) + UserOption()
                                + QStringList{QStringLiteral("--auth-root-authentication-method=normal"),
                                              QStringLiteral("--skip-test-db")});
    if (!install.waitForFinished(120000) || install.exitCode() != 0) {
        reason = "mariadb-install-db failed: " + install.readAll().toStdString();
        return false;
    }

    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.setStandardOutputFile(directory_.filePath(QStringLiteral("server.out")));
    server_.start(
        kServer, ServerOptions(data) + UserOption()
                     + QStringList{QStringLiteral("--socket=") + Socket(), QStringLiteral("--skip-networking"),
                                   QStringLiteral("--log-error=") + directory_.filePath(QStringLiteral("server.log"))});
    if (!server_.waitForStarted(30000)) {
        reason = "mariadbd did not start";
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    // Polls every 100 ms for up to 60 s and stops early if the server exits. The socket file can
    // appear before the server accepts logins, so a failed open simply waits and tries again.
    while (waited.elapsed() < 60000) {
        if (server_.state() == QProcess::NotRunning)
            break;
        if (QFileInfo::exists(Socket())) {
            ScopedConnection admin(QStringLiteral("QMYSQL"));
            admin.db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + Socket());
            admin.db.setUserName(QStringLiteral("root"));
            if (admin.db.open())
                return admin.Exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(database));
        }
        QThread::msleep(100);
    }
    // The reason carries the last 2000 bytes of the error log.
    QFile log(directory_.filePath(QStringLiteral("server.log")));
    log.open(QIODevice::ReadOnly);
    reason = "the private MariaDB server did not come up: " + log.readAll().right(2000).toStdString();
    return false;
}

void PrivateMariaDbServer::Kill()
{
    // kill skips any shutdown, and the wait reaps the process.
    server_.kill();
    server_.waitForFinished(30000);
}
