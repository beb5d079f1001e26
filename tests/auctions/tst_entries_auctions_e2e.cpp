// Every entry of the auctions' tabs (Network, Auctions) worked as a user works
// it, on the demo pool through the application server, as the demo administrator: each entry of
// the Action and Find menus, the buttons, the grid and panel pop-ups and the hot keys, on the
// list's first row and again on a list a find emptied, and every window they open worked the same
// way. An entry that errors, says it has no window, filters on something other than what it asked
// for or does nothing fails here, unless the tables below name it.
#include "entrytabstest.h"

namespace tst_entries_auctions_e2e {

namespace {

EntryTables tables()
{
    EntryTables t;
    // The car editor is looked at and closed: the User Items walk works its entries
    // (tst_entries_useritems_e2e), so that the programs of the vehicle lists stay short.
    t.closeOnly = {"TfrmEditCarAssignment"};
    // How the user fills a list that opens empty: the entry, and what is typed into its prompt.
    t.fill = {
        {"Auctions", {"[No Auction Selected] > Next Auction", ""}},
    };
    // Faults found and not mended yet, each with its cause; a line leaves the table as its mend lands.
    t.known = {
        {"Network > TfrmParseDMVLinkFeed: [AssureSign Documents]: the server logged a database error SQLSTATE 42501 the user was not told of", "another pool's vehicle of the network: a statement of the signature window is refused by a row policy and the user is told nothing"},
        {"Network > TfrmAssureSignDocs: dbNavigator > Refresh: the server logged a database error SQLSTATE 42501 the user was not told of", "another pool's vehicle of the network: a statement of the signature window is refused by a row policy and the user is told nothing"},
        {"Network > TfrmAssureSignDocs: tbEnvelopes > Edit Vehicle...: the server logged a database error SQLSTATE 42501 the user was not told of", "another pool's vehicle of the network: a statement of the signature window is refused by a row policy and the user is told nothing"},
    };
    // Entries that change nothing the user sees (beyond those of every program, entrytests.h), and
    // why; a line "to be looked at" is one not judged yet.
    t.nothingToSee = {
        {"Network: [Send Email] > Other", "changes nothing the walk can see: to be looked at"},
        {"Network: [A/R Charges]", "opens the A/R charges of the vendor or the buyer company the row's detail names, and the first row's detail names neither"},
        {"Auctions > TfrmBuildSaleLines: [Up]", "swaps the current vehicle of the sale line with the one above; the sale line the window opens on has no other vehicle there"},
        {"Auctions > TfrmBuildSaleLines: [Down]", "swaps the current vehicle of the sale line with the one below; the sale line the window opens on has no other vehicle there"},
        {"Auctions > TfrmBuildSaleLines: [Remove]", "acts only while the sale line has vehicles, and the one the window opens on has none"},
        {"Auctions > TfrmBuildSaleLines: [Remove All]", "acts only while the sale line has vehicles, and the one the window opens on has none"},
        {"Auctions: [Send Email] > Other", "changes nothing the walk can see: to be looked at"},
        {"Auctions: [A/R Charges]", "opens the A/R charges of the vendor or the buyer company the row's detail names, and the first row's detail names neither"},
    };
    return t;
}

} // namespace

} // namespace tst_entries_auctions_e2e

int main(int argc, char *argv[])
{
    return RunEntryTabs(argc, argv, tst_entries_auctions_e2e::tables(), {{"admin", "Network"}, {"admin", "Auctions"}, {"clerk", "Auctions"}});
}
