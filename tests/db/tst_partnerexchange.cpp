// The partner exchange package against the real schema, run as an administrator's session of
// pool P1 would run it: queued messages are processed once, credentials are kept encrypted and
// shown masked, partner XML with a document type is refused, comments are sent once.
#include "testdb.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace tst_partnerexchange {

namespace {

// The expected strings below also spell this id out as 501, for example 2|7001|501|OK, so a new
// value has to be changed there too.
constexpr int kPool = 501;

} // namespace

// The slots share one database and two logged-in sessions, and Qt Test runs them in the order they
// are declared. Rows stay behind from slot to slot: the password pw-1 must still be valid when the
// later slots queue their messages. Setup, queued messages and looks at the secret table go
// through m_db, while the package is called through the administrator's session, so its rights are
// tested as well.
class TestPartnerExchange : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase() and released last in cleanupTestCase(), since both sessions below are
    // connected to its database.
    std::unique_ptr<TestDb> m_db;
    QSqlDatabase m_admin; // a session of the administrators' role, pool P1
    QSqlDatabase m_clerk; // an ordinary session, pool P1

    // The role serves as both login name and Qt connection name, so there can be one session per
    // role, and cleanupTestCase() must remove the connections by these same names.
    QSqlDatabase openSession(const QString &role, bool admin)
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), role);
        c.setHostName(m_db->host());
        c.setPort(m_db->port());
        c.setDatabaseName(m_db->name());
        c.setUserName(role);
        // Puts quendrix first, so the tests can write table names without a schema, and oracle
        // ahead of pg_catalog, so its functions win over built-in ones of the same name.
        c.setConnectOptions(QStringLiteral("options='-c search_path=quendrix,oracle,pg_catalog,public'"));
        // A failure is only logged, because QVERIFY returns without a value and cannot be used in
        // a function that returns one. initTestCase() checks isOpen() afterwards.
        if (!c.open())
            qWarning() << c.lastError().text();
        // The backend's process id has to be asked for on the new connection itself; the
        // registration then runs on m_db's connection and names the session by that id. For the
        // clerk the call reads register_session(pid, 1, 'u', 501, 'P1', 1, false).
        QSqlQuery pid(c);
        pid.exec(QStringLiteral("SELECT pg_backend_pid()"));
        pid.next();
        if (!m_db->exec(QStringLiteral("SELECT register_session(%1, 1, 'u', %2, 'P1', 1, %3)")
                            .arg(pid.value(0).toInt())
                            .arg(kPool)
                            .arg(admin ? QStringLiteral("true") : QStringLiteral("false"))))
            qWarning() << m_db->error();
        return c;
    }

    // Runs sql in the session; the database's error text, empty when it went through.
    static QString run(QSqlDatabase &session, const QString &sql)
    {
        QSqlQuery q(session);
        return q.exec(sql) ? QString() : q.lastError().databaseText();
    }

    // First column of the first row. A failed statement and an empty result both give an invalid
    // QVariant, which converts to 0, false or an empty string.
    static QVariant value(QSqlDatabase &session, const QString &sql)
    {
        QSqlQuery q(session);
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }

    // Inserts through m_db rather than a session and returns the new row's id. Single quotes are
    // doubled for the SQL literal. The XML must not contain markers such as %1, because the second
    // arg() also searches the text the first one put in.
    int queue(const QString &xml)
    {
        return m_db->value(QStringLiteral("INSERT INTO pl_network_xml_in (xml, pool_id) VALUES ('%1', %2) RETURNING id")
                               .arg(QString(xml).replace(QLatin1Char('\''), QLatin1String("''")))
                               .arg(kPool))
            .toInt();
    }

    // Names the seeded yard Y1; the caller varies the login and the stock number. The values go in
    // unescaped, so they must not contain XML markup characters.
    static QString message(const QString &user, const QString &password, const QString &stock)
    {
        return QStringLiteral("<Assignment><NetworkRequest>ASSIGN</NetworkRequest><NationalYardID>Y1</NationalYardID>"
                              "<UserName>%1</UserName><Password>%2</Password><AltStockNumber>%3</AltStockNumber></Assignment>")
            .arg(user, password, stock);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // The tests rely on these fixed values: stock number A100 leads to inventory 7001, and the
        // three passwords net-in, net-out and pw-1 are the three secrets counted later.
        const QStringList seed = {
            QStringLiteral("INSERT INTO pl_pool (id, code, name) VALUES (%1, 'P1', 'Pool one')").arg(kPool),
            QStringLiteral("INSERT INTO pl_network (id, name, in_password, out_password) VALUES (1, 'AIMS', 'net-in', 'net-out')"),
            QStringLiteral("INSERT INTO pl_network_yards (id, network_id, nationalyardid, pool_id, in_username, in_password) "
                           "VALUES (1, 1, 'Y1', %1, 'partner', 'pw-1')")
                .arg(kPool),
            QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, alt_stock_num) VALUES (7001, %1, 1, 'A100')").arg(kPool),
        };
        for (const QString &sql : seed)
            QVERIFY2(m_db->exec(sql), qPrintable(m_db->error() + QLatin1Char(' ') + sql));
        m_admin = openSession(QStringLiteral("zelto_session_admin"), true);
        m_clerk = openSession(QStringLiteral("zelto_session_user"), false);
        QVERIFY(m_admin.isOpen() && m_clerk.isOpen());
    }

    void cleanupTestCase()
    {
        m_admin.close();
        m_clerk.close();
        // removeDatabase() expects that no QSqlDatabase object still refers to the connection, so
        // both members are overwritten with empty ones first.
        m_admin = m_clerk = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("zelto_session_admin"));
        QSqlDatabase::removeDatabase(QStringLiteral("zelto_session_user"));
        m_db.reset();
    }

    void credentialsAreEncryptedAndMasked()
    {
        // Two masks of eight asterisks joined together, from the single seeded network row, give
        // sixteen.
        QCOMPARE(value(m_admin, QStringLiteral("SELECT in_password || out_password FROM pl_network")).toString(),
                 QStringLiteral("****************"));
        QCOMPARE(value(m_admin, QStringLiteral("SELECT in_password FROM pl_network_yards")).toString(), QStringLiteral("********"));
        // Searches the stored bytes for the plain password. This goes through m_db, as the
        // administrator's session is refused this table.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_network_secret WHERE position('pw-1'::bytea in secret) > 0")).toInt(), 0);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM pl_network_secret")).toInt(), 3);
        // No session reads the secrets, the key or a decrypted value.
        for (const QString &sql : {QStringLiteral("SELECT * FROM pl_network_secret"), QStringLiteral("SELECT * FROM app_server_key"),
                                   QStringLiteral("SELECT network_credential('pl_network_yards', 1, 'in_password')")})
            QVERIFY2(!run(m_admin, sql).isEmpty(), qPrintable(sql));
        // Posting the row back with its mask keeps the password; a new one replaces it.
        QCOMPARE(run(m_admin, QStringLiteral("UPDATE pl_network_yards SET name = 'Yard one', in_password = '********'")), QString());
        // Had the update above stored the mask as the password, pw-1 would no longer match here.
        QCOMPARE(value(m_admin, QStringLiteral("SELECT pkg_brenlow.credentials_match(1, 'partner', 'pw-1')")).toBool(), true);
        QCOMPARE(value(m_admin, QStringLiteral("SELECT pkg_brenlow.credentials_match(1, 'partner', 'wrong')")).toBool(), false);
        // The ordinary tier writes no partner settings and calls no package function.
        QVERIFY(!run(m_clerk, QStringLiteral("UPDATE pl_network SET name = 'x'")).isEmpty());
        QVERIFY(!run(m_clerk, QStringLiteral("SELECT pkg_brenlow.process_xml_in(0)")).isEmpty());
        QVERIFY(!run(m_clerk, QStringLiteral("SELECT * FROM pl_network_xml_in")).isEmpty());
    }

    void queuedRowIsProcessedOnce()
    {
        // Three rows wait for one run: a valid one, one with a wrong password and one with a
        // document type. They are expected to end in status 2, 4 and 4, so a bad row must not stop
        // the others.
        const int good = queue(message(QStringLiteral("partner"), QStringLiteral("pw-1"), QStringLiteral("A100")));
        const int wrongPassword = queue(message(QStringLiteral("partner"), QStringLiteral("guess"), QStringLiteral("A100")));
        const int withDtd = queue(QStringLiteral("<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>"));
        QCOMPARE(run(m_admin, QStringLiteral("SELECT pkg_brenlow.process_xml_in(0)")), QString());
        const QString row = QStringLiteral("SELECT status || '|' || coalesce(inventory_id::text, '-') || '|' || pool_id || '|' "
                                           "|| result_note || '|' || password_in FROM pl_network_xml_in WHERE id = %1");
        // Reads as status 2, inventory 7001 found through A100, pool 501, note OK, and the
        // password masked. In the next check the dash stands for a null inventory_id.
        QCOMPARE(value(m_admin, row.arg(good)).toString(), QStringLiteral("2|7001|501|OK|********"));
        QVERIFY(value(m_admin, row.arg(wrongPassword)).toString().startsWith(QLatin1String("4|-|501|FAILURE")));
        QCOMPARE(value(m_admin, QStringLiteral("SELECT status FROM pl_network_xml_in WHERE id = %1").arg(withDtd)).toInt(), 4);
        // The good message arrived with pw-1 in its text, so processing must also have taken it
        // out of the stored XML.
        QCOMPARE(value(m_admin, QStringLiteral("SELECT count(*) FROM pl_network_xml_in WHERE xml LIKE '%pw-1%'")).toInt(), 0);

        // A second run, all or by id, leaves processed rows as they are.
        const QString stamp = QStringLiteral("SELECT processed_date::text FROM pl_network_xml_in WHERE id = %1").arg(good);
        const QString first = value(m_admin, stamp).toString();
        // Lets the clock move on, so that stamping the row again can show up as a different
        // processed_date.
        QTest::qWait(20);
        QCOMPARE(run(m_admin, QStringLiteral("SELECT pkg_brenlow.process_xml_in(0)")), QString());
        QCOMPARE(run(m_admin, QStringLiteral("SELECT pkg_brenlow.process_xml_in(%1)").arg(good)), QString());
        QCOMPARE(value(m_admin, stamp).toString(), first);
    }

    void answerConfirmsOutgoingMessage()
    {
        // Two changes to the same car are expected to leave as one UPDATE message, and the second
        // run must not add another. Looking for /Car/Miles shows that the later change is in that
        // message too.
        QCOMPARE(run(m_admin, QStringLiteral("INSERT INTO pl_network_updates (network_id, iid, xml_op, xpath, xvalue) VALUES "
                                             "(1, 7001, 'SET', '/Car/Color', 'RED'), (1, 7001, 'SET', '/Car/Miles', '1200')")),
                 QString());
        QCOMPARE(run(m_admin, QStringLiteral("SELECT pkg_brenlow.process_xml_updates(0)")), QString());
        QCOMPARE(run(m_admin, QStringLiteral("SELECT pkg_brenlow.process_xml_updates(0)")), QString());
        QCOMPARE(value(m_admin, QStringLiteral("SELECT count(*) FROM pl_network_xml_out WHERE msg_type = 'UPDATE'")).toInt(), 1);
        const int out = value(m_admin, QStringLiteral("SELECT id FROM pl_network_xml_out WHERE msg_type = 'UPDATE'")).toInt();
        QVERIFY(value(m_admin, QStringLiteral("SELECT xml FROM pl_network_xml_out WHERE id = %1").arg(out)).toString().contains(
            QLatin1String("/Car/Miles")));
        QCOMPARE(run(m_admin, QStringLiteral("SELECT pkg_brenlow.process_xml_out(0, 0)")), QString());
        // The partner's answer carries the outgoing row's id in XmlOutId, which ties it to that
        // message. Processing it should turn the row into status 2 with return string SUCCESS,
        // read below as 2SUCCESS.
        queue(QStringLiteral("<ReturnMsg><NetworkRequest>RETURNMSG</NetworkRequest><NationalYardID>Y1</NationalYardID>"
                             "<UserName>partner</UserName><Password>pw-1</Password><XmlOutId>%1</XmlOutId>"
                             "<Result>SUCCESS</Result></ReturnMsg>")
                  .arg(out));
        QCOMPARE(run(m_admin, QStringLiteral("SELECT pkg_brenlow.process_xml_in(0)")), QString());
        QCOMPARE(value(m_admin, QStringLiteral("SELECT status || return_string FROM pl_network_xml_out WHERE id = %1").arg(out)).toString(),
                 QStringLiteral("2SUCCESS"));
    }

    void commentsAreSentOnce()
    {
        // One of the three is due: the public note from 10:00 yesterday (midnight less 14 hours).
        // The second, from 11:00 yesterday, is marked private, and the third is from today. The
        // checks look at the number sent, not at which note it was.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_inventory_comment (assignment_id, cmts, added_date, private) VALUES "
                                          "(7001, 'Keys in the office', trunc(sysdate()) - interval '14 hours', 0), "
                                          "(7001, 'Private note', trunc(sysdate()) - interval '13 hours', 1), "
                                          "(7001, 'Today''s note', sysdate(), 0)")));
        const QString sent = QStringLiteral("SELECT count(*) FROM pl_network_xml_out WHERE msg_type = 'COMMENT'");
        QCOMPARE(run(m_admin, QStringLiteral("SELECT pkg_brenlow.process_xml_comments()")), QString());
        QCOMPARE(value(m_admin, sent).toInt(), 1);
        QCOMPARE(run(m_admin, QStringLiteral("SELECT pkg_brenlow.process_xml_comments()")), QString());
        QCOMPARE(value(m_admin, sent).toInt(), 1);
    }

    // A page the web receives takes the pool of the yard it names, and is queued once, for that
    // pool.
    void receivedPageIsQueuedOnce()
    {
        // The page arrives with its markup escaped, and XMLDATA is closed in lower case, so the
        // content is found only if the tag's case is ignored.
        const QString data = QStringLiteral("&lt;soap&gt;&lt;XMLDATA&gt;&lt;a&gt;&lt;NationalYardID&gt;Y1&lt;/NationalYardID&gt;&lt;/a&gt;"
                                            "&lt;/xmldata&gt;&lt;/soap&gt;");
        // Both rows hold the same data, as arg() fills each %1, so only the page name can account
        // for their different results.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO xml_fromweb (id, webpage, data) VALUES (1, 'assign', '%1'), (2, 'SendData', '%1')")
                               .arg(data)));
        QCOMPARE(run(m_admin, QStringLiteral("SELECT pkg_brenlow.fromweb_proc(1, '')")), QString());
        QCOMPARE(run(m_admin, QStringLiteral("SELECT pkg_brenlow.fromweb_proc(1, '')")), QString());
        // The max() calls let the text and pool stand beside count(*) in one row. After two calls
        // the result is still one row: 1, then the unescaped XML, then 501.
        QCOMPARE(value(m_admin, QStringLiteral("SELECT count(*) || max(xml) || max(pool_id) FROM pl_network_xml_in WHERE orgin_xml_in = 1")).toString(),
                 QStringLiteral("1<a><NationalYardID>Y1</NationalYardID></a>%1").arg(kPool));
        QCOMPARE(value(m_admin, QStringLiteral("SELECT retval FROM pkg_brenlow.fromweb_proc(2, '')")).toString(),
                 QStringLiteral("NOT A REQUEST"));
    }
};

} // namespace tst_partnerexchange

// Runs the slots under a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_partnerexchange::TestPartnerExchange)
#include "tst_partnerexchange.moc"
