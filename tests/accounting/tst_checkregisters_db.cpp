// The check registers against the demo pool's checks: each state change of the server's register
// step and the voids as a table, a mixed deposit of buyer and vendor payments in one call, a check
// of 29 days ago floated into the past, a deposited check kept in its deposit, a batch stopped by
// one check changing nothing, another pool's session and a session without the right changing
// nothing; and the windows: filters, the date chooser, find by number, marks through the
// selection and voiding after two answers.
#include "accounting/checkregisters.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/tabs/frameregistry.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "poolclerk.h"
#include "printing/dialogs/filterdialog.h"
#include "printing/printingservices.h"
#include "shownmenu.h"
#include "testdb.h"
#include "windowshot.h"

#include <QPushButton>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QTest>

#include <memory>

namespace tst_checkregisters_db {

class TestCheckRegistersDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_prepared;
    std::unique_ptr<TestDb> m_db;
    int m_pool = 0;
    int m_otherPool = 0;

    QString text(const QString &sql) { return m_db->value(sql).toString(); }
    // The id of the demo pool's payment with this document number (vendor payments negated).
    qint64 check(const char *doc)
    {
        return m_db->value(QStringLiteral("SELECT id FROM quendrix.v_pl_in_payment WHERE pool_id = %1 AND doc_number = '%2' "
                                          "UNION ALL SELECT id FROM quendrix.v_pl_out_payment WHERE pool_id = %1 AND doc_number = '%2'")
                               .arg(m_pool)
                               .arg(QLatin1String(doc)))
            .toLongLong();
    }
    qint64 receiptOf(const char *doc)
    {
        return m_db->value(QStringLiteral("SELECT receipt_id FROM quendrix.pl_buyer_payment WHERE pool_id = %1 AND doc_number = '%2'")
                               .arg(m_pool)
                               .arg(QLatin1String(doc)))
            .toLongLong();
    }
    // The registers (views) that hold the check, by their short names.
    QString registersOf(qint64 id)
    {
        QStringList found;
        const QList<std::pair<const char *, const char *>> views = {
            {"float", "v_pl_buyer_check_floated"}, {"deposit", "v_pl_in_check_not_deposited"}, {"deposited", "v_pl_in_check_deposited"},
            {"clear", "v_pl_out_check_not_cleared"}, {"cleared", "v_pl_out_check_cleared"}, {"voided", "v_pl_out_check_voided"}};
        for (const auto &[name, view] : views)
            if (m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.%1 WHERE id = %2").arg(QLatin1String(view)).arg(id)).toInt() > 0)
                found << QLatin1String(name);
        return found.join(QLatin1Char(' '));
    }
    // Runs the routine in a clerk's session of the pool (or another): empty when it answered as
    // expected (an empty expectation: success; else an answer containing it), else what it said.
    // An answer as expected commits what the routine did.
    QString answers(const QString &call, const QString &expected, int pool = 0)
    {
        QString quoted = expected;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        return m_db->execAsSession(pool ? pool : m_pool, 2, QStringLiteral("cashier"), false,
                                   QStringLiteral("DO $$ DECLARE r text; BEGIN SELECT oresult INTO r FROM %1; "
                                                  "IF r IS NULL OR ('%2' = '' AND r <> '') OR strpos(r, '%2') = 0 THEN "
                                                  "RAISE EXCEPTION 'answered: %', coalesce(r, '(null)'); END IF; END $$")
                                       .arg(call, quoted));
    }
    static QString ids(const QList<qint64> &list)
    {
        QStringList texts;
        for (qint64 id : list)
            texts << QString::number(id);
        return QStringLiteral("ARRAY[%1]::integer[]").arg(texts.join(QLatin1Char(',')));
    }
    static QString markCall(const char *step, const QList<qint64> &list)
    {
        return QStringLiteral("pkg_pl_complex_payment.mark_checks('%1', %2)").arg(QLatin1String(step), ids(list));
    }
    QString mark(const char *step, const QList<qint64> &list, const QString &expected = QString())
    {
        return answers(markCall(step, list), expected);
    }

    static TfrmCheckRegister *makeRegister(TfrmCheckRegister::Kind kind, TdmMain *dm)
    {
        using K = TfrmCheckRegister::Kind;
        switch (kind) {
        case K::Float: return new TfrmCheckFloat(dm);
        case K::Deposit: return new TfrmCheckDeposit(dm);
        case K::Deposited: return new TfrmCheckDeposited(dm);
        case K::IncomingPayments: return new TfrmIncomingPayments(dm);
        case K::Clear: return new TfrmCheckClear(dm);
        case K::Cleared: return new TfrmCheckCleared(dm);
        case K::OutgoingPayments: return new TfrmOutgoingPayments(dm);
        case K::Void: return new TfrmCheckVoid(dm);
        case K::Voided: return new TfrmCheckVoided(dm);
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_prepared = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_prepared);
        m_prepared->release();
    }

    void init()
    {
        m_db = TestDb::cloneOf(*m_prepared);
        REQUIRE_TESTDB(*m_db);
        m_pool = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        m_otherPool = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code <> 'DEMO' ORDER BY id LIMIT 1")).toInt();
        QVERIFY(m_pool > 0 && m_otherPool > 0);
    }

    void cleanup() { m_db.reset(); }

    // Each step in turn on the same checks, as a cashier takes them through their registers.
    void statesAsATable()
    {
        const qint64 received = check("6101");
        const qint64 issued = check("7101");
        const qint64 vendorIssued = check("7102");
        QVERIFY(received > 0 && issued > 0 && vendorIssued > 0);
        QCOMPARE(registersOf(received), QStringLiteral("float deposit"));
        QCOMPARE(registersOf(issued), QStringLiteral("clear"));

        struct Step
        {
            const char *what;
            QString call;
            QString answer;
            qint64 id;
            QString registers;
        };
        const QString ok;
        const QString cannot = QStringLiteral("is not a check of this pool that can take this step");
        const QList<Step> steps = {
            {"received -> floated", QStringLiteral("float"), ok, received, QStringLiteral("float deposit")},
            {"floated twice", QStringLiteral("float"), cannot, received, QStringLiteral("float deposit")},
            {"float cleared", QStringLiteral("unfloat"), ok, received, QStringLiteral("float deposit")},
            {"-> deposited", QStringLiteral("deposit"), ok, received, QStringLiteral("deposited")},
            {"deposited twice", QStringLiteral("deposit"), cannot, received, QStringLiteral("deposited")},
            {"a deposit made stays", QStringLiteral("undeposit"), QStringLiteral("Check #6101 is in the deposit of "), received,
             QStringLiteral("deposited")},
            {"issued -> cleared", QStringLiteral("clear"), ok, issued, QStringLiteral("cleared")},
            {"cleared -> uncleared", QStringLiteral("unclear"), ok, issued, QStringLiteral("clear")},
            {"an issued check is not deleted", QStringLiteral("delete"), cannot, issued, QStringLiteral("clear")},
            {"issued -> voided", QStringLiteral("void"), ok, issued, QStringLiteral("voided")},
            {"voided is not cleared", QStringLiteral("clear"), cannot, issued, QStringLiteral("voided")},
            {"voided twice", QStringLiteral("void"), QStringLiteral("no check that can be voided"), issued, QStringLiteral("voided")},
            {"vendor check -> voided", QStringLiteral("void vendor"), ok, vendorIssued, QStringLiteral("voided")},
            {"an earlier day's voided check keeps its record", QStringLiteral("delete"),
             QStringLiteral("Check #7101 went out on %1 and was voided on %2: its record stays as those days' registers and journals hold it")
                 .arg(text(QStringLiteral("SELECT to_char(the_date, 'DD-MON-YYYY') FROM quendrix.pl_buyer_payment WHERE id = %1").arg(issued)),
                      text(QStringLiteral("SELECT to_char(sysdate(), 'DD-MON-YYYY')"))),
             issued, QStringLiteral("voided")},
            {"today's check voided today -> deleted", QStringLiteral("delete"), ok, vendorIssued, QString()},
        };
        // The vendor's check is one of today: written and voided on one day, its record may go.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET the_date = sysdate() WHERE id = %1").arg(vendorIssued));
        for (const Step &step : steps) {
            QString call = markCall(qPrintable(step.call), {step.id});
            if (step.call == QLatin1String("void"))
                call = QStringLiteral("pkg_pl_complex_payment.void_buyer_payment(%1)").arg(receiptOf("7101"));
            else if (step.call == QLatin1String("void vendor"))
                call = QStringLiteral("pkg_pl_complex_payment.void_vendor_payment(%1)").arg(receiptOf("7102"));
            const QString got = answers(call, step.answer);
            QVERIFY2(got.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(step.what), got)));
            QCOMPARE(registersOf(step.id), step.registers);
        }
        // A voided check keeps its day; each change is in the money log.
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event WHERE event_type IN "
                                     "('CHECK_FLOAT', 'CHECK_UNFLOAT', 'CHECK_DEPOSIT', 'CHECK_UNDEPOSIT', 'CHECK_CLEAR', 'CHECK_UNCLEAR', "
                                     "'VOID_BUYER_CHECK', 'VOID_VENDOR_CHECK', 'CHECK_DELETE')")),
                 QStringLiteral("8"));
        QVERIFY(!text(QStringLiteral("SELECT voided_date FROM quendrix.pl_buyer_payment WHERE id = %1").arg(issued)).isEmpty());
        // The buyer's side does not void a vendor's check, nor a cleared one.
        QCOMPARE(answers(QStringLiteral("pkg_pl_complex_payment.void_buyer_payment(%1)").arg(receiptOf("7104")), QStringLiteral("no check")), QString());
        QCOMPARE(answers(QStringLiteral("pkg_pl_complex_payment.void_buyer_payment(%1)").arg(receiptOf("7103")), QStringLiteral("no check")), QString());
    }

    // One call deposits a buyer check by its id and a vehicle's vendor payment (of a closed or
    // open vehicle) by its negated id; the deposit made stays: neither is marked undeposited.
    void mixedDepositBatch()
    {
        const qint64 buyer = check("6102");
        const qint64 vendor = check("6108");
        const qint64 vendorOfBuyerTable = check("3390");
        QVERIFY(buyer > 0 && vendor < 0 && vendorOfBuyerTable > 0);
        // The vendor payment's vehicle is closed: a clerk could not change it by hand.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET closed_date = sysdate() WHERE id = "
                                  "(SELECT inventory_id FROM quendrix.pl_vendor_payment WHERE id = %1)").arg(-vendor));
        QCOMPARE(mark("deposit", {buyer, vendor, vendorOfBuyerTable}), QString());
        for (qint64 id : {buyer, vendor, vendorOfBuyerTable})
            QCOMPARE(registersOf(id), QStringLiteral("deposited"));
        QVERIFY(!text(QStringLiteral("SELECT deposited_date FROM quendrix.pl_vendor_payment WHERE id = %1").arg(-vendor)).isEmpty());
        QCOMPARE(mark("undeposit", {vendor, buyer}, QStringLiteral("Check #6108 is in the deposit of ")), QString());
        for (qint64 id : {buyer, vendor})
            QCOMPARE(registersOf(id), QStringLiteral("deposited"));
    }

    // A check dated 29 days ago still floats; its float ends the day before today, so it cannot
    // be released; a float already ended is not released either.
    void float29DaysBack()
    {
        const qint64 late = check("6103");
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET the_date = trunc(sysdate()) - 29 + interval '11 hours' WHERE id = %1").arg(late));
        QCOMPARE(mark("float", {late}), QString());
        QCOMPARE(text(QStringLiteral("SELECT trunc(float_to_date) = trunc(the_date) + 28 AND float_to_date < sysdate() "
                                     "FROM quendrix.pl_buyer_payment WHERE id = %1").arg(late)),
                 QStringLiteral("true"));
        QCOMPARE(mark("unfloat", {late}, QStringLiteral("can take this step")), QString());
        QCOMPARE(mark("unfloat", {check("6105")}, QStringLiteral("can take this step")), QString());
        // One day older, it no longer floats.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET float_to_date = NULL, the_date = the_date - interval '2 days' WHERE id = %1").arg(late));
        QCOMPARE(mark("float", {late}, QStringLiteral("can take this step")), QString());
    }

    // A batch with one check that cannot take the step changes none, and says which one stopped it.
    void batchIsAllOrNothing()
    {
        const qint64 open = check("6101");
        const qint64 deposited = check("6106");
        QCOMPARE(mark("deposit", {open, deposited},
                      QStringLiteral("Check 2 of 2 is not a check of this pool that can take this step; nothing was changed.")),
                 QString());
        QCOMPARE(registersOf(open), QStringLiteral("float deposit"));
        QCOMPARE(mark("deposit", {}, QStringLiteral("No check")), QString());
        QCOMPARE(mark("float", {open, open}, QStringLiteral("one check at a time")), QString());
        QCOMPARE(mark("shred", {open}, QStringLiteral("Unknown")), QString());
    }

    // Another pool's session reaches none of the pool's checks; a session without the action's
    // right is refused before anything is read.
    void otherPoolAndNoRight()
    {
        const qint64 received = check("6101");
        const qint64 deposited = check("6106");
        const qint64 vendor = check("6108");
        const qint64 issued = check("7101");
        const qint64 cleared = check("7103");
        const qint64 voided = check("7104");
        struct Case
        {
            QString call;
            const char *control;
        };
        const QList<Case> cases = {
            {QStringLiteral("pkg_pl_complex_payment.mark_checks('float', %1)").arg(ids({received})), "actFloat28Days"},
            {QStringLiteral("pkg_pl_complex_payment.mark_checks('deposit', %1)").arg(ids({received, vendor})), "actMarkDeposited"},
            {QStringLiteral("pkg_pl_complex_payment.mark_checks('undeposit', %1)").arg(ids({deposited})), "actMarkUndeposited"},
            {QStringLiteral("pkg_pl_complex_payment.mark_checks('clear', %1)").arg(ids({issued})), "actMarkCleared"},
            {QStringLiteral("pkg_pl_complex_payment.mark_checks('unclear', %1)").arg(ids({cleared})), "actMarkUncleared"},
            {QStringLiteral("pkg_pl_complex_payment.mark_checks('delete', %1)").arg(ids({voided})), "actDeleteVoidedCheck"},
            {QStringLiteral("pkg_pl_complex_payment.void_buyer_payment(%1)").arg(receiptOf("7101")), "actMarkVoided"},
            {QStringLiteral("pkg_pl_complex_payment.void_vendor_payment(%1)").arg(receiptOf("7102")), "actMarkVoided"},
        };
        const auto states = [this]() -> QString {
            return text(QStringLiteral("SELECT string_agg(id || ':' || coalesce(float_to_date::text, '') || coalesce(deposited_date::text, '') "
                                       "|| coalesce(cleared_date::text, '') || coalesce(voided_date::text, ''), ',' ORDER BY id) "
                                       "FROM quendrix.pl_buyer_payment WHERE pool_id = %1")
                            .arg(m_pool))
                + text(QStringLiteral("SELECT string_agg(id || ':' || coalesce(deposited_date::text, ''), ',') FROM quendrix.pl_vendor_payment"));
        };
        const QString before = states();
        for (const Case &c : cases) {
            // Any refusal: the pool's checks answer as checks that exist nowhere.
            QVERIFY2(!answers(c.call, QString(), m_otherPool).isEmpty(), qPrintable(c.call));
            QVERIFY2(answers(c.call, QStringLiteral(" "), m_otherPool).isEmpty(), qPrintable(c.call));
            m_db->exec(QStringLiteral("INSERT INTO app_security (appid, userid, form, control, value) VALUES (4, 1, 'frmCheckRegister', '%1', 1)")
                           .arg(QLatin1String(c.control)));
            QCOMPARE(answers(c.call, QStringLiteral("You may not")), QString());
            m_db->exec(QStringLiteral("DELETE FROM app_security WHERE control = '%1'").arg(QLatin1String(c.control)));
        }
        QCOMPARE(states(), before);
    }

    // A check marked deposited went to the bank: "Mark Undeposited..." is refused, naming the
    // check and its deposit, and the check stays in Checks Deposited, where nothing takes it out
    // of that deposit; what comes back of it is a new row of today.
    void depositedCheckStaysDeposited()
    {
        const qint64 deposited = check("6107");
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET deposited_date = sysdate() WHERE id = %1").arg(deposited));
        auto dm = PoolClerk(*m_db, QStringLiteral("registers"), m_pool);
        ModalWatcher watcher(QMessageBox::Yes);
        TfrmCheckDeposited window(dm.get());
        RunWhenShown(watcher, window, [&] {
            QVERIFY(clickGridRow(window.Grid, QStringLiteral("id"), deposited));
            auto *undeposit = window.pnlTop->findChild<QPushButton *>(QStringLiteral("btnMarkUndeposited"));
            QVERIFY(undeposit && undeposit->isEnabled());
            QTest::mouseClick(undeposit, Qt::LeftButton);
            window.accept();
        });
        window.Execute(m_pool);
        QCOMPARE(watcher.texts,
                 (QStringList{QStringLiteral("Are You Sure You Want To Mark ALL 1 Selected Check(s) As Undeposited?"),
                              QStringLiteral("A problem was encountered during this action: Check #6107 is in the deposit of %1: a deposit made stays "
                                             "as it went to the bank. Take the money back with a new payment of today instead; nothing was changed.")
                                  .arg(text(QStringLiteral("SELECT to_char(sysdate(), 'DD-MON-YYYY')")))}));
        QCOMPARE(registersOf(deposited), QStringLiteral("deposited"));
        QCOMPARE(answers(QStringLiteral("pkg_pl_complex_payment.delete_company_payment(%1)").arg(deposited), QStringLiteral("is in the deposit of ")),
                 QString());
    }

    // A void is an entry of its own day: the buyer's check 7101, written two days ago and voided
    // today through "Check Voiding" as the cashier does it, stays in the Cash Disbursements
    // Journal of its day, and today's lists it taken back; its record stays in Checks Voided.
    void voidIsAnEntryOfItsOwnDay()
    {
        const qint64 issued = check("7101");
        const QString day = text(QStringLiteral("SELECT to_char(the_date, 'YYYY-MM-DD') FROM quendrix.pl_buyer_payment WHERE id = %1").arg(issued));
        const QString amount = text(QStringLiteral("SELECT amount::text FROM quendrix.pl_buyer_payment WHERE id = %1").arg(issued));
        QVERIFY(day < QDate::currentDate().toString(Qt::ISODate));
        // The journal's lines of the check over the last week, as the report reads them for the pool.
        const auto journal = [this] {
            QString sql = text(QStringLiteral("SELECT concat_ws(' ', svalue, svalue1, svalue2, svalue3) FROM quendrix.qx_string "
                                              "WHERE stringtype = 18 AND skey = '*' AND sdesc = 'CASHDISBURSEMENTSJOURNAL.FRF'"));
            sql.replace(QStringLiteral(":pool_id"), QString::number(m_pool))
                .replace(QStringLiteral(":start_date"), QStringLiteral("to_char(sysdate() - 7, 'DD-MON-YYYY')"))
                .replace(QStringLiteral(":end_date"), QStringLiteral("to_char(sysdate(), 'DD-MON-YYYY')"))
                .replace(QStringLiteral(":items"), QStringLiteral("'0,1'"))
                .replace(QStringLiteral(":yard_id"), QStringLiteral("0"));
            return text(QStringLiteral("SELECT string_agg(to_char(R.the_day, 'YYYY-MM-DD') || ' ' || R.amount, ', ' ORDER BY R.the_day) "
                                       "FROM (%1) R WHERE R.check_num = '7101'").arg(sql));
        };
        QCOMPARE(journal(), QStringLiteral("%1 %2").arg(day, amount));

        auto dm = PoolClerk(*m_db, QStringLiteral("registers"), m_pool);
        ModalWatcher watcher(QMessageBox::Yes);
        TfrmCheckVoid voiding(dm.get());
        RunWhenShown(watcher, voiding, [&] {
            QVERIFY(clickGridRow(voiding.Grid, QStringLiteral("id"), issued));
            auto *button = voiding.pnlTop->findChild<QPushButton *>(QStringLiteral("btnMarkVoided"));
            QVERIFY(button && button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
            voiding.accept();
        });
        voiding.Execute(m_pool);
        QCOMPARE(watcher.texts, (QStringList{QStringLiteral("Are You Sure You Want To This Check? This no way to RESTORE It Back!"),
                                             QStringLiteral("Are You Sure You Want To Void the Selected Check?")}));
        QCOMPARE(registersOf(issued), QStringLiteral("voided"));
        QCOMPARE(journal(), QStringLiteral("%1 %2, %3 -%2").arg(day, amount, QDate::currentDate().toString(Qt::ISODate)));
    }

    // Each register's popup as the right button shows it: the payment registers print too.
    void popups_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("entries");
        const QString deposits = QStringLiteral("Print Payment Receipt|Print Payment Till|Refresh");
        const QString clears = QStringLiteral("Print Payment Receipt|Refresh");
        QTest::newRow("floating") << int(TfrmCheckRegister::Kind::Float)
                                  << "Float For 28 Days...|Clear Floating...|Buyer A/R Charges...|Print Payment Receipt|Print Payment Till|Refresh";
        QTest::newRow("deposit") << int(TfrmCheckRegister::Kind::Deposit) << deposits;
        QTest::newRow("deposited") << int(TfrmCheckRegister::Kind::Deposited) << deposits;
        QTest::newRow("all incoming payments") << int(TfrmCheckRegister::Kind::IncomingPayments) << deposits;
        QTest::newRow("clear") << int(TfrmCheckRegister::Kind::Clear) << clears;
        QTest::newRow("cleared") << int(TfrmCheckRegister::Kind::Cleared) << clears;
        QTest::newRow("all outgoing payments") << int(TfrmCheckRegister::Kind::OutgoingPayments) << clears;
        QTest::newRow("void") << int(TfrmCheckRegister::Kind::Void) << clears;
        QTest::newRow("voided") << int(TfrmCheckRegister::Kind::Voided) << clears + QStringLiteral("|Delete Voided Check Record...");
    }
    void popups()
    {
        QFETCH(int, kind);
        QFETCH(QString, entries);
        auto dm = PoolClerk(*m_db, QStringLiteral("registers"), m_pool);
        std::unique_ptr<TfrmCheckRegister> window(makeRegister(TfrmCheckRegister::Kind(kind), dm.get()));
        QCOMPARE(ShownMenu(window->popup).join(u'|'), entries);
    }

    // "Find By Check #..." (the payment registers' "Find By Doc #...") asks on the filter
    // dialog's text page; a text that is no whole number, or -1, is refused; a number goes to its
    // row, and one no row has leaves the first row current.
    void findByNumber_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("current");
        const int incoming = int(TfrmCheckRegister::Kind::IncomingPayments);
        QTest::newRow("incoming: a check") << incoming << "Find By Doc #..." << "6107" << "" << "6107";
        QTest::newRow("incoming: no whole number") << incoming << "Find By Doc #..." << "61O7" << "Check # entered (61O7) is not a number!" << "";
        QTest::newRow("incoming: -1") << incoming << "Find By Doc #..." << "-1" << "Check # entered (-1) is not a number!" << "";
        QTest::newRow("incoming: none has it") << incoming << "Find By Doc #..." << "990077" << "" << "first";
        QTest::newRow("outgoing: a check") << int(TfrmCheckRegister::Kind::OutgoingPayments) << "Find By Doc #..." << "7101" << "" << "7101";
        QTest::newRow("deposited") << int(TfrmCheckRegister::Kind::Deposited) << "Find By Check #..." << "x1" << "Check # entered (x1) is not a number!" << "";
        QTest::newRow("cleared") << int(TfrmCheckRegister::Kind::Cleared) << "Find By Check #..." << "x2" << "Check # entered (x2) is not a number!" << "";
        QTest::newRow("voided") << int(TfrmCheckRegister::Kind::Voided) << "Find By Check #" << "x3" << "Check # entered (x3) is not a number!" << "";
    }
    void findByNumber()
    {
        QFETCH(int, kind);
        QFETCH(QString, button);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, current);
        auto dm = PoolClerk(*m_db, QStringLiteral("registers"), m_pool);
        TFrameRegistry registry; // the real filter dialog
        ProvidePrinting(registry);
        ModalWatcher watcher(QMessageBox::Yes);
        std::unique_ptr<TfrmCheckRegister> window(makeRegister(TfrmCheckRegister::Kind(kind), dm.get()));
        QString page;
        QString first;
        QString found;
        RunWhenShown(
            watcher, *window,
            [&] {
                // Every day's payments, after the question.
                QTest::mouseClick(window->btnAllDays, Qt::LeftButton);
                // The first row's number, and the last row current, so that a find must move.
                if (!window->adsMaster->IsEmpty()) {
                    first = window->adsMaster->FieldByName(QStringLiteral("doc_number"))->AsString();
                    clickGridRow(window->Grid, window->adsMaster->RecordCount() - 1);
                }
                auto *find = window->pnlTop->findChild<QPushButton *>(QStringLiteral("btnFindByCheckNum"));
                QVERIFY(find && find->isEnabled());
                QCOMPARE(find->text(), button);
                QTest::mouseClick(find, Qt::LeftButton);
                found = window->adsMaster->IsEmpty() ? QString() : window->adsMaster->FieldByName(QStringLiteral("doc_number"))->AsString();
                window->accept();
            },
            [&](QWidget *dialog) {
                auto *prompt = qobject_cast<TdlgFilter *>(dialog);
                if (!prompt)
                    return qobject_cast<QDialog *>(dialog)->reject();
                QTimer::singleShot(0, prompt, [&, prompt] {
                    page = QStringList{prompt->windowTitle(), prompt->lblValue2->text(),
                                       QString::number(prompt->cboValue2->isVisibleTo(prompt)), prompt->cboValue2->currentText()}
                               .join(u'|');
                    QTest::keyClicks(prompt->cboValue2, typed);
                    QTest::mouseClick(prompt->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
                });
            });
        window->Execute(m_pool);
        QCOMPARE(page, QStringLiteral("Filter Dialog|Check #|1|"));
        QCOMPARE(watcher.texts.filter(QStringLiteral("is not a number")), message.isEmpty() ? QStringList() : QStringList{message});
        if (current == u"first")
            QCOMPARE(found, first);
        else if (!current.isEmpty())
            QCOMPARE(found, current);
    }

    // Each register is one window for the run: opened again through its menu entry it is the
    // same window, still in the order the user chose by its title.
    void registerIsKeptBetweenOpenings()
    {
        auto dm = PoolClerk(*m_db, QStringLiteral("registers"), m_pool);
        TFrameRegistry registry;
        RegisterCheckRegisters(registry);
        TfrmMain window;
        registry.BuildMenus(window);
        registry.BindDataModuleMenus(window, dm.get());
        QAction *item = window.findChild<QAction *>(QStringLiteral("actCheckFloating"));
        QVERIFY(item);
        QList<TfrmCheckRegister *> shown;
        QList<QStringList> numbers;
        ModalWatcher watcher(QMessageBox::Yes);
        watcher.onDialog = [&](QWidget *dialog) {
            auto *view = qobject_cast<TfrmCheckRegister *>(dialog);
            if (!view)
                return qobject_cast<QDialog *>(dialog)->reject();
            QTimer::singleShot(0, view, [&, view] {
                if (shown.isEmpty()) {
                    // Twice: the first click sorts up, the second down.
                    clickGridTitle(view->Grid, QStringLiteral("num"));
                    clickGridTitle(view->Grid, QStringLiteral("num"));
                }
                shown << view;
                numbers << gridColumnValues(view->Grid, QStringLiteral("num"));
                view->btnOk->click();
            });
        };
        item->trigger();
        item->trigger();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0), shown.at(1));
        QStringList sorted = numbers.at(0);
        std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
        QVERIFY(sorted.size() > 1 && sorted.first() != sorted.last());
        QCOMPARE(numbers.at(0), sorted);
        QCOMPARE(numbers.at(1), sorted);
    }

    // The windows on the demo checks as the pool's clerk.
    void windows()
    {
        auto dm = PoolClerk(*m_db, QStringLiteral("registers"), m_pool);
        ModalWatcher watcher(QMessageBox::Yes);

        // The floating register: the buyers' checks still at the pool, each with its buyer's name.
        TfrmCheckFloat floating(dm.get());
        bool floatShown = false;
        RunWhenShown(watcher, floating, [&] {
            floatShown = true;
            QCOMPARE(floating.adsMaster->RecordCount(), 8);
            for (int row = 0; row < floating.adsMaster->RecordCount(); ++row)
                QVERIFY(!floating.adsMaster->CellValue(row, floating.adsMaster->FindField(QStringLiteral("company_name"))->Index())
                             .toString().isEmpty());
            floating.accept();
        });
        floating.Execute(m_pool);
        QVERIFY2(floatShown, qPrintable(watcher.texts.join(u'|')));

        // The deposit register: both sides, its filters; select-all through "X", then deposit all.
        TfrmCheckDeposit deposit(dm.get());
        RunWhenShown(watcher, deposit, [&] {
            QCOMPARE(deposit.adsMaster->RecordCount(), 13);
            QStringList filters;
            for (int i = 0; i < deposit.cmbFilter->count(); ++i)
                filters << deposit.cmbFilter->itemText(i);
            QCOMPARE(filters, QStringList({QStringLiteral("All"), QStringLiteral("Buyer Checks"), QStringLiteral("Vendor Checks")}));
            // Each check's side, under "Source".
            QStringList sides;
            const int source = deposit.Grid->ColumnOfField(QStringLiteral("vendor_or_buyer"));
            for (int row = 0; row < deposit.adsMaster->RecordCount(); ++row)
                sides << deposit.Grid->model()->index(row, source).data().toString();
            sides.removeDuplicates();
            sides.sort();
            QCOMPARE(sides, (QStringList{QStringLiteral("BUYER"), QStringLiteral("VENDOR")}));
            QCOMPARE(deposit.Grid->model()->headerData(source, Qt::Horizontal).toString(), QStringLiteral("Source"));
            QVERIFY(!deposit.Grid->isColumnHidden(source));
            deposit.cmbFilter->setCurrentIndex(2);
            deposit.cmbFilterChange();
            int shown = 0;
            for (int row = 0; row < deposit.adsMaster->RecordCount(); ++row)
                shown += deposit.Grid->isRowHidden(row) ? 0 : 1;
            QCOMPARE(shown, 5);
            deposit.cmbFilter->setCurrentIndex(0);
            deposit.cmbFilterChange();
            QVERIFY(!deposit.actMarkDeposited->isEnabled());
            deposit.Grid->selectAll();
            SaveWindowShotsAtScreenSizes(deposit, "check_deposit");
            QVERIFY(deposit.actMarkDeposited->isEnabled());
            QVERIFY(deposit.MarkSelected());
            QCOMPARE(watcher.texts.last(), QStringLiteral("Are You Sure You Want To Mark ALL 13 Selected Check(s) As Deposited?"));
            QCOMPARE(deposit.adsMaster->RecordCount(), 0);
            deposit.accept();
        });
        deposit.Execute(m_pool);

        // The deposited register shows today's deposits; every day only after asking.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET deposited_date = trunc(sysdate()) - 1 + interval '15 hours' "
                                  "WHERE pool_id = %1 AND doc_number IN ('6106', '6107')").arg(m_pool));
        TfrmCheckDeposited deposited(dm.get());
        RunWhenShown(watcher, deposited, [&] {
            QCOMPARE(deposited.adsMaster->RecordCount(), 13);
            watcher.setAnswer(QMessageBox::No);
            QVERIFY(!deposited.ShowDay(std::nullopt));
            QCOMPARE(deposited.adsMaster->RecordCount(), 13);
            deposited.actRefreshGridExecute();
            QCOMPARE(deposited.adsMaster->RecordCount(), 15);
            watcher.setAnswer(QMessageBox::Yes);
            QVERIFY(deposited.ShowDay(QDate::currentDate().addDays(-1)));
            QCOMPARE(deposited.adsMaster->RecordCount(), 2);
            // Find: a text that is no number is refused; a number goes to its check.
            QVERIFY(!deposited.FindByNumber(QStringLiteral("61O7")));
            QCOMPARE(watcher.texts.last(), QStringLiteral("Check # entered (61O7) is not a number!"));
            QVERIFY(deposited.FindByNumber(QStringLiteral("6107")));
            QCOMPARE(deposited.adsMaster->FieldByName(QStringLiteral("doc_number"))->AsString(), QStringLiteral("6107"));
            deposited.accept();
        });
        deposited.Execute(m_pool);

        // Voiding asks twice; the list is re-read after the first Yes; No at the second voids nothing.
        TfrmCheckVoid voiding(dm.get());
        RunWhenShown(watcher, voiding, [&] {
            QVERIFY(voiding.adsMaster->Locate(QStringLiteral("doc_number"), QStringLiteral("7102")));
            int asked = 0;
            watcher.texts.clear();
            // The re-read between the two questions makes the second answer No.
            const auto between = QObject::connect(voiding.adsMaster, &TAstaClientDataSet::afterOpen, &voiding, [&] {
                asked = int(watcher.texts.size());
                watcher.setAnswer(QMessageBox::No);
            });
            watcher.setAnswer(QMessageBox::Yes);
            QVERIFY(!voiding.VoidCurrent());
            QObject::disconnect(between);
            QCOMPARE(asked, 1);
            QCOMPARE(watcher.texts.size(), 2);
            QCOMPARE(registersOf(check("7102")), QStringLiteral("clear"));
            watcher.setAnswer(QMessageBox::Yes);
            QVERIFY(voiding.adsMaster->Locate(QStringLiteral("doc_number"), QStringLiteral("7102")));
            QVERIFY(voiding.VoidCurrent());
            QCOMPARE(watcher.texts.mid(watcher.texts.size() - 2),
                     QStringList({QStringLiteral("Are You Sure You Want To This Check? This no way to RESTORE It Back!"),
                                  QStringLiteral("Are You Sure You Want To Void the Selected Check?")}));
            QCOMPARE(registersOf(check("7102")), QStringLiteral("voided"));
            voiding.accept();
        });
        voiding.Execute(m_pool);

        // The payment register's filters: both sides, then each type, then each type by side.
        TfrmIncomingPayments payments(dm.get());
        RunWhenShown(watcher, payments, [&] {
            QStringList filters;
            for (int i = 0; i < payments.cmbFilter->count(); ++i)
                filters << payments.cmbFilter->itemText(i);
            QCOMPARE(filters.mid(0, 5), QStringList({QStringLiteral("All"), QStringLiteral("Buyer Payments"), QStringLiteral("Vendor Payments"),
                                                     QStringLiteral("Cash"), QStringLiteral("Cashiers Check")}));
            QVERIFY(filters.contains(QStringLiteral("Buyer Cash")) && filters.contains(QStringLiteral("Vendor Wire")));
            QVERIFY(!filters.contains(QStringLiteral("On Account")));
            payments.accept();
        });
        payments.Execute(m_pool);
    }
};

} // namespace tst_checkregisters_db

QTEST_MAIN(tst_checkregisters_db::TestCheckRegistersDb)
#include "tst_checkregisters_db.moc"
