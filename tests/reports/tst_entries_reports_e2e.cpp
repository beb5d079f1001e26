// Every entry of the reports' tabs (Summary, Reports) worked as a user works
// it, on the demo pool through the application server, as the demo administrator: each entry of
// the Action and Find menus, the buttons, the grid and panel pop-ups and the hot keys, on the
// list's first row and again on a list a find emptied, and every window they open worked the same
// way. An entry that errors, says it has no window, filters on something other than what it asked
// for or does nothing fails here, unless the tables below name it.
#include "entrytests.h"
#include "frame/startup/zeltoapplication.h"

#include <QTest>

namespace tst_entries_reports_e2e {

namespace {

EntryTables tables()
{
    EntryTables t;
    t.fill = {
    };
    t.firstOnly = {
        {"[Scan] > ", "each kind of document is scanned alike; the first shows the path"},
    };
    t.notRun = {
        {">Repeat Group", "repeats every entry of the group, each worked on its own"},
    };
    // Faults found and not mended yet, each with its cause; a line leaves the table as its mend lands.
    t.known = {
    };
    // Entries that change nothing the user sees (beyond those of every program, entrytests.h), and
    // why; a line "to be looked at" is one not judged yet.
    t.nothingToSee = {
        {"Reports: [Clear]", "clears the report area, which is still empty when the walk reaches it"},
    };
    return t;
}

} // namespace

class TestEntriesReportsE2e : public QObject
{
    Q_OBJECT

private:
    EntryWalks m_walks{tables()};

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_walks.fixture.start();
        REQUIRE_TESTDB(*m_walks.fixture.db);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void cleanupTestCase() { m_walks.end(); }

    void everyEntryAnswers_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("tab");
        for (const char *tab : {"Summary", "Reports"})
            QTest::newRow(qPrintable(QStringLiteral("admin ") + QLatin1String(tab))) << QStringLiteral("admin") << QString::fromLatin1(tab);
    }

    void everyEntryAnswers()
    {
        QFETCH(QString, user);
        QFETCH(QString, tab);
        const QString differ = m_walks.walkTab(user, tab);
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
    }
};

} // namespace tst_entries_reports_e2e

int main(int argc, char *argv[])
{
    TZeltoApplication app(argc, argv);
    tst_entries_reports_e2e::TestEntriesReportsE2e test;
    QTEST_SET_MAIN_SOURCE_PATH
    return RunEntryTests(&test, argc, argv);
}

#include "tst_entries_reports_e2e.moc"
