// The security model against the real schema: loading and saving rules, administrators saving
// at the same time, what ordinary sessions may do with the rule tables, and the demo rules.
#include "frame/security/security.h"
#include "frame/security/securityload.h"
#include "sqlconnection.h"
#include "testdb.h"

#include <QTest>

namespace tst_security_db {

namespace {

// Two roles, a sub-role of the first, and three users: one holding the sub-role too.
struct Seed
{
    // Ids come from the database at run time, so the tests compare against these fields and not
    // against fixed numbers. Zero stands for a row not inserted yet.
    qint64 clerkRole = 0;
    qint64 cashierRole = 0;
    qint64 nightShift = 0;
    qint64 clerk = 0;
    qint64 nightClerk = 0;
    qint64 cashier = 0;
};

// Takes one INSERT without a RETURNING clause or closing semicolon, since the clause is appended
// to the text. A failed insert yields no valid value and ends the whole run, because later rows
// and expectations are built on the id.
qint64 insertReturning(TestDb &db, const QString &sql)
{
    const QVariant id = db.value(sql + QStringLiteral(" RETURNING id"));
    if (!id.isValid())
        qFatal("seed failed: %s", qPrintable(db.error()));
    return id.toLongLong();
}

// The order matters: the sub-role stores the id of its parent role, and the access rows need the
// ids of users, roles and the sub-role. No rules are added here; each test adds the ones it needs.
Seed seed(TestDb &db)
{
    Seed s;
    s.clerkRole = insertReturning(db, QStringLiteral("INSERT INTO app_roles (appid, role, tabs) VALUES (4, 'Yard Clerk', 'Locate')"));
    s.cashierRole = insertReturning(db, QStringLiteral("INSERT INTO app_roles (appid, role) VALUES (4, 'Cashier')"));
    s.nightShift = insertReturning(
        db, QStringLiteral("INSERT INTO app_subroles (role, parent_role) VALUES ('Night Shift', %1)").arg(s.clerkRole));
    s.clerk = insertReturning(db, QStringLiteral("INSERT INTO app_users (username, logindomain) VALUES ('clerk', 'D')"));
    s.nightClerk = insertReturning(db, QStringLiteral("INSERT INTO app_users (username, logindomain) VALUES ('night', 'D')"));
    s.cashier = insertReturning(db, QStringLiteral("INSERT INTO app_users (username, logindomain) VALUES ('cash', 'D')"));
    const QString access = QStringLiteral("INSERT INTO app_access (appid, userid, roleid) VALUES (4, %1, %2)");
    // The night clerk appears twice, once with the parent role and once with the sub-role. Both
    // ids go into the same roleid column, which works only while roles and sub-roles never share a
    // number.
    for (const auto &[user, role] : {std::pair{s.clerk, s.clerkRole}, std::pair{s.nightClerk, s.clerkRole},
                                     std::pair{s.nightClerk, s.nightShift}, std::pair{s.cashier, s.cashierRole}}) {
        if (!db.exec(access.arg(user).arg(role)))
            qFatal("seed failed: %s", qPrintable(db.error()));
    }
    return s;
}

// The key may be the id of a role, a sub-role or a user. Form and control are pasted between
// single quotes, so they must not contain one themselves.
bool addRule(TestDb &db, qint64 key, const char *form, const char *control, int value)
{
    // The single arg calls fill the lowest marker left: the key goes into %1, the pair into %2 and
    // %3 in one pass, and the value into %4.
    return db.exec(QStringLiteral("INSERT INTO app_security (appid, userid, form, control, value, formmode) "
                                  "VALUES (4, %1, '%2', '%3', %4, 0)")
                       .arg(key)
                       .arg(QLatin1String(form), QLatin1String(control))
                       .arg(value));
}

// The rules as stored: "key|form|control|value" in a fixed order.
QStringList storedRules(TestDb &db)
{
    // The sort keeps comparisons independent of the order in which the table returns its rows,
    // which an update can change. If the query fails, next() is false at once and the list is
    // empty.
    QSqlQuery q(db.connection());
    q.exec(QStringLiteral("SELECT userid, form, control, value FROM app_security ORDER BY userid, form, control"));
    QStringList rules;
    while (q.next())
        rules << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                   q.value(3).toString());
    return rules;
}

// The restriction lists in memory are looked up by the owner's id as decimal text, so 17 becomes
// "17".
QString key(qint64 id)
{
    return QString::number(id);
}

} // namespace

// Qt Test runs each private slot, and a slot ending in _data supplies the rows for the slot of the
// same name. Each test opens its own TestDb, so nothing written by one is expected by another.
class TestSecurityDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A rule names its owner by a bare number, so roles, sub-roles and users never share one.
    void keysNeverCollide()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        const Seed s = seed(db);
        // Takes the next number straight from each sequence, as code choosing an id before its
        // insert would, so the check covers more than the seeded rows. If both queries failed,
        // both ids would be 0 and the test would fail.
        const qint64 explicitUser = db.value(QStringLiteral("SELECT nextval('seq_app_users')")).toLongLong();
        const qint64 explicitRole = db.value(QStringLiteral("SELECT nextval('seq_app_roles')")).toLongLong();
        const QList<qint64> roles{s.clerkRole, s.cashierRole, s.nightShift, explicitRole};
        const QList<qint64> users{s.clerk, s.nightClerk, s.cashier, explicitUser};
        for (qint64 user : users)
            QVERIFY2(!roles.contains(user), qPrintable(QString::number(user)));
    }

    // One user's load: the role's rules, and as exemptions the user's own rows and those of
    // the sub-role held; nothing of other roles.
    void loadsOneUser()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        const Seed s = seed(db);
        QVERIFY(addRule(db, s.clerkRole, "frmMain", "actAppUsers", 2));
        QVERIFY(addRule(db, s.clerkRole, "frmMain", "itmOptions", 1));
        // Same form and control as a rule of the parent role, so the load has to keep the
        // sub-role's row apart from the role's own.
        QVERIFY(addRule(db, s.nightShift, "frmMain", "itmOptions", 1));
        QVERIFY(addRule(db, s.cashierRole, "frmMain", "itmRolodex", 3));
        // This row belongs to the other clerk and must not show up in the night clerk's load.
        QVERIFY(addRule(db, s.clerk, "frmMain", "actAppUsers", 1));
        SqlConnection connection(db.connection());

        TSecurity night;
        TSecurityLoadResult r = LoadUserSecurity(night, connection, 4, s.nightClerk, s.clerkRole);
        QVERIFY2(r.ok, qPrintable(r.error));
        // The role's list holds its two rules. The sub-role's row arrives under the user's own
        // key, not under the sub-role's, so there are two lists in all and none for the cashier
        // role.
        QCOMPARE(night.FindRestrictionList(key(s.clerkRole))->Count(), 2);
        QCOMPARE(night.FindRestrictionList(key(s.nightClerk))->Count(), 1);
        QCOMPARE(int(night.Restrictions().size()), 2);

        TSecurity clerk;
        r = LoadUserSecurity(clerk, connection, 4, s.clerk, s.clerkRole);
        QVERIFY2(r.ok, qPrintable(r.error));
        // The clerk's own row has 1 while the role's rule for the same control has 2. Reading 1
        // here shows that the user's list holds the user's row and not a copy of the role's.
        QCOMPARE(clerk.FindRestrictionList(key(s.clerk))->FindRestriction(QStringLiteral("frmMain"), QStringLiteral("actAppUsers"))->Value,
                 1);
        QCOMPARE(int(clerk.Restrictions().size()), 2);
    }

    // Changes reach the table; what nobody touched keeps its row.
    void savesChanges()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        const Seed s = seed(db);
        QVERIFY(addRule(db, s.clerkRole, "frmMain", "actAppUsers", 2));
        QVERIFY(addRule(db, s.clerkRole, "frmMain", "itmOptions", 1));
        QVERIFY(addRule(db, s.clerk, "frmMain", "actAppUsers", 1));
        // Remembered before the save: deleting and reinserting the rule would leave the same text
        // but give it a new id.
        const qint64 untouchedId = db.value(QStringLiteral("SELECT id FROM app_security WHERE control = 'itmOptions'")).toLongLong();
        SqlConnection connection(db.connection());

        TSecurity security;
        QVERIFY(LoadAllSecurity(security, connection, 4).ok);
        QCOMPARE(security.Roles.size(), 2);
        QCOMPARE(security.SubRoles.size(), 1);
        // One save carries four kinds of edit: a value changed in place from 2 to 3, a rule
        // removed, a rule added, and the tabs of a role.
        security.FindRestrictionList(key(s.clerkRole))->FindRestriction(QStringLiteral("frmMain"), QStringLiteral("actAppUsers"))->Value = 3;
        TRestrictionList *clerk = security.FindRestrictionList(key(s.clerk));
        clerk->Remove(clerk->FindRestriction(QStringLiteral("frmMain"), QStringLiteral("actAppUsers")));
        // The sub-role has no stored rule yet, so its list is requested with RestrictionListFor,
        // which returns a reference to add to. The quote in the control name must reach the table
        // unchanged.
        security.RestrictionListFor(key(s.nightShift)).Add(TRestriction(2, QStringLiteral("frmMain"), QStringLiteral("itm'Quote"), 0));
        for (TUserRecord &role : security.Roles) {
            // For a role, Parent carries the text of the tabs column, as the query on app_roles
            // after the save confirms.
            if (role.ID == key(s.clerkRole))
                role.Parent = QStringLiteral("Locate,Buyers");
        }

        const TSecuritySaveResult r = security.SaveAllSecurity(connection, 4);
        QVERIFY2(r.ok(), qPrintable(r.message));
        // The clerk's row is gone, the changed rule has 3, and the new one stands under the
        // sub-role's key.
        QCOMPARE(storedRules(db), (QStringList{key(s.clerkRole) + "|frmMain|actAppUsers|3",
                                               key(s.clerkRole) + "|frmMain|itmOptions|1",
                                               key(s.nightShift) + "|frmMain|itm'Quote|2"}));
        QCOMPARE(db.value(QStringLiteral("SELECT id FROM app_security WHERE control = 'itmOptions'")).toLongLong(), untouchedId);
        QCOMPARE(db.value(QStringLiteral("SELECT tabs FROM app_roles WHERE id = %1").arg(s.clerkRole)).toString(),
                 QStringLiteral("Locate,Buyers"));
    }

    // Two administrators load; the second to save a change of the same rule is refused, and
    // the first one's work stays. Work on different rules goes through for both.
    void concurrentSaves_data()
    {
        QTest::addColumn<QString>("firstChanges");
        QTest::addColumn<QString>("secondChanges");
        QTest::addColumn<bool>("secondSaved");
        QTest::newRow("same rule changed") << "change" << "change" << false;
        QTest::newRow("rule removed, then changed") << "remove" << "change" << false;
        QTest::newRow("same rule added by both") << "add" << "add" << false;
        QTest::newRow("tabs of the same role") << "tabs" << "tabs" << false;
        QTest::newRow("different rules") << "add" << "change" << true;
    }

    // Both copies are loaded before either is saved, so the second still holds the state from
    // before the first save. The saves run one after the other on one connection, so a refusal
    // must come from that outdated state and not from a lock.
    void concurrentSaves()
    {
        QFETCH(QString, firstChanges);
        QFETCH(QString, secondChanges);
        QFETCH(bool, secondSaved);
        TestDb db;
        REQUIRE_TESTDB(db);
        const Seed s = seed(db);
        QVERIFY(addRule(db, s.clerkRole, "frmMain", "actAppUsers", 2));
        SqlConnection connection(db.connection());

        TSecurity first;
        TSecurity second;
        QVERIFY(LoadAllSecurity(first, connection, 4).ok);
        QVERIFY(LoadAllSecurity(second, connection, 4).ok);
        // The value differs per administrator, so two edits of the same kind never ask for the
        // same result. "remove" sets the value to 0 and leaves the rule in the list. "tabs" edits
        // the first role, which is the same one in both copies only if both loads list roles in
        // the same order.
        const auto edit = [&](TSecurity &security, const QString &what, int value) {
            TRestrictionList *role = security.FindRestrictionList(key(s.clerkRole));
            TRestriction *rule = role->FindRestriction(QStringLiteral("frmMain"), QStringLiteral("actAppUsers"));
            if (what == QLatin1String("change"))
                rule->Value = value;
            else if (what == QLatin1String("remove"))
                rule->Value = 0;
            else if (what == QLatin1String("add"))
                role->Add(TRestriction(value, QStringLiteral("frmMain"), QStringLiteral("itmOptions"), 0));
            else
                security.Roles[0].Parent = QStringLiteral("Tabs %1").arg(value);
        };
        edit(first, firstChanges, 1);
        edit(second, secondChanges, 3);
        QVERIFY(first.SaveAllSecurity(connection, 4).ok());
        // Taken between the two saves, as the state a refused second save must leave untouched.
        const QStringList afterFirst = storedRules(db);

        const TSecuritySaveResult r = second.SaveAllSecurity(connection, 4);
        QCOMPARE(r.ok(), secondSaved);
        if (!secondSaved) {
            QCOMPARE(r.status, TSecuritySaveResult::Conflict);
            QCOMPARE(storedRules(db), afterFirst);
        } else {
            // The first added itmOptions with 1 and the second changed actAppUsers from 2 to 3.
            // Both survive, although the second never loaded the new rule.
            QCOMPARE(storedRules(db), (QStringList{key(s.clerkRole) + "|frmMain|actAppUsers|3",
                                                   key(s.clerkRole) + "|frmMain|itmOptions|1"}));
        }
        // Holds after a refused save as well as a successful one: an open transaction would
        // swallow whatever the connection does next.
        QVERIFY(!connection.InTransaction());
    }

    // Ordinary sessions read the rule tables and cannot change them; administrators can.
    void sessionPrivileges_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");
        const QString insert = QStringLiteral("INSERT INTO app_security (appid, userid, form, control, value) "
                                              "VALUES (4, 1, 'frmMain', 'btnX', 2)");
        // The seed stores no rules, so this and the DELETE match no rows. PostgreSQL checks table
        // privileges before it looks for rows, so a session without the right is still refused.
        const QString update = QStringLiteral("UPDATE app_security SET value = 1");
        const QString remove = QStringLiteral("DELETE FROM app_security");
        // The data slot runs before the database is seeded, so the parent id is picked by the
        // statement itself.
        const QString subRole = QStringLiteral("INSERT INTO app_subroles (role, parent_role) "
                                               "SELECT 'S', min(id) FROM app_roles");
        for (const QString &role : {QStringLiteral("zelto_user"), QStringLiteral("zelto_admin")}) {
            const bool admin = role == QLatin1String("zelto_admin");
            const QByteArray who = role.toLatin1();
            QTest::addRow("%s: reads rules", who.constData()) << role << "SELECT * FROM app_security" << true;
            QTest::addRow("%s: reads sub-roles", who.constData()) << role << "SELECT * FROM app_subroles" << true;
            QTest::addRow("%s: adds a rule", who.constData()) << role << insert << admin;
            QTest::addRow("%s: changes rules", who.constData()) << role << update << admin;
            QTest::addRow("%s: removes rules", who.constData()) << role << remove << admin;
            QTest::addRow("%s: adds a sub-role", who.constData()) << role << subRole << admin;
        }
    }

    void sessionPrivileges()
    {
        QFETCH(QString, role);
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        TestDb db;
        REQUIRE_TESTDB(db);
        seed(db);
        QSqlDatabase c = db.connection();
        // SET LOCAL lasts only until the transaction ends, and outside one it has no effect. The
        // transaction therefore keeps the role in force for the tested statement, and the rollback
        // undoes both.
        QVERIFY(c.transaction());
        QSqlQuery q(c);
        QVERIFY(q.exec(QStringLiteral("SET LOCAL ROLE ") + role));
        const bool ok = q.exec(sql);
        const QString error = q.lastError().databaseText();
        // Comes before the checks, because a failing check returns from the slot at once and would
        // leave the transaction open.
        c.rollback();
        QVERIFY2(ok == allowed, qPrintable(error));
        // A statement can also fail for a bad column or a constraint, so a refusal counts only if
        // it is about privileges.
        if (!allowed)
            QVERIFY2(error.contains(QLatin1String("permission denied")), qPrintable(error));
    }

    // The demo rules load for the demo clerk: the role's three rules, one of them exempted.
    void demoRules()
    {
        TestDb db(TestDb::demoTemplate());
        REQUIRE_TESTDB(db);

        // The demo template brings its own users and roles, so seed() is not called and the ids
        // are looked up by name. Two lookups that found nothing would both give 0 and fail the
        // comparison below.
        const qint64 clerk = db.value(QStringLiteral("SELECT id FROM app_users WHERE username = 'clerk'")).toLongLong();
        const qint64 role = db.value(QStringLiteral("SELECT id FROM app_roles WHERE role = 'Yard Clerk'")).toLongLong();
        QVERIFY(clerk != role);
        SqlConnection connection(db.connection());
        TSecurity security;
        const TSecurityLoadResult r = LoadUserSecurity(security, connection, 4, clerk, role);
        QVERIFY2(r.ok, qPrintable(r.error));
        QStringList roleRules;
        const TRestrictionList *list = security.FindRestrictionList(key(role));
        for (int i = 0; i < list->Count(); ++i)
            roleRules << list->Item(i)->Control;
        // Sorted so that the comparison depends on which controls are present and not on the order
        // they were loaded in.
        roleRules.sort();
        QCOMPARE(roleRules, (QStringList{"actAppUsers", "actWhatsNew", "itmOptions", "itmRolodex"}));
        QCOMPARE(security.FindRestrictionList(key(clerk))->Count(), 1);
    }
};

} // namespace tst_security_db

// The Q_OBJECT class is defined in a .cpp file, so the generated .moc has to be included after it.
QTEST_MAIN(tst_security_db::TestSecurityDb)
#include "tst_security_db.moc"
