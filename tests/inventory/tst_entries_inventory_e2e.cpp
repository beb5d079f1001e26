// Every entry of the inventory's tabs (Locate, Inventory, Titles, User Items) worked as a user works
// it, on the demo pool through the application server, as the demo administrator: each entry of
// the Action and Find menus, the buttons, the grid and panel pop-ups and the hot keys, on the
// list's first row and again on a list a find emptied, and every window they open worked the same
// way. An entry that errors, says it has no window, filters on something other than what it asked
// for or does nothing fails here, unless the tables below name it.
#include "entrytests.h"
#include "frame/startup/zeltoapplication.h"

#include <QTest>

namespace tst_entries_inventory_e2e {

namespace {

EntryTables tables()
{
    EntryTables t;
    // How the user fills a list that opens empty: the entry, and what is typed into its prompt.
    t.fill = {
        {"Locate", {"[Find...] > Status > Needs Attention", ""}},
        {"Inventory", {"[No Inventory Selected] > All", ""}},
        {"Titles", {"[None] > All", ""}},
    };
    t.firstOnly = {
        {"[Scan] > ", "each kind of document is scanned alike; the first shows the path"},
    };
    t.notRun = {
        {">Repeat Group", "repeats every entry of the group, each worked on its own"},
    };
    // Faults found and not mended yet, each with its cause; a line leaves the table as its mend lands.
    t.known = {
        {"Locate: [Find...] > Special > Vehicle With Title Code... > TdlgFilter: the box cmbLookup0 offers nothing to choose and takes no typing", "the find's look-up box lists nothing on the demo and takes no typing"},
        {"Inventory: [Find...] > Special > Vehicle Type (Dropdown Values)... > TdlgFilter: the box cmbLookup0 offers nothing to choose and takes no typing", "the find's look-up box lists nothing on the demo and takes no typing"},
        {"Inventory: [Find...] > Special > Vehicle Type... > TdlgFilter: the box cmbLookup0 offers nothing to choose and takes no typing", "the find's look-up box lists nothing on the demo and takes no typing"},
        {"Inventory: [Find...] > Special > Vehicle Class... > TdlgFilter: the box cmbLookup0 offers nothing to choose and takes no typing", "the find's look-up box lists nothing on the demo and takes no typing"},
        {"Titles: [Find...] > Special > Title Sent To... > TdlgFilter: the box cmbLookup0 offers nothing to choose and takes no typing", "the find's look-up box lists nothing on the demo and takes no typing"},
    };
    // Entries that change nothing the user sees (beyond those of every program, entrytests.h), and
    // why; a line "to be looked at" is one not judged yet.
    t.nothingToSee = {
        {"Titles: [Do...] > Cancel/Reactivate Donation > Cancel Donation... (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Inventory: [Send Email] > Representative (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Inventory: [Send Email] > Other (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Inventory: [A/R Charges] (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Locate > TfrmEditCarAssignment: [...]", "changes nothing the walk can see: to be looked at"},
        {"Locate > TfrmFRPreview: [Find]", "changes nothing the walk can see: to be looked at"},
        {"Locate > TfrmNetworkCarsPayment: popup Grid > Vehicle Edit...", "changes nothing the walk can see: to be looked at"},
        {"Locate > TfrmNetworkCarsPayment: popup Grid > Vehicle Charges...", "changes nothing the walk can see: to be looked at"},
        {"Locate > TfrmNetworkCarsPayment: popup Grid > Vehicle Checks...", "changes nothing the walk can see: to be looked at"},
        {"Locate: [Send Email] > Other (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Locate: [A/R Charges] (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Inventory > TfrmRenumberInventory: popup grdInventory > Paste data (Stock #, Row, Slot) from clipboard...", "changes nothing the walk can see: to be looked at"},
        {"Inventory: Action > Reports > Special > Copart Outgoing Updates... (empty list)", "changes nothing the walk can see: to be looked at"},
        {"Titles: Action > Reports > Special > Copart Outgoing Updates... (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Titles: [Send Email] > Representative (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Titles: [Send Email] > Other (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Titles: [A/R Charges] (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"User Items > TfrmEditWorkflow: [Save User Searches]", "changes nothing the walk can see: to be looked at"},
        {"User Items > TfrmEditWorkflow: [Select ALL]", "changes nothing the walk can see: to be looked at"},
        {"User Items > TfrmEditWorkflow: [UnSelect ALL]", "changes nothing the walk can see: to be looked at"},
        {"User Items: Action > User Items Configuration > Apply New User Config Settings", "changes nothing the walk can see: to be looked at"},
        {"User Items: [Send Email] > Other", "changes nothing the walk can see: to be looked at"},
        {"User Items: [A/R Charges]", "changes nothing the walk can see: to be looked at"},
        // Whichever list first opens the buyer desk works its entries; the Buyers walk reviews them.
        {"~^Titles > TfrmBuyerPayments: ", "the buyer desk's entries, as the Buyers walk lists them (tst_entries_parties_e2e): to be looked at"},
    };
    return t;
}

} // namespace

class TestEntriesInventoryE2e : public QObject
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
        for (const char *tab : {"Locate", "Inventory", "Titles", "User Items"})
            QTest::newRow(qPrintable(QStringLiteral("admin ") + QLatin1String(tab))) << QStringLiteral("admin") << QString::fromLatin1(tab);
        // The clerk's tabs: only what the clerk's rights leave that the administrator's walk did not run.
        for (const char *tab : {"Locate", "Inventory", "Titles"})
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

} // namespace tst_entries_inventory_e2e

int main(int argc, char *argv[])
{
    TZeltoApplication app(argc, argv);
    tst_entries_inventory_e2e::TestEntriesInventoryE2e test;
    QTEST_SET_MAIN_SOURCE_PATH
    return RunEntryTests(&test, argc, argv);
}

#include "tst_entries_inventory_e2e.moc"
