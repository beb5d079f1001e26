// The security model: which rule holds for whom, how rules reach the components of a form,
// that a failed load leaves nothing open, and which statements a save sends.
#include "fakeconnection.h"
#include "frame/security/security.h"
#include "frame/ucl/ucl.h"
#include "frame/security/securityload.h"
#include "scriptedinteraction.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QContextMenuEvent>
#include <QApplication>
#include <QTest>

namespace tst_security {

// Stand-ins for the bases whose descendants the model recognises by class name.
namespace standin {

// Runs the security model against a scripted connection: rules written as short strings become
// query rows, a load turns them into restriction lists, and the tests then apply those lists to
// real widgets or edit them and save. Tests about applying mostly use UserSecurity, which loads
// one user and collects the messages shown. Saving and configuration mode need a full load into a
// plain TSecurity. Each test builds its own security object, connection and widgets, so the tests
// do not depend on their order.
class TfrmChildCarData : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// Sits one level below the base, so a rule for frmChildCarData reaches it only if the ancestors
// are searched as well as the class itself. Q_OBJECT is needed in both classes, since without it
// the meta-object would report the name of the nearest base that has one.
class TfrmTestCars : public TfrmChildCarData
{
    Q_OBJECT
public:
    using TfrmChildCarData::TfrmChildCarData;
};

// Used for the form whose top panel is arranged again after rules are applied.
class TfrmMDIChildData : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

} // namespace standin

using standin::TfrmMDIChildData;
using standin::TfrmTestCars;

namespace {

// Rules for users, roles and sub-roles share one key column, so the test keys must not overlap: 20
// and 22 are users, 11 and 15 are roles, and 13 is a sub-role of 11.
const QString kUser = QStringLiteral("20");
const QString kRole = QStringLiteral("11");

// "key|form|control|value|formmode[|id|version]" per rule.
FakeConnection::Answer rulesAnswer(const QStringList &rules)
{
    FakeConnection::Answer a;
    // The order of these columns must match the order of the values appended for each rule below.
    a.columns = {{QStringLiteral("appid"), ColumnType::Integer, 0},   {QStringLiteral("userid"), ColumnType::Integer, 0},
                 {QStringLiteral("form"), ColumnType::String, 100},   {QStringLiteral("control"), ColumnType::String, 100},
                 {QStringLiteral("value"), ColumnType::Integer, 0},   {QStringLiteral("formmode"), ColumnType::Integer, 0},
                 {QStringLiteral("id"), ColumnType::Integer, 0},      {QStringLiteral("version"), ColumnType::Integer, 0}};
    for (const QString &rule : rules) {
        // The first five fields are required, as at() asserts on a missing one; id and version
        // fall back to 0. "11|frmA|btnChange|1|0|2|1" becomes application 4, key 11, form frmA,
        // control btnChange, value 1, mode 0, id 2, version 1.
        const QStringList f = rule.split(QLatin1Char('|'));
        a.rows << QVariantList{qint64(4),          f.at(0).toLongLong(), f.at(1), f.at(2), f.at(3).toLongLong(),
                               f.at(4).toLongLong(), f.value(5, QStringLiteral("0")).toLongLong(),
                               f.value(6, QStringLiteral("0")).toLongLong()};
    }
    return a;
}

// Only a column called id is typed as an integer. Parent keys such as roleid stay text, which is
// why the rows give them as "11" and not as a number.
FakeConnection::Answer tableAnswer(const QStringList &names, const QList<QVariantList> &rows)
{
    FakeConnection::Answer a;
    for (const QString &name : names)
        a.columns << ColumnDesc{name, name == QLatin1String("id") ? ColumnType::Integer : ColumnType::String, 0};
    a.rows = rows;
    return a;
}

FakeConnection connectionWith(const QStringList &rules)
{
    FakeConnection c;
    // The connection answers with the first entry whose key occurs in the query text, so the order
    // of these entries matters if a text contains more than one key. A query that matches none of
    // them throws. The null tabs of role 15 are deliberate input for the save test, which expects
    // them back as an empty old value.
    c.answers << qMakePair(QStringLiteral("From App_Security"), rulesAnswer(rules))
              << qMakePair(QStringLiteral("App_SubRoles"),
                           tableAnswer({"id", "name", "parent_role"}, {{qint64(13), "Night Shift", "11"}}))
              << qMakePair(QStringLiteral("R.Tabs"),
                           tableAnswer({"id", "name", "tabs"}, {{qint64(11), "Yard Clerk", "Locate,Inventory"},
                                                                 {qint64(15), "Cashier", QVariant()}}))
              << qMakePair(QStringLiteral("App_Users"),
                           tableAnswer({"id", "name", "roleid"}, {{qint64(20), "clerk", "11"}, {qint64(22), "cashier", "15"}}));
    return c;
}

// A security object with one user's rules loaded, messages collected.
struct UserSecurity
{
    // The user, who reads the messages while the object lives.
    ScriptedInteraction user;
    TSecurity security;
    QStringList messages;

    // The messages are connected before the load, so that anything reported while loading is
    // collected too.
    explicit UserSecurity(const QStringList &rules)
    {
        user.tellInto(messages);
        FakeConnection c = connectionWith(rules);
        const TSecurityLoadResult r = LoadUserSecurity(security, c, 4, kUser.toLongLong(), kRole.toLongLong());
        // QVERIFY would merely return from this constructor and let the test go on without rules,
        // where a check for an untouched control could still pass. Ending the run prevents that.
        if (!r.ok)
            qFatal("load failed: %s", qPrintable(r.error));
    }
};

} // namespace

class TestSecurity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Whose rule holds: role rules restrict, any row of the user's own (directly, through a
    // sub-role or another role held) exempts, vehicle-list rules reach every vehicle list.
    void precedence_data()
    {
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<bool>("vehicleList");
        QTest::addColumn<bool>("designEnabled");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("hidden");

        // Prefix of a role rule; the rows append value and form mode. Value 1 disables, 2 hides
        // and 3 does both.
        const QString r = QStringLiteral("11|frmTest|btnOk|");
        QTest::newRow("no rule") << QStringList{} << false << true << true << false;
        QTest::newRow("role: disable") << QStringList{r + "1|0"} << false << true << false << false;
        // Value 2 sets the enabled state as well as the visibility: a button disabled by design
        // comes out enabled, though hidden.
        QTest::newRow("role: hide, and enable") << QStringList{r + "2|0"} << false << false << true << true;
        QTest::newRow("role: both") << QStringList{r + "3|0"} << false << true << false << true;
        QTest::newRow("role: names ignore case") << QStringList{"11|FRMTEST|BTNOK|3|0"} << false << true << false << true;
        // The values are not combined. 1 and 2 together would give 3 and a disabled button,
        // whereas the higher value 2 alone leaves it enabled and hidden.
        QTest::newRow("role: duplicates, highest wins") << QStringList{r + "1|0", r + "2|0"} << false << true << true << true;
        QTest::newRow("role: insert-mode rule holds at login") << QStringList{r + "1|2"} << false << true << false << false;
        // The value of an exempting row does not count: 1 is not subtracted from 3, the role rule
        // is dropped altogether.
        QTest::newRow("user exemption of value 1 cancels 3")
            << QStringList{r + "3|0", "20|frmTest|btnOk|1|0"} << false << true << true << false;
        // An exempt control is not touched at all, so the disabled state from the design survives.
        // Compare the hide rule above, which enables the button.
        QTest::newRow("user exemption keeps the design state")
            << QStringList{r + "3|0", "20|frmTest|btnOk|2|0"} << false << false << false << false;
        QTest::newRow("sub-role exemption") << QStringList{r + "3|0", "13|frmTest|btnOk|2|0"} << false << true << true << false;
        QTest::newRow("other role held exempts") << QStringList{r + "3|0", "15|frmtest|BTNOK|1|0"} << false << true << true << false;
        // A row under the user's own key only cancels role rules; even with value 3 it restricts
        // nothing by itself.
        QTest::newRow("exemption alone does nothing") << QStringList{"20|frmTest|btnOk|3|0"} << false << true << true << false;
        QTest::newRow("rule of another form") << QStringList{"11|frmOther|btnOk|3|0"} << false << true << true << false;
        QTest::newRow("missing component") << QStringList{"11|frmTest|btnGone|3|0"} << false << true << true << false;
        // The form is named frmTest, so the rule can only match through the class:
        // TfrmChildCarData without its leading T.
        QTest::newRow("ancestor rule on a vehicle list")
            << QStringList{"11|frmChildCarData|btnOk|3|0"} << true << true << false << true;
        QTest::newRow("ancestor rule elsewhere") << QStringList{"11|frmChildCarData|btnOk|3|0"} << false << true << true << false;
        QTest::newRow("own rule on a vehicle list") << QStringList{r + "2|0"} << true << true << true << true;
        QTest::newRow("ancestor rule, user exempt")
            << QStringList{"11|frmChildCarData|btnOk|3|0", "20|frmChildCarData|btnOk|1|0"} << true << true << true << false;
        // An exemption works for the form name it is stored under. The rule here is stored under
        // frmTest and the exemption under frmChildCarData, so the button stays hidden.
        QTest::newRow("ancestor exemption does not cancel the own rule")
            << QStringList{r + "2|0", "20|frmChildCarData|btnOk|1|0"} << true << true << true << true;
    }

    void precedence()
    {
        QFETCH(QStringList, rules);
        QFETCH(bool, vehicleList);
        QFETCH(bool, designEnabled);
        QFETCH(bool, enabled);
        QFETCH(bool, hidden);

        UserSecurity s(rules);
        // The form has no parent and is owned here; the button goes with it.
        std::unique_ptr<QWidget> form(vehicleList ? new TfrmTestCars : new QWidget);
        form->setObjectName(QStringLiteral("frmTest"));
        auto *button = new QPushButton(form.get());
        button->setObjectName(QStringLiteral("btnOk"));
        button->setEnabled(designEnabled);
        ApplyWindowSecurity(s.security, form.get());

        QCOMPARE(button->isEnabled(), enabled);
        // The form is never shown, so isVisible() would be false in every row. isHidden() tells
        // whether the button itself was hidden.
        QCOMPARE(button->isHidden(), hidden);
        // An empty list shows that the rules were really applied, since a refusal would have left
        // a message and an unchanged button.
        QCOMPARE(s.messages, QStringList{});
    }

    // Editors apply with their mode: a rule holds in the modes of its mask, or always when the
    // mask is 0; the login applies with mode 0, where every rule holds.
    void formModes_data()
    {
        QTest::addColumn<int>("ruleMode");
        QTest::addColumn<int>("applyMode");
        QTest::addColumn<bool>("applied");
        QTest::newRow("always, at login") << 0 << 0 << true;
        QTest::newRow("always, in edit mode") << 0 << 1 << true;
        QTest::newRow("insert only, at login") << 2 << 0 << true;
        // The mask 2 and the mode 1 have no bit in common, so the rule is skipped.
        QTest::newRow("insert only, in edit mode") << 2 << 1 << false;
        QTest::newRow("insert only, in insert mode") << 2 << 2 << true;
        // 3 contains the bits of both modes, and 3 & 1 is not zero, so the rule holds.
        QTest::newRow("both, in edit mode") << 3 << 1 << true;
    }

    void formModes()
    {
        QFETCH(int, ruleMode);
        QFETCH(int, applyMode);
        QFETCH(bool, applied);
        // Value 3 changes both states, so one flag can predict them: applied means hidden and
        // disabled, skipped means neither.
        UserSecurity s({QStringLiteral("11|frmEdit|edtName|3|%1").arg(ruleMode)});
        QWidget form;
        form.setObjectName(QStringLiteral("frmEdit"));
        auto *edit = new QPushButton(&form);
        edit->setObjectName(QStringLiteral("edtName"));
        QVERIFY(s.security.ApplySecurity(&form, applyMode));
        QCOMPARE(edit->isHidden(), applied);
        QCOMPARE(edit->isEnabled(), !applied);
    }

    // Rules reach controls, menu items, menus, actions and tab sheets found by name; windows
    // inside the form keep their own rules.
    void appliesToFormComponents()
    {
        // Each rule names the form frmTest, including the one for btnInner, although that button
        // sits in a dialog inside the form.
        UserSecurity s({"11|frmTest|itmOpen|3|0", "11|frmTest|mnuTools|2|0", "11|frmTest|actPrint|1|0",
                        "11|frmTest|actSelectAll|1|0",
                        "11|frmTest|actDelete|2|0", "11|frmTest|tshNotes|2|0", "11|frmTest|tshPhotos|1|0",
                        "11|frmTest|edtNote|3|0", "11|frmTest|btnInner|3|0"});
        QWidget form;
        form.setObjectName(QStringLiteral("frmTest"));
        auto *bar = new QMenuBar(&form);
        QMenu *file = bar->addMenu(QStringLiteral("&File"));
        // This action and Select All are created in the same way and differ only in name and rule
        // value, yet itmOpen is expected to be disabled and actSelectAll is not. Keep the names as
        // they are when changing this test.
        QAction *open = file->addAction(QStringLiteral("Open"));
        open->setObjectName(QStringLiteral("itmOpen"));
        // An action of the form that its Action menu shows.
        QAction *selectAll = file->addAction(QStringLiteral("Select All"));
        selectAll->setObjectName(QStringLiteral("actSelectAll"));
        QMenu *tools = bar->addMenu(QStringLiteral("&Tools"));
        tools->setObjectName(QStringLiteral("mnuTools"));
        auto *print = new QAction(QStringLiteral("Print"), &form);
        print->setObjectName(QStringLiteral("actPrint"));
        // Disabled beforehand, so that together with the enabled Select All both directions are
        // covered: the rule may neither enable an action nor disable it.
        print->setEnabled(false);
        auto *remove = new QAction(QStringLiteral("Delete"), &form);
        remove->setObjectName(QStringLiteral("actDelete"));
        auto *tabs = new QTabWidget(&form);
        auto *general = new QWidget;
        general->setObjectName(QStringLiteral("tshGeneral"));
        auto *notes = new QWidget;
        notes->setObjectName(QStringLiteral("tshNotes"));
        auto *photos = new QWidget;
        photos->setObjectName(QStringLiteral("tshPhotos"));
        tabs->addTab(general, QStringLiteral("General"));
        tabs->addTab(notes, QStringLiteral("Notes"));
        tabs->addTab(photos, QStringLiteral("Photos"));
        // Lies several levels below the form, inside a tab page, so the search has to go deeper
        // than direct children.
        auto *note = new QPushButton(notes);
        note->setObjectName(QStringLiteral("edtNote"));
        // A dialog is a window even with a parent, so the search must stop here and leave btnInner
        // alone.
        auto *dialog = new QDialog(&form);
        dialog->setObjectName(QStringLiteral("dlgInner"));
        auto *inner = new QPushButton(dialog);
        inner->setObjectName(QStringLiteral("btnInner"));

        QVERIFY(s.security.ApplySecurity(&form));

        QCOMPARE(open->isEnabled(), false);
        QCOMPARE(open->isVisible(), false);
        // A menu is shown in its bar through its menuAction, so that is where hiding has to take
        // effect, although the rule names the menu.
        QCOMPARE(tools->menuAction()->isVisible(), false);
        // An action keeps its own enabling; a value-1 rule only makes it visible.
        QCOMPARE(print->isVisible(), true);
        QCOMPARE(print->isEnabled(), false);
        // Also where a menu shows it.
        QCOMPARE(selectAll->isVisible(), true);
        QCOMPARE(selectAll->isEnabled(), true);
        QCOMPARE(remove->isVisible(), false);
        // Sheets are hidden or disabled through their tab. Index 1 is Notes with value 2, and
        // index 2 is Photos with value 1, which stays visible.
        QCOMPARE(tabs->isTabVisible(1), false);
        QCOMPARE(tabs->isTabEnabled(2), false);
        QCOMPARE(tabs->isTabVisible(2), true);
        QCOMPARE(tabs->isTabVisible(0), true);
        QCOMPARE(note->isHidden(), true);
        QCOMPARE(inner->isHidden(), false);
        QCOMPARE(inner->isEnabled(), true);
    }

    // The top panel of a data list is laid out again, so that a hidden button leaves no gap.
    void arrangesTopPanel()
    {
        UserSecurity s({"11|frmList|btnB|2|0"});
        TfrmMDIChildData form;
        form.setObjectName(QStringLiteral("frmList"));
        auto *panel = new QWidget(&form);
        panel->setObjectName(QStringLiteral("pnlTopInside"));
        QList<QPushButton *> buttons;
        for (const char *name : {"btnA", "btnB", "btnC"}) {
            auto *b = new QPushButton(panel);
            b->setObjectName(QLatin1String(name));
            // The size of the list is read before the button is appended, so the buttons start at
            // 4, 55 and 106, each 50 wide with a gap of 1.
            b->setGeometry(4 + 51 * int(buttons.size()), 0, 50, 20);
            buttons << b;
        }
        ApplyWindowSecurity(s.security, &form);
        QCOMPARE(buttons.at(1)->isHidden(), true);
        // With btnB hidden, btnC moves from 106 to the place that btnB had.
        QCOMPARE(buttons.at(2)->x(), 55);
        // btnC now takes 55 to 104, the next place would start at 106, and 5 more give a panel
        // width of 111.
        QCOMPARE(panel->width(), 5 + 106);
    }

    // Applying needs one user's rules; without them nothing changes and the user is told.
    void applyRefusedWithoutUser()
    {
        TSecurity security;
        QStringList messages;
        ScriptedInteraction user;
        user.tellInto(messages);
        QWidget form;
        QCOMPARE(security.ApplySecurity(&form), false);
        ApplyWindowSecurity(security, &form);
        // One message comes from each of the two calls. ApplyWindowSecurity returns nothing, so
        // the message is the only sign of its refusal.
        QCOMPARE(messages, QStringList(2, QStringLiteral("Can not apply security. Please load security settings for "
                                                         "particular user")));
    }

    // One user's load: the role's rows in the role's list, everything else in the user's.
    void loadsOneUser()
    {
        // The keys are the user's role, a sub-role, another role and the user. Only the first goes
        // into the role's list, which leaves three rows for the user's list.
        UserSecurity s({"11|frmA|btnA|1|0", "13|frmA|btnA|2|0", "15|frmB|btnB|1|0", "20|frmC|btnC|3|1"});
        QCOMPARE(s.security.UserKey(), kUser);
        QCOMPARE(s.security.RoleKey(), kRole);
        QCOMPARE(int(s.security.Restrictions().size()), 2);
        TRestrictionList *role = s.security.FindRestrictionList(kRole);
        TRestrictionList *user = s.security.FindRestrictionList(kUser);
        QVERIFY(role && user);
        QCOMPARE(role->Count(), 1);
        QCOMPARE(user->Count(), 3);
        // The rule was stored as frmC and btnC; the search ignores case in both names.
        QCOMPARE(user->FindRestriction(QStringLiteral("FRMC"), QStringLiteral("btnc"))->FormMode, 1);
        QCOMPARE(user->FindRestriction(QStringLiteral("frmA"), QStringLiteral("nothing")), nullptr);
    }

    void loadsEverything()
    {
        TSecurity security;
        FakeConnection c = connectionWith({"11|frmA|btnA|1|0|1|1", "13|frmA|btnA|2|0|2|1", "20|frmC|btnC|3|0|3|1"});
        const TSecurityLoadResult r = LoadAllSecurity(security, c, 4);
        QVERIFY2(r.ok, qPrintable(r.error));
        // An empty user key marks a full load, in contrast to the load for one user.
        QCOMPARE(security.UserKey(), QString());
        // Here every key keeps a list of its own, so 11, 13 and 20 make three, where a load for
        // one user would put 13 and 20 together.
        QCOMPARE(int(security.Restrictions().size()), 3);
        QCOMPARE(security.Roles.size(), 2);
        // For a role, Parent holds the text of its tabs, while for users and sub-roles it holds
        // the key of the role they belong to.
        QCOMPARE(security.Roles.at(0).Parent, QStringLiteral("Locate,Inventory"));
        QCOMPARE(security.Roles.at(1).Kind, quint8(TUserRecord::kRole));
        QCOMPARE(security.SubRoles.at(0).Kind, quint8(TUserRecord::kSubRole));
        QCOMPARE(security.Users.at(1).Name, QStringLiteral("cashier"));
        QVERIFY(security.IsRole(QStringLiteral("11")));
        // Keys are compared as text, so a leading zero makes a different key even though the
        // number is the same.
        QVERIFY(!security.IsRole(QStringLiteral("011")));
        QVERIFY(!security.IsRole(QStringLiteral("13")));
        QVERIFY(security.IsSubRole(QStringLiteral("13")));
        QCOMPARE(security.GetParentID(QStringLiteral("22")), QStringLiteral("15"));
        QCOMPARE(security.GetParentID(QStringLiteral("13")), QStringLiteral("11"));
        // The tabs text in a role's Parent must not be returned as if it were a key.
        QCOMPARE(security.GetParentID(QStringLiteral("11")), QString());
        // The query texts as sent: parameters of the application, user 0 for everybody.
        QVERIFY(c.log.at(0).contains(QLatin1String("(:UserID = 0) or (UserID = :UserID)")));
    }

    // A load that fails leaves no rules at all and says why; the caller ends the session.
    void failedLoadFailsClosed_data()
    {
        QTest::addColumn<bool>("all");
        QTest::newRow("one user") << false;
        QTest::newRow("everything") << true;
    }

    void failedLoadFailsClosed()
    {
        QFETCH(bool, all);
        // Starts with a rule already loaded, so the empty lists checked below prove that a failed
        // load clears the old rules and does not merely add none.
        UserSecurity s({"11|frmTest|btnOk|3|0"});
        FakeConnection broken = connectionWith({});
        // With this text set every query throws, so the load already fails at its first one.
        broken.failQueries = QStringLiteral("ERROR: permission denied for table app_security");
        const TSecurityLoadResult r = all ? LoadAllSecurity(s.security, broken, 4) : LoadUserSecurity(s.security, broken, 4, 20, 11);
        QCOMPARE(r.ok, false);
        QCOMPARE(r.error, broken.failQueries);
        QCOMPARE(LastLogText(), QStringLiteral("Security Skipped. ") + broken.failQueries);
        QCOMPARE(int(s.security.Restrictions().size()), 0);
        QCOMPARE(s.security.UserKey(), QString());
        QCOMPARE(s.security.Roles.size(), 0);
        QWidget form;
        // With the user key gone, applying is refused as if nothing had ever been loaded.
        QCOMPARE(s.security.ApplySecurity(&form), false);
    }

    void loadWithoutUserFails()
    {
        TSecurity security;
        FakeConnection c = connectionWith({"11|frmTest|btnOk|3|0"});
        // User 0 means everybody in the query, so it has to be refused before any statement is
        // sent; otherwise a load for one user would fetch the rules of all.
        QCOMPARE(LoadUserSecurity(security, c, 4, 0, 11).ok, false);
        QCOMPARE(c.log, QStringList{});
    }

    // A save sends only what changed, each row guarded by the version it was loaded with.
    void saveSendsChangesOnly()
    {
        TSecurity security;
        // The last two fields are id and version. All ids and versions that are checked later come
        // from here, for example id 4 with version 7 for btnGone.
        FakeConnection c = connectionWith({"11|frmA|btnKeep|1|0|1|4", "11|frmA|btnChange|1|0|2|1",
                                           "11|frmA|btnZero|2|0|3|2", "20|frmA|btnGone|1|0|4|7"});
        QVERIFY(LoadAllSecurity(security, c, 4).ok);
        TRestrictionList *role = security.FindRestrictionList(QStringLiteral("11"));
        role->FindRestriction(QStringLiteral("frmA"), QStringLiteral("btnChange"))->Value = 3;
        // A stored rule set to 0 is deleted, not updated to 0.
        role->FindRestriction(QStringLiteral("frmA"), QStringLiteral("btnZero"))->Value = 0;
        TRestrictionList *user = security.FindRestrictionList(QStringLiteral("20"));
        // The list must keep the id and version of a removed rule, because the delete statement
        // sent later needs both.
        user->Remove(user->FindRestriction(QStringLiteral("frmA"), QStringLiteral("btnGone")));
        // Nothing was loaded for key 13, so FindRestrictionList would find no list;
        // RestrictionListFor creates it.
        security.RestrictionListFor(QStringLiteral("13")).Add(TRestriction(2, QStringLiteral("frmB"), QStringLiteral("itmX"), 0));
        // A new rule with value 0 has no row to delete and nothing to store, so it must not cause
        // a statement. The pointer role is used after another list was added, so the lists must
        // not move in memory when their number grows.
        role->Add(TRestriction(0, QStringLiteral("frmB"), QStringLiteral("itmNever"), 0));
        security.Roles[1].Parent = QStringLiteral("Buyers");

        // Drops the queries of the load. The recorded parameters need no clearing, since only
        // ExecSQL records them and loading uses OpenQuery.
        c.log.clear();
        const TSecuritySaveResult r = security.SaveAllSecurity(c, 4);
        QVERIFY2(r.ok(), qPrintable(r.message));
        // BEGIN, five statements and COMMIT. btnKeep is unchanged and itmNever has value 0, so
        // neither adds to the count.
        QCOMPARE(c.log.size(), 7);
        QCOMPARE(c.log.first(), QStringLiteral("BEGIN"));
        QCOMPARE(c.log.last(), QStringLiteral("COMMIT"));
        const QStringList expected{"Delete From App_Security Where ID = :ID And Version = :Version",
                                   "Delete From App_Security Where ID = :ID And Version = :Version",
                                   "Update App_Security Set Value", "Insert Into App_Security",
                                   "Update App_Roles Set Tabs"};
        // Index 0 of the log is BEGIN, hence i + 1. The parameters below are counted from 0,
        // because BEGIN records none.
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(c.log.at(i + 1).startsWith(expected.at(i)), qPrintable(c.log.at(i + 1)));
        // The first delete is btnZero, whose value was set to 0, and the second is the removed
        // btnGone. Deletes go out before the update and the insert.
        QCOMPARE(c.execParams.at(0).asInteger("ID"), 3);
        QCOMPARE(c.execParams.at(0).asInteger("Version"), 2);
        QCOMPARE(c.execParams.at(1).asInteger("ID"), 4);
        QCOMPARE(c.execParams.at(1).asInteger("Version"), 7);
        QCOMPARE(c.execParams.at(2).asInteger("ID"), 2);
        QCOMPARE(c.execParams.at(2).asInteger("Value"), 3);
        QCOMPARE(c.execParams.at(3).asInteger("UserID"), 13);
        QCOMPARE(c.execParams.at(3).asString("Control"), QStringLiteral("itmX"));
        QCOMPARE(c.execParams.at(4).asString("Tabs"), QStringLiteral("Buyers"));
        // The role update is guarded by its previous tabs instead of a version. The null that was
        // loaded has to arrive as an empty string.
        QCOMPARE(c.execParams.at(4).asString("OldTabs"), QString());

        // The stored versions moved on: a second save needs a fresh load.
        QCOMPARE(security.SaveAllSecurity(c, 4).status, TSecuritySaveResult::Refused);
    }

    // A row that another administrator changed or removed since the load stops the whole save.
    void saveRefusesConcurrentChange_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("changed row") << QStringLiteral("Update App_Security");
        QTest::newRow("removed row") << QStringLiteral("Delete From App_Security");
        QTest::newRow("rule added meanwhile") << QStringLiteral("Insert Into App_Security");
        QTest::newRow("tabs changed meanwhile") << QStringLiteral("Update App_Roles");
    }

    // Makes one change of each kind, so that all four statements are due in every run. The one
    // named by the data row then reports 0 affected rows, which the save must take as a conflict.
    // For the tabs update, the last to be sent, the earlier statements have already succeeded and
    // must be undone by the rollback.
    void saveRefusesConcurrentChange()
    {
        QFETCH(QString, statement);
        TSecurity security;
        FakeConnection c = connectionWith({"11|frmA|btnChange|1|0|2|1", "11|frmA|btnZero|2|0|3|2"});
        QVERIFY(LoadAllSecurity(security, c, 4).ok);
        TRestrictionList *role = security.FindRestrictionList(QStringLiteral("11"));
        role->FindRestriction(QStringLiteral("frmA"), QStringLiteral("btnChange"))->Value = 3;
        role->FindRestriction(QStringLiteral("frmA"), QStringLiteral("btnZero"))->Value = 0;
        role->Add(TRestriction(1, QStringLiteral("frmB"), QStringLiteral("btnNew"), 0));
        security.Roles[0].Parent = QStringLiteral("Locate");
        c.rowsAffectedFor.insert(statement, 0);
        c.log.clear();

        const TSecuritySaveResult r = security.SaveAllSecurity(c, 4);
        QCOMPARE(r.status, TSecuritySaveResult::Conflict);
        QVERIFY(r.message.contains(QLatin1String("Another administrator")));
        QCOMPARE(c.log.last(), QStringLiteral("ROLLBACK"));
        QVERIFY(!c.log.contains(QStringLiteral("COMMIT")));
    }

    // A load for one user files rows of sub-roles and other roles under the user's key, so saving
    // from it would assign them to the wrong owner. Both this case and an object that was never
    // loaded are refused before a transaction begins.
    void saveNeedsFullLoad()
    {
        UserSecurity s({"11|frmA|btnA|1|0"});
        FakeConnection c;
        QCOMPARE(s.security.SaveAllSecurity(c, 4).status, TSecuritySaveResult::Refused);
        TSecurity empty;
        QCOMPARE(empty.SaveAllSecurity(c, 4).status, TSecuritySaveResult::Refused);
        QCOMPARE(c.log, QStringList{});
    }

    void saveRefusesKeysThatAreNoIds()
    {
        TSecurity security;
        FakeConnection c = connectionWith({});
        QVERIFY(LoadAllSecurity(security, c, 4).ok);
        // RestrictionListFor accepts any text as a key; whether it is a number is checked by the
        // save, before BEGIN.
        security.RestrictionListFor(QStringLiteral("1; drop table x")).Add(TRestriction(2, "frmA", "btnA", 0));
        c.log.clear();
        QCOMPARE(security.SaveAllSecurity(c, 4).status, TSecuritySaveResult::Refused);
        QCOMPARE(c.log, QStringList{});
    }

    // Configuration mode: a right click reports form and control instead of the own menu;
    // leaving it gives every control its own policy back.
    // In configuration mode a right click on a control opens its security and nothing else,
    // a grid with a popup of its own included; afterwards the controls' own popups are back.
    void configurationMode()
    {
        QWidget form;
        form.setObjectName(QStringLiteral("frmTest"));
        auto *button = new QPushButton(&form);
        button->setObjectName(QStringLiteral("btnOk"));
        // The two controls get different policies, so that restoring one common value for all of
        // them would be noticed.
        button->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *grid = new QTableView(&form);
        grid->setObjectName(QStringLiteral("gridMain"));
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        int gridPopups = 0;
        connect(grid, &QWidget::customContextMenuRequested, this, [&gridPopups] { ++gridPopups; });
        // Sends the event directly to the widget, so the form need not be shown and no mouse is
        // moved.
        const auto rightClick = [](QWidget *widget) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(widget, &event);
        };

        UserSecurity user({});
        // Configuration needs the rules of all users; after a load for one user the switch is
        // refused with a message.
        QCOMPARE(user.security.SetConfigurationMode(true, {&form}), false);
        QCOMPARE(user.messages, QStringList{"Can not go into configuration mode. Please load all security settings"});

        TSecurity security;
        FakeConnection c = connectionWith({});
        QVERIFY(LoadAllSecurity(security, c, 4).ok);
        QStringList configured;
        security.OnConfigure = [&](const QString &f, const QString &control) { configured << f + '.' + control; };
        QVERIFY(security.SetConfigurationMode(true, {&form}));
        QCOMPARE(security.ConfigurationMode(), true);
        rightClick(button);
        // A right click on a table arrives at its viewport, an inner widget, yet the report must
        // name the grid that owns it.
        rightClick(grid->viewport());
        QCOMPARE(configured, (QStringList{"frmTest.btnOk", "frmTest.gridMain"}));
        // The grid's own popup must stay closed while the click is used for configuration.
        QCOMPARE(gridPopups, 0);
        QVERIFY(security.SetConfigurationMode(false, {&form}));
        QCOMPARE(button->contextMenuPolicy(), Qt::ActionsContextMenu);
        rightClick(grid->viewport());
        // The click after leaving the mode adds no report and opens the grid's own popup once.
        QCOMPARE(configured.size(), 2);
        QCOMPARE(gridPopups, 1);
    }
};

} // namespace tst_security

// These tests create widgets, so they need the QApplication that QTEST_MAIN sets up.
QTEST_MAIN(tst_security::TestSecurity)
#include "tst_security.moc"
