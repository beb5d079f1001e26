// Every entry of the accounting tabs (Deficits, Accounting) worked as a user works
// it, on the demo pool through the application server, as the demo administrator: each entry of
// the Action and Find menus, the buttons, the grid and panel pop-ups and the hot keys, on the
// list's first row and again on a list a find emptied, and every window they open worked the same
// way. An entry that errors, says it has no window, filters on something other than what it asked
// for or does nothing fails here, unless the tables below name it.
#include "entrytests.h"
#include "frame/startup/zeltoapplication.h"

#include <QTest>

namespace tst_entries_accounting_e2e {

namespace {

EntryTables tables()
{
    EntryTables t;
    // How the user fills a list that opens empty: the entry, and what is typed into its prompt.
    t.fill = {
        {"Accounting", {"[No Data Selected] > Current Date Data", ""}},
        {"Deficits", {"[None] > All", ""}},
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
        {"Deficits: Action > Add...", "changes nothing the walk can see: to be looked at"},
        {"Deficits > TfrmEditCarAssignment: [...]", "changes nothing the walk can see: to be looked at"},
        {"Deficits > TfrmFRPreview: [Find]", "changes nothing the walk can see: to be looked at"},
        {"Deficits > TfrmNetworkCarsPayment: popup Grid > Vehicle Edit...", "changes nothing the walk can see: to be looked at"},
        {"Deficits > TfrmNetworkCarsPayment: popup Grid > Vehicle Charges...", "changes nothing the walk can see: to be looked at"},
        {"Deficits > TfrmNetworkCarsPayment: popup Grid > Vehicle Checks...", "changes nothing the walk can see: to be looked at"},
        {"Deficits: key Ctrl+Ins (Action > Add...)", "changes nothing the walk can see: to be looked at"},
        {"Deficits: Action > Reports > Special > Copart Outgoing Updates... (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Deficits: [Send Email] > Other (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Deficits: [A/R Charges] (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Deficits: key Ctrl+Ins (Action > Add...) (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Deficits: Action > Remember Select", "changes nothing the walk can see: to be looked at"},
        {"Accounting: Action > Edit...", "changes nothing the walk can see: to be looked at"},
        {"Accounting: key F2 (Action > Edit...)", "changes nothing the walk can see: to be looked at"},
        {"Accounting: key F2 (Action > Edit...", "changes nothing the walk can see: to be looked at"},
    };
    return t;
}

} // namespace

class TestEntriesAccountingE2e : public QObject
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
        for (const char *tab : {"Deficits", "Accounting"})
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

} // namespace tst_entries_accounting_e2e

int main(int argc, char *argv[])
{
    TZeltoApplication app(argc, argv);
    tst_entries_accounting_e2e::TestEntriesAccountingE2e test;
    QTEST_SET_MAIN_SOURCE_PATH
    return RunEntryTests(&test, argc, argv);
}

#include "tst_entries_accounting_e2e.moc"
