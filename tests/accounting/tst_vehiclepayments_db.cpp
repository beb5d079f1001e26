// A vehicle's vendor payments against the database: the kinds and filters of the list, payments
// added by kind (preset with the vehicle's result) and edited, open ones deleted, a billed
// vehicle's resulting check compared with its current result and adjusted by the server, a
// receipt's document number changed on all its rows, advance prepaids moved to the vendor's A/R,
// an earlier day's money kept as it went; a session of another pool reaches none of it.
#include "accounting/vehiclepaymenteditors.h"
#include "accounting/vehiclepayments.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "testwaits.h"
#include "windowshot.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QColor>
#include <QGridLayout>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tst_vehiclepayments_db {

class TestVehiclePaymentsDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    int m_pool = 0;
    int m_other = 0;
    qint64 m_company = 0;
    qint64 m_office = 0;
    int m_sessions = 0;

    qint64 insert(const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }
    QString text(const QString &sql) { return m_db->value(sql).toString(); }

    // A vehicle of the pool filed by the vendor's office, sold for the price when one is given,
    // billed when asked.
    qint64 vehicle(const QString &price = QString(), bool billed = false)
    {
        return insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, filing_id, sale_date, bid_paid, vendor_billed_date) "
                                     "VALUES (%1, %2, %3, %4, %5)")
                          .arg(m_pool)
                          .arg(m_office)
                          .arg(price.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'2026-01-20'"))
                          .arg(price.isEmpty() ? QStringLiteral("NULL") : price)
                          .arg(billed ? QStringLiteral("'2026-02-01'") : QStringLiteral("NULL")));
    }

    // A payment of the vehicle, entered today unless an earlier day is given.
    qint64 payment(qint64 car, int incoming, const QString &amount, int type, const QString &num, qint64 receipt, bool manual,
                   int paymentType = 2, int daysAgo = 0)
    {
        return insert(QStringLiteral("INSERT INTO quendrix.pl_vendor_payment (inventory_id, pool_id, incoming, amount, type, num, the_date, "
                                     "receipt_id, manually_entered, payment_type_id) VALUES (%1, %2, %3, %4, %5, '%6', trunc(sysdate()) - %9, %7, %8, "
                                     "%10)")
                          .arg(car)
                          .arg(m_pool)
                          .arg(incoming)
                          .arg(amount)
                          .arg(type)
                          .arg(num)
                          .arg(receipt ? QString::number(receipt) : QStringLiteral("NULL"))
                          .arg(manual ? QStringLiteral("now()") : QStringLiteral("NULL"))
                          .arg(daysAgo)
                          .arg(paymentType));
    }

    QSqlDatabase session(int pool, bool admin = false)
    {
        return m_db->openSession(QStringLiteral("payments%1").arg(++m_sessions),
                                 admin ? QStringLiteral("zelto_session_admin") : QStringLiteral("zelto_session_user"), pool, admin);
    }

    // One statement's single answer in a session.
    static QString answer(QSqlDatabase db, const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("failed: ") + q.lastError().text();
        return q.value(0).toString();
    }

    // Runs work in the window on the vehicle as a clerk of the pool: every question answered Yes
    // and the document number prompts with typed, in turn; the questions and information texts
    // in *asked, the warnings and errors in *boxes.
    // As an administrator when asked; the editors the work opens go to editor.
    void inWindow(qint64 car, const std::function<void(TfrmEditChecks &)> &work, QStringList *asked = nullptr,
                  QStringList *boxes = nullptr, const QStringList &typed = {}, bool admin = false,
                  const std::function<void(QWidget *)> &editor = {})
    {
        OfflineDataModule<SqlConnection> dm(session(m_pool, admin));
        dm.DataAccessEnabled = true;
        // The pool the user logged in to: the payments the editors add are the pool's.
        TSession login = dm.Session;
        login.PoolId = m_pool;
        dm.SetSession(login);
        TfrmEditChecks window(nullptr, &dm);
        ScriptedInteraction user;
        for (const QString &number : typed)
            user.answerOnce(QStringLiteral("New Document #:"), number);
        user.answer(QString(), true);
        ModalWatcher watcher(QMessageBox::Ok);
        RunWhenShown(watcher, window, [&] {
            // A billed vehicle's warning comes once the window is active, before the work starts.
            if (window.VendorBilled)
                QVERIFY(QTest::qWaitFor([&] { return !user.asked.isEmpty(); }, kHangMs));
            work(window);
            window.btnOk->click();
        }, editor);
        window.Execute(int(car));
        QCOMPARE(watcher.texts, QStringList());
        for (int i = 0; i < user.asked.size(); ++i) {
            const bool told =
                user.asked.at(i).startsWith(QLatin1String("warn")) || user.asked.at(i).startsWith(QLatin1String("error"));
            if (QStringList *list = told ? boxes : asked)
                *list << user.texts.at(i);
        }
    }

    // The captions of an editor's rows from the top, as the clerk reads them.
    static QString rowCaptions(TfrmVendorPaymentEditor &editor)
    {
        QStringList captions;
        for (auto *rows : editor.findChildren<QGridLayout *>()) {
            if (rows->indexOf(editor.edtDocNumber) < 0)
                continue;
            for (int row = 0; row < rows->rowCount(); ++row)
                if (QLayoutItem *item = rows->itemAtPosition(row, 0))
                    if (auto *label = qobject_cast<QLabel *>(item->widget()))
                        captions << label->text();
        }
        return captions.join(u'|');
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        const int domain = int(insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Payments Domain')")));
        m_pool = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id) VALUES ('VPY', 'Payments Pool', %1)")
                                .arg(domain)));
        m_other = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name) VALUES ('VPH', 'Hostile Pool')")));
        m_company = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name) VALUES (%1, 'VPV', 'Payments Vendor')").arg(domain));
        m_office = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Main Office')").arg(m_company));
    }

    // The client's comparison of a resulting check with the vehicle's result: to the
    // ten-thousandth, a loss on sale (incoming) standing for a negative result.
    void resultingCheckCompare_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("incoming");
        QTest::addColumn<bool>("differs");
        QTest::newRow("proceeds equal") << "100.00" << "100.00" << false << false;
        QTest::newRow("proceeds off by four ten-thousandths") << "100.004" << "100.00" << false << true;
        QTest::newRow("loss on sale matches a negative result") << "-250.00" << "250.00" << true << false;
        QTest::newRow("loss on sale against a positive result") << "250.00" << "250.00" << true << true;
        QTest::newRow("proceeds against a loss") << "-250.00" << "250.00" << false << true;
    }

    void resultingCheckCompare()
    {
        QFETCH(QString, result);
        QFETCH(QString, amount);
        QFETCH(bool, incoming);
        QFETCH(bool, differs);
        QCOMPARE(TfrmEditChecks::ResultDiffers(*Money::fromDecimalText(result), *Money::fromDecimalText(amount), incoming), differs);
    }

    void docNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::newRow("digits") << "0012345" << true;
        QTest::newRow("ten digits") << "1234567890" << true;
        QTest::newRow("eleven digits") << "12345678901" << false;
        QTest::newRow("a letter") << "12a" << false;
        QTest::newRow("a quote") << "1'; drop" << false;
        QTest::newRow("empty") << "" << false;
    }

    void docNumbers()
    {
        QFETCH(QString, number);
        QFETCH(bool, valid);
        QCOMPARE(ValidPaymentDocNumber(number), valid);
    }

    // Kind texts, the kind and direction filters, an open payment deleted (and logged), a
    // receipt's payment kept, and a payment gone meanwhile: no box, the list read again without it.
    void listFiltersAndDelete()
    {
        const qint64 car = vehicle(QStringLiteral("500"));
        payment(car, 1, QStringLiteral("40"), 2, QStringLiteral("11"), 0, true);
        payment(car, 0, QStringLiteral("300"), 1, QStringLiteral("12"), 77, false);
        payment(car, 1, QStringLiteral("55"), 11, QStringLiteral("13"), 0, true);
        const qint64 gone = payment(car, 0, QStringLiteral("5"), 99, QStringLiteral("14"), 0, true);
        QStringList seen;
        QStringList asked;
        QStringList boxes;
        bool receiptRowDeletable = true;
        inWindow(
            car,
            [&](TfrmEditChecks &window) {
                const int num = window.adsMaster->FieldByName(QStringLiteral("num"))->Index();
                const int kind = window.adsMaster->FieldByName(QStringLiteral("transaction_type"))->Index();
                for (int filter = 0; filter < window.cmbFilter->count(); ++filter) {
                    QStringList rows;
                    for (int row = 0; row < window.adsMaster->RecordCount(); ++row)
                        if (window.RowPassesLocalFilter(row, window.FilterTexts.value(filter)))
                            rows << window.adsMaster->CellValue(row, num).toString() + QLatin1Char(':')
                                        + window.adsMaster->CellValue(row, kind).toString();
                    if (!rows.isEmpty())
                        seen << window.cmbFilter->itemText(filter) + QLatin1Char('=') + rows.join(QLatin1Char(','));
                }
                SaveWindowShotsAtScreenSizes(window, "vehiclepayments");
                // The payment a receipt holds is drawn light green, an open one as any row.
                for (const auto &[number, colour] : {std::pair{QStringLiteral("12"), QColor(176, 255, 98)}, {QStringLiteral("11"), QColor()}}) {
                    QVERIFY(window.adsMaster->Locate(QStringLiteral("num"), number));
                    QCOMPARE(window.Grid->Model()->index(window.adsMaster->RecNo() - 1, 0).data(Qt::BackgroundRole).value<QColor>(), colour);
                }
                window.adsMaster->Locate(QStringLiteral("num"), QStringLiteral("12"));
                receiptRowDeletable = window.actDeleteCheck->isEnabled() || window.actEditCheck->isEnabled();
                window.adsMaster->Locate(QStringLiteral("num"), QStringLiteral("14"));
                window.actDeleteCheck->trigger();
                window.adsMaster->Locate(QStringLiteral("num"), QStringLiteral("13"));
                m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_vendor_payment WHERE num = '13' AND inventory_id = %1").arg(car));
                window.actDeleteCheck->trigger();
                QVERIFY(!window.adsMaster->Locate(QStringLiteral("num"), QStringLiteral("13")));
            },
            &asked, &boxes);
        QCOMPARE(seen, (QStringList{QStringLiteral("All=14:,13:Network Proceeds,12:Proceeds From Sale,11:Advanced Charges"),
                                    QStringLiteral("Proceeds From Sale=12:Proceeds From Sale"),
                                    QStringLiteral("Advance Charges=11:Advanced Charges"),
                                    QStringLiteral("Incoming=11:Advanced Charges"), QStringLiteral("Outgoing=12:Proceeds From Sale"),
                                    QStringLiteral("Network Proceeds=13:Network Proceeds"),
                                    QStringLiteral("Network Incoming=13:Network Proceeds")}));
        QVERIFY(!receiptRowDeletable);
        QCOMPARE(asked, (QStringList{QStringLiteral(" Do you really want to delete this check?"),
                                     QStringLiteral(" Do you really want to delete this check?")}));
        QCOMPARE(boxes, QStringList());
        QCOMPARE(text(QStringLiteral("SELECT string_agg(num, ',' ORDER BY num) FROM quendrix.pl_vendor_payment WHERE inventory_id = %1").arg(car)),
                 QStringLiteral("11,12"));
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event WHERE object_id = %1").arg(gone)), QStringLiteral("1"));
    }

    // Money of a day that is over stays as it went: a check the pool wrote on an earlier day, and
    // a vendor's money in a deposit made (cash of an earlier day, a check counted in a closed
    // till), are neither deleted nor given another amount in the window, by a clerk or an
    // administrator; the refusal names the check or the deposit and says what to do instead, and
    // that day's money stays. A check still waiting to be deposited is corrected as on its own
    // day, and so is any payment of today; an earlier day's payment keeps taking new texts.
    void earlierDayMoneyStays_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<int>("incoming");
        QTest::addColumn<int>("paymentType");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("closedTill");
        QTest::addColumn<QString>("action");     // "delete", or "field=text typed into it"
        QTest::addColumn<QString>("refusal");    // %1 the payment's day, %2 its number, %3 its till
        QTest::addColumn<QString>("afterwards"); // its amount (or "gone") / its money on its day
        const QString wentOut = QStringLiteral("Check #%2 went out on %1: it stays as it went. Void it (Check Voiding) instead.");
        const QString correct = QStringLiteral(": it stays as it went. Correct it with a new payment of today: pay the vendor back, or add what is "
                                               "missing.");
        const QString cashIn = QStringLiteral("Cash #%2 is in the deposit of %1") + correct;
        const QString stays = QStringLiteral("100.00 / 100.00");
        QTest::newRow("clerk deletes yesterday's own check") << false << 0 << 2 << 1 << false << "delete" << wentOut << stays;
        QTest::newRow("administrator deletes yesterday's own check") << true << 0 << 2 << 1 << false << "delete" << wentOut << stays;
        QTest::newRow("clerk gives yesterday's own check another amount") << false << 0 << 2 << 1 << false << "amount=60" << wentOut << stays;
        QTest::newRow("clerk gives last week's cash another amount") << false << 1 << 1 << 7 << false << "amount=60" << cashIn << stays;
        QTest::newRow("administrator gives yesterday's cash another amount") << true << 1 << 1 << 1 << false << "amount=60" << cashIn << stays;
        QTest::newRow("administrator deletes yesterday's cash") << true << 1 << 1 << 1 << false << "delete" << cashIn << stays;
        QTest::newRow("yesterday's check counted in a closed till")
            << false << 1 << 2 << 1 << true << "amount=60" << QStringLiteral("Check #%2 is in the deposit of %1 (till #%3 is closed)") + correct
            << stays;
        QTest::newRow("yesterday's check still to be deposited") << false << 1 << 2 << 1 << false << "amount=60" << QString()
                                                                 << QStringLiteral("60.00 / 60.00");
        QTest::newRow("yesterday's cash takes a new description") << false << 1 << 1 << 1 << false << "description=cash for the tow" << QString()
                                                                  << stays;
        QTest::newRow("today's own check deleted") << false << 0 << 2 << 0 << false << "delete" << QString() << QStringLiteral("gone / 0.00");
        QTest::newRow("today's cash, another amount") << true << 1 << 1 << 0 << false << "amount=60" << QString() << QStringLiteral("60.00 / 60.00");
    }
    void earlierDayMoneyStays()
    {
        QFETCH(bool, admin);
        QFETCH(int, incoming);
        QFETCH(int, paymentType);
        QFETCH(int, daysAgo);
        QFETCH(bool, closedTill);
        QFETCH(QString, action);
        QFETCH(QString, refusal);
        QFETCH(QString, afterwards);
        const qint64 car = vehicle(QStringLiteral("700"));
        const qint64 id = payment(car, incoming, QStringLiteral("100"), incoming ? 2 : 1, QStringLiteral("8150"), 0, true, paymentType, daysAgo);
        qint64 till = 0;
        if (closedTill) {
            till = insert(QStringLiteral("INSERT INTO quendrix.pl_till (pool_id, user_id, type, closed, the_date) VALUES (%1, 1, 'VENDOR', 1, "
                                         "trunc(sysdate()) - %2)").arg(m_pool).arg(daysAgo));
            QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_vendor_payment SET till_number = %1 WHERE id = %2").arg(till).arg(id)));
        }
        // What the payment is now, and the money it makes of its day: the vendor deposit's, or the
        // outgoing checks'.
        const auto state = [&] {
            return text(QStringLiteral("SELECT coalesce((SELECT amount::text FROM quendrix.pl_vendor_payment WHERE id = %1), 'gone') || ' / ' || "
                                       "cast(coalesce((SELECT sum(amount) FROM quendrix.vw_pl_report_deposit WHERE payment_id = -1000000000 - %1 "
                                       "AND deposit_date = trunc(sysdate()) - %2), 0) + coalesce((SELECT sum(amount) FROM quendrix.v_pl_out_payment "
                                       "WHERE id = -%1 AND trunc(the_date) = trunc(sysdate()) - %2), 0) AS numeric(14, 2))")
                            .arg(id)
                            .arg(daysAgo));
        };
        const QString field = action.section(QLatin1Char('='), 0, 0);
        const QString typed = action.section(QLatin1Char('='), 1);
        // The edit editor as the clerk works it: the field's text replaced by what is typed, then OK
        // (and Cancel when the editor stays open after a refusal).
        const auto edit = [&](QWidget *dialog) {
            auto *editor = qobject_cast<TfrmEditCheck *>(dialog);
            if (!editor)
                return qobject_cast<QDialog *>(dialog)->reject();
            QTimer::singleShot(0, editor, [editor, field, typed] {
                QLineEdit *box = field == QLatin1String("amount") ? static_cast<QLineEdit *>(editor->edtAmount) : editor->edtDescription;
                box->setFocus();
                box->selectAll();
                QTest::keyClicks(box, typed);
                QTest::mouseClick(editor->btnOk, Qt::LeftButton);
                if (editor->isVisible())
                    QTest::mouseClick(editor->btnCancel, Qt::LeftButton);
            });
        };
        QStringList boxes;
        inWindow(
            car,
            [&](TfrmEditChecks &window) {
                QVERIFY(clickGridRow(window.Grid, QStringLiteral("id"), id));
                QPushButton *button = action == QLatin1String("delete") ? window.btnDelete : window.btnEdit;
                QVERIFY(button->isEnabled());
                QTest::mouseClick(button, Qt::LeftButton);
            },
            nullptr, &boxes, {}, admin, edit);
        const QString day = text(QStringLiteral("SELECT to_char(trunc(sysdate()) - %1, 'DD-MON-YYYY')").arg(daysAgo));
        if (refusal.isEmpty())
            QCOMPARE(boxes, QStringList());
        else
            QVERIFY2(boxes.size() == 1 && boxes.first().contains(refusal.arg(day).arg(8150).arg(till)), qPrintable(boxes.join(QLatin1Char('|'))));
        QCOMPARE(state(), afterwards);
    }

    // Money is dated into a deposit still to be made: a payment added, or moved in the edit
    // editor, onto a day that is over is refused when that day's deposit took its kind of money
    // (the vendor's cash) or its money went out that day (the pool's check), for a clerk and an
    // administrator alike, naming the day; nothing is written. A check the vendor wrote on an
    // earlier day and brings now keeps its date: it waits in Depositing Checks like any check.
    void moneyIsDatedIntoADepositStillToBeMade_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("action");   // "add prepaids", "add proceeds" (the add menu's entries), or the edit of
                                               // "prepaids" (the vendor's money in) or "proceeds" (the pool's check)
        QTest::addColumn<int>("paymentType");  // chosen in the add editor, or the edited payment's
        QTest::addColumn<int>("daysAgo");      // the Payment Date typed
        QTest::addColumn<QString>("refusal");  // %1 the day typed, %2 the document number
        QTest::addColumn<QString>("afterwards"); // the vehicle's payments: "incoming kind amount days-ago"
        const QString cashIn = QStringLiteral("Cash #%2 dated %1 would change the deposit of %1, which was made: a deposit made stays as it went.");
        const QString wentOut = QStringLiteral("Check #%2 dated %1 would have gone out on a day that is over: that day stays as it went.");
        QTest::newRow("clerk adds yesterday's cash") << false << "add prepaids" << 1 << 1 << cashIn << QString();
        QTest::newRow("administrator adds last week's cash") << true << "add prepaids" << 1 << 7 << cashIn << QString();
        QTest::newRow("clerk adds a proceeds check of yesterday") << false << "add proceeds" << 2 << 1 << wentOut << QString();
        QTest::newRow("administrator adds a proceeds check of yesterday") << true << "add proceeds" << 2 << 1 << wentOut << QString();
        QTest::newRow("the vendor's check written yesterday") << false << "add prepaids" << 2 << 1 << QString() << "1 2 100.00 1";
        QTest::newRow("today's cash") << false << "add prepaids" << 1 << 0 << QString() << "1 2 100.00 0";
        QTest::newRow("clerk moves today's cash to yesterday") << false << "prepaids" << 1 << 1 << cashIn << "1 2 60.00 0";
        QTest::newRow("administrator moves today's check to yesterday") << true << "proceeds" << 2 << 1 << wentOut << "0 1 60.00 0";
        QTest::newRow("the vendor's check moved to the day written on it") << false << "prepaids" << 2 << 3 << QString() << "1 2 60.00 3";
    }
    void moneyIsDatedIntoADepositStillToBeMade()
    {
        QFETCH(bool, admin);
        QFETCH(QString, action);
        QFETCH(int, paymentType);
        QFETCH(int, daysAgo);
        QFETCH(QString, refusal);
        QFETCH(QString, afterwards);
        const qint64 car = vehicle(QStringLiteral("700"));
        // The payment edited: today's, the vendor's money in (cash or its check) or the pool's check out.
        const bool edit = !action.startsWith(QLatin1String("add "));
        const bool proceeds = action.endsWith(QLatin1String("proceeds"));
        const qint64 edited = edit ? payment(car, proceeds ? 0 : 1, QStringLiteral("60"), proceeds ? 1 : 2, QStringLiteral("4711"), 0, true,
                                             paymentType)
                                   : 0;
        const QDate day = QDate::currentDate().addDays(-daysAgo);
        // The editor as the clerk works it: the number, the day and the amount typed, the payment
        // type chosen with the arrow keys (the list offers Cash above Check), then OK, and Cancel
        // when the editor stays open after a refusal.
        const auto work = [&](QWidget *dialog) {
            auto *editor = qobject_cast<TfrmVendorPaymentEditor *>(dialog);
            if (!editor)
                return qobject_cast<QDialog *>(dialog)->reject();
            QTimer::singleShot(0, editor, [editor, edit, paymentType, day] {
                const auto type = [](QWidget *box, const QString &text) {
                    box->setFocus();
                    if (auto *line = box->findChild<QLineEdit *>())
                        line->selectAll();
                    else if (auto *own = qobject_cast<QLineEdit *>(box))
                        own->selectAll();
                    QTest::keyClicks(box, text);
                    QTest::keyClick(box, Qt::Key_Tab);
                };
                if (!edit) {
                    type(editor->edtDocNumber, QStringLiteral("4711"));
                    type(editor->edtAmount, QStringLiteral("100"));
                    editor->cmbPaymentType->setFocus();
                    if (paymentType == 1)
                        QTest::keyClick(editor->cmbPaymentType, Qt::Key_Up);
                }
                type(editor->edtDate, day.toString(editor->edtDate->displayFormat()));
                QTest::mouseClick(editor->btnOk, Qt::LeftButton);
                if (editor->isVisible())
                    QTest::mouseClick(editor->btnCancel, Qt::LeftButton);
            });
        };
        QStringList boxes;
        inWindow(
            car,
            [&](TfrmEditChecks &window) {
                if (edit) {
                    QVERIFY(clickGridRow(window.Grid, QStringLiteral("id"), edited));
                    QTest::mouseClick(window.btnEdit, Qt::LeftButton);
                } else {
                    QAction *add = proceeds ? window.actAddProceeds : window.actAddPrepaids;
                    QVERIFY(add->isEnabled());
                    add->trigger();
                }
            },
            nullptr, &boxes, {}, admin, work);
        const QString typedDay = text(QStringLiteral("SELECT to_char(trunc(sysdate()) - %1, 'DD-MON-YYYY')").arg(daysAgo));
        if (refusal.isEmpty())
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('|'))));
        else
            QVERIFY2(boxes.size() == 1 && boxes.first().contains(refusal.arg(typedDay).arg(4711)), qPrintable(boxes.join(QLatin1Char('|'))));
        QCOMPARE(text(QStringLiteral("SELECT coalesce(string_agg(incoming || ' ' || type || ' ' || amount || ' ' || (trunc(sysdate())::date - the_date::date), "
                                     "', '), '') FROM quendrix.pl_vendor_payment WHERE inventory_id = %1").arg(car)),
                 afterwards);
        // A check of the vendor's that was taken waits to be deposited, whatever day it carries.
        if (paymentType == 2 && !afterwards.isEmpty() && afterwards.startsWith(QLatin1Char('1')))
            QCOMPARE(text(QStringLiteral("SELECT count(*) FROM quendrix.v_pl_in_check_not_deposited WHERE id = -(SELECT id FROM "
                                         "quendrix.pl_vendor_payment WHERE inventory_id = %1)").arg(car)),
                     QStringLiteral("1"));
    }

    // The adds a vehicle offers, the preset of each result kind (a loss shows positive) and the
    // billed question, asked for the vendor's kinds only.
    void addsAndPresets()
    {
        const qint64 unsold = vehicle();
        QStringList enabled;
        inWindow(unsold, [&](TfrmEditChecks &window) {
            for (QAction *add : {window.actAddPrepaids, window.actAddProceeds, window.actAddLoss, window.actAddNetworkPrepaids,
                                 window.actAddNetworkProceeds, window.actAddNetworkLoss})
                if (add->isEnabled())
                    enabled << add->text();
        });
        QCOMPARE(enabled, QStringList{QStringLiteral("Add Adv. Prepaids Check...")});

        const qint64 car = vehicle(QStringLiteral("100"), true);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                          "VALUES (%1, 6, 'Seller Fee', 350)").arg(car)));
        QStringList asked;
        QStringList presets;
        inWindow(
            car,
            [&](TfrmEditChecks &window) {
                window.AddPayment = [&presets](qint64, int type, Money amount) {
                    presets << QStringLiteral("%1=%2").arg(type).arg(amount.toDecimalText());
                    return false;
                };
                window.actAddLoss->trigger();
                window.actAddPrepaids->trigger();
                window.actAddNetworkPrepaids->trigger();
            },
            &asked);
        QCOMPARE(presets, (QStringList{QStringLiteral("3=250.00"), QStringLiteral("2=0.00")}));
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked.first().startsWith(QStringLiteral("The Vehicle IS SOLD and VENDOR IS BILLED!")));
    }

    // The add editor: the kind's caption and texts, a document number that is not digits refused
    // (the editor stays), then the row written as entered by hand (the number as a whole number); the edit editor changes an
    // open row's amount, saved with F12 typed in the amount box.
    void addAndEditEditors()
    {
        const qint64 car = vehicle(QStringLiteral("800"));
        OfflineDataModule<SqlConnection> dm(session(m_pool));
        dm.DataAccessEnabled = true;
        TSession pool = dm.Session;
        pool.PoolId = m_pool;
        dm.SetSession(pool);
        QString caption, paymentFor, amount, type, addRows, editRows;
        bool stayed = false;
        {
            TfrmInsertResultCheck add(nullptr, &dm);
            add.InventoryId = car;
            add.Type = 1;
            add.Amount = *Money::fromDecimalText(QStringLiteral("612.5"));
            ModalWatcher watcher(QMessageBox::Ok);
            RunWhenShown(watcher, add, [&] {
                addRows = rowCaptions(add);
                caption = add.windowTitle();
                paymentFor = add.txtPaymentFor->text();
                amount = add.edtAmount->text();
                type = add.cmbPaymentType->currentText();
                SaveWindowShot(add, "vehiclepayment_add");
                add.edtDocNumber->setText(QStringLiteral("12x"));
                Q_EMIT add.edtDocNumber->editingFinished();
                add.btnOk->click();
                stayed = add.isVisible();
                add.edtDocNumber->setText(QStringLiteral("004711"));
                Q_EMIT add.edtDocNumber->editingFinished();
                add.btnOk->click();
                if (add.isVisible())
                    add.btnCancel->click();
            });
            const int added = add.Execute(QVariant(), false);
            QCOMPARE(watcher.texts.join(QLatin1Char('|')), QStringLiteral("Payment Document # must be digits only, at most 10."));
            QCOMPARE(added, int(ModalResult::Ok));
            QCOMPARE(caption, QStringLiteral("Add Outgoing Proceed Result Payment"));
            QCOMPARE(paymentFor, QStringLiteral("Proceeds From Sale"));
            QCOMPARE(amount, QStringLiteral("612.50"));
            QCOMPARE(type, QStringLiteral("Check"));
            QVERIFY(stayed);
            QCOMPARE(text(QStringLiteral("SELECT incoming || ' ' || type || ' ' || amount || ' ' || num || ' ' || payment_type_id || ' ' || "
                                         "(manually_entered IS NOT NULL) || ' ' || description FROM quendrix.pl_vendor_payment "
                                         "WHERE inventory_id = %1").arg(car)),
                     QStringLiteral("0 1 612.50 4711 2 true Proceeds From Sale"));
        }
        const qint64 id = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_vendor_payment WHERE inventory_id = %1").arg(car)).toLongLong();
        TfrmEditCheck edit(nullptr, &dm);
        ModalWatcher editWatcher(QMessageBox::Ok);
        RunWhenShown(editWatcher, edit, [&] {
            editRows = rowCaptions(edit);
            paymentFor = edit.txtPaymentFor->text();
            // The editor opens on the amount, all of it selected: the clerk types over it and
            // presses F12 from the box.
            QTest::keyClicks(edit.edtAmount, QStringLiteral("600.25"));
            QTest::keyClick(edit.edtAmount, Qt::Key_F12);
            if (edit.isVisible())
                edit.btnCancel->click();
        });
        const int edited = edit.Execute(id, false);
        QCOMPARE(editWatcher.texts, QStringList());
        QCOMPARE(edited, int(ModalResult::Ok));
        // Adding, what the payment is for comes before its amount; editing, the amount follows
        // the number.
        QCOMPARE(addRows, QStringLiteral("Document #:|Payment Date:|Payment For:|Amount:|Description:|Payment Type:"));
        QCOMPARE(editRows, QStringLiteral("Document #:|Amount:|Payment Date:|Description:|Payment For:|Payment Type:"));
        QCOMPARE(paymentFor, QStringLiteral("Proceeds From Sale"));
        QCOMPARE(text(QStringLiteral("SELECT amount FROM quendrix.pl_vendor_payment WHERE id = %1").arg(id)), QStringLiteral("600.25"));
    }

    // A billed vehicle's loss-on-sale check of 250.00 matches a result of -250.00; once the
    // result moves, the clerk's adjustment goes through the server and is recorded, while the
    // clerk's own update of the receipt's payment is refused. Another pool's session reaches
    // neither the routine nor the rows.
    void adjustResultingCheck()
    {
        const qint64 car = vehicle(QStringLiteral("0"), true);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount) "
                                          "VALUES (%1, 6, 'Seller Fee', 250)").arg(car)));
        const qint64 receipt = insert(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, vendor_company_id, name, complex) "
                                                     "VALUES (%1, %2, 'Check #21', 2)").arg(m_pool).arg(m_company));
        const qint64 check = payment(car, 1, QStringLiteral("250"), 3, QStringLiteral("21"), receipt, false);
        QStringList asked;
        const auto adjust = [&] {
            inWindow(car, [&](TfrmEditChecks &window) {
                QVERIFY(window.VendorBilled);
                QVERIFY(window.actAdjustResultCheck->isEnabled());
                QVERIFY(!window.actMovePrepaidsToAR->isEnabled());
                window.actAdjustResultCheck->trigger();
            }, &asked);
        };
        adjust();
        QCOMPARE(asked, QStringList{QStringLiteral("Current Financial Result: -250.00\r\n\r\nThere Is Nothing To Adjust!")});
        asked.clear();
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET bid_paid = 400 WHERE id = %1").arg(car)));
        {
            QSqlQuery q(session(m_pool));
            QVERIFY(!q.exec(QStringLiteral("UPDATE quendrix.pl_vendor_payment SET amount = 150 WHERE id = %1").arg(check)));
            QVERIFY(q.lastError().text().contains(QStringLiteral("changes only with its receipt")));
        }
        {
            QSqlDatabase hostile = session(m_other);
            QCOMPARE(answer(hostile, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.adjust_vendor_payment(%1)").arg(check)),
                     QStringLiteral("There is no such payment."));
            QCOMPARE(answer(hostile, QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.change_payment_doc_number(%1, '9')").arg(check)),
                     QStringLiteral("There is no such receipt payment."));
            QVERIFY(answer(hostile, QStringLiteral("SELECT pkg_pl_complex_payment.pl_move_payments_to_ar(%1)").arg(car)).startsWith(u"failed"));
            QSqlQuery q(hostile);
            QVERIFY(q.exec(QStringLiteral("UPDATE quendrix.pl_vendor_payment SET amount = 1 WHERE inventory_id = %1").arg(car)));
            QCOMPARE(q.numRowsAffected(), 0);
        }
        QCOMPARE(text(QStringLiteral("SELECT incoming || ' ' || type || ' ' || amount FROM quendrix.pl_vendor_payment WHERE id = %1").arg(check)),
                 QStringLiteral("1 3 250.00"));
        adjust();
        QCOMPARE(asked, QStringList{QStringLiteral("Current Financial Result: 150.00\r\n\r\nDo You Want To Adjust The Resulting Check To "
                                                   "Match The Current Financial Result of This Car?")});
        QCOMPARE(text(QStringLiteral("SELECT incoming || ' ' || type || ' ' || amount || ' ' || receipt_id FROM quendrix.pl_vendor_payment "
                                     "WHERE id = %1").arg(check)),
                 QStringLiteral("0 1 150.00 %1").arg(receipt));
        // The difference (400.00 more to the vendor) joins the receipt's offsets.
        QCOMPARE(text(QStringLiteral("SELECT outgoing || ' ' || amount || ' ' || payment_type_id FROM quendrix.pl_buyer_payment "
                                     "WHERE receipt_id = %1 AND auto = 1").arg(receipt)),
                 QStringLiteral("1 -400.00 11"));
        QCOMPARE(text(QStringLiteral("SELECT event_type || ' ' || old_value || ' ' || new_value FROM quendrix.pl_exception_event "
                                     "WHERE object_id = %1").arg(check)),
                 QStringLiteral("CHANGE_ISSUED_VENDORPAYMENT 250.00 150.00"));
        // A hand-entered row is not a resulting check: the server refuses it whatever the client.
        const qint64 manual = payment(car, 0, QStringLiteral("10"), 1, QStringLiteral("22"), receipt, true);
        QCOMPARE(answer(session(m_pool), QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.adjust_vendor_payment(%1)").arg(manual)),
                 QStringLiteral("This payment is not a resulting check of a receipt or payment run."));
    }

    // The number change: refusals said before the server is asked; a good number lands on every
    // vehicle payment of the receipt, its resulting and offset payments and its name (cut to 20).
    void changeDocNumber()
    {
        const qint64 receipt = insert(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, vendor_company_id, name, complex) "
                                                     "VALUES (%1, %2, 'Check #1', 2)").arg(m_pool).arg(m_company));
        const qint64 car = vehicle(QStringLiteral("300"), true);
        const qint64 other = vehicle(QStringLiteral("200"), true);
        payment(car, 0, QStringLiteral("300"), 1, QStringLiteral("1"), receipt, false);
        payment(other, 0, QStringLiteral("200"), 1, QStringLiteral("1"), receipt, false);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (pool_id, receipt_id, amount, complex, auto, num, doc_number, "
                                          "vendor_or_buyer, company_id) VALUES (%1, %2, 500, 2, 2, 1, '1', 'VENDOR', %3), "
                                          "(%1, %2, 20, 2, 0, 1, '1', 'VENDOR', %3)").arg(m_pool).arg(receipt).arg(m_company)));
        QStringList boxes;
        const QStringList typed{QString(), QStringLiteral("12345678901"), QStringLiteral("12a"), QStringLiteral("9876543210")};
        inWindow(
            car,
            [&](TfrmEditChecks &window) {
                for (int i = 0; i < 4; ++i) {
                    QVERIFY(window.actChangeDocNumber->isEnabled());
                    window.actChangeDocNumber->trigger();
                }
            },
            nullptr, &boxes, typed);
        // The billed warning as the window opens, then the three refusals.
        QCOMPARE(boxes.mid(1).join(QLatin1Char('|')), QStringLiteral("Payment Document # Cannot Be Empty!|Payment Document # Cannot Be More "
                                                                     "Than 10 Digits!|Payment Document # must be digits only."));
        QCOMPARE(text(QStringLiteral("SELECT string_agg(num, ',') FROM quendrix.pl_vendor_payment WHERE receipt_id = %1").arg(receipt)),
                 QStringLiteral("9876543210,9876543210"));
        QCOMPARE(text(QStringLiteral("SELECT string_agg(auto || ':' || num || ':' || doc_number, ',' ORDER BY auto) FROM quendrix.pl_buyer_payment "
                                     "WHERE receipt_id = %1").arg(receipt)),
                 QStringLiteral("0:1:1,2:9876543210:9876543210"));
        QCOMPARE(text(QStringLiteral("SELECT name FROM quendrix.pl_buyer_payment_receipt WHERE id = %1").arg(receipt)),
                 QStringLiteral("Check #9876543210"));
    }

    // The vehicle's open advance prepaids move to the vendor company's A/R (an outgoing one as an
    // outgoing payment); a receipt's row stays; a vehicle billed since the window read it is
    // refused.
    void movePrepaidsToAR()
    {
        const qint64 car = vehicle(QStringLiteral("900"));
        payment(car, 1, QStringLiteral("75.25"), 2, QStringLiteral("31"), 0, true);
        payment(car, 1, QStringLiteral("20"), 2, QStringLiteral("32"), 79, false);
        payment(car, 0, QStringLiteral("5"), 2, QStringLiteral("33"), 0, true);
        QStringList asked;
        QStringList boxes;
        inWindow(car, [&](TfrmEditChecks &window) {
            QVERIFY(window.actMovePrepaidsToAR->isEnabled());
            window.actMovePrepaidsToAR->trigger();
        }, &asked, &boxes);
        QCOMPARE(boxes.join(QLatin1Char('|')), QString());
        QCOMPARE(asked, QStringList{QStringLiteral("Do You Want To Move ALL These Payments To Vendor Company A/R?")});
        QCOMPARE(text(QStringLiteral("SELECT string_agg(num, ',' ORDER BY num) FROM quendrix.pl_vendor_payment WHERE inventory_id = %1").arg(car)),
                 QStringLiteral("32"));
        QCOMPARE(text(QStringLiteral("SELECT amount || ' ' || doc_number || ' ' || company_id || ' ' || orgbox_id || ' ' || complex || ' ' || type "
                                     "FROM quendrix.pl_buyer_payment WHERE doc_number = '31' AND pool_id = %1").arg(m_pool)),
                 QStringLiteral("75.25 31 %1 %2 2 4").arg(m_company).arg(m_office));

        inWindow(car, [&](TfrmEditChecks &window) {
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET vendor_billed_date = now() WHERE id = %1").arg(car));
            window.actMovePrepaidsToAR->trigger();
        }, nullptr, &boxes);
        QCOMPARE(boxes.filter(QStringLiteral("You Cannot Move ALL")).size(), 1);
    }
};

} // namespace tst_vehiclepayments_db

QTEST_MAIN(tst_vehiclepayments_db::TestVehiclePaymentsDb)
#include "tst_vehiclepayments_db.moc"
