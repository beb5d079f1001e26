// Every entry of the accounting tabs (Deficits, Accounting) worked as a user works
// it, on the demo pool through the application server, as the demo administrator: each entry of
// the Action and Find menus, the buttons, the grid and panel pop-ups and the hot keys, on the
// list's first row and again on a list a find emptied, and every window they open worked the same
// way. An entry that errors, says it has no window, filters on something other than what it asked
// for or does nothing fails here, unless the tables below name it.
#include "entrytabstest.h"

namespace tst_entries_accounting_e2e {

namespace {

EntryTables tables()
{
    EntryTables t;
    // The car editor is looked at and closed: the User Items walk works its entries
    // (tst_entries_useritems_e2e), so that the programs of the vehicle lists stay short.
    t.closeOnly = {"TfrmEditCarAssignment"};
    // How the user fills a list that opens empty: the entry, and what is typed into its prompt.
    t.fill = {
        {"Accounting", {"[No Data Selected] > Current Date Data", ""}},
        {"Deficits", {"[None] > All", ""}},
    };
    // Entries that change nothing the user sees (beyond those of every program, entrytests.h), and
    // why; a line "to be looked at" is one not judged yet.
    t.nothingToSee = {
        {"Accounting: Action > Edit...", "the list base's Edit opens the list's record editor, and the journal has none: its rows come from the server's period routines only"},
        {"Accounting: key F2 (Action > Edit...)", "the list base's Edit opens the list's record editor, and the journal has none: its rows come from the server's period routines only"},
    };
    return t;
}

} // namespace

} // namespace tst_entries_accounting_e2e

int main(int argc, char *argv[])
{
    return RunEntryTabs(argc, argv, tst_entries_accounting_e2e::tables(), {{"admin", "Deficits"}, {"admin", "Accounting"}});
}
