#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <string>

// A MariaDB server of the test's own, for the tests that stop it: the shared
// server of ./run test must stay up for the other tests. Its data directory
// and socket are in a temporary directory; as root it runs as the mysql user.
// The destructor ends it (by its own process) and removes the directory.
class PrivateMariaDbServer {
public:
    // Whether the server programs are installed; the reason when not.
    static bool Available(std::string& reason);

    PrivateMariaDbServer();
    ~PrivateMariaDbServer();
    PrivateMariaDbServer(const PrivateMariaDbServer&) = delete;
    PrivateMariaDbServer& operator=(const PrivateMariaDbServer&) = delete;

    // Creates the data directory, starts the server, waits until it takes
    // connections and creates the database. False with the reason when not.
    bool Start(const QString& database, std::string& reason);
    // The server stops at once, as on a crash or a power cut.
    void Kill();

    QString Socket() const;

private:
    QTemporaryDir directory_;
    QProcess server_;
};
