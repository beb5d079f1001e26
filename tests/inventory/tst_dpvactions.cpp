// The DPV actions of the vehicle lists over a scripted connection: who holds the DPV right and
// when each action is offered, the pool-wide run with its questions, the server's password check
// (a wrong entry runs nothing and is never shown back), the vehicles without a price sending the
// user to the Locate find, the forced run of one vehicle and taking a step back; recalculating
// the selected vehicles' plan charges.
#include "frame/bases/childcardata.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "inventory/locate.h"
#include "modalwatcher.h"
#include "scopedrestore.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"
#include "scriptedinteraction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace tst_dpvactions {

namespace {

using DpvDm = OfflineDataModule<ScriptedConnection>;

// Answers each message box by its text (Yes unless the test says otherwise) and records it.
class AnsweringBoxes : public QObject
{
public:
    // A modal message box runs its own event loop and blocks the code that opened it, so the
    // answer has to come from inside that loop. The timer fires there every 5 ms, looks at the
    // active modal widget and clicks a button. Without a choose function the answer is Yes.
    explicit AnsweringBoxes(std::function<QMessageBox::StandardButton(const QString &)> choose = {})
        : m_choose(std::move(choose))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // The same box can still be active on the next tick; without this test its text would
            // be recorded twice.
            if (!box || box == m_last)
                return;
            // The box is remembered and its text taken before the click, since the click ends its
            // loop and its owner may then delete it.
            m_last = box;
            texts << box->text();
            const QMessageBox::StandardButton wanted = m_choose ? m_choose(box->text()) : QMessageBox::Yes;
            QAbstractButton *button = box->button(wanted);
            // A box without the wanted button, such as a plain notice with OK, gets its first
            // button, so that it cannot block the test.
            if (!button)
                button = box->buttons().value(0);
            button->click();
        });
        m_timer.start(5);
    }
    // The texts in the order the boxes appeared; tests read the last one for the outcome and the
    // size for how many were shown.
    QStringList texts;

private:
    std::function<QMessageBox::StandardButton(const QString &)> m_choose;
    QTimer m_timer;
    // A QPointer turns null when the box is deleted, so a later box that happens to get the same
    // address is not taken for one already answered.
    QPointer<QMessageBox> m_last;
};

// The order of these columns is the order of the values in the V_PL_DETAIL row that prepare
// scripts; a column added here needs its value there.
const QList<ColumnDesc> kDetail = {{QStringLiteral("id"), ColumnType::Integer, 0},
                                   {QStringLiteral("sale_date"), ColumnType::DateTime, 0},
                                   {QStringLiteral("dpv_paid_date"), ColumnType::DateTime, 0},
                                   {QStringLiteral("dpv_pool_price"), ColumnType::Float, 0},
                                   {QStringLiteral("vendor_billed_date"), ColumnType::DateTime, 0},
                                   {QStringLiteral("adjuster_id"), ColumnType::Integer, 0}};

// The pool row's DPV settings and one sold vehicle with a DPV price (the pool's DPV
// representative is 90, the vehicle's 55).
void prepare(DpvDm &dm, int poolDpv, const QString &dpvUsers, bool admin = false)
{
    dm.DataAccessEnabled = true;
    // Works on a copy of the session and hands it back whole, so the pool and login that the
    // offline module came with stay as they are and just the administrator flag changes.
    TSession session = dm.Session;
    session.IsAdmin = admin;
    dm.SetSession(session);
    // Scripted answers are found by SQL text. Each pool setting is read by a select of its own, so
    // each gets its own answer: one row with one column, as text even where the setting is a
    // number.
    const auto poolValue = [&dm](const char *column, const QVariant &value) {
        dm.connection.answer(QStringLiteral("select %1 from pl_pool where id=:id").arg(QLatin1String(column)),
                             {{QStringLiteral("value"), ColumnType::String, 0}}, {{value}});
    };
    poolValue("dpv_users", dpvUsers);
    poolValue("dpv_adjuster_id", QStringLiteral("90"));
    poolValue("dpv", QString::number(poolDpv));
    // Vehicle 12 is sold, has a price of 500 and has neither a DPV payment date nor a vendor
    // billing date; the two null values stand in those places.
    dm.connection.answer(QStringLiteral("V_PL_DETAIL"), kDetail,
                         {{qint64(12), QDateTime(QDate(2026, 3, 9), QTime(10, 0)), QVariant(), 500.0, QVariant(), qint64(55)}});
    dm.connection.answer(QStringLiteral("pl_inventory_comment C"), {{QStringLiteral("cmts"), ColumnType::String, 100}}, {});
    const QList<ColumnDesc> columns = {{QStringLiteral("id"), ColumnType::Integer, 0},
                                       {QStringLiteral("ctrl_num"), ColumnType::String, 10},
                                       {QStringLiteral("dpv_ready_to_pay"), ColumnType::Integer, 0}};
    // The query for id 0 gets the columns without a row, which describes an empty list. The
    // filtered query after it gets vehicle 12, ready to pay, under control number 123456.
    dm.connection.answer(QStringLiteral("where id=0"), columns, {});
    dm.connection.answer(QStringLiteral("FROM V_PL_LOCATE Where"), columns, {{qint64(12), QStringLiteral("123456"), 1}});
}

// Brings the tab to the state the tests start from: filtered to one vehicle with its row selected.
// The data module has to be set before activation, and the row selected before the actions are
// updated, because their state depends on it.
void openOn12(TfrmLocate &locate, DpvDm &dm)
{
    locate.SetDataModule(&dm);
    locate.FormActivate();
    locate.SetFieldFilter(QStringLiteral("CTRL_NUM"), QStringLiteral("123456"), QString(), 1, 1);
    locate.gridMain->selectRow(0);
    // Called directly so that the enabled states are current at once, without waiting for an idle
    // event loop.
    locate.UpdateActions();
}

// Finds the action by object name among the form's children; the result is null if the name
// changes, and the tests use it unchecked.
QAction *recalc(const TfrmLocate &locate)
{
    return locate.findChild<QAction *>(QStringLiteral("actVFP_Recalc"));
}

// Lists the server procedures called so far, in order. The selects made while the tab opens are
// not among them, which is why the tests can take an empty list to mean that nothing was run.
QStringList calledNames(const DpvDm &dm)
{
    QStringList names;
    for (const ScriptedConnection::Call &call : dm.connection.called)
        names << call.sql;
    return names;
}

// Builds the output parameters of a scripted procedure from name and value pairs, so a test can
// write its result inline.
ParamList result(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    ParamList list;
    for (const auto &[name, value] : values)
        list.add(QLatin1String(name), value);
    return list;
}

} // namespace

class TestDpvActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dpvUserListedByExactName_data()
    {
        QTest::addColumn<QString>("users");
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("listed");
        // The list is split at the comma, the blank after it falls away, and case does not count:
        // JSMITH matches jsmith.
        QTest::newRow("one of a comma list, any case") << "JSMITH, BOB" << "jsmith" << true;
        // Semicolons and blanks separate names as well, and two blanks in a row do no harm. The
        // login name is trimmed too, so " Alice " is found as alice.
        QTest::newRow("semicolons and blanks") << "bob;alice  carl" << " Alice " << true;
        QTest::newRow("a longer name is another user") << "BOBBY" << "BOB" << false;
        QTest::newRow("a name inside another") << "XJSMITHX" << "jsmith" << false;
        QTest::newRow("empty list") << "" << "bob" << false;
        // An empty login name is nobody, whatever the list holds.
        QTest::newRow("no login name") << "BOB" << "" << false;
    }
    void dpvUserListedByExactName()
    {
        QFETCH(QString, users);
        QFETCH(QString, login);
        QFETCH(bool, listed);
        QCOMPARE(TfrmChildCarData::DpvUserListed(users, login), listed);
    }

    // Execute needs a DPV pool and the right; the forced run a pool of mode 1; the right
    // comes from the security settings or from the pool's list when they hide it.
    void dpvActionsFollowThePoolAndTheRight_data()
    {
        QTest::addColumn<int>("poolDpv");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("users");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("execute");
        QTest::addColumn<bool>("forced");
        QTest::newRow("pool-wide mode only") << 2 << false << "" << true << true << false;
        QTest::newRow("full DPV pool") << 1 << false << "" << true << true << true;
        // The action is hidden, so the right has to come from the list, where JSMITH stands
        // second.
        QTest::newRow("hidden but listed") << 1 << true << "ADMIN,JSMITH" << true << true << true;
        // The forced run of one vehicle asks the pool and the vehicle, not the right; the server
        // still wants the DPV password.
        QTest::newRow("hidden, a longer name listed") << 1 << true << "JSMITHS" << false << false << true;
        // The right alone is not enough: with pool mode 0 both runs stay disabled although the
        // action is visible and the user is listed.
        QTest::newRow("no DPV pool") << 0 << false << "JSMITH" << true << false << false;
    }
    void dpvActionsFollowThePoolAndTheRight()
    {
        QFETCH(int, poolDpv);
        QFETCH(bool, hidden);
        QFETCH(QString, users);
        QFETCH(bool, right);
        QFETCH(bool, execute);
        QFETCH(bool, forced);
        DpvDm dm;
        prepare(dm, poolDpv, users);
        TfrmLocate locate;
        openOn12(locate, dm);
        // Visibility stands in for the security settings. openOn12 has already updated the actions
        // once, so they have to be updated again before the states are read.
        locate.actDPVProcedure->setVisible(!hidden);
        locate.UpdateActions();
        QCOMPARE(locate.HoldsDPVRight(), right);
        QCOMPARE(locate.actExecuteDPV->isEnabled(), execute);
        QCOMPARE(locate.actForcedDPV->isEnabled(), forced);
        QCOMPARE(locate.actForcedDPV->text(), QStringLiteral("Execute Forced DPV..."));
        // Taking a step back is the administrator's only.
        QVERIFY(!locate.actUnDPV->isEnabled());
    }

    // A wrong or cancelled password runs nothing; the wrong entry is not shown back.
    void wrongPasswordRunsNothing()
    {
        DpvDm dm;
        prepare(dm, 2, QString());
        dm.connection.procResults.insert(QStringLiteral("QUENDRIX.PL_CHECK_DPV_PASSWORD"), result({{"RESULT", 0}}));
        TfrmLocate locate;
        openOn12(locate, dm);
        QString entry;
        ScriptedInteraction user;
        user.answer(QString(), true);
        // The function is called when the password is asked for, not here, so changing entry later
        // changes the answer. A null entry gives an invalid QVariant, which stands for a cancelled
        // prompt.
        user.answerWith(QStringLiteral("Password"), [&entry] { return entry.isNull() ? QVariant() : QVariant(entry); });
        {
            locate.actExecuteDPV->trigger();
            // Both questions come before the password, and cancelling there adds no box of its
            // own.
            QCOMPARE(user.boxes(), (QStringList{QStringLiteral("Are You Sure You Want To Execute DPV Process?"),
                                               QStringLiteral("Do You Really Want To Execute DPV Process?")}));
        }
        // A cancelled prompt ends the action before the server is asked to check anything.
        QVERIFY(calledNames(dm).isEmpty());

        entry = QStringLiteral(" open sesame ");
        user.clear();
        locate.actExecuteDPV->trigger();
        QCOMPARE(user.boxes().constLast(), QStringLiteral("Password For Starting DPV PROCESS Is Not Correct!!!"));
        // Looks for a fragment of the entry in each box, so a message that quotes the password in
        // part is caught as well.
        for (const QString &text : user.boxes())
            QVERIFY(!text.contains(QLatin1String("sesame")));
        QCOMPARE(calledNames(dm), QStringList{QStringLiteral("QUENDRIX.PL_CHECK_DPV_PASSWORD")});
        // The outer blanks of the entry are trimmed before it is sent, while the blank inside
        // stays.
        QCOMPARE(dm.connection.called.constFirst().params.asString("IPASSWORD"), QStringLiteral("open sesame"));
    }

    void rightPasswordRunsThePoolAndReports()
    {
        DpvDm dm;
        prepare(dm, 2, QString());
        dm.connection.procResults.insert(QStringLiteral("QUENDRIX.PL_CHECK_DPV_PASSWORD"), result({{"RESULT", 1}}));
        // IDSIN and IDSOUT are the old and the new vehicle ids, which the file copy after the run
        // needs. The counts are 2 processed of 3, so the final box shows whether the two were
        // swapped.
        dm.connection.procResults.insert(QStringLiteral("QUENDRIX.PL_EXECUTE_DPV"),
                                         result({{"AUCTIONID", 0}, {"CARSTOTAL", 3}, {"CARSPROCESSED", 2},
                                                 {"IDSIN", QStringLiteral("12,13")}, {"IDSOUT", QStringLiteral("40,41")}}));
        TfrmLocate locate;
        openOn12(locate, dm);
        ScriptedInteraction user;
        user.answer(QString(), true);
        user.answer(QStringLiteral("Password"), QStringLiteral("Open Sesame"));
        locate.actExecuteDPV->trigger();
        // The order matters: the password check must come first, and the run follows because its
        // RESULT was 1.
        QCOMPARE(calledNames(dm), (QStringList{QStringLiteral("QUENDRIX.PL_CHECK_DPV_PASSWORD"), QStringLiteral("QUENDRIX.PL_EXECUTE_DPV")}));
        QCOMPARE(dm.connection.called.constLast().params.asInteger("POOLID"), 3);
        QCOMPARE(user.boxes().constLast(), QStringLiteral("DPV Process has finished For ( 2 ) Vehicles Of ( 3 ) Total !"));
        // No file store answers here: the failed copy is told, not passed over.
        QVERIFY(user.boxes().contains(QStringLiteral("The stored files of the DPV vehicles could not be copied to their new vehicles.")));
    }

    // Vehicles ready to pay without a price: No goes to the Locate tab's find of them.
    void unpricedVehiclesLeadToTheirFind()
    {
        DpvDm dm;
        prepare(dm, 1, QString());
        // Scripts the count of vehicles without a price as 2, which brings up the extra question.
        dm.connection.answer(QStringLiteral("as no_sale_amount"), {{QStringLiteral("no_sale_amount"), ColumnType::Integer, 0}}, {{2}});
        TfrmLocate locate;
        openOn12(locate, dm);
        ScriptedInteraction user;
        // The question about the missing prices gets No; the confirmations before it get Yes,
        // since a No there would end the action too early for this test.
        user.answer(QStringLiteral("There are"), false);
        user.answer(QString(), true);
        QString selected;
        // SelectVehicleTab is shared by the whole program, and the function put in below refers to
        // local variables. The guard is declared after them, so it puts the old value back before
        // they are gone.
        const ScopedRestore keepTabs(TfrmChildCarData::SelectVehicleTab);
        TfrmChildCarData::SelectVehicleTab = [&selected, &locate](const QString &caption) -> TfrmChildCarData * {
            selected = caption;
            // Returns the tab the test already holds, so the find is set on it and can be read
            // from FilterRecords below.
            return &locate;
        };
        locate.actExecuteDPV->trigger();
        QCOMPARE(user.boxes().constLast(),
                 QStringLiteral("There are 2 Cars Without Sale Price Set!\r\nDo You Still Want To Execute DPV Process?"));
        QCOMPARE(selected, QStringLiteral("Locate"));
        QVERIFY(calledNames(dm).isEmpty());
        // The price question comes before the password, so after a No there the password is not
        // asked for at all.
        QVERIFY(user.asked.filter(QStringLiteral("Password")).isEmpty());
        // The find counts a missing price as zero, so vehicles with a null price are found along
        // with those priced 0.
        QVERIFY(locate.FilterRecords.constFirst().Value.contains(QLatin1String("nvl(D.dpv_pool_price,0)=0")));
    }

    void forcedRunAndStepBack()
    {
        DpvDm dm;
        prepare(dm, 1, QString(), true);
        dm.connection.procResults.insert(QStringLiteral("QUENDRIX.PL_CHECK_DPV_PASSWORD"), result({{"RESULT", 1}}));
        // NEWINVENTORYID 0 means that no vehicle was made, although the call itself succeeded.
        dm.connection.procResults.insert(QStringLiteral("QUENDRIX.PL_EXECUTE_FORCED_DPV"),
                                         result({{"AUCTIONID", 0}, {"NEWINVENTORYID", 0}}));
        dm.connection.procResults.insert(QStringLiteral("QUENDRIX.PL_UNDPV_INVENTORY"),
                                         result({{"OMSG", QStringLiteral("Stock # 100123456 was removed.")}}));
        TfrmLocate locate;
        openOn12(locate, dm);
        ScriptedInteraction user;
        user.answer(QString(), true);
        user.answer(QStringLiteral("Password"), QStringLiteral("Open Sesame"));
        QVERIFY(locate.actForcedDPV->isEnabled());
        // Enabled because prepare was given the administrator flag, while the forced run above is
        // offered because the pool's mode is 1.
        QVERIFY(locate.actUnDPV->isEnabled());
        {
            locate.actForcedDPV->trigger();
            QCOMPARE(dm.connection.called.constLast().params.asInteger("INVENTORYID"), 12);
            // Nothing was made: the box does not claim a vehicle.
            QCOMPARE(user.boxes().constLast(), QStringLiteral("Forced DPV Process has finished ( 0 ) Vehicles From ( 1 ) Total !!!"));
        }
        // Drops the boxes of the forced run, so the comparison below covers the step back alone.
        user.clear();
        locate.actUnDPV->trigger();
        // After the question the text in OMSG is shown as the server sent it.
        QCOMPARE(user.boxes(), (QStringList{QStringLiteral("Are you sure you want to Un-DPV this Vehicle?"),
                                           QStringLiteral("Stock # 100123456 was removed.")}));
        QCOMPARE(dm.connection.called.constLast().params.asInteger("IINVENTORYID"), 12);
    }

    // "Recalculate VFP..." (the Locate tab's caption) is a privileged user's; No runs nothing;
    // Yes recalculates each selected vehicle on the server, and a refusal stops the run and is
    // shown, not swallowed.
    void recalculateVFP()
    {
        // Each pass builds its own module and tab, since the administrator flag has to be set
        // before the actions are first updated.
        for (const bool admin : {false, true}) {
            DpvDm dm;
            prepare(dm, 0, QString(), admin);
            TfrmLocate locate;
            openOn12(locate, dm);
            QCOMPARE(recalc(locate)->isEnabled(), admin);
            QCOMPARE(recalc(locate)->text(), QStringLiteral("Recalculate VFP..."));
        }
        DpvDm dm;
        prepare(dm, 0, QString(), true);
        TfrmLocate locate;
        openOn12(locate, dm);
        {
            // The block ends the life of this object and its timer before the next one is made;
            // two at once would both try to answer the same box.
            AnsweringBoxes boxes([](const QString &) { return QMessageBox::No; });
            recalc(locate)->trigger();
            QCOMPARE(boxes.texts,
                     QStringList{QStringLiteral("Are you sure you want to Recalculate ALL Auto-Generated Charges (VFP) for Selected Vehicle?")});
        }
        QVERIFY(calledNames(dm).isEmpty());
        {
            AnsweringBoxes boxes;
            recalc(locate)->trigger();
            // Success is silent: the question is the one box shown.
            QCOMPARE(boxes.texts.size(), 1);
        }
        QCOMPARE(calledNames(dm), QStringList{QStringLiteral("PKG_PL_VFP.RECALC_VFP")});
        QCOMPARE(dm.connection.called.constLast().params.asInteger("IID"), 12);

        // The error is added to the same connection, so the run that has just succeeded is now
        // refused.
        dm.connection.procErrors.insert(QStringLiteral("PKG_PL_VFP.RECALC_VFP"), QStringLiteral("The vendor of vehicle 123456 is billed"));
        AnsweringBoxes boxes;
        recalc(locate)->trigger();
        // One box is the question, the other the failure. It tells how far the run came, row 1 of
        // 1 as a single vehicle is selected, and carries the server's own reason.
        QCOMPARE(boxes.texts.size(), 2);
        QVERIFY2(boxes.texts.constLast().startsWith(QLatin1String("Stopped at row 1 of 1")), qPrintable(boxes.texts.constLast()));
        QVERIFY(boxes.texts.constLast().contains(QLatin1String("is billed")));
    }
};

} // namespace tst_dpvactions

// Forms and message boxes need a full application object, which this macro creates before it runs
// the slots.
QTEST_MAIN(tst_dpvactions::TestDpvActions)
#include "tst_dpvactions.moc"
