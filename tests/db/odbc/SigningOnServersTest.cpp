// Signing and password storage on the database servers through ODBC: the same path as
// on the embedded database (tables made on first use, Argon2id hashes stored and
// checked, a signature bound to the content and shown invalid after a change, with the
// reason's user).
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTimeZone>

#include "calibration/CalibrationSignatures.h"
#include "calibration/ChangeReasons.h"
#include "calibration/SignatureTables.h"
#include "common/Clock.h"
#include "db/GageConnection.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "security/PasswordStorage.h"
#include "security/SecurityService.h"
#include "security/SigningSession.h"

using namespace calvora;

namespace {

class SigningOnServer : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        const QString env = qEnvironmentVariable("CALVORA_ODBC_ENV");
        if (env.isEmpty())
            GTEST_SKIP() << "CALVORA_ODBC_ENV is not set: run through ctest, which starts the servers";
        qputenv("ODBCSYSINI", env.toLocal8Bit());
        qputenv("ODBCINI", (env + QStringLiteral("/odbc.ini")).toLocal8Bit());
        const ConnectResult r =
            c.ConnectGageDatabase({DatabaseType::Odbc, QString(), QString::fromUtf8(GetParam()), env + QLatin1Char('/')});
        ASSERT_TRUE(r.ok()) << r.instruction.toStdString() << ": " << r.content.toStdString();
        std::vector<TableDef> tables = GageSchema();
        for (const auto *extra : {&SignatureTables(), &PasswordTables()})
            tables.insert(tables.end(), extra->begin(), extra->end());
        for (const TableDef &t : tables)
            if (!c.columnNames(t.name).isEmpty())
                c.execute(QStringLiteral("DROP TABLE %1").arg(c.dialect().quoteIdentifier(t.name)));
        CreateGageSchema(c);
    }

    GageConnection c;
    FixedClock clock{QDateTime(QDate(2026, 5, 4), QTime(8, 15), Qt::UTC)};
};

TEST_P(SigningOnServer, SignsWithArgon2idPasswordAndSeesTheChange)
{
    WritePasswordStorage(c, PasswordStorage::Argon2id);
    SecurityService console(c, QStringLiteral("1234"), clock, SecurityService::Mode::Console);
    NewUser kim;
    kim.loginName = QStringLiteral("kim");
    kim.fullName = QStringLiteral("Kim Lee");
    kim.password = QStringLiteral("a long pass phrase");
    kim.permissions = {QStringLiteral("Sign Calibrations")};
    console.AddUser(kim);
    QSqlQuery hash = c.select(QStringLiteral("SELECT passwordhash FROM userpasswords WHERE loginname = 'kim'"));
    ASSERT_TRUE(hash.next());
    EXPECT_TRUE(hash.value(0).toString().startsWith(QStringLiteral("$argon2id$")));

    SecurityService session(c, QStringLiteral("1234"), clock);
    SigningSession signing(session);
    ASSERT_EQ(session.Login(QStringLiteral("kim"), QStringLiteral("a long pass phrase")), LoginResult::Success);
    EXPECT_EQ(signing.confirm(QStringLiteral("kim"), QStringLiteral("a long pass")), IdentityCheck::Wrong);
    ASSERT_EQ(signing.confirm(QStringLiteral("kim"), QStringLiteral("a long pass phrase")), IdentityCheck::Confirmed);

    QSqlQuery g = c.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active) VALUES ('SRV-1', 1)"));
    const QVariant gage = c.lastInsertId(QStringLiteral("gagemaster"), g);
    QSqlQuery h = c.execute(QStringLiteral("INSERT INTO calibrationheader (gage_id, calibrationdate, calibratedby) "
                                           "VALUES (?, ?, 'Kim')"),
                            {gage, QDate(2026, 5, 3)});
    const QVariant calibration = c.lastInsertId(QStringLiteral("calibrationheader"), h);
    c.execute(QStringLiteral("INSERT INTO testpointresults (testpoint_id, calibration_id, result) VALUES (1, ?, '4.998')"),
              {calibration});

    const Signer signer = signing.signer();
    ASSERT_EQ(SignCalibration(c, {calibration, signer.loginName, signer.fullName, QStringLiteral("Approved"), clock.now()}),
              SignResult::Signed);
    auto status = CalibrationSignatureStatus(c, calibration);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_TRUE(status[0].valid);
    EXPECT_EQ(status[0].fullName, QStringLiteral("Kim Lee"));
    EXPECT_EQ(status[0].signedAt, QStringLiteral("2026-05-04T08:15:00.000Z"));

    {
        Transaction t(c);
        RecordChangeReason(c, {calibration, QStringLiteral("sam"), QStringLiteral("result typed wrong"), clock.now().addSecs(60)});
        c.execute(QStringLiteral("UPDATE testpointresults SET result = '4.999' WHERE calibration_id = ?"), {calibration});
        t.commit();
    }
    status = CalibrationSignatureStatus(c, calibration);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_FALSE(status[0].valid);
    EXPECT_EQ(InvalidSignatureMessage(status[0]),
              QStringLiteral("Signature no longer valid: the calibration was changed on 2026-05-04 08:16:00 UTC by sam"));
}

INSTANTIATE_TEST_SUITE_P(odbc, SigningOnServer, ::testing::Values("mariadb.dsn", "postgres.dsn"),
                         [](const auto &info) { return QString::fromUtf8(info.param).section(QLatin1Char('.'), 0, 0).toStdString(); });

}  // namespace
