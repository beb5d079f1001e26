// The main window's menus after a real login to the demo pool, read as a screen reader reads
// them: the Admin menu is there for the demo administrator and not for the clerk (the role's
// flag in the database decides), choosing today's auction names it in the deselect entry, and
// no window the menus open has an entry that still waits for a window of its own.
#include "testwaits.h"
#include "appserverprocess.h"
#include "clientsetup.h"
#include "frame/bases/mdichildbase.h"
#include "frame/connection/qxapplication.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainwindow.h"
#include "modalwatcher.h"
#include "programmenus.h"
#include "subsystemwindows.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QAccessible>
#include <QApplication>
#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>

namespace tst_mainmenus_e2e {

namespace {

// The names a screen reader announces for the items of a menu bar or menu, hidden items left out.
QStringList spokenItems(QWidget *widget)
{
    QStringList names;
    QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(widget);
    if (!menu)
        return names;
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface *item = menu->child(i);
        if (item && !item->state().invisible)
            names << item->text(QAccessible::Name);
    }
    return names;
}

// Presses the menu item of that name as a screen reader's user would; false when there is none.
bool pressItem(QWidget *widget, const QString &name)
{
    QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(widget);
    for (int i = 0; menu && i < menu->childCount(); ++i) {
        QAccessibleInterface *item = menu->child(i);
        if (item && item->text(QAccessible::Name) == name && item->actionInterface()) {
            item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            return true;
        }
    }
    return false;
}

// A screen reader reads a menu while it is open; opening it runs its opening step (the Sale Day
// menu lists today's auctions, the entries' rules run).
QStringList openAndRead(TfrmMain &window, QMenu *menu)
{
    if (!menu->isVisible()) {
        menu->popup(window.mapToGlobal(QPoint(10, 10)));
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, kHangMs))
            return {QStringLiteral("(the menu did not open)")};
    }
    return spokenItems(menu);
}

// Every entry of a menu and its sub-menus, filled as when the user opens them.
QList<QPointer<QAction>> menuEntries(QMenu *menu)
{
    QList<QPointer<QAction>> entries;
    Q_EMIT menu->aboutToShow();
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        if (action->menu())
            entries << menuEntries(action->menu());
        else
            entries << action;
    }
    return entries;
}

struct Client
{
    std::unique_ptr<SessionDm> dm;
    std::unique_ptr<TfrmMain> window;

    explicit Client(const AppServerProcess &server, const QString &user)
    {
        qxApplication().AppId = 0;
        LoginTo(server, QStringLiteral("DEMO"), user, kPassword);
        dm = std::make_unique<SessionDm>();
        window = std::make_unique<TfrmMain>();
        window->BindDataModule(dm.get());
        AddSubsystemTabWindows(*window);
        window->show();
    }
    bool loggedIn() { return QTest::qWaitFor([this] { return dm->DataAccessEnabled || dm->terminations > 0; }, kHangMs); }
};

} // namespace

class TestMainMenusE2e : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        const QString hash = AppServerProcess::hashPassword(kPassword);
        QVERIFY(!hash.isEmpty());
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.app_users SET password_hash = '%1' "
                                          "WHERE logindomain = 'DEMO' AND username IN ('admin', 'clerk')")
                               .arg(hash)));
        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        TrustTestServer(*m_server);
    }

    void cleanupTestCase() { ForgetTestServer(); }

    void adminMenuFollowsTheRoleFlag_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("adminMenu");
        QTest::newRow("demo administrator") << "admin" << true;
        QTest::newRow("demo clerk") << "clerk" << false;
    }

    void adminMenuFollowsTheRoleFlag()
    {
        QFETCH(QString, user);
        QFETCH(bool, adminMenu);
        ModalWatcher watcher;
        Client client(*m_server, user);
        QVERIFY(client.loggedIn());
        QCOMPARE(client.dm->terminations, 0);
        const QStringList menus = spokenItems(client.window->mnuMain);
        QVERIFY2(menus.contains(QStringLiteral("File")) && menus.contains(QStringLiteral("Sale Day")), qPrintable(menus.join(u'|')));
        QCOMPARE(menus.contains(QStringLiteral("Admin")), adminMenu);
        QCOMPARE(client.dm->IsPrivilegedUser(), adminMenu);
        QCOMPARE(watcher.texts, QStringList());
    }

    void choosingTodaysAuctionNamesItInTheDeselectEntry()
    {
        ModalWatcher watcher(QMessageBox::Yes);
        Client client(*m_server, QStringLiteral("clerk"));
        QVERIFY(client.loggedIn());
        TfrmMain &window = *client.window;
        const QString code = QStringLiteral("DEMO-") + QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        const QString expected = QStringLiteral("Deselect Active Auction: ") + code + u'-'
            + QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd-MMM-yyyy")) + QStringLiteral("...");
        // The pool's one ordinary auction today became the active one at login.
        QVERIFY(window.ActiveAuctionId() > 0);
        QStringList items = openAndRead(window, window.mnuSaleDay);
        QVERIFY2(items.contains(expected), qPrintable(items.join(u'|')));

        QVERIFY(pressItem(window.mnuSaleDay, expected));
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Do you really want to exit auction mode?")});
        QCOMPARE(window.ActiveAuctionId(), 0);
        window.mnuSaleDay->hide();
        items = openAndRead(window, window.mnuSaleDay);
        QVERIFY2(items.contains(QStringLiteral("Deselect Active Auction...")), qPrintable(items.join(u'|')));

        // The opening of the Sale Day menu listed today's ordinary auction (not the direct sale).
        const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
        const QString item = today + QStringLiteral("  -  Regular  -  ") + code;
        QCOMPARE(openAndRead(window, window.itmTodaysAuctions), QStringList{item});
        QVERIFY(pressItem(window.itmTodaysAuctions, item));
        QVERIFY(window.ActiveAuctionId() > 0);
        window.itmTodaysAuctions->hide();
        window.mnuSaleDay->hide();
        items = openAndRead(window, window.mnuSaleDay);
        QVERIFY2(items.contains(expected), qPrintable(items.join(u'|')));
        window.mnuSaleDay->hide();
    }

    // The demo administrator runs every entry of the menu bar, with today's auction active, and
    // every tab window once it has been in front: no window the menus open, and no tab, has an
    // entry that still waits for its window. The table names those that do, by window and
    // caption; a window built later that forgets to connect its entry shows here.
    void noMenuWindowWaits()
    {
        const QStringList stillWaiting{};
        qxApplication().AppId = 0;
        LoginTo(*m_server, QStringLiteral("DEMO"), QStringLiteral("admin"), kPassword);
        TFrameRegistry registry;
        RegisterSubsystems(registry);
        SessionDm dm;
        TfrmMain window;
        BindProgramMenus(window, registry, &dm);
        for (const auto &[className, make] : registry.TabWindows())
            window.AddMDIChild(make());
        window.resize(1280, 900);
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return dm.DataAccessEnabled || dm.terminations > 0; }, kHangMs));
        QVERIFY(window.ActiveAuctionId() > 0);
        QStringList waiting;
        const QList<TfrmMDIChildBase *> tabs = window.MDIChildren();
        for (TfrmMDIChildBase *tab : tabs) {
            window.SelectTab(tab->Caption().trimmed());
            waiting << WaitingEntries(*tab);
        }

        // Message boxes get No: nothing is deleted or changed on the way.
        ModalWatcher watcher(QMessageBox::No);
        QStringList opened;
        const auto look = [&](QWidget *shown) {
            opened << QString::fromLatin1(shown->metaObject()->className());
            waiting << WaitingEntries(*shown);
        };
        watcher.onDialog = [&](QWidget *dialog) {
            look(dialog);
            QTimer::singleShot(0, dialog, [dialog] {
                if (auto *modal = qobject_cast<QDialog *>(dialog))
                    modal->reject();
                else
                    dialog->close();
            });
        };
        // Not run: leaving the program, outside tools and web pages, the clock, the entries that
        // change the session the later entries run in, and the front tab's own Action menu (its
        // entries were looked through with the tab).
        const QStringList notRun{"actClose", "mniRemoteAstaMonitor", "itmSynchronizeTime", "TestActions1", "itmSecureUI",
                                 "actEndAuction"};
        const QList<QAction *> menus = window.mnuMain->actions();
        for (QAction *menu : menus) {
            if (!menu->menu() || menu->menu() == window.mnuHelp || qobject_cast<TfrmMDIChildBase *>(menu->menu()->parent()))
                continue;
            const QList<QPointer<QAction>> entries = menuEntries(menu->menu());
            for (const QPointer<QAction> &entry : entries) {
                window.UpdateActions();
                if (!entry || !entry->isEnabled() || notRun.contains(entry->objectName()))
                    continue;
                const QWidgetList before = QApplication::topLevelWidgets();
                entry->trigger();
                QCoreApplication::processEvents();
                const QWidgetList after = QApplication::topLevelWidgets();
                for (QWidget *shown : after) {
                    if (shown->isVisible() && !before.contains(shown) && !qobject_cast<QMenu *>(shown)) {
                        look(shown);
                        shown->close();
                    }
                }
            }
        }
        for (const QString &text : std::as_const(watcher.texts)) {
            if (text.contains(QLatin1String("Not available yet")))
                waiting << QStringLiteral("message: ") + text;
        }
        // The walk reached the windows of every subsystem's menus.
        for (const char *reached : {"TfrmChangePassword", "TfrmTabSecurity", "TfrmConfiguration", "TfrmEditVFP", "TfrmBFP", "TfrmEditRBA",
                                    "TfrmPoolDocs", "TfrmLabel", "TfrmMap", "TfrmBuyerSignIn", "TfrmBidEnter", "TfrmIFScreen",
                                    "TfrmChecksPrinting", "TfrmOpenTills", "TfrmCheckRegister"})
            QVERIFY2(opened.contains(QLatin1String(reached)), reached);
        waiting.removeDuplicates();
        waiting.sort();
        QVERIFY2(waiting == stillWaiting, qPrintable(QStringLiteral("waiting: ") + waiting.join(QStringLiteral("; "))));
    }
};

} // namespace tst_mainmenus_e2e

QTEST_MAIN(tst_mainmenus_e2e::TestMainMenusE2e)
#include "tst_mainmenus_e2e.moc"
