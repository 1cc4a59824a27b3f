#pragma once
// A throwaway gage database with a fixed clock and a console-mode service for setting
// up users, plus helpers that write security rows directly (for rows the program
// itself would never write: NULL or malformed passwords, odd names).

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

#include "db/GageConnection.h"
#include "security/PasswordEncoding.h"
#include "security/SecurityService.h"
#include "common/Clock.h"

namespace calvora::test {

inline constexpr auto kKey = "1234";

class SecurityDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(db.openEmbedded(dir.filePath(QStringLiteral("g.db"))).ok());
        admin = std::make_unique<SecurityService>(db, QString::fromLatin1(kKey), clock, SecurityService::Mode::Console);
        session = std::make_unique<SecurityService>(db, QString::fromLatin1(kKey), clock);
    }

    void addUser(const QString &name, const QString &password, const QStringList &permissions = {},
                 const QStringList &groups = {}, bool enabled = true)
    {
        NewUser u;
        u.loginName = name;
        u.password = password;
        u.permissions = permissions;
        u.groups = groups;
        u.enabled = enabled;
        admin->AddUser(u);
    }

    // A users row exactly as given; a null QVariant writes NULL.
    void insertRawUser(const QString &name, const QVariant &storedPassword, const QVariant &enabled = 1)
    {
        db.execute(QStringLiteral("INSERT INTO users (loginname, password, accesscount, enabled) VALUES (?, ?, 0, ?)"),
                   {name, storedPassword, enabled});
    }

    int count(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q = db.select(sql, params);
        return q.next() ? q.value(0).toInt() : -1;
    }

    QTemporaryDir dir;
    GageConnection db;
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15))};
    std::unique_ptr<SecurityService> admin;    // console: no login needed
    std::unique_ptr<SecurityService> session;  // interactive: the program's session
};

}  // namespace calvora::test
