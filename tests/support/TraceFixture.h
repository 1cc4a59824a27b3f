#pragma once
// A small history for the impact report, written straight into the tables.
//
// Standard S: calibrated 2024-01-09 (Pass), 2025-01-10 (Pass), 2026-01-12 (Fail).
// With S: G0 on 2024-12-05 (before S's window), G1 on 2025-03-14 (Fail), G2 on
// 2025-09-22 (Pass; G2 is checked out now), G3 on 2026-02-03 (after S's failure).
// G4 on 2025-05-05 with standard T only. G1 was calibrated on 2024-06-01 too (Pass), so
// its own window of doubt is 2024-06-01 to 2025-03-14.
// G1's movements (UTC): 2024-01-15 out for calibration (frank), 2024-03-01 in (frank),
// 2024-12-20 checked out (carol, "line 3"), 2025-02-01 in (dave), 2025-06-01 checked
// out (erin, "job 12"), 2026-03-01 in (erin).

#include <QDate>
#include <QMap>
#include <QSqlQuery>

#include "db/GageConnection.h"
#include "db/TraceTables.h"

namespace calvora::test {

struct TraceFixture {
    QMap<QString, qlonglong> gage;         // serial -> gage_id
    QMap<QString, qlonglong> calibration;  // "G1 2025-03-14" -> calibration_id

    void build(GageConnection &c)
    {
        current = &c;
        EnsureTraceTables(c);
        for (const char *sn : {"S", "T", "G0", "G1", "G2", "G3", "G4"}) {
            const QString serial = QString::fromLatin1(sn);
            QSqlQuery q = c.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, gagedescription, active, checkedout, "
                                                   "frequency, duedate) VALUES (?, ?, ?, ?, 12, ?)"),
                                    {serial, QStringLiteral("Gage ") + serial, true, serial == QLatin1String("G2") ? 1 : 0,
                                     QDate(2027, 1, 1)});
            gage[serial] = c.lastInsertId(QStringLiteral("gagemaster"), q).toLongLong();
        }
        for (const char *sn : {"S", "T"})
            c.execute(QStringLiteral("INSERT INTO referencestandards (gage_id) VALUES (?)"), {gage[QLatin1String(sn)]});
        calibrate("S", QDate(2024, 1, 9), "Pass", {});
        calibrate("S", QDate(2025, 1, 10), "Pass", {});
        calibrate("S", QDate(2026, 1, 12), "Fail", {});
        calibrate("T", QDate(2025, 1, 2), "Pass", {});
        calibrate("G0", QDate(2024, 12, 5), "Pass", {"S"});
        calibrate("G1", QDate(2024, 6, 1), "Pass", {});
        calibrate("G1", QDate(2025, 3, 14), "Fail", {"S"});
        calibrate("G2", QDate(2025, 9, 22), "Pass", {"S", "T"});
        calibrate("G3", QDate(2026, 2, 3), "Pass", {"S"});
        calibrate("G4", QDate(2025, 5, 5), "Pass", {"T"});
        move(c, "G1", 0, 2, "2024-01-15T08:00:00.000Z", "frank", "");
        move(c, "G1", 2, 0, "2024-03-01T08:00:00.000Z", "frank", "");
        move(c, "G1", 0, 1, "2024-12-20T10:15:00.000Z", "carol", "line 3");
        move(c, "G1", 1, 0, "2025-02-01T16:00:00.000Z", "dave", "");
        move(c, "G1", 0, 1, "2025-06-01T07:30:00.000Z", "erin", "job 12");
        move(c, "G1", 1, 0, "2026-03-01T12:00:00.000Z", "erin", "");
    }

private:
    void calibrate(const char *sn, const QDate &date, const char *result, std::initializer_list<const char *> standards)
    {
        GageConnection &c = *current;
        const QString serial = QString::fromLatin1(sn);
        QSqlQuery q = c.execute(QStringLiteral("INSERT INTO calibrationheader (gage_id, calibrationdate, calibrationresult) "
                                               "VALUES (?, ?, ?)"),
                                {gage[serial], date, QString::fromLatin1(result)});
        const qlonglong id = c.lastInsertId(QStringLiteral("calibrationheader"), q).toLongLong();
        calibration[serial + QLatin1Char(' ') + date.toString(Qt::ISODate)] = id;
        for (const char *s : standards)
            c.execute(QStringLiteral("INSERT INTO calibrationstandards (calibration_id, standard_gage_id, standardsn, "
                                     "standardsuffix) VALUES (?, ?, ?, ?)"),
                      {id, gage[QLatin1String(s)], QString::fromLatin1(s), QString()});
    }

    void move(GageConnection &c, const char *sn, int from, int to, const char *at, const char *user, const char *note)
    {
        c.execute(QStringLiteral("INSERT INTO gagemovements (gage_id, oldstatus, newstatus, movedat, username, note) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                  {gage[QLatin1String(sn)], from, to, QString::fromLatin1(at), QString::fromLatin1(user),
                   QString::fromLatin1(note)});
    }

    GageConnection *current = nullptr;
};

}  // namespace calvora::test
