// Every entry of the Inventory tab worked as a user works it, on the demo pool through the
// application server, as the demo administrator and then as the clerk (what the clerk's rights
// leave that the administrator's walk did not run): each entry of the Action and Find menus, the
// buttons, the grid and panel pop-ups and the hot keys, on the list's first row and again on a list
// a find emptied, and every window they open worked the same way. An entry that errors, says it has
// no window, filters on something other than what it asked for or does nothing fails here, unless
// the tables below name it.
#include "entrytabstest.h"

namespace tst_entries_inventory_e2e {

namespace {

EntryTables tables()
{
    EntryTables t;
    // The car editor is looked at and closed: the User Items walk works its entries
    // (tst_entries_useritems_e2e), so that the programs of the vehicle lists stay short.
    t.closeOnly = {"TfrmEditCarAssignment"};
    // How the user fills the list that opens empty: the entry, and what is typed into its prompt.
    t.fill = {
        {"Inventory", {"[No Inventory Selected] > All", ""}},
    };
    // Entries that change nothing the user sees (beyond those of every program, entrytests.h), and
    // why; a line "to be looked at" is one not judged yet.
    t.nothingToSee = {
        {"Inventory > TfrmRenumberInventory: popup grdInventory > Paste data (Stock #, Row, Slot) from clipboard...", "changes nothing the walk can see: to be looked at"},
    };
    return t;
}

} // namespace

} // namespace tst_entries_inventory_e2e

int main(int argc, char *argv[])
{
    return RunEntryTabs(argc, argv, tst_entries_inventory_e2e::tables(), {{"admin", "Inventory"}, {"clerk", "Inventory"}});
}
