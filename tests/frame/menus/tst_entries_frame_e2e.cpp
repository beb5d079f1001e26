// The scanner and the hot keys as a user works them on the demo pool through the application
// server, as the demo administrator: each family of scanned code read with the scanner's Ctrl+L
// on a tab window, the bid-entry code with no auction active, the capture keys Ctrl+Shift+F1..F5
// on the main window and inside a window an entry opened. Each answers with something the user
// sees and without a fault, unless the tables below name it.
#include "entrytests.h"
#include "frame/bases/mdichildbase.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/startup/zeltoapplication.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QWindow>

namespace tst_entries_frame_e2e {

namespace {

EntryTables tables()
{
    EntryTables t;
    t.fill = {
        {"Locate", {"[Find...] > Status > Needs Attention", ""}},
    };
    // The windows the scans and keys open are looked at and closed: their entries are worked by
    // the programs of their subsystems.
    t.closeOnly = {"TfrmSnapEdit", "TfrmEditCarAssignment", "TfrmBidEnter", "TfrmMarkPickedUp", "TfrmSetRowSlot"};
    // Faults other work is mending now; each leaves the table as its mend lands.
    t.known = {
    };
    return t;
}

// A code of a family with the id of the demo row it names (a vehicle, an internal charge, a
// bidder, a badge with its check number).
struct Scan
{
    QString family;
    QString kind; // vehicle, charge, bidder, badge, none
};

} // namespace

} // namespace tst_entries_frame_e2e

Q_DECLARE_METATYPE(tst_entries_frame_e2e::Scan)

namespace tst_entries_frame_e2e {

class TestEntriesFrameE2e : public QObject
{
    Q_OBJECT

private:
    EntryWalks m_walks{tables()};
    qint64 m_vehicle = 0;
    qint64 m_charge = 0;
    qint64 m_bidder = 0;
    QString m_badge;

    TfrmMain &window() { return *m_walks.fixture.program->window; }

    QString code(const Scan &scan) const
    {
        if (scan.kind == u"vehicle")
            return scan.family + QString::number(m_vehicle);
        if (scan.kind == u"charge")
            return scan.family + QString::number(m_charge);
        if (scan.kind == u"bidder")
            return scan.family + QStringLiteral("%1").arg(m_bidder, 9, 10, QLatin1Char('0'));
        if (scan.kind == u"badge")
            return scan.family + m_badge;
        return scan.family;
    }

    // Reads the code with the scanner in the window in front (the scanner types Ctrl+L first).
    EntryWalker::StepResult read(const QString &where, QWidget *root, const QString &text)
    {
        EntryWalker *walker = m_walks.as(QStringLiteral("admin"));
        return walker->RunStep(where, root, [root] {
            QWidget *target = root->focusWidget() ? root->focusWidget() : root;
            QTest::keyClick(target, Qt::Key_L, Qt::ControlModifier);
        }, text);
    }

    void verifyNoFaults(qsizetype before)
    {
        const QString differ = FindingsDiffer(m_walks.as(QStringLiteral("admin"))->faults.mid(before), {}, QStringLiteral("faults"));
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_walks.fixture.start();
        REQUIRE_TESTDB(*m_walks.fixture.db);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        TestDb &db = *m_walks.fixture.db;
        const QString pool = QStringLiteral("(SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO')");
        m_vehicle = db.value(QStringLiteral("SELECT min(id) FROM quendrix.pl_inventory WHERE pool_id = %1 AND needs_attention = 1").arg(pool)).toLongLong();
        m_charge = db.value(QStringLiteral("SELECT min(c.id) FROM quendrix.pl_inventory_internal c JOIN quendrix.pl_inventory i ON i.id = c.inventory_id "
                                           "WHERE i.pool_id = %1").arg(pool)).toLongLong();
        const QVariant badge = db.value(QStringLiteral("SELECT lpad(b.id::text, 9, '0') || lpad(b.hash::text, 5, '0') || ' ' || b.orgbox_id "
                                                       "FROM quendrix.pl_badge b WHERE b.valid = 1 ORDER BY b.id LIMIT 1"));
        m_badge = badge.toString().section(u' ', 0, 0);
        m_bidder = badge.toString().section(u' ', 1, 1).toLongLong();
        QVERIFY(m_vehicle > 0 && m_charge > 0 && m_bidder > 0);
        QVERIFY(m_walks.as(QStringLiteral("admin")));
    }

    void cleanupTestCase() { m_walks.end(); }

    void everyScanAnswers_data()
    {
        QTest::addColumn<Scan>("scan");
        const QList<QPair<const char *, Scan>> scans{
            {"vendor badge", {"21", "none"}},        {"buyer badge", {"22", "badge"}},
            {"bidder", {"23", "bidder"}},            {"sale line or Locate", {"30", "vehicle"}},
            {"car editor or Locate", {"40", "vehicle"}}, {"Locate", {"41", "vehicle"}},
            {"Locate too", {"46", "vehicle"}},       {"picked up with keys", {"42", "vehicle"}},
            {"picked up without keys", {"43", "vehicle"}}, {"bid entry", {"44", "vehicle"}},
            {"off lot", {"45", "vehicle"}},          {"sale line", {"47", "vehicle"}},
            {"row and slot", {"49", "vehicle"}},     {"internal charge pickup", {"50", "charge"}},
            {"internal charge delivery", {"51", "charge"}}, {"unknown", {"99", "none"}},
        };
        for (const auto &[name, scan] : scans)
            QTest::newRow(qPrintable(scan.family + u' ' + QLatin1String(name))) << scan;
    }

    // Every family read on a tab window answers: a window, a message or the row it names.
    void everyScanAnswers()
    {
        QFETCH(Scan, scan);
        EntryWalker *walker = m_walks.as(QStringLiteral("admin"));
        const qsizetype faults = walker->faults.size();
        window().SelectTab(QStringLiteral("Inventory"));
        TfrmMDIChildBase *tab = window().ActiveMDIChild();
        const EntryWalker::StepResult result = read(QStringLiteral("scan ") + scan.family, tab, code(scan));
        QVERIFY2(result.changed, qPrintable(QStringLiteral("the scan of %1 changed nothing the user sees").arg(code(scan))));
        verifyNoFaults(faults);
    }

    // With no auction active, the bid-entry code says so and lets the user choose the auction.
    void bidEntryCodeWithoutAnAuction()
    {
        EntryWalker *walker = m_walks.as(QStringLiteral("admin"));
        QAction *deselect = window().findChild<QAction *>(QStringLiteral("actEndAuction"));
        QVERIFY(deselect);
        walker->user.answerOnce(QStringLiteral("exit auction mode"), true);
        window().UpdateActions();
        if (window().ActiveAuctionId() > 0)
            QVERIFY(window().ExecuteAction(deselect));
        QCOMPARE(window().ActiveAuctionId(), 0);
        const qsizetype faults = walker->faults.size();
        window().SelectTab(QStringLiteral("Inventory"));
        const EntryWalker::StepResult result =
            read(QStringLiteral("scan 44 without an auction"), window().ActiveMDIChild(), QStringLiteral("44") + QString::number(m_vehicle));
        verifyNoFaults(faults);
        QVERIFY2(result.lines.join(u'\n').contains(QLatin1String("There is no auction started")), qPrintable(result.lines.join(u'\n')));
        const bool chose = !result.windows.isEmpty() || result.lines.filter(QStringLiteral("choice")).size() > 0;
        if (!chose)
            walker->faults << QStringLiteral("scan 44 without an auction: no auction to choose was offered");
        const QString differ = FindingsDiffer(walker->faults.mid(faults), m_walks.known(QStringLiteral("scan 44")), QStringLiteral("faults"));
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
    }

    // The capture keys on the main window and inside a window an entry opened.
    void captureKeysAnswer_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("inWindow");
        for (int key = 1; key <= 5; ++key) {
            QTest::newRow(qPrintable(QStringLiteral("Ctrl+Shift+F%1 on the main window").arg(key))) << key << false;
            QTest::newRow(qPrintable(QStringLiteral("Ctrl+Shift+F%1 in a window").arg(key))) << key << true;
        }
    }

    void captureKeysAnswer()
    {
        QFETCH(int, key);
        QFETCH(bool, inWindow);
        EntryWalker *walker = m_walks.as(QStringLiteral("admin"));
        const qsizetype faults = walker->faults.size();
        QApplication::clipboard()->clear();
        const QString where = QStringLiteral("Ctrl+Shift+F%1%2").arg(key).arg(inWindow ? QStringLiteral(" in a window") : QString());
        const auto press = [key](QWidget *root) {
            // The key goes to the window the user works in, as its focus window.
            if (QWindow *handle = root->window()->windowHandle(); handle && QGuiApplication::focusWindow() != handle) {
                handle->requestActivate();
                QVERIFY(WaitUntil([handle] { return QGuiApplication::focusWindow() == handle; }));
            }
            QWidget *target = root->focusWidget() ? root->focusWidget() : root;
            QTest::keyClick(target, Qt::Key(Qt::Key_F1 + key - 1), Qt::ControlModifier | Qt::ShiftModifier);
        };
        EntryWalker::StepResult result;
        if (!inWindow) {
            window().SelectTab(QStringLiteral("Locate"));
            result = walker->RunStep(where, window().ActiveMDIChild(), [&] { press(window().ActiveMDIChild()); });
        } else {
            // The car editor of a vehicle Locate shows (its scan), the key pressed while it is open.
            window().SelectTab(QStringLiteral("Locate"));
            auto *tab = qobject_cast<TfrmMDIChildBase *>(window().ActiveMDIChild());
            read(QStringLiteral("scan 41"), tab, QStringLiteral("41") + QString::number(m_vehicle));
            QAction *edit = tab->findChild<QAction *>(QStringLiteral("actEdit"));
            QVERIFY(edit);
            walker->steps.insert(QStringLiteral("TfrmEditCarAssignment"), [&](QWidget *editor) {
                result = walker->RunStep(where, editor, [&] { press(editor); });
            });
            walker->RunStep(QStringLiteral("Locate: Action > Edit..."), tab, [&] { edit->trigger(); });
            walker->steps.remove(QStringLiteral("TfrmEditCarAssignment"));
        }
        const QMimeData *copied = QApplication::clipboard()->mimeData();
        const bool answered = result.windows.contains(QStringLiteral("TfrmSnapEdit")) || (copied && copied->hasImage())
                              || !result.lines.isEmpty();
        if (!answered)
            walker->faults << where + QStringLiteral(": nothing happens");
        const QString differ = FindingsDiffer(walker->faults.mid(faults), m_walks.known(where), QStringLiteral("faults"));
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
    }
};

} // namespace tst_entries_frame_e2e

int main(int argc, char *argv[])
{
    TZeltoApplication app(argc, argv);
    tst_entries_frame_e2e::TestEntriesFrameE2e test;
    QTEST_SET_MAIN_SOURCE_PATH
    return RunEntryTests(&test, argc, argv);
}

#include "tst_entries_frame_e2e.moc"
