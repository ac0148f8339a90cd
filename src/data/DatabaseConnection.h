#pragma once

#include "core/UserIdentity.h"

#include <QString>

class DataSession;
class Connection;

// Settings of one opening, as the start-up gathers them.
struct ConnectionSettings {
    QString provider;
    QString server;
    QString file;
    QString user;
    QString password;
    QString connectionString;
    QString titleWord;
    QString systemDatabase;
};

// How an opening ended; NotOpenedRetryable: the user chose to try again.
enum class OpeningStatus { Opened, NotOpened, NotOpenedRetryable };

// Opens the slot with the settings (connection string, properties, driver)
// and reports and logs every failure; returns the opening status.
OpeningStatus OpenDatabase(DataSession& session, Connection& slot, ConnectionSettings settings);
void CloseDatabase(Connection& slot);
void CloseAllDatabases(DataSession& session);
