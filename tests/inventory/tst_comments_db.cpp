// The comment rules held by the database, tried by SQL sent straight from sessions the way the
// application server runs them: another user's comment and an old comment cannot be changed or
// deleted (an administrator may delete them, never change them), the author and time of a new
// comment are the session's, the private flag is open to all and only 0 or 1, a session without
// a registered user writes nothing, and another pool's session sees no vehicle comment at all.
#include "testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace tst_comments_db {

class TestCommentsDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;

    QSqlDatabase conn() const { return QSqlDatabase::database(m_db->name(), false); }
    // Statements as the owner run once the test's connection is the owner's again: it may be
    // registered as a pool's session, whose rules would apply to the owner's statements too, so
    // its role is reset and its registration goes (as a session the server never registered,
    // and without a new server session each time).
    void becomeOwner()
    {
        QSqlQuery q(m_db->connection());
        if (!q.exec(QStringLiteral("RESET ROLE")) || !q.exec(QStringLiteral("DELETE FROM quendrix.app_session_identity WHERE pid = pg_backend_pid()")))
            qWarning("%s", qPrintable(q.lastError().text()));
    }
    bool exec(const QString &sql)
    {
        becomeOwner();
        const bool ok = m_db->exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(m_db->error()));
        return ok;
    }
    // From here on the connection is a session of user 12 in the pool, ordinary or administrator.
    bool becomeSession(int pool, bool admin = false)
    {
        QSqlQuery q(conn());
        const bool ok = q.exec(QStringLiteral("RESET ROLE"))
                        && q.exec(QStringLiteral("SELECT register_session(pg_backend_pid(), 12, 'jsmith', %1, 'P%1', 0, %2)")
                                      .arg(pool)
                                      .arg(admin ? QStringLiteral("true") : QStringLiteral("false")))
                        && q.exec(admin ? QStringLiteral("SET ROLE zelto_session_admin") : QStringLiteral("SET ROLE zelto_session_user"));
        if (!ok)
            qWarning("%s", qPrintable(q.lastError().text()));
        return ok;
    }
    // The database's refusal of the statement run as the current session; empty when it ran.
    QString refusal(const QString &sql)
    {
        QSqlQuery q(conn());
        return q.exec(sql) ? QString() : q.lastError().databaseText();
    }
    int affected(const QString &sql)
    {
        QSqlQuery q(conn());
        return q.exec(sql) ? q.numRowsAffected() : -1;
    }
    QVariant ownerValue(const QString &sql)
    {
        becomeOwner();
        return m_db->value(sql);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // Pool 3 buys in domain 801, whose company the party comments belong to; pool 4 does not.
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_domain (id, name) VALUES (801, 'Buyers')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_pool (id, code, name, buyer_domain_id) VALUES (3, 'P3', 'Pool three', 801), "
                                    "(4, 'P4', 'Pool four', NULL)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_company (id, domain_id, code, name) VALUES (901, 801, 'B1', 'Acme Salvage')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_orgbox (id, company_id, type, name) VALUES (902, 901, 1, 'Main office')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, make) VALUES (501, 3, 1001, 'FORD'), (601, 4, 2001, 'KIA')")));
        // The comment keys the sessions name below are ones their sequence has drawn: a key
        // ahead of it would be replaced by the next one.
        QVERIFY(exec(QStringLiteral("SELECT setval('seq_pl_company_comment', 1000)")));
    }
    void init()
    {
        // Fresh comments for every case, written as the owner: 11/21/31 another user's of today,
        // 12/22/32 the user's own of three days ago, 13/23/33 the user's own of today.
        QVERIFY(ownerValue(QStringLiteral("SELECT 1")).isValid());
        QVERIFY(exec(QStringLiteral("DELETE FROM pl_inventory_comment; DELETE FROM pl_company_comment; DELETE FROM pl_orgbox_comment")));
        const struct
        {
            const char *table;
            const char *key;
            int owner;
            int firstId;
        } tables[] = {{"pl_inventory_comment", "assignment_id", 501, 11},
                      {"pl_company_comment", "company_id", 901, 21},
                      {"pl_orgbox_comment", "orgbox_id", 902, 31}};
        for (const auto &t : tables)
            QVERIFY(exec(QStringLiteral("INSERT INTO %1 (id, %2, user_id, username, added_date, cmts, private) VALUES "
                                        "(%4, %3, 40, 'MDELGADO', sysdate(), 'Buyer called', 0), "
                                        "(%5, %3, 12, 'JSMITH', sysdate() - interval '3 days', 'Title asked for', 0), "
                                        "(%6, %3, 12, 'JSMITH', sysdate(), 'Keys in the office', 0)")
                             .arg(QLatin1String(t.table), QLatin1String(t.key))
                             .arg(t.owner)
                             .arg(t.firstId)
                             .arg(t.firstId + 1)
                             .arg(t.firstId + 2)));
    }
    void cleanup()
    {
        if (m_db && m_db->isValid())
            QSqlQuery(conn()).exec(QStringLiteral("RESET ROLE"));
    }

    void rules_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("refused");
        const QString otherChange = QStringLiteral("You Can Not Change Anyone Else's Comments...");
        const QString oldChange = QStringLiteral("You Can Not Change Old Comments...");
        const QString otherDelete = QStringLiteral("You Can Not Delete Anyone Else's Comments...");
        const QString oldDelete = QStringLiteral("You Can Not Delete Old Comments...");
        const struct
        {
            const char *table;
            int firstId;
        } tables[] = {{"pl_inventory_comment", 11}, {"pl_company_comment", 21}, {"pl_orgbox_comment", 31}};
        for (const auto &t : tables) {
            // sql names the table as %1 and the comment as %2.
            const auto row = [&t](const char *what, bool admin, const char *sql, int id, const QString &refused) {
                QTest::addRow("%s: %s%s", t.table, admin ? "admin " : "", what)
                    << admin << QString::fromLatin1(sql).arg(QLatin1String(t.table)).arg(id) << refused;
            };
            const int other = t.firstId, old = t.firstId + 1, own = t.firstId + 2;
            row("other's text", false, "UPDATE %1 SET cmts = 'x' WHERE id = %2", other, otherChange);
            row("other's delete", false, "DELETE FROM %1 WHERE id = %2", other, otherDelete);
            row("old text", false, "UPDATE %1 SET cmts = 'x' WHERE id = %2", old, oldChange);
            row("old delete", false, "DELETE FROM %1 WHERE id = %2", old, oldDelete);
            row("own text", false, "UPDATE %1 SET cmts = 'x' WHERE id = %2", own, QString());
            row("own delete", false, "DELETE FROM %1 WHERE id = %2", own, QString());
            row("own moved to another author", false,
                "UPDATE %1 SET user_id = 40 WHERE id = %2", own,
                QStringLiteral("The author, time and owner of a comment do not change"));
            row("other's marked private", false, "UPDATE %1 SET private = 1 WHERE id = %2", other, QString());
            row("old marked private", false, "UPDATE %1 SET private = 1 WHERE id = %2", old, QString());
            row("other's text", true, "UPDATE %1 SET cmts = 'x' WHERE id = %2", other, otherChange);
            row("other's delete", true, "DELETE FROM %1 WHERE id = %2", other, QString());
            row("old delete", true, "DELETE FROM %1 WHERE id = %2", old, QString());
        }
    }
    void rules()
    {
        QFETCH(bool, admin);
        QFETCH(QString, statement);
        QFETCH(QString, refused);
        QVERIFY(becomeSession(3, admin));
        const QString error = refusal(statement);
        if (refused.isEmpty())
            QCOMPARE(error, QString());
        else
            QVERIFY2(error.contains(refused), qPrintable(error));
    }

    // Whatever a new comment claims, its author and time are the session's.
    void newCommentIsTheSessions()
    {
        QVERIFY(becomeSession(3));
        QCOMPARE(refusal(QStringLiteral("INSERT INTO pl_company_comment (company_id, user_id, username, added_date, cmts) "
                                        "VALUES (901, 40, 'MDELGADO', DATE '2001-01-01', 'forged')")),
                 QString());
        QCOMPARE(ownerValue(QStringLiteral("SELECT user_id || ' ' || username || ' ' || (trunc(added_date) = trunc(sysdate())) "
                                           "FROM pl_company_comment WHERE cmts = 'forged'"))
                     .toString(),
                 QStringLiteral("12 jsmith true"));
        // The flag holds 0 or 1 only.
        QVERIFY(becomeSession(3));
        QVERIFY(!refusal(QStringLiteral("UPDATE pl_company_comment SET private = 5 WHERE cmts = 'forged'")).isEmpty());
    }

    // A session role whose user the server never registered writes no comment.
    void unregisteredSessionRefused()
    {
        QVERIFY(becomeSession(3));
        QSqlQuery q(conn());
        QVERIFY(q.exec(QStringLiteral("RESET ROLE")));
        QVERIFY(q.exec(QStringLiteral("DELETE FROM app_session_identity WHERE pid = pg_backend_pid()")));
        QVERIFY(q.exec(QStringLiteral("SET ROLE zelto_session_user")));
        QVERIFY(refusal(QStringLiteral("INSERT INTO pl_company_comment (company_id, cmts) VALUES (901, 'x')"))
                    .contains(QLatin1String("no registered user")));
    }

    // Another pool's session neither sees nor reaches the vehicle's comments.
    void otherPoolSeesNone()
    {
        QVERIFY(becomeSession(4, true));
        QSqlQuery q(conn());
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM pl_inventory_comment")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QCOMPARE(affected(QStringLiteral("UPDATE pl_inventory_comment SET cmts = 'x' WHERE id = 13")), 0);
        QCOMPARE(affected(QStringLiteral("DELETE FROM pl_inventory_comment WHERE id = 11")), 0);
        QVERIFY(!refusal(QStringLiteral("INSERT INTO pl_inventory_comment (assignment_id, cmts) VALUES (501, 'x')")).isEmpty());
        QCOMPARE(ownerValue(QStringLiteral("SELECT count(*) FROM pl_inventory_comment WHERE cmts = 'x'")).toInt(), 0);
    }
};

} // namespace tst_comments_db

QTEST_GUILESS_MAIN(tst_comments_db::TestCommentsDb)
#include "tst_comments_db.moc"
