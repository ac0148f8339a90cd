#pragma once

#include "core/Clock.h"
#include "core/UserInterface.h"
#include "engine/parameters/CompanySession.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <vector>

// The user-interface seam of the fuzz targets: notes the messages, answers OK.
class NotingUserInterface : public UserInterface {
public:
    struct Message {
        MessageIcon icon;
        QString title;
        QString text;
    };

    MessageAnswer ShowMessage(MessageIcon icon, const QString& title, const QString& text, MessageButtons) override
    {
        messages.push_back({icon, title, text});
        return MessageAnswer::Ok;
    }
    void ShowGatheredWarnings(const QString& title, const QStringList& lines) override
    {
        messages.push_back({MessageIcon::Warning, title, lines.join(QLatin1Char('\n'))});
    }
    void SetBusy(bool) override {}
    void ProcessEvents() override {}
    void EndProgram(int status) override { endedWith = status; }

    std::vector<Message> messages;
    int endedWith = -1;
};

// A clock that stands still and never waits: no lock is ever held here.
class StillClock : public Clock {
public:
    QDateTime Now() const override { return QDateTime(QDate(2024, 3, 1), QTime(9, 0)); }
    void Pause(int) override {}
};

// One TABLASS row; a null QVariant stands for NULL.
struct TablassRow {
    QString key;
    QVariant text;
    QVariant value = 0.0;
};

// A company data directory of the fuzz target's own, made once per process:
// TABLAS.MDB (an SQLite file with the TABLASS table) opened as the program
// opens it, in a context whose messages are noted.
class FuzzCompany {
public:
    FuzzCompany();
    ~FuzzCompany();
    FuzzCompany(const FuzzCompany&) = delete;
    FuzzCompany& operator=(const FuzzCompany&) = delete;

    // TABLASS holds exactly these rows afterwards; the noted messages and
    // what the page reads kept are forgotten.
    void ReplaceTablass(const QList<TablassRow>& rows);

    NotingUserInterface ui;
    StillClock clock;
    QTemporaryDir directory;
    CompanySession session;
};
