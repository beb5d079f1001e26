// Every entry of the User Items tab worked as a user works it, on the demo pool through the
// application server, as the demo administrator: each entry of the Action and Find menus, the
// buttons, the grid and panel pop-ups and the hot keys, on the list's first row and again on a list
// a find emptied, and every window they open worked the same way. An entry that errors, says it has
// no window, filters on something other than what it asked for or does nothing fails here, unless
// the tables below name it.
#include "entrytabstest.h"

namespace tst_entries_useritems_e2e {

namespace {

EntryTables tables()
{
    EntryTables t;
    // Entries that change nothing the user sees (beyond those of every program, entrytests.h), and
    // why; a line "to be looked at" is one not judged yet.
    t.nothingToSee = {
        {"User Items > TfrmEditWorkflow: [Save User Searches]", "saves the searches of the user chosen under \"User Name:\", and none is chosen when the window opens"},
        {"User Items > TfrmEditWorkflow: [Select ALL]", "selects the searches of the user chosen under \"User Name:\", and none is chosen when the window opens"},
        {"User Items > TfrmEditWorkflow: [UnSelect ALL]", "clears the searches of the user chosen under \"User Name:\", and none is chosen when the window opens"},
        {"User Items: Action > User Items Configuration > Apply New User Config Settings", "builds the tab's saved-search sub-filters again, and nobody changed the searches or the rights meanwhile"},
        {"User Items: [Send Email] > Other", "changes nothing the walk can see: to be looked at"},
        {"User Items: [A/R Charges]", "opens the A/R charges of the vendor or the buyer company the row's detail names, and the first row's detail names neither"},
    };
    return t;
}

} // namespace

} // namespace tst_entries_useritems_e2e

int main(int argc, char *argv[])
{
    return RunEntryTabs(argc, argv, tst_entries_useritems_e2e::tables(), {{"admin", "User Items"}});
}
