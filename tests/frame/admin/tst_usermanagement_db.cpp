// The administrators' user management against the real schema: the grids follow their masters
// and never read a hash, a role is copied with its rules, rule rows are pasted into another role
// with that role's keys, new rows take their keys from their masters, and the export of every
// user has no hash.
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridlookup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "frame/connection/qxapplication.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdb.h"
#include "frame/admin/users/usermanagement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace tst_usermanagement_db {

namespace {

struct Seed
{
    qint64 clerkRole = 0;
    qint64 cashierRole = 0;
    qint64 clerk = 0;
};

Seed seed(TestDb &db)
{
    Seed s;
    s.clerkRole = db.value(QStringLiteral("INSERT INTO app_roles (appid, role) VALUES (4, 'Clerk') RETURNING id")).toLongLong();
    s.cashierRole = db.value(QStringLiteral("INSERT INTO app_roles (appid, role) VALUES (4, 'Cashier') RETURNING id")).toLongLong();
    s.clerk = db.value(QStringLiteral("INSERT INTO app_users (username, logindomain, password_hash) VALUES ('clerk', 'EAST', 'stored-hash') "
                                      "RETURNING id")).toLongLong();
    const bool ok = s.clerkRole > 0 && s.cashierRole > 0 && s.clerk > 0 &&
        db.exec(QStringLiteral("INSERT INTO app_users (username, logindomain, password_hash) VALUES ('west', 'WEST', 'stored-hash')")) &&
        db.exec(QStringLiteral("INSERT INTO app_access (appid, userid, roleid) VALUES (4, %1, %2)").arg(s.clerk).arg(s.clerkRole)) &&
        db.exec(QStringLiteral("INSERT INTO app_security (appid, userid, form, control, value, formmode) VALUES "
                               "(4, %1, 'frmMain', 'actA', 2, 0), (4, %1, 'frmMain', 'actB', 1, 3)")
                    .arg(s.clerkRole));
    if (!ok)
        qFatal("seed failed: %s", qPrintable(db.error()));
    return s;
}

bool locate(TAstaClientDataSet *dataSet, const char *field, const QVariant &value)
{
    return dataSet->Locate(QLatin1String(field), value);
}

// The dialog over the test's database, shown and loaded as the user meets it.
struct ShownDialog
{
    explicit ShownDialog(TestDb &db)
        : connection(db.connection())
        , dialog(&connection)
    {
        dialog.show();
        dialog.LoadData();
    }
    SqlConnection connection;
    TdlgAppUserManagement dialog;
};

// Clicks a column title the way a user does.
void clickTitle(TDBGrid *grid, const char *field)
{
    QHeaderView *header = grid->horizontalHeader();
    const int column = grid->ColumnOfField(QLatin1String(field));
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// Types into a cell of the current row as a user does: the cell's editor, the text, Enter.
void typeInto(TDBGrid *grid, const char *field, const QString &text)
{
    const QModelIndex index = grid->model()->index(grid->DataSet()->RecNo() - 1, grid->ColumnOfField(QLatin1String(field)));
    grid->setFocus();
    grid->setCurrentIndex(index);
    QTest::keyClick(grid, Qt::Key_F2);
    auto *line = qobject_cast<QLineEdit *>(grid->indexWidget(index));
    QVERIFY2(line, field);
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Runs the action of a grid's popup (its own menu, else its context actions) by its text.
void popupAction(TDBGrid *grid, QMenu *popup, const QString &text)
{
    const QList<QAction *> actions = popup ? popup->actions() : grid->actions();
    for (QAction *action : actions) {
        if (action->text() == text && action->isEnabled()) {
            action->trigger();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no action ") + text));
}

} // namespace

class TestUserManagementDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The grids show titles and names: the older user of a login, the application and the role
    // (or sub-role) of an access row; a role's drop-down offers only its application's roles.
    void gridsShowNamesInPlaceOfIds()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        const Seed s = seed(db);
        QVERIFY(db.exec(QStringLiteral("UPDATE app_roles SET description = 'Yard clerks' WHERE id = %1").arg(s.clerkRole)));
        const qint64 night = db.value(QStringLiteral("INSERT INTO app_subroles (role, parent_role, description) "
                                                     "VALUES ('Night', %1, 'After dark') RETURNING id")
                                          .arg(s.clerkRole)).toLongLong();
        QVERIFY(night > 0);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO users (userid, username) VALUES (77, 'jsmith')")));
        QVERIFY(db.exec(QStringLiteral("UPDATE app_users SET qx_userid = 77 WHERE id = %1").arg(s.clerk)));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO apps (id, appname) VALUES (5, 'Tow Board')")));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO app_roles (appid, role) VALUES (5, 'Driver')")));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO app_access (appid, userid, roleid) VALUES (4, %1, %2)").arg(s.clerk).arg(night)));
        SqlConnection connection(db.connection());
        TdlgAppUserManagement dialog(&connection);
        dialog.LoadData();
        QVERIFY(locate(dialog.adsUsers, "id", s.clerk));

        const auto title = [](TDBGrid *grid, const char *field) {
            return grid->model()->headerData(grid->ColumnOfField(QLatin1String(field)), Qt::Horizontal).toString();
        };
        QCOMPARE(QStringList({title(dialog.gridUsers, "username"), title(dialog.gridUsers, "qx_userid"), title(dialog.gridUsers, "email"),
                              title(dialog.gridUsers, "restrictdomain")}),
                 QStringList({"User Name", "QX User ID", "E-mail", "Restrict Domain?"}));
        QVERIFY(dialog.gridUsers->isColumnHidden(dialog.gridUsers->ColumnOfField(QStringLiteral("pool_id"))));
        // The master's keys of a detail row are set by the dialog, not shown.
        QVERIFY(dialog.gridAccess->isColumnHidden(dialog.gridAccess->ColumnOfField(QStringLiteral("userid"))));
        const auto shown = [](TDBGrid *grid, const char *field) {
            const int column = grid->ColumnOfField(QLatin1String(field));
            auto *lookup = qobject_cast<TDBGridLookupDelegate *>(grid->itemDelegateForColumn(column));
            return lookup ? lookup->DisplayOf(grid->DataSet()->FieldByName(QLatin1String(field))->Value()) : QStringLiteral("(no lookup)");
        };
        QCOMPARE(shown(dialog.gridUsers, "qx_userid"), QStringLiteral("JSMITH"));
        QVERIFY(locate(dialog.adsAccess, "roleid", s.clerkRole));
        QCOMPARE(shown(dialog.gridAccess, "appid"), QStringLiteral("Zelto"));
        QCOMPARE(shown(dialog.gridAccess, "roleid"), QStringLiteral("Clerk"));
        // Beside the role's name its id and description.
        QCOMPARE(QStringList({title(dialog.gridAccess, "role_id"), title(dialog.gridAccess, "roleid"),
                              title(dialog.gridAccess, "role_description")}),
                 QStringList({"Role ID", "Role", "Description"}));
        QCOMPARE(dialog.adsAccess->FieldByName(QStringLiteral("role_id"))->AsInteger(), s.clerkRole);
        QCOMPARE(shown(dialog.gridAccess, "role_description"), QStringLiteral("Yard clerks"));
        QVERIFY(locate(dialog.adsAccess, "roleid", night));
        QCOMPARE(shown(dialog.gridAccess, "roleid"), QStringLiteral("Night (->Clerk)"));
        QCOMPARE(shown(dialog.gridAccess, "role_description"), QStringLiteral("After dark"));

        const int roleColumn = dialog.gridAccess->ColumnOfField(QStringLiteral("roleid"));
        const QModelIndex cell = dialog.gridAccess->model()->index(dialog.adsAccess->RecNo() - 1, roleColumn);
        std::unique_ptr<QWidget> editor(
            dialog.gridAccess->itemDelegateForColumn(roleColumn)->createEditor(dialog.gridAccess->viewport(), {}, cell));
        auto *box = qobject_cast<QComboBox *>(editor.get());
        QVERIFY(box);
        QStringList offered;
        for (int i = 0; i < box->count(); ++i)
            offered << box->itemText(i);
        QCOMPARE(offered, QStringList({"", "Cashier", "Clerk", "Night (->Clerk)"}));

        // Ids the database gives are not typed over; the access row's own id may be.
        QVERIFY(!(dialog.gridUsers->model()->flags(dialog.gridUsers->model()->index(0, dialog.gridUsers->ColumnOfField(QStringLiteral("id"))))
                  & Qt::ItemIsEditable));
        QVERIFY(dialog.gridAccess->model()->flags(dialog.gridAccess->model()->index(0, dialog.gridAccess->ColumnOfField(QStringLiteral("id"))))
                & Qt::ItemIsEditable);
    }

    void gridsFollowTheirMasters()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        const Seed s = seed(db);
        SqlConnection connection(db.connection());
        TdlgAppUserManagement dialog(&connection);
        dialog.LoadData();
        QCOMPARE(dialog.adsUsers->RecordCount(), 2);
        for (int i = 0; i < dialog.adsUsers->FieldCount(); ++i)
            QVERIFY(!dialog.adsUsers->Field(i)->FieldName().contains(QLatin1String("hash"), Qt::CaseInsensitive));
        QVERIFY(locate(dialog.adsUsers, "id", s.clerk));
        QCOMPARE(dialog.adsAccess->RecordCount(), 1);
        QVERIFY(locate(dialog.adsApps, "id", 4));
        QVERIFY(locate(dialog.adsRoles, "id", s.clerkRole));
        QCOMPARE(dialog.adsRoleRules->RecordCount(), 2);

        // A rule edited here moves its version on, so a rule-set save loaded before refuses it.
        QVERIFY(locate(dialog.adsRoleRules, "control", QStringLiteral("actA")));
        dialog.adsRoleRules->FieldByName(QStringLiteral("value"))->SetValue(3);
        dialog.adsRoleRules->Post();
        QCOMPARE(db.value(QStringLiteral("SELECT value || '/' || version FROM app_security WHERE control = 'actA'")).toString(),
                 QStringLiteral("3/2"));

        // A new sub-role belongs to the current role; its rule row to the sub-role.
        dialog.adsSubRoles->Append();
        dialog.adsSubRoles->FieldByName(QStringLiteral("role"))->SetValue(QStringLiteral("Night Shift"));
        dialog.adsSubRoles->Post();
        const qint64 night = db.value(QStringLiteral("SELECT id FROM app_subroles WHERE role = 'Night Shift'")).toLongLong();
        QCOMPARE(db.value(QStringLiteral("SELECT parent_role FROM app_subroles WHERE id = %1").arg(night)).toLongLong(), s.clerkRole);
        QCOMPARE(dialog.adsSubRoles->FieldByName(QStringLiteral("id"))->AsInteger(), night);
        dialog.adsSubRoleRules->Append();
        dialog.adsSubRoleRules->FieldByName(QStringLiteral("form"))->SetValue(QStringLiteral("frmMain"));
        dialog.adsSubRoleRules->FieldByName(QStringLiteral("control"))->SetValue(QStringLiteral("actA"));
        dialog.adsSubRoleRules->FieldByName(QStringLiteral("value"))->SetValue(2);
        dialog.adsSubRoleRules->Post();
        QCOMPARE(db.value(QStringLiteral("SELECT appid || '/' || userid FROM app_security WHERE userid = %1").arg(night)).toString(),
                 QStringLiteral("4/%1").arg(night));

        // "Current Domain only" keeps the domain of the row current when it was ticked.
        QVERIFY(locate(dialog.adsUsers, "username", QStringLiteral("west")));
        dialog.chkCurrentDomain->setChecked(true);
        dialog.CurrentDomainClick();
        QCOMPARE(dialog.adsUsers->RecordCount(), 1);
        QCOMPARE(dialog.adsUsers->FieldByName(QStringLiteral("username"))->AsString(), QStringLiteral("west"));
        dialog.chkCurrentDomain->setChecked(false);
        dialog.CurrentDomainClick();
        QCOMPARE(dialog.adsUsers->RecordCount(), 2);
    }

    // Copy and paste of rule rows: the pasted rows keep form, control, value and mode and take
    // the other role's keys; copying a role brings its rules along.
    void rolesAndRules()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        const Seed s = seed(db);
        SqlConnection connection(db.connection());
        TdlgAppUserManagement dialog(&connection);
        dialog.CallRoleProcedure = [&db](const QString &procedure, qint64 roleId) {
            QVERIFY(db.exec(QStringLiteral("SELECT %1(%2)").arg(procedure.toLower()).arg(roleId)));
        };
        ModalWatcher watcher;
        dialog.LoadData();
        QVERIFY(locate(dialog.adsApps, "id", 4));
        QVERIFY(locate(dialog.adsRoles, "id", s.clerkRole));
        dialog.gridRoleRules->selectAll();
        dialog.CopySecurityItems();
        QVERIFY(locate(dialog.adsRoles, "id", s.cashierRole));
        QCOMPARE(dialog.adsRoleRules->RecordCount(), 0);
        dialog.PasteSecurityItems();
        QCOMPARE(db.value(QStringLiteral("SELECT string_agg(appid || '|' || form || '|' || control || '|' || value || '|' || formmode, ',' "
                                         "ORDER BY control) FROM app_security WHERE userid = %1").arg(s.cashierRole)).toString(),
                 QStringLiteral("4|frmMain|actA|2|0,4|frmMain|actB|1|3"));
        QCOMPARE(dialog.adsRoleRules->RecordCount(), 2);

        QVERIFY(locate(dialog.adsRoles, "id", s.clerkRole));
        dialog.CopySelectedRole();
        QCOMPARE(dialog.adsRoles->FieldByName(QStringLiteral("role"))->AsString(), QStringLiteral("Copy of Clerk"));
        QCOMPARE(dialog.adsRoleRules->RecordCount(), 2);
        QVERIFY(watcher.texts.isEmpty());
    }

    // "Delete Selected Role" asks under the application title; Yes deletes the role.
    void deleteRoleAsksUnderTheApplicationTitle()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        const Seed s = seed(db);
        SqlConnection connection(db.connection());
        TdlgAppUserManagement dialog(&connection);
        QStringList called;
        dialog.CallRoleProcedure = [&called](const QString &procedure, qint64 roleId) {
            called << procedure + u' ' + QString::number(roleId);
        };
        qxApplication().Title = QStringLiteral("DEMO - Zelto");
        ScriptedInteraction user;
        user.answer(QStringLiteral("Do you want to delete this Role?"), true);
        dialog.LoadData();
        QVERIFY(locate(dialog.adsApps, "id", 4));
        QVERIFY(locate(dialog.adsRoles, "id", s.clerkRole));
        popupAction(dialog.gridRoles, dialog.popRoles, QStringLiteral("Delete Selected Role"));
        QCOMPARE(user.asked, QStringList{QStringLiteral("ask [DEMO - Zelto] Do you want to delete this Role?")});
        QCOMPARE(called, QStringList{QStringLiteral("DELETE_ROLE %1").arg(s.clerkRole)});
    }

    // A rule the database refuses in the middle of a paste leaves the role as it was, and the
    // refusal is shown.
    void pasteIsAllOrNothing()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        const Seed s = seed(db);
        QVERIFY(db.exec(QStringLiteral(
            "CREATE FUNCTION test_refuse_second() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF EXISTS (SELECT 1 FROM app_security WHERE userid = NEW.userid) THEN RAISE EXCEPTION 'second rule refused'; "
            "END IF; RETURN NEW; END $$")));
        // The second row of the paste fails, after the first one was written.
        QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER test_refuse_second BEFORE INSERT ON app_security FOR EACH ROW "
                                       "WHEN (NEW.userid = %1) EXECUTE FUNCTION test_refuse_second()").arg(s.cashierRole)));
        SqlConnection connection(db.connection());
        TdlgAppUserManagement dialog(&connection);
        ModalWatcher watcher;
        dialog.LoadData();
        QVERIFY(locate(dialog.adsApps, "id", 4));
        QVERIFY(locate(dialog.adsRoles, "id", s.clerkRole));
        dialog.gridRoleRules->selectAll();
        dialog.CopySecurityItems();
        QVERIFY(locate(dialog.adsRoles, "id", s.cashierRole));
        dialog.PasteSecurityItems();
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM app_security WHERE userid = %1").arg(s.cashierRole)).toInt(), 0);
        QCOMPARE(dialog.adsRoleRules->RecordCount(), 0);
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY2(watcher.texts.constFirst().contains(QLatin1String("second rule refused")), qPrintable(watcher.texts.constFirst()));
    }

    // The search box holds the whole text typed so far and searches the users' column whose
    // title was clicked.
    void searchBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("a prefix of another name") << "ab" << "ab";
        QTest::newRow("three letters") << "bon" << "bon";
        QTest::newRow("case ignored") << "WE" << "west";
        QTest::newRow("typed over after a miss") << "bx\bo" << "bob";
    }

    void searchBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        TestDb db;
        REQUIRE_TESTDB(db);
        seed(db);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO app_users (username, logindomain) VALUES ('aab', 'EAST'), ('ab', 'EAST'), "
                                       "('bob', 'EAST'), ('bon', 'EAST')")));
        ShownDialog shown(db);
        TdlgAppUserManagement &dialog = shown.dialog;
        clickTitle(dialog.gridUsers, "username");
        for (const QChar ch : std::as_const(typed)) {
            if (ch == u'\b')
                QTest::keyClick(dialog.edtSearch, Qt::Key_Backspace);
            else
                QTest::keyClicks(dialog.edtSearch, QString(ch));
        }
        QCOMPARE(dialog.adsUsers->FieldByName(QStringLiteral("username"))->AsString(), found);
    }

    // A title of the users grid gives the box its column (cleared, enabled) and the export its
    // order; a title of another grid disables the box. No title clicked: the export's order is
    // the id, whatever column is current.
    void titlesAndTheSearchBox()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        seed(db);
        ShownDialog shown(db);
        TdlgAppUserManagement &dialog = shown.dialog;
        QList<std::pair<QString, QVariant>> params;
        dialog.gridUsers->setCurrentIndex(dialog.gridUsers->model()->index(0, dialog.gridUsers->ColumnOfField(QStringLiteral("email"))));
        QVERIFY(dialog.ExportSQL(&params).endsWith(QLatin1String("\n order by ID")));

        QTest::keyClicks(dialog.edtSearch, QStringLiteral("we"));
        clickTitle(dialog.gridUsers, "username");
        QVERIFY(dialog.edtSearch->isEnabled());
        QCOMPARE(dialog.edtSearch->text(), QString());
        QVERIFY(dialog.ExportSQL(&params).endsWith(QLatin1String("\norder by A.username")));

        clickTitle(dialog.gridAccess, "appid");
        QVERIFY(!dialog.edtSearch->isEnabled());
        clickTitle(dialog.gridUsers, "fullname");
        QVERIFY(dialog.edtSearch->isEnabled());
        QVERIFY(dialog.ExportSQL(&params).endsWith(QLatin1String("\norder by A.fullname")));
    }

    // Rows added by hand through each grid's popup take their keys from their masters: a user
    // (its id from the database), a role of the current application, a rule of the current role.
    void rowsAddedByHand_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("check"); // the row written, as the database holds it
        QTest::addColumn<QString>("expected");
        QTest::newRow("user") << "gridUsers" << QStringList{"username"} << QStringList{"north"}
                              << "SELECT count(*) || '/' || bool_and(id > 0) FROM app_users WHERE username = 'north'" << "1/true";
        QTest::newRow("role") << "gridRoles" << QStringList{"role"} << QStringList{"Porter"}
                              << "SELECT appid || '/' || (id > 0) FROM app_roles WHERE role = 'Porter'" << "4/true";
        QTest::newRow("role rule") << "gridRoleRules" << QStringList{"form", "control", "value"} << QStringList{"frmPorter", "btnGo", "2"}
                                   << "SELECT appid || '/' || (userid = (SELECT id FROM app_roles WHERE role = 'Clerk')) "
                                      "FROM app_security WHERE form = 'frmPorter'"
                                   << "4/true";
    }

    void rowsAddedByHand()
    {
        QFETCH(QString, grid);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, typed);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        TestDb db;
        REQUIRE_TESTDB(db);
        const Seed s = seed(db);
        ModalWatcher watcher;
        ShownDialog shown(db);
        TdlgAppUserManagement &dialog = shown.dialog;
        QVERIFY(locate(dialog.adsApps, "id", 4));
        QVERIFY(locate(dialog.adsRoles, "id", s.clerkRole));
        auto *target = dialog.findChild<TDBGrid *>(grid);
        QVERIFY(target);
        if (target != dialog.gridUsers)
            dialog.pgcMain->setCurrentIndex(1);
        QMenu *popup = target == dialog.gridRoles ? dialog.popRoles : target == dialog.gridRoleRules ? dialog.popRoleRules : nullptr;
        popupAction(target, popup, QStringLiteral("Add Row"));
        QCOMPARE(target->DataSet()->state(), TDataSet::dsInsert);
        for (int i = 0; i < fields.size(); ++i)
            typeInto(target, fields.at(i).toLatin1().constData(), typed.at(i));
        // Moving to another row posts the new one.
        QTest::keyClick(target, Qt::Key_Up);
        QCOMPARE(db.value(check).toString(), expected);
        QCOMPARE(watcher.texts, QStringList());
    }

    // After a post the user goes on in the grid and column they were in.
    void columnKeptAfterPost()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        const Seed s = seed(db);
        ShownDialog shown(db);
        TdlgAppUserManagement &dialog = shown.dialog;
        QVERIFY(locate(dialog.adsUsers, "id", s.clerk));
        typeInto(dialog.gridUsers, "email", QStringLiteral("clerk@east.example"));
        QTest::keyClick(dialog.gridUsers, Qt::Key_Down);
        QCoreApplication::processEvents();
        QCOMPARE(db.value(QStringLiteral("SELECT email FROM app_users WHERE id = %1").arg(s.clerk)).toString(),
                 QStringLiteral("clerk@east.example"));
        QCOMPARE(dialog.gridUsers->FieldNameAt(dialog.gridUsers->currentIndex().column()), QStringLiteral("email"));
    }

    void exportHasNoHash()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        seed(db);
        SqlConnection connection(db.connection());
        TdlgAppUserManagement dialog(&connection);
        dialog.LoadData();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("all.xls"));
        QString error;
        QVERIFY2(dialog.ExportUsers(file, &error), qPrintable(error));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray content = written.readAll();
        QVERIFY(content.contains("west") && content.contains("clerk") && content.contains("Clerk"));
        QVERIFY(!content.toUpper().contains("HASH"));
        QVERIFY(!content.contains("stored-hash"));
    }
};

} // namespace tst_usermanagement_db

QTEST_MAIN(tst_usermanagement_db::TestUserManagementDb)
#include "tst_usermanagement_db.moc"
