// Every entry of the auctions' tabs (Network, Auctions) worked as a user works
// it, on the demo pool through the application server, as the demo administrator: each entry of
// the Action and Find menus, the buttons, the grid and panel pop-ups and the hot keys, on the
// list's first row and again on a list a find emptied, and every window they open worked the same
// way. An entry that errors, says it has no window, filters on something other than what it asked
// for or does nothing fails here, unless the tables below name it.
#include "entrytests.h"
#include "frame/startup/zeltoapplication.h"

#include <QTest>

namespace tst_entries_auctions_e2e {

namespace {

EntryTables tables()
{
    EntryTables t;
    // How the user fills a list that opens empty: the entry, and what is typed into its prompt.
    t.fill = {
        {"Auctions", {"[No Auction Selected] > Next Auction", ""}},
    };
    t.firstOnly = {
        {"[Scan] > ", "each kind of document is scanned alike; the first shows the path"},
    };
    t.notRun = {
        {">Repeat Group", "repeats every entry of the group, each worked on its own"},
    };
    // Faults found and not mended yet, each with its cause; a line leaves the table as its mend lands.
    t.known = {
        {"Network: Action > Legal Hold > Set Legal Hold...: shows a database error \"new row violates row-level security policy for table \"pl_inventory_comment\"\"", "a comment on another pool's vehicle of the network: the comments' row policy refuses it and the database's own text shows"},
        {"Network: Action > Arbitration > Set Arbitration...: shows a database error \"new row violates row-level security policy for table \"pl_inventory_comment\"\"", "a comment on another pool's vehicle of the network: the comments' row policy refuses it and the database's own text shows"},
        {"Network: Action > Add Vehicle Comment > Add Private Vehicle Comment...: shows a database error \"Stopped at row 1 of 1 (Stock # 2001): new row violates row-level security policy for table \"pl_inventory_comment\" 0 rows done before it.\"", "a comment on another pool's vehicle of the network: the comments' row policy refuses it and the database's own text shows"},
        {"Network: Action > Add Vehicle Comment > Add Public Vehicle Comment...: shows a database error \"Stopped at row 1 of 1 (Stock # 2001): new row violates row-level security policy for table \"pl_inventory_comment\" 0 rows done before it.\"", "a comment on another pool's vehicle of the network: the comments' row policy refuses it and the database's own text shows"},
        {"Network > TfrmCommentManager: dbNavigator > Post: shows a database error \"new row violates row-level security policy for table \"pl_inventory_comment\"\"", "a comment on another pool's vehicle of the network: the comments' row policy refuses it and the database's own text shows"},
        {"Network > TfrmCommentManager: [Add Comment] > Yard > No Keys: shows a database error \"new row violates row-level security policy for table \"pl_inventory_comment\"\"", "a comment on another pool's vehicle of the network: the comments' row policy refuses it and the database's own text shows"},
        {"Network > TfrmCommentManager: [Add Comment] > Titles > Title Received: shows a database error \"new row violates row-level security policy for table \"pl_inventory_comment\"\"", "a comment on another pool's vehicle of the network: the comments' row policy refuses it and the database's own text shows"},
        {"Network > TfrmCommentManager: [Add Comment] > Titles > Title Requested: shows a database error \"new row violates row-level security policy for table \"pl_inventory_comment\"\"", "a comment on another pool's vehicle of the network: the comments' row policy refuses it and the database's own text shows"},
        {"Network: Action > Comment Manager...: shows a database error \"new row violates row-level security policy for table \"pl_inventory_comment\"\"", "a comment on another pool's vehicle of the network: the comments' row policy refuses it and the database's own text shows"},
        {"Network > TfrmParseDMVLinkFeed: [AssureSign Documents]: the server logged a database error SQLSTATE 42501 the user was not told of", "another pool's vehicle of the network: the document envelopes' row policy refuses it"},
        {"Network > TfrmAssureSignDocs: dbNavigator > Refresh: the server logged a database error SQLSTATE 42501 the user was not told of", "another pool's vehicle of the network: the document envelopes' row policy refuses it"},
        {"Network > TfrmAssureSignDocs: [Add Owner Package] > Owner Release Only: shows a database error \"new row violates row-level security policy for table \"pl_inventory_env\"\"", "another pool's vehicle of the network: the document envelopes' row policy refuses it"},
        {"Network > TfrmAssureSignDocs: tbEnvelopes > Edit Vehicle...: the server logged a database error SQLSTATE 42501 the user was not told of", "another pool's vehicle of the network: the document envelopes' row policy refuses it"},
        {"Network: Action > AssureSign Documents...: shows a database error \"new row violates row-level security policy for table \"pl_inventory_env\"\"", "another pool's vehicle of the network: the document envelopes' row policy refuses it"},
        {"Network: Action > Reports > Buyer Documents > Gate Pass > Print: the server logged a database error SQLSTATE 42501 the user was not told of", "another pool's vehicle of the network: the gate pass routine refuses it and the user is told nothing"},
        {"Network: Action > Flag Assignment: shows a database error \"new row violates row-level security policy for table \"pl_inventory_comment\"\"", "a comment on another pool's vehicle of the network: the comments' row policy refuses it and the database's own text shows"},
    };
    // Entries that change nothing the user sees (beyond those of every program, entrytests.h), and
    // why; a line "to be looked at" is one not judged yet.
    t.nothingToSee = {
        {"Network > TfrmFRPreview: [Find]", "changes nothing the walk can see: to be looked at"},
        {"Network: [Send Email] > Other", "changes nothing the walk can see: to be looked at"},
        {"Network > TfrmNetworkCarsPayment: popup Grid > Vehicle Edit...", "changes nothing the walk can see: to be looked at"},
        {"Network > TfrmNetworkCarsPayment: popup Grid > Vehicle Charges...", "changes nothing the walk can see: to be looked at"},
        {"Network > TfrmNetworkCarsPayment: popup Grid > Vehicle Checks...", "changes nothing the walk can see: to be looked at"},
        {"Network > TfrmEditCarAssignment: [...]", "changes nothing the walk can see: to be looked at"},
        {"Network: [A/R Charges]", "changes nothing the walk can see: to be looked at"},
        {"Network: [Send Email] > Other (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Network: [A/R Charges] (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Auctions > TfrmBuildSaleLines: [Up]", "changes nothing the walk can see: to be looked at"},
        {"Auctions > TfrmBuildSaleLines: [Down]", "changes nothing the walk can see: to be looked at"},
        {"Auctions > TfrmBuildSaleLines: [Remove]", "changes nothing the walk can see: to be looked at"},
        {"Auctions > TfrmBuildSaleLines: [Remove All]", "changes nothing the walk can see: to be looked at"},
        {"Auctions: [Send Email] > Other", "changes nothing the walk can see: to be looked at"},
        {"Auctions: [A/R Charges]", "changes nothing the walk can see: to be looked at"},
        {"Auctions: [Send Email] > Other (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Auctions: [A/R Charges] (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
    };
    return t;
}

} // namespace

class TestEntriesAuctionsE2e : public QObject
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
        for (const char *tab : {"Network", "Auctions"})
            QTest::newRow(qPrintable(QStringLiteral("admin ") + QLatin1String(tab))) << QStringLiteral("admin") << QString::fromLatin1(tab);
        // The clerk's tabs: only what the clerk's rights leave that the administrator's walk did not run.
        for (const char *tab : {"Auctions"})
            QTest::newRow(qPrintable(QStringLiteral("clerk ") + QLatin1String(tab))) << QStringLiteral("clerk") << QString::fromLatin1(tab);
    }

    void everyEntryAnswers()
    {
        QFETCH(QString, user);
        QFETCH(QString, tab);
        const QString differ = m_walks.walkTab(user, tab);
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
    }
};

} // namespace tst_entries_auctions_e2e

int main(int argc, char *argv[])
{
    TZeltoApplication app(argc, argv);
    tst_entries_auctions_e2e::TestEntriesAuctionsE2e test;
    QTEST_SET_MAIN_SOURCE_PATH
    return RunEntryTests(&test, argc, argv);
}

#include "tst_entries_auctions_e2e.moc"
