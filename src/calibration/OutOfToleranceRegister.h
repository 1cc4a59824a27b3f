#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace calvora {

class GageConnection;

// What was done with a gage found out of tolerance.
const QStringList &OotDispositions();  // Adjusted, Repaired, Scrapped, Limited use

struct OotEvent {
    qlonglong id = 0;
    qlonglong gageId = 0;
    QString serial;  // the gage's serial number, for the list
    qlonglong calibrationId = 0;
    QDate dateFound;
    QString failedReadings;
    QString disposition;
    QString impactAssessment;
    bool customerNotified = false;
    QString closedBy;
    QDateTime closedAt;

    bool isOpen() const { return closedBy.isEmpty() && !closedAt.isValid(); }
};

enum class OotFilter { Open, Closed, All };

// The register, newest first; `serialContains` narrows it to gages whose serial number
// contains the text. Empty when the database has no register yet.
std::vector<OotEvent> ListOotEvents(GageConnection &connection, OotFilter filter, const QString &serialContains = {});

struct OotClosing {
    QString disposition;
    QString impactAssessment;
    bool customerNotified = false;
    QString closedBy;
    QDateTime closedAt;
};

// Closes an open event. Refused (the reason returned, nothing written) without a
// disposition from the list or without an impact assessment, or when the event is not
// open; an empty text means it was closed.
QString CloseOotEvent(GageConnection &connection, qlonglong eventId, const OotClosing &closing);

}  // namespace calvora
