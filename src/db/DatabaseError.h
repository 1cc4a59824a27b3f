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

}  // namespace calvora
