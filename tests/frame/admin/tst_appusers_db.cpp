// The user windows against the real schema: a new user is written only once every required
// field is there (and then gets a one-time password), and the list never reads the hashes.
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridlookup.h"
#include "frame/admin/users/appusers.h"
#include "frame/controls/dbnavigator.h"
#include "frame/mainwindow/mainwindow.h"

#include <QAction>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

namespace tst_appusers_db {

namespace {

const QString kStoredHash = QStringLiteral("pbkdf2$stored-hash-of-a-user");

qint64 seedUsers(TestDb &db)
{
    const qint64 role = db.value(QStringLiteral("INSERT INTO app_roles (appid, role) VALUES (4, 'Yard Clerk') RETURNING id")).toLongLong();
    for (const char *user : {"clerk", "night"}) {
        const qint64 id = db.value(QStringLiteral("INSERT INTO app_users (username, logindomain, password_hash) "
                                                  "VALUES ('%1', 'DEMO', '%2') RETURNING id")
                                       .arg(QLatin1String(user), kStoredHash))
                              .toLongLong();
        if (id <= 0 || !db.exec(QStringLiteral("INSERT INTO app_access (appid, userid, roleid) VALUES (4, %1, %2)").arg(id).arg(role)))
            qFatal("seed failed: %s", qPrintable(db.error()));
    }
    return role;
}

// The pool 3 ("DEMO") with its own yard "North Yard"; the yard's id.
qint64 seedNorthYard(TestDb &db)
{
    const qint64 north = db.exec(QStringLiteral("INSERT INTO pl_pool (id, code) VALUES (3, 'DEMO')"))
        ? db.value(QStringLiteral("INSERT INTO pl_location (pool_id, name, short_name, network_pool) "
                                  "VALUES (3, 'North Yard', 'NORTH', 0) RETURNING id")).toLongLong()
        : 0;
    if (north <= 0)
        qFatal("seed failed: %s", qPrintable(db.error()));
    return north;
}

// The list of the pool "Demo", as the Admin menu opens it.
void openList(TfrmEditAppUsers &users)
{
    users.Key = QStringLiteral("Demo");
    users.adsMaster->ParamByName(QStringLiteral("Key"))->SetValue(users.Key);
    users.adsMaster->Open();
}

} // namespace

class TestAppUsersDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The list titles its columns and names each user's yard; the ids behind them stay unseen.
    void listShowsTitlesAndYardNames()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        seedUsers(db);
        const qint64 north = seedNorthYard(db);
        QVERIFY(db.exec(QStringLiteral("UPDATE app_users SET location_id = %1 WHERE username = 'clerk'").arg(north)));
        Dm dm(db.connection());
        dm.Session.IsAdmin = true;
        TfrmEditAppUsers users(nullptr, &dm);
        users.Key = QStringLiteral("Demo");
        users.PrepareData();
        users.LoadData();
        QVERIFY(users.adsMaster->Locate(QStringLiteral("username"), QStringLiteral("clerk")));
        const auto title = [&users](const char *field) {
            return users.gridUsers->model()->headerData(users.gridUsers->ColumnOfField(QLatin1String(field)), Qt::Horizontal).toString();
        };
        QCOMPARE(QStringList({title("selected"), title("id"), title("username"), title("fullname"), title("enabled"), title("email"),
                              title("location_id")}),
                 QStringList({"Select", "User Id", "Username", "Full Name", "Enabled", "E-Mail", "Yard Name"}));
        // A click on the title of "Select" selects every row when none is, else none, and the
        // ticks follow the selection.
        const int select = users.gridUsers->ColumnOfField(QStringLiteral("selected"));
        const auto ticked = [&users, select] {
            int count = 0;
            for (int row = 0; row < users.gridUsers->model()->rowCount(); ++row)
                count += users.gridUsers->model()->index(row, select).data(Qt::CheckStateRole).toInt() == Qt::Checked;
            return count;
        };
        users.gridUsers->selectRow(0);
        users.gridUsers->TitleButtonClick(select, {});
        QCOMPARE(ticked(), 0);
        users.gridUsers->TitleButtonClick(select, {});
        QCOMPARE(ticked(), 2);
        QVERIFY(users.btnSetYard->isEnabled());
        users.gridUsers->TitleButtonClick(select, {});
        QCOMPARE(ticked(), 0);
        QVERIFY(users.gridUsers->isColumnHidden(users.gridUsers->ColumnOfField(QStringLiteral("logindomain"))));
        auto *yard = qobject_cast<TDBGridLookupDelegate *>(users.gridUsers->itemDelegateForColumn(
            users.gridUsers->ColumnOfField(QStringLiteral("location_id"))));
        QVERIFY(yard);
        QCOMPARE(yard->DisplayOf(users.adsMaster->FieldByName(QStringLiteral("location_id"))->Value()), QStringLiteral("North Yard"));
    }

    // An administrator edits the users in the list itself: typed names and e-mail, the
    // "Enabled" box, the yard from its drop-down; each row is written when posted.
    void editedInPlace_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input"); // typed text, "space" or "click" for the check box, or the yard's name
        QTest::addColumn<QString>("stored");
        QTest::newRow("user name") << "username" << "clerk2" << "clerk2";
        QTest::newRow("full name") << "fullname" << "Carl Clerk" << "Carl Clerk";
        QTest::newRow("e-mail") << "email" << "carl@demo.example" << "carl@demo.example";
        QTest::newRow("enabled, Space") << "enabled" << "space" << "0";
        QTest::newRow("enabled, click") << "enabled" << "click" << "0";
        QTest::newRow("yard") << "location_id" << "North Yard" << "north";
    }

    void editedInPlace()
    {
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QString, stored);
        TestDb db;
        REQUIRE_TESTDB(db);
        seedUsers(db);
        const qint64 north = seedNorthYard(db);
        QVERIFY(db.exec(QStringLiteral("UPDATE app_users SET enabled = 1")));
        const qint64 clerk = db.value(QStringLiteral("SELECT id FROM app_users WHERE username = 'clerk'")).toLongLong();
        Dm dm(db.connection());
        dm.Session.IsAdmin = true;
        ModalWatcher watcher;
        TfrmEditAppUsers users(nullptr, &dm);
        users.Key = QStringLiteral("Demo");
        users.PrepareData();
        users.LoadData();
        users.show();
        QVERIFY(users.navUsers->isVisible());
        QVERIFY(users.adsMaster->Locate(QStringLiteral("id"), clerk));
        const QModelIndex cell = users.gridUsers->model()->index(users.adsMaster->RecNo() - 1, users.gridUsers->ColumnOfField(field));
        users.gridUsers->setFocus();
        users.gridUsers->setCurrentIndex(cell);
        if (input == QLatin1String("space")) {
            QTest::keyClick(users.gridUsers, Qt::Key_Space);
        } else if (input == QLatin1String("click")) {
            QTest::mouseClick(users.gridUsers->viewport(), Qt::LeftButton, {}, users.gridUsers->visualRect(cell).center());
        } else {
            QTest::keyClick(users.gridUsers, Qt::Key_F2);
            QWidget *editor = users.gridUsers->indexWidget(cell);
            if (auto *box = qobject_cast<QComboBox *>(editor)) {
                // The pool's yards with their code, network flag and id.
                QStringList titles;
                const QHeaderView *header = qobject_cast<QTableView *>(box->view())->horizontalHeader();
                for (int c = 0; c < box->model()->columnCount(); ++c)
                    titles << box->model()->headerData(header->logicalIndex(c), Qt::Horizontal).toString();
                QCOMPARE(titles, QStringList({"Code", "Yard Name", "Network", "ID"}));
                box->setCurrentIndex(box->findText(input));
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                auto *line = qobject_cast<QLineEdit *>(editor);
                QVERIFY2(line, "the cell opens an editor");
                line->selectAll();
                QTest::keyClicks(line, input);
                QTest::keyClick(line, Qt::Key_Return);
            }
        }
        QCoreApplication::processEvents();
        users.navUsers->nbPost->trigger();
        QCOMPARE(watcher.texts, QStringList());
        if (stored == QLatin1String("north"))
            stored = QString::number(north);
        QCOMPARE(db.value(QStringLiteral("SELECT coalesce(%1::text, '') FROM app_users WHERE id = %2").arg(field).arg(clerk)).toString(),
                 stored);
        // The other user stays as it was, and the ids the database keeps are not typed over.
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM app_users WHERE username = 'night' AND enabled = 1")).toInt(), 1);
        for (const char *kept : {"id", "logindomain", "pool_id", "selected"}) {
            const int column = users.gridUsers->ColumnOfField(QLatin1String(kept));
            QVERIFY2(!(users.gridUsers->model()->flags(users.gridUsers->model()->index(0, column)) & Qt::ItemIsEditable), kept);
        }
    }

    // A user who is no administrator may open the list (the menu item is enabled wherever the
    // role shows it) but sees it as it is: the server writes users for administrators only.
    void ordinaryUserReadsOnly()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        seedUsers(db);
        seedNorthYard(db);
        Dm dm(db.connection());
        dm.Session.IsAdmin = false;
        dm.DataAccessEnabled = true;
        TfrmMain window;
        window.BindDataModule(&dm);
        AddUserAdministration(window, &dm);
        window.UpdateActions();
        auto *item = window.findChild<QAction *>(QStringLiteral("actAppUsers"));
        QVERIFY(item);
        QVERIFY(item->isEnabled());

        TfrmEditAppUsers users(nullptr, &dm);
        users.Key = QStringLiteral("Demo");
        users.PrepareData();
        users.LoadData();
        users.gridUsers->selectAll();
        QCOMPARE(users.adsMaster->RecordCount(), 2);
        QVERIFY(!(users.gridUsers->model()->flags(users.gridUsers->model()->index(0, users.gridUsers->ColumnOfField(QStringLiteral("fullname"))))
                  & Qt::ItemIsEditable));
        QVERIFY(users.navUsers->isHidden());
        QCOMPARE(QList<bool>({users.btnAddUser->isEnabled(), users.btnEditUser->isEnabled(), users.btnResetPassword->isEnabled(),
                              users.btnSetYard->isEnabled(), users.btnRefresh->isEnabled()}),
                 QList<bool>({false, false, false, false, true}));
    }

    // The list shows the pool's users without reading the hash.
    void listReadsNoHash()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        seedUsers(db);
        Dm dm(db.connection());
        TfrmEditAppUsers users(nullptr, &dm);
        openList(users);
        QCOMPARE(users.adsMaster->RecordCount(), 2);
        for (int i = 0; i < users.adsMaster->FieldCount(); ++i)
            QVERIFY(!users.adsMaster->Field(i)->FieldName().contains(QLatin1String("hash"), Qt::CaseInsensitive));
    }

    // "Set Yard..." offers the pool's own yards and gives the chosen one to every selected user.
    void setYardForTheSelection()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        seedUsers(db);
        const qint64 north = seedNorthYard(db);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO pl_location (pool_id, name, short_name, network_pool) "
                                       "VALUES (3, 'Partner Yard', 'PARTNER', 1)")));
        Dm dm(db.connection());
        TfrmEditAppUsers users(nullptr, &dm);
        openList(users);
        users.gridUsers->selectAll();
        ScriptedInteraction user;
        user.answer(QStringLiteral("Select Yard"), 0);
        users.btnSetYardClick();
        QCOMPARE(user.asked, QStringList{QStringLiteral("choice [Select...] Select Yard")});
        QCOMPARE(user.choices, QList<QStringList>{QStringList{QStringLiteral("NORTH: North Yard")}});
        QCOMPARE(db.value(QStringLiteral("SELECT string_agg(DISTINCT location_id::text, ',') FROM app_users")).toString(),
                 QString::number(north));
    }

    // "Add User" writes nothing until user name, domain, role and pool are there; then the user
    // and the access row together, and the administrator sees the one-time password once.
    void addUserNeedsEveryRequiredField()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        seedUsers(db);
        Dm dm(db.connection());
        const auto count = [&db] { return db.value(QStringLiteral("SELECT count(*) FROM app_users")).toInt(); };
        const int pool = db.value(QStringLiteral("INSERT INTO pl_pool (code) VALUES ('DEMO') RETURNING id")).toInt();

        ModalWatcher watcher;
        TdlgNewAppUser dialog(dm.connection, 4, pool, QStringLiteral("DEMO"));
        dialog.edtFullName->setText(QStringLiteral("Eve Example"));
        dialog.accept();
        QCOMPARE(watcher.texts.value(0), QStringLiteral("Please enter: User Name, Role"));
        dialog.edtUserName->setText(QStringLiteral("eve"));
        dialog.accept();
        QCOMPARE(watcher.texts.value(1), QStringLiteral("Please enter: Role"));
        QCOMPARE(count(), 2);

        TdlgNewAppUser noPool(dm.connection, 4, 0, QStringLiteral("DEMO"));
        noPool.edtUserName->setText(QStringLiteral("eve"));
        noPool.cboRole->setCurrentIndex(0);
        QCOMPARE(noPool.MissingFields(), QStringList{QStringLiteral("Pool")});

        // A write that fails leaves neither row behind and keeps the dialog open.
        TdlgNewAppUser gonePool(dm.connection, 4, 999999, QStringLiteral("DEMO"));
        gonePool.edtUserName->setText(QStringLiteral("eve"));
        gonePool.cboRole->setCurrentIndex(0);
        gonePool.accept();
        QVERIFY(watcher.texts.last().contains(QLatin1String("foreign key")));
        QCOMPARE(gonePool.NewUserId(), qint64(0));
        QCOMPARE(count(), 2);
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM app_access")).toInt(), 2);

        dialog.cboRole->setCurrentIndex(0);
        dialog.accept();
        QVERIFY2(dialog.NewUserId() > 0, qPrintable(watcher.texts.join(QLatin1Char('|'))));
        QCOMPARE(count(), 3);
        QCOMPARE(db.value(QStringLiteral("SELECT logindomain || '/' || pool_id || '/' || fn_get_user_roles(id) FROM app_users "
                                         "WHERE id = %1").arg(dialog.NewUserId())).toString(),
                 QStringLiteral("DEMO/%1/Yard Clerk").arg(pool));

        // Through the list: the new user is current and its one-time password is shown.
        TfrmEditAppUsers users(nullptr, &dm);
        openList(users);
        const qint64 eve = dialog.NewUserId();
        users.AskNewUser = [eve] { return eve; };
        qint64 resetFor = 0;
        users.ResetPassword = [&resetFor](qint64 id, QString *) {
            resetFor = id;
            return QStringLiteral("Xy7-one-time");
        };
        users.btnAddUserClick();
        QCOMPARE(resetFor, eve);
        QVERIFY(watcher.texts.last().contains(QLatin1String("Xy7-one-time")));
        QCOMPARE(users.adsMaster->FieldByName(QStringLiteral("username"))->AsString(), QStringLiteral("eve"));
    }
};

} // namespace tst_appusers_db

QTEST_MAIN(tst_appusers_db::TestAppUsersDb)
#include "tst_appusers_db.moc"
