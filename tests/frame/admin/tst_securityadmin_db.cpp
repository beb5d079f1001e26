// Configuration mode against the real schema: the administrator right-clicks a control, sets its
// rule in the control dialog and saves; the role's next login finds the control hidden, and the
// user exempted from the rule still sees it. The tab editor's Cancel writes nothing.
#include "frame/admin/securityadmin.h"
#include "frame/admin/tabsecurity.h"
#include "frame/admin/uisecurity.h"
#include "frame/bases/mdichildbase.h"
#include "frame/mainwindow/mainwindow.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "frame/security/security.h"
#include "frame/security/securityload.h"
#include "sqlconnection.h"
#include "testdb.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>

namespace tst_securityadmin_db {

namespace {

// Takes an INSERT without a RETURNING clause, since the helper appends its own. A failed seed ends
// the whole run through qFatal: QVERIFY returns without a value, so it cannot be used in a
// function that returns an id.
qint64 insertReturning(TestDb &db, const QString &sql)
{
    const QVariant id = db.value(sql + QStringLiteral(" RETURNING id"));
    if (!id.isValid())
        qFatal("seed failed: %s", qPrintable(db.error()));
    return id.toLongLong();
}

// A window of the application: a panel with a button on it.
struct TestForm
{
    TestForm()
    {
        // The object names matter: a rule is stored under the form's name and the control's name,
        // here frmTest and btnDelete, so every TestForm made later matches a rule set on an
        // earlier one.
        form.setObjectName(QStringLiteral("frmTest"));
        auto *panel = new QWidget(&form);
        panel->setObjectName(QStringLiteral("pnlTop"));
        button = new QPushButton(QStringLiteral("Delete"), panel);
        button->setObjectName(QStringLiteral("btnDelete"));
    }
    // Owns the panel and, through it, the button; the pointer below is valid only as long as this
    // form.
    QWidget form;
    QPushButton *button;
};

void trigger(TfrmMain &window, const char *name)
{
    // Brings the enabled states up to date first. QAction::trigger does nothing on a disabled
    // action, so the check on isEnabled turns a silent no-op into a failure that names the action.
    window.UpdateActions();
    auto *action = window.findChild<QAction *>(QLatin1String(name));
    QVERIFY(action);
    QVERIFY2(action->isEnabled(), name);
    action->trigger();
}

bool enabled(TfrmMain &window, const char *name)
{
    window.UpdateActions();
    return window.findChild<QAction *>(QLatin1String(name))->isEnabled();
}

} // namespace

// Each slot builds its own TestDb, connection and main window, so the tests share no objects and
// can run alone or in any order.
class TestSecurityAdminDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A window made after configuration mode was switched on (most dialogs are made on use)
    // joins it when it shows: a right click on its control opens that control's rules.
    void windowMadeOnUseJoinsConfigurationMode()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        insertReturning(db, QStringLiteral("INSERT INTO app_roles (appid, role, tabs) VALUES (4, 'Yard Clerk', 'Locate')"));
        // Declared before the window because the admin's Connection callback captures it by
        // reference; it is destroyed after the window and so outlives the callback.
        SqlConnection connection(db.connection());
        TfrmMain window;
        window.Services.IsPrivilegedUser = [] { return true; };
        TSecurityAdmin &admin = *window.SecurityAdmin;
        admin.Connection = [&connection] { return &connection; };
        admin.AppId = [] { return 4; };
        // Only the main window is listed, so the form made further down can join the mode only by
        // being shown.
        admin.Forms = [&window] { return QList<QWidget *>{&window}; };
        QStringList edited;
        // Stands in for the control dialog: the right click is recorded as form.control and
        // nothing modal opens.
        admin.EditControl = [&edited](const QString &formName, const QString &controlName, TSecurity *) {
            edited << formName + QLatin1Char('.') + controlName;
        };
        trigger(window, "itmSecureUI");
        QVERIFY(admin.InConfigurationMode());

        TestForm later;
        later.form.show();
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(1, 1), later.button->mapToGlobal(QPoint(1, 1)));
        // sendEvent delivers the click before it returns, so the list can be compared at once.
        QApplication::sendEvent(later.button, &click);
        QCOMPARE(edited, QStringList{QStringLiteral("frmTest.btnDelete")});

        trigger(window, "itmCancelSecurityChanges");
        // Leaving the mode must also give back the menu policy of a window that joined late.
        QCOMPARE(later.button->contextMenuPolicy(), Qt::DefaultContextMenu);
        // Out of the mode, a window shown stays as it is.
        TestForm after;
        after.form.show();
        QCOMPARE(after.button->contextMenuPolicy(), Qt::DefaultContextMenu);
    }

    void ruleSetInConfigurationModeHoldsAtTheNextLogin()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        const qint64 role = insertReturning(db, QStringLiteral("INSERT INTO app_roles (appid, role, tabs) VALUES (4, 'Yard Clerk', 'Locate')"));
        const qint64 clerk = insertReturning(db, QStringLiteral("INSERT INTO app_users (username, logindomain) VALUES ('clerk', 'D')"));
        const qint64 night = insertReturning(db, QStringLiteral("INSERT INTO app_users (username, logindomain) VALUES ('night', 'D')"));
        // Both users get the same role, so the exemption alone can make their logins differ.
        for (qint64 user : {clerk, night})
            QVERIFY(db.exec(QStringLiteral("INSERT INTO app_access (appid, userid, roleid) VALUES (4, %1, %2)").arg(user).arg(role)));
        SqlConnection connection(db.connection());

        TfrmMain window;
        window.Services.IsPrivilegedUser = [] { return true; };
        TestForm configured;
        TSecurityAdmin &admin = *window.SecurityAdmin;
        admin.Connection = [&connection] { return &connection; };
        admin.AppId = [] { return 4; };
        // Here the form is listed and never shown, so it enters the mode when the mode is switched
        // on, unlike the form in the test above.
        admin.Forms = [&configured] { return QList<QWidget *>{&configured.form}; };
        QVERIFY(!enabled(window, "itmSaveSecurityChanges"));

        trigger(window, "itmSecureUI");
        QVERIFY(admin.InConfigurationMode());
        QVERIFY(enabled(window, "itmSaveSecurityChanges"));
        QVERIFY(!enabled(window, "itmSecureTabs"));

        // The right click opens the control dialog: the role hides the button, "night" is exempt.
        ModalWatcher watcher;
        QString shownControl;
        // Runs while the right click sent below is still being handled. A failed check in here
        // leaves only the lambda, and shownControl stays empty if no dialog comes, which is why it
        // is compared again afterwards.
        watcher.onDialog = [&](QWidget *dialog) {
            auto *ui = qobject_cast<TfrmUISecurity *>(dialog);
            QVERIFY(ui);
            shownControl = ui->edtControl->text();
            QCOMPARE(ui->lstRoles->currentItem()->text(), QStringLiteral("Yard Clerk"));
            // With no user chosen the click sets the role's own rule.
            ui->chkHidden->click();
            QVERIFY(!ui->chkVisible->isEnabled()); // no user chosen yet
            ui->lstUsers->setCurrentItem(ui->lstUsers->findItems(QStringLiteral("night"), Qt::MatchExactly).value(0));
            // Choosing the item from code emits no click signal, so the handler is called
            // directly.
            ui->lstUsersClick();
            // Hidden stays ticked with a user chosen because it shows the role's rule; Visible
            // becomes available as the user's exemption from it.
            QVERIFY(ui->chkHidden->isChecked());
            QVERIFY(ui->chkVisible->isEnabled());
            ui->chkVisible->click();
            ui->btnClose->click();
        };
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(1, 1), configured.button->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(configured.button, &rightClick);
        QCOMPARE(shownControl, QStringLiteral("frmTest.btnDelete"));
        // Closing the dialog keeps the rule in memory only; the table is still empty until the
        // save.
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM app_security")).toInt(), 0);

        trigger(window, "itmSaveSecurityChanges");
        QVERIFY(!admin.InConfigurationMode());
        QVERIFY(enabled(window, "itmSecureUI"));
        // The userid column holds the role's id here: rules of roles and of users share that
        // column.
        QCOMPARE(db.value(QStringLiteral("SELECT value FROM app_security WHERE userid = %1 AND form = 'frmTest' "
                                         "AND control = 'btnDelete'").arg(role)).toInt(),
                 2);
        // The right click is the control's own again.
        QCOMPARE(configured.button->contextMenuPolicy(), Qt::DefaultContextMenu);

        for (const auto &[user, hidden] : {std::pair{clerk, true}, std::pair{night, false}}) {
            // A fresh TSecurity filled from the database, so the result rests on what was saved
            // and not on the administrator's rules in memory.
            TSecurity login;
            ScriptedInteraction told;
            QVERIFY(LoadUserSecurity(login, connection, 4, user, role).ok);
            TestForm next;
            QVERIFY(login.ApplySecurity(&next.form));
            // isHidden and not isVisible: the form is never shown, so isVisible would be false for
            // both users, while isHidden is true only for a button that was itself hidden.
            QCOMPARE(next.button->isHidden(), hidden);
            QVERIFY2(told.asked.isEmpty(), qPrintable(told.asked.join(u'\n')));
        }
    }

    // The tab editor: Cancel leaves the stored tabs alone; OK stores the list in its order.
    void tabEditorWritesOnlyOnOk()
    {
        TestDb db;
        REQUIRE_TESTDB(db);
        const qint64 role = insertReturning(db, QStringLiteral("INSERT INTO app_roles (appid, role, tabs) VALUES (4, 'Yard Clerk', 'Locate')"));
        SqlConnection connection(db.connection());
        TfrmMain window;
        window.Services.IsPrivilegedUser = [] { return true; };
        window.SecurityAdmin->Connection = [&connection] { return &connection; };
        window.SecurityAdmin->AppId = [] { return 4; };
        for (const auto &[name, caption] : {std::pair{"frmBuyers", "Buyers"}, std::pair{"frmLocate", "Locate"}}) {
            auto *child = new TfrmMDIChildBase;
            child->SetNames(name, QLatin1String(caption));
            window.AddMDIChild(child);
        }

        ModalWatcher watcher;
        bool ok = false;
        // Captures ok by reference, so one handler serves both runs: Cancel while it is false, OK
        // once it is true.
        watcher.onDialog = [&ok](QWidget *dialog) {
            auto *tabs = qobject_cast<TfrmTabSecurity *>(dialog);
            QVERIFY(tabs);
            // Starting from the stored list Locate, adding row 0 gives Locate, Buyers; moving row
            // 1 up gives Buyers, Locate. The second run starts from Locate again because the first
            // was cancelled.
            tabs->lstAllTabs->setCurrentRow(0);
            tabs->btnAddClick();
            tabs->lstVisibleTabs->setCurrentRow(1);
            tabs->btnUpClick();
            (ok ? tabs->btnOk : tabs->btnCancel)->click();
        };
        // Queries the table at each call, so it shows what was written and not what the editor
        // holds.
        const auto stored = [&db, role] { return db.value(QStringLiteral("SELECT tabs FROM app_roles WHERE id = %1").arg(role)).toString(); };
        window.SecurityAdmin->itmSecureTabsClick();
        QCOMPARE(stored(), QStringLiteral("Locate"));
        // Buyers goes before Locate, with the blanks around the caption as offered.
        ok = true;
        window.SecurityAdmin->itmSecureTabsClick();
        // The caption with blanks is stored in double quotes, the plain one without, and a bare
        // comma separates them.
        QCOMPARE(stored(), QStringLiteral("\" Buyers \",Locate"));
    }
};

} // namespace tst_securityadmin_db

// Supplies main with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_securityadmin_db::TestSecurityAdminDb)
#include "tst_securityadmin_db.moc"
