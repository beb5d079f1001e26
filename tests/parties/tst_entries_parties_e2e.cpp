// Every entry of the parties' tabs (Buyers, Vendors, Dealers) worked as a user works
// it, on the demo pool through the application server, as the demo administrator: each entry of
// the Action and Find menus, the buttons, the grid and panel pop-ups and the hot keys, on the
// list's first row and again on a list a find emptied, and every window they open worked the same
// way. An entry that errors, says it has no window, filters on something other than what it asked
// for or does nothing fails here, unless the tables below name it.
#include "entrytabstest.h"

namespace tst_entries_parties_e2e {

namespace {

EntryTables tables()
{
    EntryTables t;
    // How the user fills a list that opens empty: the entry, and what is typed into its prompt.
    t.fill = {
        {"Buyers", {"[Find Buyers...] > All", ""}},
    };
    // The buyer company filter of "Vehicles Purchased By Buyer" is answered with its defaults.
    t.fillIn = {"TfrmBuyerCompany"};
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
        {"Buyers: Action > Labels > Buyer Folder Label", "changes nothing the walk can see: to be looked at"},
        {"Buyers: Action > Labels > Buyer Label", "changes nothing the walk can see: to be looked at"},
        {"Buyers: [Send E-Mail] > Send Next Auction Sale List FAX", "changes nothing the walk can see: to be looked at"},
        {"Buyers: [Send E-Mail] > Send Next Auction Sale Flyer FAX", "changes nothing the walk can see: to be looked at"},
        {"Buyers: [Send E-Mail] > Send Company Statement FAX", "changes nothing the walk can see: to be looked at"},
        {"Buyers: [Send E-Mail] > Send Company Statement FAX (Cars Only)", "changes nothing the walk can see: to be looked at"},
        {"Buyers: [Send E-Mail] > Send FAX", "changes nothing the walk can see: to be looked at"},
        {"Buyers: Action > Labels > Buyer Address Label (empty list)", "a label form of the pool, with no rule of its own; it prints one label per selected row, and the empty list has none"},
        {"Buyers: Action > Labels > Buyer Folder Label (empty list)", "a label form of the pool, with no rule of its own; it prints one label per selected row, and the empty list has none"},
        {"Buyers: Action > Labels > Buyer Label (empty list)", "a label form of the pool, with no rule of its own; it prints one label per selected row, and the empty list has none"},
        {"Vendors > TfrmEditVendor: [Clear VFP]", "the vendor has no fee plan set: nothing to clear"},
        {"Vendors: [Send Email]", "changes nothing the walk can see: to be looked at"},
        {"Dealers: [Find...] > Non Selected Items", "changes nothing the walk can see: to be looked at"},
    };
    return t;
}

} // namespace

} // namespace tst_entries_parties_e2e

int main(int argc, char *argv[])
{
    return RunEntryTabs(argc, argv, tst_entries_parties_e2e::tables(), {{"admin", "Buyers"}, {"admin", "Vendors"}, {"admin", "Dealers"}, {"clerk", "Buyers"}});
}
