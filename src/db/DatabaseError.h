#pragma once

#include <QString>
#include <stdexcept>

namespace calvora {

// An error of the database layer that a command does not expect. Commands let it pass;
// the program's general error handler shows it and the program keeps running.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString &message() const { return message_; }

private:
    QString message_;
};

// An edit of a row that another program changed since it was read: the columns the
// edit changes no longer hold what the edit started from. Nothing was written.
class RowChangedError : public DatabaseError {
public:
    RowChangedError() : DatabaseError(QStringLiteral("The row was changed by another user since it was read.")) {}
};

// The database server stopped answering mid-session (stopped, restarted, the network
// gone). What the command was writing is not stored; what was saved before is kept. The
// connection is made again by the next command once the server answers.
class ConnectionLostError : public DatabaseError {
public:
    explicit ConnectionLostError(const QString &detail)
        : DatabaseError(QStringLiteral("The connection to the database server was lost (%1). What this command was "
                                       "saving is not stored; everything saved before is kept. Calvora connects again "
                                       "with the next command once the server is back.")
                            .arg(detail))
    {
    }
};

}  // namespace calvora
