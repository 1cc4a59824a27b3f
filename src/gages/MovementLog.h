#pragma once
// The movement log: one row in gagemovements for every change of a gage's whereabouts
// (gagemaster.checkedout), whatever command made it. The row is written by the data set's
// update hook, inside the transaction of the status write itself, so no command can
// change a status without its row, nor leave a row for a change that was undone.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace calvora {

class Clock;
class Dataset;
class GageConnection;

struct Movement {
    int movementId = 0;
    int gageId = 0;
    int oldStatus = 0;
    int newStatus = 0;
    QDateTime movedAt;  // UTC
    QString user;
    QString note;
};

class MovementLog {
public:
    // `clock` gives the moment of each movement; the user starts as the login name of
    // the process owner until setUser names the logged-in user.
    explicit MovementLog(const Clock &clock);

    void setUser(const QString &user) { user_ = user; }
    const QString &user() const { return user_; }

    // Arms a data set over gagemaster on `connection`: each post that changes checkedout
    // writes one movement. Makes the table when the database lacks it (outside any
    // transaction).
    void watch(Dataset &gages, GageConnection &connection);

    // The free text (job, location, person) the next movements carry, until cleared.
    void setNote(const QString &note) { note_ = note; }
    const QString &note() const { return note_; }

    // The movement a change of `gageId` from `oldStatus` to `newStatus` writes now.
    void write(GageConnection &connection, const QVariant &gageId, int oldStatus, int newStatus);

private:
    const Clock &clock_;
    QString user_;
    QString note_;
};

// Sets the note for one command and clears it afterwards, also when the command throws.
class MovementNoteScope {
public:
    MovementNoteScope(MovementLog *log, const QString &note) : log_(log)
    {
        if (log_)
            log_->setNote(note);
    }
    ~MovementNoteScope()
    {
        if (log_)
            log_->setNote(QString());
    }
    MovementNoteScope(const MovementNoteScope &) = delete;
    MovementNoteScope &operator=(const MovementNoteScope &) = delete;

private:
    MovementLog *log_;
};

// Writes one movement row; the caller's transaction holds it with the status change.
void WriteMovement(GageConnection &connection, const Movement &movement);

// A gage's movements whose moment lies in [from, to] (either end open when invalid),
// newest first.
std::vector<Movement> ReadMovements(GageConnection &connection, int gageId, const QDateTime &from = {},
                                    const QDateTime &to = {});

// The newest movement of each gage that is out now (checkedout > 0): since when and by
// whom, for the Check-In list. Gages moved before the log began have none.
std::vector<Movement> CurrentOutMovements(GageConnection &connection);

// The login name of the process owner, the user of console programs.
QString ProcessUserName();

}  // namespace calvora
