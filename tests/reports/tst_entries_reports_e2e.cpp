// Every entry of the reports' tabs (Summary, Reports) worked as a user works
// it, on the demo pool through the application server, as the demo administrator: each entry of
// the Action and Find menus, the buttons, the grid and panel pop-ups and the hot keys, on the
// list's first row and again on a list a find emptied, and every window they open worked the same
// way. An entry that errors, says it has no window, filters on something other than what it asked
// for or does nothing fails here, unless the tables below name it.
#include "entrytabstest.h"

namespace tst_entries_reports_e2e {

namespace {

EntryTables tables()
{
    EntryTables t;
    // Entries that change nothing the user sees (beyond those of every program, entrytests.h), and
    // why; a line "to be looked at" is one not judged yet.
    t.nothingToSee = {
        {"Reports: [Clear]", "clears the report area, which is still empty when the walk reaches it"},
    };
    return t;
}

} // namespace

} // namespace tst_entries_reports_e2e

int main(int argc, char *argv[])
{
    return RunEntryTabs(argc, argv, tst_entries_reports_e2e::tables(), {{"admin", "Summary"}, {"admin", "Reports"}});
}
