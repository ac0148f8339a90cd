#include "data/Connection.h"

#include <QSqlDriver>

Connection::Connection(QString slotName) : slotName_(std::move(slotName)) {}

Connection::~Connection()
{
    Close();
}

QSqlDatabase Connection::Create(const QString& driver)
{
    Close();
    ++generation_;
    // Several contexts (tests, the demo loader) may live in one process: the
    // address of the slot keeps their connection names apart.
    currentName_ = QStringLiteral("%1-%2-%3")
                       .arg(slotName_)
                       .arg(reinterpret_cast<quintptr>(this), 0, 16)
                       .arg(generation_);
    return QSqlDatabase::addDatabase(driver, currentName_);
}

QSqlDatabase Connection::Database() const
{
    if (currentName_.isEmpty())
        return {};
    return QSqlDatabase::database(currentName_, false);
}

bool Connection::IsOpen() const
{
    return !currentName_.isEmpty() && Database().isOpen();
}

void Connection::Close()
{
    if (!currentName_.isEmpty()) {
        {
            QSqlDatabase db = QSqlDatabase::database(currentName_, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(currentName_);
        currentName_.clear();
    }
    connectionString.clear();
}
