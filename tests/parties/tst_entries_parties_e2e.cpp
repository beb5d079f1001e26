// Every entry of the parties' tabs (Buyers, Vendors, Dealers) worked as a user works
// it, on the demo pool through the application server, as the demo administrator: each entry of
// the Action and Find menus, the buttons, the grid and panel pop-ups and the hot keys, on the
// list's first row and again on a list a find emptied, and every window they open worked the same
// way. An entry that errors, says it has no window, filters on something other than what it asked
// for or does nothing fails here, unless the tables below name it.
#include "entrytests.h"
#include "frame/startup/zeltoapplication.h"

#include <QTest>

namespace tst_entries_parties_e2e {

namespace {

EntryTables tables()
{
    EntryTables t;
    // How the user fills a list that opens empty: the entry, and what is typed into its prompt.
    t.fill = {
        {"Buyers", {"[Find Buyers...] > All", ""}},
    };
    t.firstOnly = {
        {"[Scan] > ", "each kind of document is scanned alike; the first shows the path"},
    };
    // The buyer company filter of "Vehicles Purchased By Buyer" is answered with its defaults.
    t.fillIn = {"TfrmBuyerCompany"};
    t.notRun = {
        {">Repeat Group", "repeats every entry of the group, each worked on its own"},
    };
    // Faults found and not mended yet, each with its cause; a line leaves the table as its mend lands.
    t.known = {
    };
    // Entries that change nothing the user sees (beyond those of every program, entrytests.h), and
    // why; a line "to be looked at" is one not judged yet.
    t.nothingToSee = {
        {"Buyers > TfrmEditBuyerOrgbox: [Clear BFP]", "the bidder has no fee plan set: nothing to clear"},
        {"Buyers > TfrmEditBuyer: [Clear BFP]", "the new company has no fee plan to clear"},
        {"Buyers > TfrmEditBuyer: navLicense > Post", "changes nothing the walk can see: to be looked at"},
        {"Buyers > TfrmBuyerPayments: tbReceipts > Print Buyer Invoices", "changes nothing the walk can see: to be looked at"},
        {"Buyers > TfrmBuyerPayments: tbReceipts > Print Gate Passes", "changes nothing the walk can see: to be looked at"},
        {"Buyers > TfrmBuyerPayments: tbUnpaid > ", "changes nothing the walk can see: to be looked at"},
        {"Buyers > TfrmBuyerPayments: popup grdReceiptCars > PDF Forms > Title Forms > Application For Certificate Of Title", "changes nothing the walk can see: to be looked at"},
        {"Buyers > TfrmBuyerPayments: popup grdReceiptCars > PDF Forms > Title Forms > Power Of Attorney", "changes nothing the walk can see: to be looked at"},
        {"Buyers > TfrmBuyerPayments: popup grdReceiptCars > PDF Forms > Sale Documents > Bill Of Sale", "changes nothing the walk can see: to be looked at"},
        {"Buyers > TfrmBuyerPayments: popup grdReceiptCars > PDF Forms > Sale Documents > Odometer Disclosure", "changes nothing the walk can see: to be looked at"},
        {"Buyers > TfrmBuyerPayments: popup grdReceiptCars > PDF Forms > Tax Forms > Resale Certificate", "changes nothing the walk can see: to be looked at"},
        {"Buyers > TfrmBuyerPayments: popup grdBuyerARCharges > Select A/R Charges > Select First 500 A/R Charges", "changes nothing the walk can see: to be looked at"},
        {"Buyers > TfrmBuyerPayments: popup gridUnpaid > PDF Forms > Title Forms > Application For Certificate Of Title", "changes nothing the walk can see: to be looked at"},
        {"Buyers > TfrmBuyerPayments: popup gridUnpaid > PDF Forms > Title Forms > Power Of Attorney", "changes nothing the walk can see: to be looked at"},
        {"Buyers > TfrmBuyerPayments: popup gridUnpaid > PDF Forms > Sale Documents > Bill Of Sale", "changes nothing the walk can see: to be looked at"},
        {"Buyers > TfrmBuyerPayments: popup gridUnpaid > PDF Forms > Sale Documents > Odometer Disclosure", "changes nothing the walk can see: to be looked at"},
        {"Buyers > TfrmBuyerPayments: popup gridUnpaid > PDF Forms > Tax Forms > Resale Certificate", "changes nothing the walk can see: to be looked at"},
        {"Buyers > TfrmEditBuyer: popup gridBidders > Clear Active", "changes nothing the walk can see: to be looked at"},
        {"Buyers > TfrmEditBuyer: popup gridBidders > Clear Owner", "changes nothing the walk can see: to be looked at"},
        {"Buyers > TfrmFRPreview: [Find]", "changes nothing the walk can see: to be looked at"},
        {"Buyers: Action > Labels > Buyer Folder Label", "changes nothing the walk can see: to be looked at"},
        {"Buyers: Action > Labels > Buyer Label", "changes nothing the walk can see: to be looked at"},
        {"Buyers: [Send E-Mail] > Send Next Auction Sale List FAX", "changes nothing the walk can see: to be looked at"},
        {"Buyers: [Send E-Mail] > Send Next Auction Sale Flyer FAX", "changes nothing the walk can see: to be looked at"},
        {"Buyers: [Send E-Mail] > Send Company Statement FAX", "changes nothing the walk can see: to be looked at"},
        {"Buyers: [Send E-Mail] > Send Company Statement FAX (Cars Only)", "changes nothing the walk can see: to be looked at"},
        {"Buyers: [Send E-Mail] > Send FAX", "changes nothing the walk can see: to be looked at"},
        {"Buyers: Action > Labels > Buyer Address Label (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Buyers: Action > Labels > Buyer Folder Label (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Buyers: Action > Labels > Buyer Label (empty list)", "left enabled on the empty list and changes nothing there: to be checked against its rule"},
        {"Vendors > TfrmEditVendor: [Clear VFP]", "changes nothing the walk can see: to be looked at"},
        {"Vendors: [Send Email]", "changes nothing the walk can see: to be looked at"},
        {"Vendors: ", "changes nothing the walk can see: to be looked at"},
        {"Dealers: [Find...] > Non Selected Items", "changes nothing the walk can see: to be looked at"},
    };
    return t;
}

} // namespace

class TestEntriesPartiesE2e : public QObject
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
        for (const char *tab : {"Buyers", "Vendors", "Dealers"})
            QTest::newRow(qPrintable(QStringLiteral("admin ") + QLatin1String(tab))) << QStringLiteral("admin") << QString::fromLatin1(tab);
        // The clerk's tabs: only what the clerk's rights leave that the administrator's walk did not run.
        for (const char *tab : {"Buyers"})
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

} // namespace tst_entries_parties_e2e

int main(int argc, char *argv[])
{
    TZeltoApplication app(argc, argv);
    tst_entries_parties_e2e::TestEntriesPartiesE2e test;
    QTEST_SET_MAIN_SOURCE_PATH
    return RunEntryTests(&test, argc, argv);
}

#include "tst_entries_parties_e2e.moc"
