// The single A/R payment editors of vendor and buyer companies against the database, in a
// clerk's session of the pool: a new payment is stored by the server's function exactly as
// typed, the editor keeps itself open on a missing company, type or amount, payments that a
// receipt took or that are not single company payments open read only, and the function
// refuses what the editor would never send.
#include "accounting/companyaccounts.h"
#include "accounting/companycharge.h"
#include "accounting/companypayment.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/controls/gridfooter.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QScopeGuard>
#include <QSet>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tst_companypayments_db {

// Runs the company payment and charge windows through their own widgets and checks what reaches
// the database. The domain, pool, companies, offices and vehicles are written once and shared; a
// test then opens a clerk's session through dataModule and gives its data module to an editor or
// list. Execute blocks while the window is open, so the typing, clicking and reading happen in a
// callback registered beforehand, and the results are mostly compared after the window has closed.
// Checks of stored rows go through m_db's own connection, beside the clerk's session. Several
// tests delete the rows they wrote, because others expect exact rows, counts or sums for the same
// company.
class TestCompanyPaymentsDb : public QObject
{
    Q_OBJECT

private:
    // Owns the database for the whole run: it is made in initTestCase and serves both to write the
    // fixture rows and to read results past the clerk's session.
    std::unique_ptr<TestDb> m_db;
    // The clerk's connection most recently opened by dataModule. Tests that call a server function
    // directly use it, so that the function runs as the clerk, and cleanup gives it up after the
    // test.
    QSqlDatabase m_session;
    // Ids of the rows initTestCase writes. They stay the same for the whole run, so a test that
    // changes one of these rows changes it for the tests after it too.
    int m_pool = 0;
    int m_domain = 0;
    qint64 m_vendor = 0;
    qint64 m_office = 0;
    qint64 m_otherOffice = 0; // of another vendor of the domain
    qint64 m_buyer = 0;
    qint64 m_bidder = 0;
    qint64 m_otherBidder = 0; // of another buyer company
    qint64 m_vehicle = 0;     // bought by m_bidder
    qint64 m_otherVehicle = 0;
    qint64 m_stranger = 0;    // a company of another domain

    // Expects one INSERT without a RETURNING clause of its own, since the clause is appended here.
    // A result that is no number becomes 0, so a caller can tell a failed insert by an id that is
    // not above 0.
    qint64 insert(const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }

    // Opens a new clerk's session and builds the data module on it. The caller owns the module and
    // must keep it alive longer than the windows made with it, because they are handed the bare
    // pointer; that is why the tests declare it before the editor or list.
    std::unique_ptr<Dm> dataModule()
    {
        m_session = m_db->openSession(QStringLiteral("company_payments"), QStringLiteral("zelto_session_user"), m_pool, false);
        auto dm = std::make_unique<Dm>(m_session);
        // The session data is changed in a copy and handed back with SetSession; without that call
        // the ids set on the copy would not reach the data module.
        TSession s = dm->Session;
        s.PoolId = m_pool;
        // Buyer and vendor domain are the same id here because the fixture's pool is created with
        // one domain on both sides.
        s.BuyerDomainId = m_domain;
        s.VendorDomainId = m_domain;
        dm->SetSession(s);
        dm->DataAccessEnabled = true;
        return dm;
    }

    // The payment id the editor run stored (0 when none), the texts of its message boxes.
    struct Run
    {
        qint64 id = 0;
        int result = 0;
        QStringList texts;
        bool okEnabled = false;
    };

    // Runs one editor from opening to closing and gathers what a test compares afterwards. The
    // work is registered before Execute, which does not return until the editor closes. The work
    // should end by pressing OK or leave the editor to be cancelled here; values it wants to keep
    // go into the caller's variables.
    Run runEditor(TfrmEditCompanyPayment &editor, const QVariant &key, bool insert, const std::function<void()> &work)
    {
        Run run;
        ModalWatcher watcher(QMessageBox::Ok);
        RunWhenShown(watcher, editor, [&] {
            // Read before the work starts, so it tells how the editor opened and not what the work
            // did to it.
            run.okEnabled = editor.btnOk->isEnabled();
            work();
            // A refused OK leaves the editor open: it is cancelled then.
            if (editor.isVisible())
                editor.btnCancel->click();
        });
        run.result = editor.Execute(key, insert);
        run.texts = watcher.texts;
        // The key counts only after an accepted run. A cancelled edit of a stored payment
        // therefore gives 0 and not that payment's id.
        run.id = run.result == QDialog::Accepted ? editor.Key.toLongLong() : 0;
        return run;
    }

    // The columns are pasted into the SELECT as they stand, so expressions such as "amount::text"
    // or "receipt_id IS NULL" work as well as names. The values come back in the order asked for.
    QVariantList row(qint64 id, const QString &columns)
    {
        QSqlQuery q(m_db->connection());
        // An empty list stands for a missing row and for a failed query alike. The id fills the
        // lowest marker left after the columns are put in, so the columns must not hold a "%"
        // followed by a digit.
        if (!q.exec(QStringLiteral("SELECT %1 FROM quendrix.pl_buyer_payment WHERE id = %2").arg(columns).arg(id)) || !q.next())
            return {};
        QVariantList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i);
        return values;
    }

private Q_SLOTS:
    // Writes the shared rows in the order their references need: domain, pool, companies, their
    // offices and bidders, then the vehicles that name a bidder. The tests look these rows up by
    // name and by the stock numbers 1001 and 1002, so changing a name or number here breaks
    // expectations further down.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_domain = int(insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Payments')")));
        // One argument fills both places of "%1", which makes the same domain the buyer and the
        // vendor domain of the pool.
        m_pool = int(insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                           "VALUES ('PAY', 'Payments Pool', %1, %1)")
                                .arg(m_domain)));
        // The second domain exists for one company, the stranger, which the server's function must
        // not accept for a payment of this pool.
        const qint64 otherDomain = insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Elsewhere')"));
        // Makes a company that is either a vendor or a buyer, never both. The name is stored as
        // the code too, which is why the charge list later shows "Acme Insurance" twice in its
        // company label.
        const auto company = [this](qint64 domain, const QString &name, bool vendor) {
            return insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor, is_buyer) "
                                         "VALUES (%1, '%2', '%2', %3, %4)")
                              .arg(domain)
                              .arg(name)
                              .arg(vendor ? 1 : 0)
                              .arg(vendor ? 0 : 1));
        };
        // A row of type 1 is used as a vendor's office and one of type 6 as a buyer's bidder. Both
        // kinds live in the same table, so the tests can offer one where the other is due.
        const auto orgbox = [this](qint64 company, int type, const QString &name) {
            return insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, %2, '%3')")
                              .arg(company)
                              .arg(type)
                              .arg(name));
        };
        m_vendor = company(m_domain, QStringLiteral("Acme Insurance"), true);
        m_office = orgbox(m_vendor, 1, QStringLiteral("Acme North"));
        m_otherOffice = orgbox(company(m_domain, QStringLiteral("Other Insurance"), true), 1, QStringLiteral("Other North"));
        m_buyer = company(m_domain, QStringLiteral("Best Autos"), false);
        m_bidder = orgbox(m_buyer, 6, QStringLiteral("Bob Best"));
        m_otherBidder = orgbox(company(m_domain, QStringLiteral("Cars Inc"), false), 6, QStringLiteral("Carl Cars"));
        m_stranger = company(otherDomain, QStringLiteral("Far Away"), true);
        // buyer_id takes the bidder's row and not the buyer company's. The checks that a vehicle
        // belongs to a buyer have to go from the bidder to its company.
        m_vehicle = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, buyer_id) VALUES (%1, 1001, %2)")
                               .arg(m_pool)
                               .arg(m_bidder));
        m_otherVehicle = insert(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, buyer_id) VALUES (%1, 1002, %2)")
                                    .arg(m_pool)
                                    .arg(m_otherBidder));
    }

    // Runs after each test function and each data row. By then the test's own data module and
    // queries are destroyed, so nothing of the test still holds the connection.
    void cleanup()
    {
        // The name is read first because it is gone once the handle is replaced. The handle must
        // be let go before removeDatabase, since Qt warns about a connection that is still in use
        // and leaves its queries unusable.
        const QString name = m_session.connectionName();
        m_session = QSqlDatabase();
        if (!name.isEmpty())
            QSqlDatabase::removeDatabase(name);
    }

    // A buyer payment from a bidder's row with a vehicle preset by its stock number: check by
    // default, the typed amount stored to the cent, the document number's value in num.
    void newBuyerPaymentIsStoredAsTyped()
    {
        auto dm = dataModule();
        TfrmEditBuyerCompanyPayment editor(nullptr, dm.get());
        // The presets are set before Execute and stand for the row the clerk opened the editor
        // from: company, bidder and the vehicle by its stock number.
        editor.CompanyId = m_buyer;
        editor.FilingId = m_bidder;
        editor.StockNumber = QStringLiteral("1001");
        QString type;
        QString vehicle;
        QStringList dropDowns;
        // The widgets are read into local variables here and compared after the editor has closed.
        // A failing QCOMPARE only returns from the function it stands in, which inside this
        // callback would not end the test.
        const Run run = runEditor(editor, QVariant(), true, [&] {
            type = editor.cmbPaymentType->currentText();
            vehicle = editor.cmbInventory->currentText();
            // The company, bidder and vehicle drop-downs are tables of their details.
            for (const QComboBox *box : std::initializer_list<const QComboBox *>{editor.cmbVendor, editor.cmbFilingEntity, editor.cmbInventory}) {
                QStringList titles;
                for (int c = 0; c < box->model()->columnCount(); ++c)
                    titles << box->model()->headerData(c, Qt::Horizontal).toString();
                dropDowns << titles.join(u',');
            }
            // Column 2 of the chosen vehicle's row is its "Bidder Name", as the titles just
            // collected show. It becomes the fourth entry of the list, checked below as not empty:
            // a preset vehicle must bring its details along.
            dropDowns << editor.cmbInventory->model()->index(editor.cmbInventory->currentIndex(), 2).data().toString();
            editor.txtAmount->setText(QStringLiteral("$1,234,567.89"));
            editor.txtDocNumber->setText(QStringLiteral("000123"));
            // setText does not emit editingFinished, so the signal is sent by hand to let the
            // editor take the document number as it would when a user leaves the box.
            editor.txtDocNumber->editingFinished();
            editor.btnOk->click();
        });
        QCOMPARE(run.texts, QStringList());
        QCOMPARE(type, QStringLiteral("Check"));
        QCOMPARE(vehicle, QStringLiteral("1001"));
        QCOMPARE(dropDowns.mid(0, 3), (QStringList{QStringLiteral("Buyer Name,Code #,Address,City,State,ZIP"),
                                                   QStringLiteral("Bidder Name,Address,City,State,ZIP"),
                                                   QStringLiteral("Stock #,VIN,Bidder Name")}));
        QVERIFY2(!dropDowns.value(3).isEmpty(), qPrintable(dropDowns.join(u'|')));
        QVERIFY(run.id > 0);
        // The amount is read as text so that the cents are compared exactly: "$1,234,567.89" must
        // arrive as "1234567.89". Document number "000123" is kept with its zeros in doc_number,
        // while num holds 123. Payment type 2 is the "Check" the editor offered by default, and
        // complex 2 marks a single payment.
        QCOMPARE(row(run.id, QStringLiteral("amount::text, num::text, doc_number, payment_type_id, type, complex, outgoing, "
                                            "vendor_or_buyer, company_id, orgbox_id, inventory_id, pool_id, receipt_id IS NULL")),
                 (QVariantList{QStringLiteral("1234567.89"), QStringLiteral("123"), QStringLiteral("000123"), 2, 4, 2, 0,
                               QStringLiteral("BUYER"), m_buyer, m_bidder, m_vehicle, m_pool, true}));
        // The presets serve one opening. They must be empty afterwards, or the next use of the
        // same editor would start with this company and vehicle.
        QCOMPARE(editor.CompanyId, qint64(0));
        QVERIFY(editor.StockNumber.isEmpty());
    }

    // OK is refused with the editor kept open, one message at a time, in this order; a
    // negative amount is a payment too.
    void okRefusals_data()
    {
        // False leaves the company preset at 0. An empty message means that OK is accepted and a
        // payment is stored.
        QTest::addColumn<bool>("company");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("no company") << false << QStringLiteral("10") << QStringLiteral("Vendor Company must be selected!");
        QTest::newRow("no amount") << true << QString() << QStringLiteral("Payment Amount must be entered!");
        QTest::newRow("zero") << true << QStringLiteral("0.00") << QStringLiteral("Payment Amount must be entered!");
        // An amount with a third decimal is refused and not rounded: "1.005" becomes neither 1.00
        // nor 1.01.
        QTest::newRow("three decimals") << true << QStringLiteral("1.005") << QStringLiteral("Payment Amount must be entered!");
        QTest::newRow("negative") << true << QStringLiteral("-25.50") << QString();
    }

    // An expected message and a stored payment exclude each other, so the empty message serves as
    // the sign of success in both checks below.
    void okRefusals()
    {
        QFETCH(bool, company);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        auto dm = dataModule();
        TfrmEditCompanyPayment editor(nullptr, dm.get());
        editor.CompanyId = company ? m_vendor : 0;
        const Run run = runEditor(editor, QVariant(), true, [&] {
            editor.txtAmount->setText(amount);
            editor.btnOk->click();
        });
        // The whole list is compared, so a second message box after the first would fail the test
        // as well.
        QCOMPARE(run.texts, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(run.id > 0, message.isEmpty());
        // Of the data rows, just "negative" gets here, which is why its amount can stand in the
        // check as a constant. No office was chosen, and that is stored as 0 and not as null.
        if (run.id > 0)
            QCOMPARE(row(run.id, QStringLiteral("amount::text, vendor_or_buyer, orgbox_id")),
                     (QVariantList{QStringLiteral("-25.50"), QStringLiteral("VENDOR"), 0}));
    }

    // F12 answers like OK only when the editor itself has the key: typed into a box it does
    // nothing; the payment is stored once the window has it.
    void f12OnlyFromTheWindow_data()
    {
        QTest::addColumn<bool>("inBox");
        QTest::newRow("typed into the amount") << true;
        QTest::newRow("the window's own") << false;
    }
    // The same amount is typed in both cases, so the place that receives F12 is the one difference
    // between a stored payment and none.
    void f12OnlyFromTheWindow()
    {
        QFETCH(bool, inBox);
        auto dm = dataModule();
        TfrmEditCompanyPayment editor(nullptr, dm.get());
        editor.CompanyId = m_vendor;
        bool stayed = false;
        const Run run = runEditor(editor, QVariant(), true, [&] {
            editor.txtAmount->setFocus();
            // Typed as keys into the focused box, as a clerk would do it, so that the first case
            // sends F12 in the middle of typing.
            QTest::keyClicks(editor.txtAmount, QStringLiteral("12.50"));
            if (inBox) {
                QTest::keyClick(editor.txtAmount, Qt::Key_F12);
            } else {
                // The box gives up the focus before the key goes to the editor itself; otherwise
                // the window would get F12 while the focus is still in the amount.
                editor.txtAmount->clearFocus();
                QTest::keyClick(&editor, Qt::Key_F12);
            }
            // Read straight after the key and before runEditor cancels an editor that is still
            // open; later it would be closed in both cases.
            stayed = editor.isVisible();
        });
        QCOMPARE(stayed, inBox);
        QCOMPARE(run.id > 0, !inBox);
        QCOMPARE(run.texts, QStringList());
    }

    // Stored payments: open single ones are changed in place; the others open read only with
    // the reason, and the server refuses them as well. The editor never writes the original
    // amount: a piece of a split payment given another amount is a changed piece from then on,
    // neither edited nor deleted again.
    void storedPayments_data()
    {
        // The text of an UPDATE's SET clause, which turns the open payment written by the test
        // into the kind under test.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("original");      // as the editor shows it
        QTest::addColumn<QString>("deleteRefusal"); // the delete's answer once the editor is done
        // The ending the refusals share. The texts are compared whole, so the carriage returns and
        // line feeds are part of the expectation.
        const QString cannot = QStringLiteral("\r\n\r\nYou cannot change it!");
        const QString piece = QStringLiteral("This Payment is NOT Original Payment: It is a piece of the original payment.") + cannot;
        QTest::newRow("open") << QStringLiteral("complex = 2") << QString() << QString() << QString();
        const QString assigned = QStringLiteral("This Payment is ALREADY assigned: Something has been paid by it.") + cannot;
        // Any receipt id that is set makes the payment assigned; no receipt row 77 is written for
        // it.
        QTest::newRow("assigned") << QStringLiteral("receipt_id = 77") << assigned << QString() << assigned;
        const QString block = QStringLiteral("This Payment is NOT Vendor Company Payment.") + cannot;
        QTest::newRow("block payment") << QStringLiteral("complex = 1") << block << QString() << block;
        // The row's amount is 40 and the original 1290, so the piece already differs and is
        // refused at once. The next row has 40 against 40: it may be edited, and the edit to 41.10
        // is what makes it a changed piece that the delete then refuses.
        QTest::newRow("changed piece") << QStringLiteral("id_original = 5, amount_original = 1290") << piece << QStringLiteral("1,290.00") << piece;
        QTest::newRow("unchanged piece") << QStringLiteral("id_original = 5, amount_original = 40") << QString() << QStringLiteral("40.00") << piece;
    }

    // One row goes through three stages: opened in the editor, given another amount with OK, then
    // deleted by the server's function. What the editor did in the second stage decides what the
    // delete must answer.
    void storedPayments()
    {
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        QFETCH(QString, original);
        QFETCH(QString, deleteRefusal);
        // Starts as an open single vendor payment of 40 by check, filed under the vendor's office.
        // The UPDATE below changes just what the data row names, so the remaining values can be
        // checked the same way in each case.
        const qint64 id = insert(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (company_id, orgbox_id, amount, payment_type_id, "
                                                "type, vendor_or_buyer, pool_id, complex) VALUES (%1, %2, 40, 2, 4, 'VENDOR', %3, 2)")
                                     .arg(m_vendor)
                                     .arg(m_office)
                                     .arg(m_pool));
        QVERIFY2(id > 0, qPrintable(m_db->error()));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET %1 WHERE id = %2").arg(change).arg(id)));
        auto dm = dataModule();
        TfrmEditCompanyPayment editor(nullptr, dm.get());
        editor.CompanyId = m_vendor;
        QString shownAmount;
        QString office;
        QString shownOriginal;
        const Run run = runEditor(editor, id, false, [&] {
            shownAmount = editor.txtAmount->text();
            shownOriginal = editor.lblOriginalAmount->text();
            office = editor.cmbFilingEntity->currentText();
            // The amount is set and OK clicked in the read-only cases too. A click on a disabled
            // button does nothing, so the stored amount must still be 40.00 there, and runEditor
            // closes the editor.
            editor.txtAmount->setText(QStringLiteral("41.10"));
            editor.btnOk->click();
        });
        QCOMPARE(shownAmount, QStringLiteral("40.00"));
        QCOMPARE(shownOriginal, original);
        QCOMPARE(office, QStringLiteral("Acme North"));
        QCOMPARE(run.okEnabled, refusal.isEmpty());
        // In the refused cases the one message is the reason for opening read only, since the
        // disabled OK cannot bring a message of its own.
        QCOMPARE(run.texts, refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(row(id, QStringLiteral("amount::text")).value(0).toString(),
                 refusal.isEmpty() ? QStringLiteral("41.10") : QStringLiteral("40.00"));
        // The shown original "1,290.00" loses its comma to match the database's "1290.00". remove
        // changes the variable itself, so the comparison with the label has to come before this
        // line.
        QCOMPARE(row(id, QStringLiteral("coalesce(amount_original::text, '')")).value(0).toString(),
                 original.isEmpty() ? QString() : original.remove(QLatin1Char(',')));

        // Deleting follows the same rule.
        QSqlQuery call(m_session);
        QVERIFY(call.exec(QStringLiteral("SELECT oresult FROM pkg_pl_complex_payment.delete_company_payment(%1)").arg(id)));
        QVERIFY(call.next());
        QCOMPARE(call.value(0).toString(), deleteRefusal);
        // Selecting the constant 1 asks only whether the row is there: the list is empty after an
        // accepted delete and holds one value after a refused one.
        QCOMPARE(row(id, QStringLiteral("1")).isEmpty(), deleteRefusal.isEmpty());
    }

    // What the editor never sends, the function refuses too: a company of another domain or
    // side, an office of another company, a type the side does not take, a vehicle of another
    // buyer.
    void functionRefusals_data()
    {
        // The values are the arguments of the server's function, passed without an editor between.
        // 0 stands for no office, bidder or vehicle, and an empty refusal means that the payment
        // is stored.
        QTest::addColumn<QString>("side");
        QTest::addColumn<int>("company");
        QTest::addColumn<int>("orgbox");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("vehicle");
        QTest::addColumn<QString>("refusal");
        // The stranger is a vendor as well, so the refusal comes from its domain and not from its
        // side.
        QTest::newRow("other domain") << "VENDOR" << int(m_stranger) << 0 << 2 << 0
                                      << QStringLiteral("There is no such vendor.\r\n\r\nYou cannot change it!");
        QTest::newRow("another vendor's office") << "VENDOR" << int(m_vendor) << int(m_otherOffice) << 2 << 0
                                                 << QStringLiteral("The office is not one of this vendor company.");
        // The office exists and is in the right domain, but it belongs to the vendor. The lookup
        // must be tied to the company given and not merely to the table.
        QTest::newRow("vendor office as bidder") << "BUYER" << int(m_buyer) << int(m_office) << 2 << 0
                                                 << QStringLiteral("The bidder is not one of this buyer company.");
        // Type 5 is refused for a vendor and accepted for a buyer in the last row, which shows
        // that the list of payment types depends on the side. Type 11 is refused on the buyer's
        // side.
        QTest::newRow("draft for a vendor") << "VENDOR" << int(m_vendor) << 0 << 5 << 0 << QStringLiteral("Payment Type must be selected!");
        QTest::newRow("offset") << "BUYER" << int(m_buyer) << 0 << 11 << 0 << QStringLiteral("Payment Type must be selected!");
        QTest::newRow("another buyer's vehicle") << "BUYER" << int(m_buyer) << 0 << 2 << int(m_otherVehicle)
                                                 << QStringLiteral("The vehicle was not bought by this buyer.");
        // The vehicle was bought by this test's buyer, yet a vendor's payment may not name it, and
        // the answer is the same text as for another buyer's vehicle.
        QTest::newRow("vehicle on a vendor payment") << "VENDOR" << int(m_vendor) << 0 << 2 << int(m_vehicle)
                                                     << QStringLiteral("The vehicle was not bought by this buyer.");
        // The accepted case. It has bidder, vehicle and a buyer's payment type that all fit
        // together, so the refusals above cannot come from the call itself being wrong.
        QTest::newRow("draft for a buyer") << "BUYER" << int(m_buyer) << int(m_bidder) << 5 << int(m_vehicle) << QString();
    }

    // Calls the function directly in the clerk's session. That shows the server keeps its rules by
    // itself, whatever a window has checked before.
    void functionRefusals()
    {
        QFETCH(QString, side);
        QFETCH(int, company);
        QFETCH(int, orgbox);
        QFETCH(int, type);
        QFETCH(int, vehicle);
        QFETCH(QString, refusal);
        auto dm = dataModule();
        QSqlQuery call(m_session);
        // The leading 0 is the payment id and asks for a new payment. The amount of 12.5 is valid
        // in each case, so it cannot be what a refusal is about.
        QVERIFY(call.exec(QStringLiteral("SELECT oid, oresult FROM pkg_pl_complex_payment.save_company_payment(0, '%1', %2, %3, %4, "
                                         "12.5, 'x', '', %5)")
                              .arg(side)
                              .arg(company)
                              .arg(orgbox)
                              .arg(type)
                              .arg(vehicle)));
        QVERIFY(call.next());
        QCOMPARE(call.value(1).toString(), refusal);
        // An id comes back exactly when there is no refusal; a refused call must leave it null, so
        // that a caller cannot take it for a stored payment.
        QCOMPARE(call.value(0).isNull(), !refusal.isEmpty());
    }

    // The payment list: Delete only for an open single payment, after Yes; a payment a receipt
    // took is coloured; Add opens the editor on the list's company.
    void paymentListDeletesOpenPaymentsOnly()
    {
        // The receipt is passed as text so that the word NULL can go into the statement as well as
        // a number.
        const auto payment = [this](int complex, const QString &receipt) {
            return insert(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (company_id, orgbox_id, amount, payment_type_id, "
                                         "type, vendor_or_buyer, pool_id, complex, receipt_id, description) "
                                         "VALUES (%1, %2, 15, 2, 4, 'VENDOR', %3, %4, %5, 'list')")
                              .arg(m_vendor)
                              .arg(m_office)
                              .arg(m_pool)
                              .arg(complex)
                              .arg(receipt));
        };
        const qint64 open = payment(2, QStringLiteral("NULL"));
        const qint64 assigned = payment(2, QStringLiteral("88"));
        auto dm = dataModule();
        TfrmEditCompanyPayments list(dm.get());
        QMap<qint64, bool> deletable;
        QMap<qint64, QColor> colours;
        bool deleted = false;
        QString editorCompany;
        QStringList titles;
        // Yes answers the question that DeletePayment asks before it deletes; with another answer
        // the open payment would stay.
        ModalWatcher watcher(QMessageBox::Yes);
        // The first callback works the list, the second takes the dialog that opens over it. The
        // second must close that dialog, because the Add action triggered in the first one waits
        // until the editor is gone.
        RunWhenShown(
            watcher, list,
            [&] {
                // "All" is needed because the list opens on open payments, where the assigned one
                // could not be found. A change made by setCurrentIndex does not count as a user's
                // pick and emits no activated signal, so the handler is called directly.
                list.cmbFilter->setCurrentIndex(list.cmbFilter->findText(QStringLiteral("All")));
                list.cmbFilterChange();
                // The company panel over the payments, its office chosen as the user picks it.
                QVERIFY(list.pnlVendor->isEnabled());
                QVERIFY2(list.lblCompany->text().contains(QLatin1String("Acme Insurance")), qPrintable(list.lblCompany->text()));
                QCOMPARE(list.cmbEntity->itemText(0), QStringLiteral("@All"));
                const int office = list.cmbEntity->findData(m_office);
                // Index 0 is "@All" and findData gives -1 for an unknown office, so only an index
                // above 0 is a real office.
                QVERIFY(office > 0);
                list.cmbEntity->setCurrentIndex(office);
                // Sent by hand because setCurrentIndex does not emit it. The two checks after it
                // show that the choice reached both the panel and the query's "subject" parameter.
                Q_EMIT list.cmbEntity->activated(office);
                QCOMPARE(list.Entity(), m_office);
                QCOMPARE(list.adsMaster->ParamByName(QStringLiteral("subject"))->AsInteger(), m_office);
                for (int shown = 0; shown < list.Grid->horizontalHeader()->count(); ++shown) {
                    // Goes through the columns in the order they are seen, not the order of the
                    // fields, and leaves out the hidden ones. The titles are therefore compared as
                    // the clerk reads them from left to right.
                    const int c = list.Grid->horizontalHeader()->logicalIndex(shown);
                    if (!list.Grid->isColumnHidden(c))
                        titles << list.Grid->model()->headerData(c, Qt::Horizontal).toString();
                }
                for (const qint64 id : {open, assigned}) {
                    // Locate makes the payment the current row, and the state of the Delete action
                    // is that of the current row. RecNo counts from 1 and the grid's model from 0,
                    // hence the 1 taken off for the colour.
                    QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), id));
                    deletable[id] = list.actDeletePayment->isEnabled();
                    colours[id] = list.Grid->model()->index(list.adsMaster->RecNo() - 1, 0).data(Qt::BackgroundRole).value<QColor>();
                }
                // The loop ended on the assigned payment, so the list has to go back to the open
                // one before the delete.
                QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), open));
                deleted = list.DeletePayment();
                list.actAddPayment->trigger();
                list.btnOk->click();
            },
            [&editorCompany](QWidget *dialog) {
                // The company is read from the editor that Add opened; it stays empty if some
                // other dialog came up, and the comparison at the end fails then.
                if (auto *editor = qobject_cast<TfrmEditCompanyPayment *>(dialog))
                    editorCompany = editor->cmbVendor->currentText();
                qobject_cast<QDialog *>(dialog)->reject();
            });
        list.Execute(int(m_vendor));
        QCOMPARE(titles, (QStringList{"Payment Type", "Paid Date", "Document #", "Amount", "Description", "Office Name", "Receipt #",
                                      "Till #", "Amount Original", "Outgoing"}));
        QCOMPARE(deletable, (QMap<qint64, bool>{{open, true}, {assigned, false}}));
        // An open payment has no background of its own, which reads as an invalid QColor. The
        // assigned one has the green of receipts.
        QCOMPARE(colours, (QMap<qint64, QColor>{{open, QColor()}, {assigned, QColor(176, 255, 98)}}));
        QVERIFY(deleted);
        // One of the two rows is left: the open payment is deleted and the assigned one stays.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment WHERE id IN (%1, %2)").arg(open).arg(assigned))
                     .toInt(),
                 1);
        QCOMPARE(editorCompany, QStringLiteral("Acme Insurance"));
    }

    // "Delete" in the payment list takes an open prepaid whose deposit is not made, whatever its
    // day (a check still waiting to be deposited), and refuses one whose money is in a deposit
    // made, naming that deposit: cash taken on an earlier day, a check the register marked
    // deposited. The refused prepaid stays.
    void paymentListKeepsADepositMade_data()
    {
        // The SET clause that gives the payment its type and days. The dates are worked out by the
        // database, so the test does not depend on the clock of the machine it runs on.
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("depositDaysAgo"); // the day the refusal names; -1 when none
        // The check and the cash of yesterday differ just in the payment type. Cash counts as
        // deposited on its day, so the refusal names yesterday; the check has no deposited_date
        // yet and may go.
        QTest::newRow("yesterday's check, not deposited yet") << QStringLiteral("payment_type_id = 2, the_date = trunc(sysdate()) - 1") << -1;
        QTest::newRow("yesterday's cash") << QStringLiteral("payment_type_id = 1, the_date = trunc(sysdate()) - 1") << 1;
        // The refusal names the day of the deposit and not the day of the payment: the check is
        // seven days old, but 0 days ago is expected.
        QTest::newRow("last week's check, deposited today")
            << QStringLiteral("payment_type_id = 2, the_date = trunc(sysdate()) - 7, deposited_date = sysdate()") << 0;
    }
    void paymentListKeepsADepositMade()
    {
        QFETCH(QString, state);
        QFETCH(int, depositDaysAgo);
        // Written as a check of today without a receipt, that is as a payment the list shows when
        // it opens. The state is put on it by the UPDATE that follows.
        const qint64 prepaid = insert(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (company_id, orgbox_id, amount, payment_type_id, "
                                                     "type, vendor_or_buyer, pool_id, complex, description) "
                                                     "VALUES (%1, %2, 15, 2, 4, 'VENDOR', %3, 2, 'kept')")
                                          .arg(m_vendor)
                                          .arg(m_office)
                                          .arg(m_pool));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_buyer_payment SET %1 WHERE id = %2").arg(state).arg(prepaid)));
        auto dm = dataModule();
        TfrmEditCompanyPayments list(dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        RunWhenShown(watcher, list, [&] {
            // The row is clicked and the button found in the panel and pressed with the mouse, so
            // this test goes the clerk's way and not through DeletePayment directly.
            QVERIFY(clickGridRow(list.Grid, QStringLiteral("id"), prepaid));
            auto *remove = list.pnlTop->findChild<QPushButton *>(QStringLiteral("btnDeletePayment"));
            // The button is enabled in the refused cases too: the list does not know of the
            // deposit beforehand, and the refusal comes after the clerk has said Yes.
            QVERIFY(remove && remove->isEnabled());
            QTest::mouseClick(remove, Qt::LeftButton);
            list.btnOk->click();
        });
        list.Execute(int(m_vendor));
        // The database formats the day, so the text matches the one in its refusal. For -1 the
        // result is not used.
        const QString day = m_db->value(QStringLiteral("SELECT to_char(trunc(sysdate()) - %1, 'DD-MON-YYYY')").arg(depositDaysAgo)).toString();
        // The question comes in each case, with its leading blank; a second text follows only
        // where a deposit is named. For yesterday's cash that makes two entries in this order.
        QStringList expected{QStringLiteral(" Do you really want to delete this payment?")};
        if (depositDaysAgo >= 0)
            expected << QStringLiteral("This Payment is in the deposit of %1.\r\n\r\nYou cannot delete it: pay it back instead.").arg(day);
        QCOMPARE(watcher.texts, expected);
        QCOMPARE(row(prepaid, QStringLiteral("amount::text")), depositDaysAgo >= 0 ? QVariantList{QStringLiteral("15.00")} : QVariantList());
    }

    // Both payment lists hold the company's A/R payments only: block payments (complex 1) and
    // single payments (complex 2). The buyer desk's own rows of the company (complex 0 or
    // empty, such as the offset written when a vehicle leaves a receipt) are not listed. The
    // list opens on the open payments; "Closed Payments" shows those a receipt took; the
    // footer counts and sums what the filter shows.
    void paymentListsHoldCompanyPaymentsOnly_data()
    {
        QTest::addColumn<bool>("buyer");
        QTest::newRow("vendor") << false;
        QTest::newRow("buyer") << true;
    }
    void paymentListsHoldCompanyPaymentsOnly()
    {
        QFETCH(bool, buyer);
        // A company of its own for each data row, so the exact sets and sums below are not
        // disturbed by the payments other tests leave on the shared companies.
        const qint64 company = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor, is_buyer) "
                                                     "VALUES (%1, '%2', 'Kinds', %3, %4)")
                                          .arg(m_domain)
                                          .arg(buyer ? QStringLiteral("KNB") : QStringLiteral("KNV"))
                                          .arg(buyer ? 0 : 1)
                                          .arg(buyer ? 1 : 0));
        const qint64 entity = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, %2, 'Kinds')")
                                         .arg(company)
                                         .arg(buyer ? 6 : 1));
        // Kind, amount and receipt are passed as text, because two of the rows need NULL where
        // others have a number.
        const auto payment = [&](const QString &complex, const QString &amount, const QString &receipt) {
            return insert(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (company_id, orgbox_id, amount, payment_type_id, "
                                         "type, vendor_or_buyer, pool_id, complex, receipt_id, description) "
                                         "VALUES (%1, %2, %3, 2, 4, '%4', %5, %6, %7, 'kinds')")
                              .arg(company)
                              .arg(entity)
                              .arg(amount)
                              .arg(buyer ? QStringLiteral("BUYER") : QStringLiteral("VENDOR"))
                              .arg(m_pool)
                              .arg(complex)
                              .arg(receipt));
        };
        // The two payments the lists must show: a closed block payment of 20 and an open single
        // one of 30. They give the footers 30, 20 and 50.
        const qint64 block = payment(QStringLiteral("1"), QStringLiteral("20"), QStringLiteral("77"));
        const qint64 single = payment(QStringLiteral("2"), QStringLiteral("30"), QStringLiteral("NULL"));
        // Two rows that must not show, one closed and one open. Their amounts are large enough to
        // be noticed: a listed -400 would turn the closed sum from 20 into -380, and a listed 500
        // the open sum from 30 into 530.
        payment(QStringLiteral("0"), QStringLiteral("-400"), QStringLiteral("77"));
        payment(QStringLiteral("NULL"), QStringLiteral("500"), QStringLiteral("NULL"));
        auto dm = dataModule();
        // Held by the common base, since the two sides differ here only in the class that is made.
        // The list must go before the data module, which the order of declaration sees to.
        std::unique_ptr<TfrmCompanyPaymentRows> list;
        if (buyer)
            list = std::make_unique<TfrmEditBuyerCompanyPayments>(dm.get());
        else
            list = std::make_unique<TfrmEditCompanyPayments>(dm.get());
        QMap<QString, QSet<qint64>> listed;
        QStringList footers;
        ModalWatcher watcher(QMessageBox::Ok);
        RunWhenShown(watcher, *list, [&] {
            for (int filter = 0; filter < list->cmbFilter->count(); ++filter) {
                // The first filter is left untouched, so its rows and footer are those the list
                // opened with. Selecting it here would hide a list that opens on the wrong filter.
                if (filter > 0) {
                    list->cmbFilter->setCurrentIndex(filter);
                    list->cmbFilterChange();
                }
                QSet<qint64> &rows = listed[list->cmbFilter->currentText()];
                const TField *id = list->adsMaster->FindField(QStringLiteral("id"));
                // Reads the rows from the dataset without moving its current row. If there is no
                // id field the loop does not run and the set stays empty, which fails the
                // comparison.
                for (int row = 0; id && row < list->adsMaster->RecordCount(); ++row)
                    rows << list->adsMaster->CellValue(row, id->Index()).toLongLong();
                // The count stands under the document number and the sum under the amount. The two
                // are joined into one text such as " 1|$30.00", with the blank that the count cell
                // carries.
                footers << gridFooterCell(list->grdFooter, list->Grid, QStringLiteral("doc_number")) + u'|' +
                               gridFooterCell(list->grdFooter, list->Grid, QStringLiteral("amount"));
            }
            list->btnOk->click();
        });
        list->Execute(int(company));
        // Comparing the whole map also checks the names of the filters and that there are no
        // others.
        QCOMPARE(listed, (QMap<QString, QSet<qint64>>{{QStringLiteral("Open Payments"), {single}},
                                                      {QStringLiteral("Closed Payments"), {block}},
                                                      {QStringLiteral("All"), {block, single}}}));
        QCOMPARE(footers, (QStringList{QStringLiteral(" 1|$30.00"), QStringLiteral(" 1|$20.00"), QStringLiteral(" 2|$50.00")}));
    }

    // Each list has its own "Refresh" among the buttons over the grid: a row another
    // workstation wrote after the list was read shows once the clerk clicks it. Payments of one
    // day come by payment type, then as they were entered.
    void listsRefreshFromTheirButton_data()
    {
        QTest::addColumn<bool>("payments");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("charges") << false
                                 << QStringList{"Add", "Edit", "Delete", "Refresh", "Make Payment", "Clear Receipt", "Delete Receipt",
                                                "Print Receipt Items"};
        QTest::newRow("payments") << true << QStringList{"Add", "Edit", "Delete", "Clear Receipt", "Refresh", "Delete Receipt"};
    }
    void listsRefreshFromTheirButton()
    {
        QFETCH(bool, payments);
        QFETCH(QStringList, buttons);
        // Writes a row over the test's own connection, which is the other workstation of this
        // test. The type matters for payments only; a charge is written the same way for any type.
        const auto write = [this, payments](int type) {
            return payments ? insert(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (company_id, orgbox_id, amount, payment_type_id, "
                                                    "type, vendor_or_buyer, pool_id, complex, the_date) "
                                                    "VALUES (%1, %2, 15, %3, 4, 'VENDOR', %4, 2, date '2026-03-02')")
                                         .arg(m_vendor)
                                         .arg(m_office)
                                         .arg(type)
                                         .arg(m_pool))
                            : insert(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, "
                                                    "charge_name, amount) VALUES (%1, %2, 'VENDOR', 'Storage', 12)")
                                         .arg(m_vendor)
                                         .arg(m_pool));
        };
        // The check is written before the cash on purpose. With both on the same day the list must
        // show cash (type 1) before check (type 2), so the order of entry alone would fail.
        const qint64 check = write(2);
        const qint64 cash = write(1);
        auto dm = dataModule();
        std::unique_ptr<TfrmCompanyAccountRows> list;
        if (payments)
            list = std::make_unique<TfrmEditCompanyPayments>(dm.get());
        else
            list = std::make_unique<TfrmEditCompanyCharges>(dm.get());
        // Gives the ids in the order of the list, which the payments case compares. It is called
        // before and after the refresh on the same open list.
        const auto listed = [&list] {
            QList<qint64> ids;
            const TField *id = list->adsMaster->FindField(QStringLiteral("id"));
            for (int row = 0; id && row < list->adsMaster->RecordCount(); ++row)
                ids << list->adsMaster->CellValue(row, id->Index()).toLongLong();
            return ids;
        };
        QStringList shown;
        QList<qint64> before, after;
        qint64 later = 0;
        ModalWatcher watcher(QMessageBox::Ok);
        RunWhenShown(watcher, *list, [&] {
            // A failing QVERIFY leaves the callback early. The guard still presses OK then, so
            // that Execute returns and the test can end.
            const auto close = qScopeGuard([&list] { list->btnOk->click(); });
            auto *top = list->pnlTop->layout();
            // Takes the buttons in the order of the layout, from left to right, and leaves out
            // those hidden from the user. Other widgets in the panel are passed over by the cast.
            for (int i = 0; i < top->count(); ++i)
                if (auto *button = qobject_cast<QPushButton *>(top->itemAt(i)->widget()); button && button->isVisibleTo(list.get()))
                    shown << button->text();
            before = listed();
            // Written while the list is open and already read, so it can only appear through the
            // refresh. Type 3 puts the payment after the cash and the check.
            later = write(3);
            // The button is looked up in the panel over the grid, so it must be there and not
            // elsewhere in the window.
            auto *refresh = list->pnlTop->findChild<QPushButton *>(payments ? QStringLiteral("btnRefreshPayments")
                                                                            : QStringLiteral("btnRefreshCharges"));
            QVERIFY(refresh && refresh->isEnabled());
            QTest::mouseClick(refresh, Qt::LeftButton);
            after = listed();
        });
        list->Execute(int(m_vendor));
        QCOMPARE(shown, buttons);
        if (payments) {
            QCOMPARE(before, (QList<qint64>{cash, check}));
            QCOMPARE(after, (QList<qint64>{cash, check, later}));
        } else {
            QCOMPARE(before.size(), 2);
            QVERIFY(after.contains(later) && after.size() == 3);
        }
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        // Both tables are cleared for the vendor, whichever the data row used, because later tests
        // expect exact lists and counts of its charges.
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_buyer_payment WHERE company_id = %1").arg(m_vendor));
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_company_charges WHERE company_id = %1").arg(m_vendor));
    }

    // Each list is one window for the run: opened again through the door it is the same window,
    // still in the order chosen by its title, showing the rows of its new caller's office.
    void listIsKeptBetweenOpenings()
    {
        // Two charges are filed under the office and the third, "Tow", under none. The first
        // opening asks for the office and must show two rows, the second asks for no office and
        // must show three.
        for (const char *name : {"Storage", "Gate"})
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, filing_id, pool_id, vendor_or_buyer, "
                                              "charge_name, amount) VALUES (%1, %2, %3, 'VENDOR', '%4', 12)")
                                   .arg(m_vendor)
                                   .arg(m_office)
                                   .arg(m_pool)
                                   .arg(QLatin1String(name))));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, amount) "
                                          "VALUES (%1, %2, 'VENDOR', 'Tow', 12)")
                               .arg(m_vendor)
                               .arg(m_pool)));
        // A guard and not a statement at the end, because a failing check returns early and the
        // rows would stay for the tests after it.
        const auto cleanup = qScopeGuard(
            [this] { m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_company_charges WHERE company_id = %1").arg(m_vendor)); });
        auto dm = dataModule();
        QWidget main;
        QList<TfrmCompanyAccountRows *> shown;
        QList<QStringList> names;
        ModalWatcher watcher;
        // Called for each window that opens, so once for each of the two openings below. It only
        // plans the work and returns, since the list is just coming up at that moment.
        watcher.onDialog = [&](QWidget *dialog) {
            auto *list = qobject_cast<TfrmCompanyAccountRows *>(dialog);
            QVERIFY(list);
            // Runs as soon as the list's own event loop turns. The list is captured by value
            // because this local variable is gone by then; the other captures live in the test
            // function, which waits in the opening call. With the list as context the call is
            // dropped if the list is destroyed first.
            QTimer::singleShot(0, list, [&, list] {
                // The title is clicked in the first opening only. The second must show the same
                // order without a click, which is how a kept window is told from a new one.
                if (shown.isEmpty()) {
                    // Twice: the first click sorts up, the second down.
                    clickGridTitle(list->Grid, QStringLiteral("charge_name"));
                    clickGridTitle(list->Grid, QStringLiteral("charge_name"));
                }
                shown << list;
                names << gridColumnValues(list->Grid, QStringLiteral("charge_name"));
                list->btnOk->click();
            });
        };
        // The office is passed in the first call and 0 in the second. Each call returns after the
        // planned work has pressed OK, so the second opening starts with the first one closed.
        OpenCompanyAccountWindow(dm.get(), &main, TAccountingContract::VendorCharges, m_vendor, m_office, 0);
        OpenCompanyAccountWindow(dm.get(), &main, TAccountingContract::VendorCharges, m_vendor, 0, 0);
        QCOMPARE(shown.size(), 2);
        // The same pointer twice means the same window object, not just one that looks alike.
        QCOMPARE(shown.at(0), shown.at(1));
        QCOMPARE(names.at(0), (QStringList{QStringLiteral("Storage"), QStringLiteral("Gate")}));
        // Falling order again, now with the third row: "Tow", "Storage", "Gate". The order
        // survived while the rows were read anew for the new caller.
        QCOMPARE(names.at(1), (QStringList{QStringLiteral("Tow"), QStringLiteral("Storage"), QStringLiteral("Gate")}));
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
    }

    // The door the Vendors, Buyers and Dealers tabs use opens an empty editor of its side.
    void doorOpensTheSidesEditor()
    {
        auto dm = dataModule();
        for (const auto window : {TAccountingContract::AddVendorPayment, TAccountingContract::AddBuyerPayment}) {
            ModalWatcher watcher;
            QString caption;
            QString transaction;
            // The caption and the transaction label are copied out and the editor rejected at
            // once, because the opening call waits for it to close.
            watcher.onDialog = [&](QWidget *dialog) {
                auto *editor = qobject_cast<TfrmEditCompanyPayment *>(dialog);
                QVERIFY(editor);
                caption = editor->windowTitle();
                transaction = editor->lblTransactionType->text();
                editor->reject();
            };
            // Company, office and the last id are all 0, as when a tab has nothing selected. The
            // window must open all the same.
            OpenCompanyAccountWindow(dm.get(), nullptr, window, 0, 0, 0);
            QCOMPARE(caption,
                     window == TAccountingContract::AddVendorPayment ? QStringLiteral("Vendor Company A/R Payment")
                                                                     : QStringLiteral("Buyer Company A/R Payment"));
            QCOMPARE(transaction,
                     window == TAccountingContract::AddVendorPayment ? QStringLiteral("VENDOR") : QStringLiteral("BUYER"));
        }
        // Opening and rejecting the editor must not leave an empty payment behind.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_buyer_payment WHERE description IS NULL AND amount IS NULL"))
                     .toInt(),
                 0);
    }

    // A buyer charge picked from the pool's buyer fee plan, filed under the bidder and the
    // vehicle: the typed amount to the cent, the plan charge's reporting data, the manual mark.
    // A vehicle of another company is refused and nothing is stored.
    void newBuyerChargeIsStoredAsTyped()
    {
        // The plan with the code 'BUYER' in the pool's domain is where the charge editor takes the
        // names in its drop-down from. Its charge brings 25 as the amount and two account numbers.
        const qint64 plan = insert(QStringLiteral("INSERT INTO quendrix.pl_fp (vendor_domain_id, plan_code, plan_name) "
                                                  "VALUES (%1, 'BUYER', 'Buyer fees')")
                                       .arg(m_domain));
        const qint64 fpCharge = insert(QStringLiteral("INSERT INTO quendrix.pl_fp_charge (fp_id, chargename, chargeamt, groupingname, "
                                                      "income_acct, cost_acct) VALUES (%1, 'Gate Fee', 25, 'Gate', '4100', '5100')")
                                           .arg(plan));
        // The other company's vehicle comes first, because the check that nothing is stored for
        // the buyer holds only as long as no charge has been accepted.
        for (const qint64 vehicle : {m_otherVehicle, m_vehicle}) {
            auto dm = dataModule();
            TfrmEditBuyerCompanyCharge editor(nullptr, dm.get());
            editor.CompanyId = m_buyer;
            editor.FilingId = m_bidder;
            qint64 id = 0;
            QString offered;
            QStringList dropDowns;
            ModalWatcher watcher(QMessageBox::Ok);
            RunWhenShown(watcher, editor, [&] {
                offered = editor.txtAmount->text();
                const int gate = editor.cmbChargeDesc->findText(QStringLiteral("Gate Fee"));
                // Each drop-down is a table of the picked row's details under their titles.
                for (const QComboBox *box : std::initializer_list<const QComboBox *>{editor.cmbChargeDesc, editor.cmbOffice,
                                                                                      editor.cmbInventory, editor.cmbAuction}) {
                    QStringList titles;
                    for (int c = 0; c < box->model()->columnCount(); ++c)
                        titles << box->model()->headerData(c, Qt::Horizontal).toString();
                    dropDowns << titles.join(u',');
                }
                // Columns 1 and 2 of the picked row are "Income A/C" and "Cost A/C" in the titles
                // above, so these two entries are the plan charge's 4100 and 5100.
                dropDowns << editor.cmbChargeDesc->model()->index(gate, 1).data().toString()
                          << editor.cmbChargeDesc->model()->index(gate, 2).data().toString();
                editor.cmbChargeDesc->setCurrentIndex(gate);
                // Emitting activated stands for the user's pick and lets the editor take over the
                // plan's amount. The amount is read right after it as 25.00 and then typed over
                // with 1,234.56.
                editor.cmbChargeDesc->activated(gate);
                offered = editor.txtAmount->text();
                editor.txtAmount->setText(QStringLiteral("1,234.56"));
                // Set in the dataset and not through the drop-down, so that the other buyer's
                // vehicle can reach the store at all and the refusal is put to the test.
                editor.adsMaster->FieldByName(QStringLiteral("inventory_id"))->SetValue(vehicle);
                editor.btnOk->click();
                if (editor.isVisible())
                    editor.btnCancel->click();
            });
            // The key is taken only from an accepted run, so a refused charge leaves the id at 0.
            if (editor.Execute(QVariant(), true) == QDialog::Accepted)
                id = editor.Key.toLongLong();
            QCOMPARE(offered, QStringLiteral("25.00"));
            QCOMPARE(dropDowns, (QStringList{QStringLiteral("Charge Name,Income A/C,Cost A/C,Cost Amount"),
                                             QStringLiteral("Bidder Name,Active,Address,City,State,ZIP"),
                                             QStringLiteral("Stock #,VIN,Bidder Name"), QStringLiteral("Auction Code,Date,Auction Type"),
                                             QStringLiteral("4100"), QStringLiteral("5100")}));
            if (vehicle == m_otherVehicle) {
                QCOMPARE(id, qint64(0));
                QVERIFY(watcher.texts.join(QString()).contains(QStringLiteral("not stored")));
                QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company_charges WHERE company_id = %1")
                                         .arg(m_buyer)).toInt(), 0);
                continue;
            }
            QCOMPARE(watcher.texts, QStringList());
            QVERIFY(id > 0);
            QSqlQuery q(m_db->connection());
            // Compares the typed amount and names together with what the editor filled in by
            // itself: the plan charge's id, group and income account, the pool, and today's date,
            // which the database compares. migration_id 10007 is the mark of a charge made by
            // hand.
            QVERIFY(q.exec(QStringLiteral("SELECT amount::text, charge_name, fp_charge_id, groupingname, income_acct, migration_id, "
                                          "vendor_or_buyer, filing_id, inventory_id, pool_id, date_time = current_date "
                                          "FROM quendrix.pl_company_charges WHERE id = %1").arg(id)) && q.next());
            QVariantList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i);
            QCOMPARE(values, (QVariantList{QStringLiteral("1234.56"), QStringLiteral("Gate Fee"), fpCharge, QStringLiteral("Gate"),
                                           QStringLiteral("4100"), 10007, QStringLiteral("BUYER"), m_bidder, m_vehicle, m_pool, true}));
        }
        // The next tests count the buyer's charges, so the one stored here has to go.
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_company_charges WHERE company_id = %1").arg(m_buyer));
    }

    // A vehicle picked in the charge editor brings its auction and sale line, which are stored
    // with the charge; an auction of another pool is refused. A charge the buyer plan made
    // opens locked, with its source: the plan's code, the plan charge's trigger, the auction.
    void chargeAuctionSaleLineAndSource()
    {
        // The rows a picked vehicle leads to: an auction, a sale line, the link between them, and
        // the vehicle pointing at both. The editor can only fill its two boxes if this chain is
        // complete.
        const qint64 fp = insert(QStringLiteral("INSERT INTO quendrix.pl_fp (vendor_domain_id, plan_code, plan_name) "
                                                "VALUES (%1, 'BUYER', 'Lane fees')").arg(m_domain));
        insert(QStringLiteral("INSERT INTO quendrix.pl_fp_charge (fp_id, chargename, chargeamt) VALUES (%1, 'Lane Fee', 12)").arg(fp));
        const qint64 auction = insert(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code, the_date) "
                                                     "VALUES (%1, 'AUC-7', '2026-11-02')").arg(m_pool));
        const qint64 lane = insert(QStringLiteral("INSERT INTO quendrix.pl_sale_line (pool_id, name) VALUES (%1, 'Lane A')").arg(m_pool));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_auction_sale_line (auction_id, sale_line_id) VALUES (%1, %2)").arg(auction).arg(lane));
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET auction_id = %1, vfp_saleline_id = %2 WHERE id = %3")
                       .arg(auction).arg(lane).arg(m_vehicle));
        // A pool of the same domain, so that the auction in it is refused for its pool and not for
        // its domain.
        const qint64 otherPool = insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                                       "VALUES ('OTA', 'Other Auctions', %1, %1)").arg(m_domain));
        const qint64 foreignAuction = insert(QStringLiteral("INSERT INTO quendrix.pl_auction (pool_id, code) VALUES (%1, 'FAR')").arg(otherPool));
        qint64 stored = 0;
        // The refused run goes first. The count of one charge after the loop then covers both
        // runs: nothing from the first, one row from the second.
        for (const bool foreign : {true, false}) {
            auto dm = dataModule();
            TfrmEditBuyerCompanyCharge editor(nullptr, dm.get());
            editor.CompanyId = m_buyer;
            editor.FilingId = m_bidder;
            QString shown;
            ModalWatcher watcher(QMessageBox::Ok);
            RunWhenShown(watcher, editor, [&] {
                // Closes the editor on each way out of this callback, also when the check on the
                // vehicle fails halfway; otherwise Execute would keep waiting.
                const auto close = qScopeGuard([&editor] {
                    if (editor.isVisible())
                        editor.btnCancel->click();
                });
                const int lineFee = editor.cmbChargeDesc->findText(QStringLiteral("Lane Fee"));
                editor.cmbChargeDesc->setCurrentIndex(lineFee);
                editor.cmbChargeDesc->activated(lineFee);
                // The vehicle is picked by its stock number and activated by hand like the charge,
                // since that signal is what brings the auction and sale line. An index of 0 or -1
                // would mean that it is not offered.
                const int car = editor.cmbInventory->findText(QStringLiteral("1001"));
                QVERIFY(car > 0);
                editor.cmbInventory->setCurrentIndex(car);
                editor.cmbInventory->activated(car);
                shown = editor.cmbAuction->currentText() + u'/' + editor.cmbSaleLine->currentText();
                // The auction that the vehicle brought is replaced in the dataset just before OK,
                // after the boxes were read. Both runs therefore show "AUC-7/Lane A", and only the
                // stored result differs.
                if (foreign)
                    editor.adsMaster->FieldByName(QStringLiteral("auction_id"))->SetValue(foreignAuction);
                editor.btnOk->click();
            });
            const int result = editor.Execute(QVariant(), true);
            QCOMPARE(shown, QStringLiteral("AUC-7/Lane A"));
            QCOMPARE(result == QDialog::Accepted, !foreign);
            if (!foreign)
                stored = editor.Key.toLongLong();
        }
        // Both ids are joined into one text, so a charge stored with just one of them fails as
        // well.
        QCOMPARE(m_db->value(QStringLiteral("SELECT auction_id || '/' || sale_line_id FROM quendrix.pl_company_charges WHERE id = %1")
                                 .arg(stored)).toString(),
                 QStringLiteral("%1/%2").arg(auction).arg(lane));
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company_charges WHERE company_id = %1").arg(m_buyer)).toInt(), 1);

        const qint64 plan = insert(QStringLiteral("INSERT INTO quendrix.pl_bfp (buyer_domain_id, plan_code) VALUES (%1, 'BPX')").arg(m_domain));
        const qint64 planCharge = insert(QStringLiteral("INSERT INTO quendrix.pl_bfp_charge (bfp_id, chargename, event_trigger) "
                                                        "VALUES (%1, 'Lane Fee', 'Sold')").arg(plan));
        // Turns the charge typed above into one that a buyer plan made, by setting the automatic
        // mark and the plan's ids. The plan and plan charge ids are those of the buyer plan
        // tables, as this charge belongs to a buyer.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_company_charges SET was_automatic = 1, vfp_id = %1, vfp_charge_id = %2 WHERE id = %3")
                       .arg(plan).arg(planCharge).arg(stored));
        auto dm = dataModule();
        TfrmEditBuyerCompanyCharge editor(nullptr, dm.get());
        editor.CompanyId = m_buyer;
        QStringList source;
        // Starts as true, so the check at the end fails if the callback never ran.
        bool auctionEnabled = true;
        ModalWatcher watcher(QMessageBox::Ok);
        RunWhenShown(watcher, editor, [&] {
            SaveWindowShot(editor, "buyer_charge_editor");
            // The labels are found by their object names. In this order they give the kind of
            // source, the plan's code, the trigger of the plan charge and the auction's code.
            for (const char *name : {"lblCreatedBy", "lblPlanCode", "lblTriggerEvent", "lblAuctionCode"})
                source << editor.findChild<QLabel *>(QLatin1String(name))->text();
            auctionEnabled = editor.cmbAuction->isEnabled();
            editor.btnCancel->click();
        });
        // The stored id with false opens the charge for editing, unlike the runs above, which
        // passed no key and true for a new one.
        editor.Execute(stored, false);
        QCOMPARE(source, (QStringList{QStringLiteral("BFP"), QStringLiteral("BPX"), QStringLiteral("Sold"), QStringLiteral("AUC-7")}));
        QVERIFY(!auctionEnabled);
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_company_charges WHERE company_id = %1").arg(m_buyer));
    }

    // "Created By" of a vendor's charge: a performance charge moved to its A/R (a closing named)
    // says so in front of the level or kind that made it.
    void vendorChargeCreatedBy_data()
    {
        // Both ids are texts pasted into the INSERT, so the word NULL can be given as well as a
        // number.
        QTest::addColumn<QString>("closed");
        QTest::addColumn<QString>("migration");
        QTest::addColumn<QString>("shown");
        QTest::newRow("by hand") << "NULL" << "10007" << "Manual";
        // No migration id reads as "Manual", just as 10007 does, and the closing 5 puts "Perf:" in
        // front.
        QTest::newRow("performance, by hand") << "5" << "NULL" << "Perf:Manual";
        QTest::newRow("performance, office plan") << "5" << "10001" << "Perf:FP-Office";
        // A closing id of 0 counts as none: with 10003 the label is "FP-Company Type" without the
        // prefix.
        QTest::newRow("company type plan") << "0" << "10003" << "FP-Company Type";
    }
    // Opens a stored vendor charge, reads its label and cancels, so the charge itself is not
    // changed.
    void vendorChargeCreatedBy()
    {
        QFETCH(QString, closed);
        QFETCH(QString, migration);
        QFETCH(QString, shown);
        const qint64 id = insert(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, "
                                                "amount, closed_id, migration_id) VALUES (%1, %2, 'VENDOR', 'Seller Fee', 10, %3, %4)")
                                     .arg(m_vendor)
                                     .arg(m_pool)
                                     .arg(closed, migration));
        auto dm = dataModule();
        TfrmEditCompanyCharge editor(nullptr, dm.get());
        QString createdBy;
        ModalWatcher watcher(QMessageBox::Ok);
        RunWhenShown(watcher, editor, [&] {
            createdBy = editor.findChild<QLabel *>(QStringLiteral("lblCreatedBy"))->text();
            editor.btnCancel->click();
        });
        editor.Execute(id, false);
        // Deleted before the comparison, because a failing QCOMPARE would return at once and leave
        // the charge on the shared vendor.
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_company_charges WHERE id = %1").arg(id));
        QCOMPARE(createdBy, shown);
    }

    // The charge list's company panel names the company and offers "@All" and its offices; an
    // office chosen there limits the rows. "$" ticks the selected rows; a selected charge paid
    // by another session leaves the selection at the next refresh. The receipt panel shows the
    // current row's receipt and its payments.
    void chargeListPanelsSelectionAndReceipt()
    {
        // Gives the vendor what the company panel shows: the address parts that make up
        // "Springfield, IL 62701" and the mark behind the paid sale amount box.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET address = '1 Main St', city = 'Springfield', state = 'IL', zip = '62701', "
                                  "paid_sale_amount = 1 WHERE id = %1").arg(m_vendor));
        const qint64 south = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Acme South')")
                                        .arg(m_vendor));
        // Writes an unpaid charge for one office. With 10 and 20 at the first office and 40 at the
        // second, the sums tell which rows were counted: 30 for the chosen office, 70 if the
        // choice had no effect.
        const auto charge = [this](qint64 office, const QString &amount) {
            return insert(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, filing_id, pool_id, vendor_or_buyer, "
                                         "charge_name, amount) VALUES (%1, %2, %3, 'VENDOR', 'Storage', %4)")
                              .arg(m_vendor).arg(office).arg(m_pool).arg(amount));
        };
        const qint64 first = charge(m_office, QStringLiteral("10"));
        const qint64 second = charge(m_office, QStringLiteral("20"));
        charge(south, QStringLiteral("40"));
        const qint64 receipt = insert(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment_receipt (pool_id, name, complex) "
                                                     "VALUES (%1, 'Check #55', 1)").arg(m_pool));
        // Taken by a cashier, whose user id the receipt's payments show.
        const QString cashier = QStringLiteral("Nora Castell");
        // The login domain is taken from the pool's own code, which ties the user to this pool.
        // The id comes back and is compared with the "User ID" cell further down.
        const qint64 user = insert(QStringLiteral("INSERT INTO quendrix.app_users (username, logindomain, fullname, pool_id) "
                                                  "SELECT 'ncastell', code, '%1', id FROM quendrix.pl_pool WHERE id = %2").arg(cashier).arg(m_pool));
        m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_buyer_payment (receipt_id, pool_id, payment_type_id, amount, doc_number, user_id) "
                                  "VALUES (%1, %2, 2, 20, '55', %3)").arg(receipt).arg(m_pool).arg(user));
        auto dm = dataModule();
        TfrmEditCompanyCharges list(dm.get());
        // Collects the readings in the order they are made. The one comparison at the end goes by
        // position, so a reading added here needs its value at the same place there.
        QStringList seen;
        ModalWatcher watcher(QMessageBox::Yes);
        RunWhenShown(watcher, list, [&] {
            // Presses OK on each way out of the callback, so a failed check cannot leave the list
            // open.
            const auto close = qScopeGuard([&list] { list.btnOk->click(); });
            seen << list.lblCompany->text() << list.lblCityStateZip->text()
                 << QString::number(list.chkPaidSaleAmount->isChecked());
            QStringList entities;
            for (int i = 0; i < list.cmbEntity->count(); ++i)
                entities << list.cmbEntity->itemText(i);
            seen << entities.join(u',');
            // From here on the list holds the two charges of this office. The row count is taken
            // before anything is selected.
            list.ChooseEntity(m_office);
            seen << QString::number(list.adsMaster->RecordCount());
            list.Grid->selectAll();
            // The tick is read from the "selected" column of the first row; selecting rows in the
            // grid must show there as a checked box.
            const QModelIndex mark = list.Grid->model()->index(0, list.adsMaster->FieldByName(QStringLiteral("selected"))->Index());
            seen << QString::number(list.Grid->model()->data(mark, Qt::CheckStateRole).toInt() == Qt::Checked) << list.lblSelected->text()
                 << list.txtSelectedTotal->text();
            // Written over the test's own connection, which plays the other session. The list has
            // read the charge as unpaid and has it selected, so the refresh must drop it:
            // "Selected (2)" with $30.00 becomes "Selected (1)" with $10.00.
            m_db->exec(QStringLiteral("UPDATE quendrix.pl_company_charges SET receipt_id = %1 WHERE id = %2").arg(receipt).arg(second));
            list.RefreshCharges();
            seen << list.lblSelected->text() << list.txtSelectedTotal->text();
            // The selected total is read whole beside the buttons.
            QVERIFY(list.txtSelectedTotal->contentsRect().width()
                    > list.txtSelectedTotal->fontMetrics().horizontalAdvance(list.txtSelectedTotal->text()) + 4);
            list.cmbFilter->setCurrentIndex(list.cmbFilter->count() - 1); // "All"
            list.cmbFilterChange();
            SaveWindowShot(list, "vendor_charges_list");
            // The paid charge can be found only after the filter is on "All". Making it the
            // current row must fill the receipt panel with one receipt and its payment 55.
            QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), second));
            seen << QString::number(list.adsReceipt->RecordCount()) << list.adsReceiptPayments->FieldByName(QStringLiteral("doc_number"))->AsString();
            // This is the column's position in the receipt payments grid; inside the callback it
            // hides the outer variable of the same name, which holds the user's id.
            const int user = list.Grid_P->ColumnOfField(QStringLiteral("user_id"));
            seen << list.Grid_P->model()->index(0, user).data().toString()
                 << list.Grid_P->model()->headerData(user, Qt::Horizontal).toString()
                 << QString::number(list.Grid_P->isColumnHidden(user));
            // The first charge has no receipt, so moving to it must empty the panel again. The
            // last reading is "0" for a closed or empty dataset.
            QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), first));
            seen << QString::number(list.adsReceipt->Active() && !list.adsReceipt->IsEmpty());
        });
        list.Execute(int(m_vendor));
        QCOMPARE(seen, (QStringList{QStringLiteral("Acme Insurance  Acme Insurance"), QStringLiteral("Springfield, IL 62701"), QStringLiteral("1"),
                                    QStringLiteral("@All,Acme North,Acme South"), QStringLiteral("2"), QStringLiteral("1"),
                                    QStringLiteral("Selected (2)"), QStringLiteral("$30.00"), QStringLiteral("Selected (1)"), QStringLiteral("$10.00"),
                                    QStringLiteral("1"), QStringLiteral("55"), QString::number(user), QStringLiteral("User ID"), QStringLiteral("0"),
                                    QStringLiteral("0")}));
        // Removes the charges before the office they are filed under, and the receipt's payment
        // before the user it names.
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_company_charges WHERE company_id = %1").arg(m_vendor));
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_buyer_payment WHERE receipt_id = %1").arg(receipt));
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_orgbox WHERE id = %1").arg(south));
        m_db->exec(QStringLiteral("DELETE FROM quendrix.app_users WHERE id = %1").arg(user));
    }

    // A paid charge keeps its amount and name: only its comments change. A charge of another
    // pool is not shown and cannot be stored.
    void paidAndForeignChargesAreKept()
    {
        // The pool shares the domain with the clerk's own pool and the charge shares the vendor,
        // so the pool alone makes the second charge a foreign one.
        const qint64 otherPool = insert(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, buyer_domain_id, vendor_domain_id) "
                                                       "VALUES ('OTH', 'Other Pool', %1, %1)")
                                            .arg(m_domain));
        const auto charge = [this](qint64 pool, const QString &receipt) {
            return insert(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, "
                                         "amount, receipt_id) VALUES (%1, %2, 'VENDOR', 'Storage', 10, %3)")
                              .arg(m_vendor)
                              .arg(pool)
                              .arg(receipt));
        };
        // The paid charge is written first and has the lower id. The query at the end orders by id
        // and relies on that.
        const qint64 paid = charge(m_pool, QStringLiteral("77"));
        const qint64 foreign = charge(otherPool, QStringLiteral("NULL"));
        for (const qint64 id : {paid, foreign}) {
            auto dm = dataModule();
            TfrmEditCompanyCharge editor(nullptr, dm.get());
            bool amountEnabled = true;
            ModalWatcher watcher(QMessageBox::Ok);
            RunWhenShown(watcher, editor, [&] {
                amountEnabled = editor.txtAmount->isEnabled();
                // The paid charge still has OK, because its comments may change. setText also
                // works on a disabled box, so the 99 is put in on purpose: the stored amount must
                // stay 10.00 even so.
                if (editor.btnOk->isEnabled()) {
                    editor.txtAmount->setText(QStringLiteral("99"));
                    editor.txtComments->setText(QStringLiteral("noted"));
                    // setText does not emit this signal, so it is sent by hand for the editor to
                    // take the comment.
                    editor.txtComments->editingFinished();
                    editor.btnOk->click();
                }
                if (editor.isVisible())
                    editor.btnCancel->click();
            });
            const int result = editor.Execute(id, false);
            // Just the paid charge may be accepted. The texts of the message boxes are printed
            // with a failure, as they tell why an editor refused.
            QVERIFY2((result == QDialog::Accepted) == (id == paid), qPrintable(watcher.texts.join(QLatin1Char('|'))));
            if (id == foreign)
                QCOMPARE(watcher.texts, QStringList{QStringLiteral("There is no such charge.")});
            else
                QVERIFY(!amountEnabled);
        }
        // Both charges are read as one text: the paid one as "10.00/noted", the foreign one as
        // "10.00/-", where "-" stands for no comment.
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(amount::text || '/' || nvl(comments, '-'), ',' ORDER BY id) "
                                            "FROM quendrix.pl_company_charges WHERE id IN (%1, %2)").arg(paid).arg(foreign))
                     .toString(),
                 QStringLiteral("10.00/noted,10.00/-"));
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_company_charges WHERE company_id = %1").arg(m_vendor));
    }

    // The amounts typed into an open charge: stored to the cent, an empty amount as no amount;
    // text that is no amount is refused as its field refuses it and the charge stays as it was.
    void chargeAmountsAsTyped_data()
    {
        // The typed texts come first, then part of the expected message, then the stored pair as
        // "amount/cost" with "-" for no value.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("stored");
        QTest::newRow("both typed") << "1,015.50" << "3" << QString() << "1015.50/3.00";
        QTest::newRow("amount left empty") << "" << "" << QString() << "-/-";
        QTest::newRow("amount no amount") << "12a" << "" << "Amount: \"12a\" is not an amount." << "10.00/2.00";
        // The amount of 15 is valid, yet the stored row stays at 10.00/2.00: one bad field must
        // keep the whole charge from being stored.
        QTest::newRow("cost no amount") << "15" << "x1" << "Cost Amount: \"x1\" is not an amount." << "10.00/2.00";
    }
    void chargeAmountsAsTyped()
    {
        QFETCH(QString, amount);
        QFETCH(QString, cost);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        // Starts with amount 10 and cost 2, so an unchanged charge reads "10.00/2.00" and can be
        // told from one whose boxes were emptied, which reads "-/-".
        const qint64 id = insert(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, "
                                                "amount, cost_amt, date_time) VALUES (%1, %2, 'VENDOR', 'Storage', 10, 2, current_date)")
                                     .arg(m_vendor)
                                     .arg(m_pool));
        auto dm = dataModule();
        TfrmEditCompanyCharge editor(nullptr, dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        RunWhenShown(watcher, editor, [&] {
            // Keys are sent and not setText used, so the boxes see the same input as from a clerk.
            // Each is emptied first; for an empty text no keys follow and the box stays empty.
            for (auto [box, typed] : {std::pair{editor.txtAmount, amount}, std::pair{editor.txtCostAmount, cost}}) {
                box->setFocus();
                box->selectAll();
                QTest::keyClick(box, Qt::Key_Delete);
                QTest::keyClicks(box, typed);
            }
            QTest::mouseClick(editor.btnOk, Qt::LeftButton);
            if (editor.isVisible())
                editor.btnCancel->click();
        });
        const int result = editor.Execute(id, false);
        // The row is read and deleted before the first check, so a failing comparison does not
        // leave the charge on the vendor.
        const QString row = m_db->value(QStringLiteral("SELECT coalesce(amount::text, '-') || '/' || coalesce(cost_amt::text, '-') "
                                                       "FROM quendrix.pl_company_charges WHERE id = %1").arg(id))
                                .toString();
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_company_charges WHERE id = %1").arg(id));
        QCOMPARE(row, stored);
        QCOMPARE(result == QDialog::Accepted, refusal.isEmpty());
        if (refusal.isEmpty())
            QCOMPARE(watcher.texts, QStringList());
        else
            QVERIFY2(watcher.texts.join(u'|').contains(refusal), qPrintable(watcher.texts.join(u'|')));
    }

    // The charge list's filters and footer: unpaid charges first, then paid and all; an open
    // charge is deleted, a paid one may not be.
    void chargeListFiltersFooterAndDelete()
    {
        // Amount and receipt are texts, so that 0, NULL and a number can be given for the receipt.
        const auto charge = [this](const QString &amount, const QString &receipt) {
            return insert(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, "
                                         "amount, receipt_id) VALUES (%1, %2, 'VENDOR', 'Storage', %3, %4)")
                              .arg(m_vendor)
                              .arg(m_pool)
                              .arg(amount, receipt));
        };
        // A receipt of 0 and a receipt of NULL both count as unpaid. The filters must give 1000.10
        // + 0.20 = 1,000.30 for two unpaid charges, 5.00 for one paid and 1,005.30 for all three.
        const qint64 open = charge(QStringLiteral("1000.10"), QStringLiteral("0"));
        charge(QStringLiteral("0.20"), QStringLiteral("NULL"));
        const qint64 paid = charge(QStringLiteral("5"), QStringLiteral("78"));
        auto dm = dataModule();
        TfrmEditCompanyCharges list(dm.get());
        QStringList footers;
        bool paidDeletable = true;
        bool deleted = false;
        ModalWatcher watcher(QMessageBox::Yes);
        RunWhenShown(watcher, list, [&] {
            for (int filter = 0; filter < list.cmbFilter->count(); ++filter) {
                list.cmbFilter->setCurrentIndex(filter);
                list.cmbFilterChange();
                footers << gridFooterCell(list.grdFooter, list.Grid, QStringLiteral("charge_name")) + u'|' +
                               gridFooterCell(list.grdFooter, list.Grid, QStringLiteral("amount"));
            }
            // The loop ended on the last filter, which shows all charges, so both the paid and the
            // open one can be found here without another change.
            QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), paid));
            paidDeletable = list.actDeleteCharge->isEnabled();
            QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), open));
            deleted = list.DeleteCharge();
            list.btnOk->click();
        });
        list.Execute(int(m_vendor));
        QCOMPARE(footers, (QStringList{QStringLiteral(" 2|$1,000.30"), QStringLiteral(" 1|$5.00"), QStringLiteral(" 3|$1,005.30")}));
        QVERIFY(!paidDeletable);
        QVERIFY(deleted);
        // Two of the three are left: the open charge of 0.20 and the paid one.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company_charges WHERE company_id = %1").arg(m_vendor)).toInt(), 2);
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_company_charges WHERE company_id = %1").arg(m_vendor));
    }

    // A charge paid or deleted at another workstation after the list read it stays as it is:
    // the delete tells the clerk why and records no deletion.
    void chargeDeleteRefusedIsShown()
    {
        // Both charges start out open, so the list lets the clerk delete them; what differs is
        // what happens to them while the list is on the screen.
        const auto charge = [this]() {
            return insert(QStringLiteral("INSERT INTO quendrix.pl_company_charges (company_id, pool_id, vendor_or_buyer, charge_name, "
                                         "amount) VALUES (%1, %2, 'VENDOR', 'Storage', 10)")
                              .arg(m_vendor)
                              .arg(m_pool));
        };
        const qint64 paidMeanwhile = charge();
        const qint64 goneMeanwhile = charge();
        // Each charge is paired with the statement the other workstation runs on it, with "%1"
        // left open for the charge's id.
        const std::pair<qint64, QString> cases[] = {
            {paidMeanwhile, QStringLiteral("UPDATE quendrix.pl_company_charges SET receipt_id = 78 WHERE id = %1")},
            {goneMeanwhile, QStringLiteral("DELETE FROM quendrix.pl_company_charges WHERE id = %1")}};
        QStringList shown;
        for (const auto &[id, meanwhile] : cases) {
            auto dm = dataModule();
            TfrmEditCompanyCharges list(dm.get());
            // Starts as true, the opposite of what is expected, so a callback that did not run
            // fails the test.
            bool deleted = true;
            ModalWatcher watcher(QMessageBox::Yes);
            // The two names come from a structured binding, which a lambda cannot capture by
            // default before C++20, so copies are made under the same names.
            RunWhenShown(watcher, list, [&, id = id, meanwhile = meanwhile] {
                QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), id));
                // Runs after the list has read the charge and made it current, so the window still
                // believes it is open when DeleteCharge asks the server.
                QVERIFY(m_db->exec(meanwhile.arg(id)));
                deleted = list.DeleteCharge();
                list.btnOk->click();
            });
            list.Execute(int(m_vendor));
            QVERIFY(!deleted);
            // The texts include the question answered with Yes as well as the refusal, so the
            // checks below search for a part of them.
            shown << watcher.texts.join(u' ');
        }
        QVERIFY2(shown.value(0).contains(QLatin1String("paid by receipt # 78")), qPrintable(shown.value(0)));
        QVERIFY2(shown.value(1).contains(QLatin1String("does not exist any more")), qPrintable(shown.value(1)));
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company_charges WHERE id = %1").arg(paidMeanwhile)).toInt(), 1);
        // Deletions are recorded as events of this type. A refused delete must leave no such event
        // for either charge.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event WHERE event_type = 'DELETE_AR_CHARGE' "
                                            "AND object_id IN (%1, %2)").arg(paidMeanwhile).arg(goneMeanwhile))
                     .toInt(),
                 0);
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_company_charges WHERE company_id = %1").arg(m_vendor));
    }

    // The Summary tab's A/R fees of one yard count the charges the editor writes: a charge on a
    // vehicle is of the vehicle's yard, one without a vehicle of the yard of the user who wrote
    // it; every yard counts both.
    void chargesCountForTheirYardOnTheDashboard()
    {
        const qint64 yardA = insert(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name) VALUES (%1, 'Yard A')").arg(m_pool));
        const qint64 yardB = insert(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name) VALUES (%1, 'Yard B')").arg(m_pool));
        // Moves the shared vehicle to yard A, while the clerk is put at yard B below. With both in
        // one yard the two rules could not be told apart.
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET location_id = %1 WHERE id = %2").arg(yardA).arg(m_vehicle));
        // The session's user (TestDb registers user 1) works at yard B.
        m_db->exec(QStringLiteral("INSERT INTO quendrix.app_users (id, username, logindomain, fullname, pool_id, location_id) "
                                  "VALUES (1, 'yards', 'PAY', 'Yard Clerk', %1, %2)")
                       .arg(m_pool)
                       .arg(yardB));
        const qint64 plan = insert(QStringLiteral("INSERT INTO quendrix.pl_fp (vendor_domain_id, plan_code, plan_name) "
                                                  "VALUES (%1, 'BUYER', 'Yard fees')").arg(m_domain));
        insert(QStringLiteral("INSERT INTO quendrix.pl_fp_charge (fp_id, chargename, chargeamt) VALUES (%1, 'Yard Fee', 1)").arg(plan));
        // The vehicle id of 0 stands for a charge without a vehicle and is written as qint64 so
        // that both pairs have the same type. The amounts differ, so that each sum shows which
        // charge it holds.
        for (const auto &charge : {std::pair{m_vehicle, "100.00"}, std::pair{qint64(0), "40.00"}}) {
            const qint64 vehicle = charge.first;
            const char *amount = charge.second;
            auto dm = dataModule();
            TfrmEditBuyerCompanyCharge editor(nullptr, dm.get());
            editor.CompanyId = m_buyer;
            editor.FilingId = m_bidder;
            ModalWatcher watcher(QMessageBox::Ok);
            RunWhenShown(watcher, editor, [&] {
                const int fee = editor.cmbChargeDesc->findText(QStringLiteral("Yard Fee"));
                editor.cmbChargeDesc->setCurrentIndex(fee);
                editor.cmbChargeDesc->activated(fee);
                editor.txtAmount->setText(QLatin1String(amount));
                // Without a vehicle the field is left as the editor opened it and is not set to 0.
                if (vehicle)
                    editor.adsMaster->FieldByName(QStringLiteral("inventory_id"))->SetValue(vehicle);
                editor.btnOk->click();
                if (editor.isVisible())
                    editor.btnCancel->click();
            });
            // Both charges must be stored, or the sums below would be wrong for a reason that has
            // nothing to do with the yards.
            QCOMPARE(editor.Execute(QVariant(), true), int(QDialog::Accepted));
            QCOMPARE(watcher.texts, QStringList());
        }
        auto dm = dataModule();
        // Asks the function for one yard, or for all of them with 0, and reads the row with order
        // number 1. A failed or empty query gives -1, so it cannot be taken for a yard without
        // fees.
        const auto todaysFees = [this](qint64 yard) {
            QSqlQuery q(m_session);
            return q.exec(QStringLiteral("SELECT ar_fees FROM pkg_pl_qry.pool_revenue(%1, %2, 0, 0) WHERE order_num = 1")
                              .arg(m_pool)
                              .arg(yard))
                    && q.next()
                ? q.value(0).toLongLong()
                : -1;
        };
        // The charge on the vehicle is in yard A's sum, the one without in yard B's, and 100 + 40
        // = 140 without a yard. Other charges of today in this pool would show up here, so the
        // tests before have to clear theirs.
        QCOMPARE(todaysFees(yardA), qint64(100));
        QCOMPARE(todaysFees(yardB), qint64(40));
        QCOMPARE(todaysFees(0), qint64(140));
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_company_charges WHERE company_id = %1").arg(m_buyer));
        // The user has a fixed id and is the one the sessions run as, so it is taken out again and
        // does not stay for another test.
        m_db->exec(QStringLiteral("DELETE FROM quendrix.app_users WHERE id = 1"));
    }
};

} // namespace tst_companypayments_db

// Builds the main function with the application object the windows need. Qt Test runs initTestCase
// first and then the test slots in the order they are declared.
QTEST_MAIN(tst_companypayments_db::TestCompanyPaymentsDb)
#include "tst_companypayments_db.moc"
