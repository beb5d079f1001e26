// The dispatch editor against the real schema: opening an undispatched vehicle stores its
// dispatch date at once (Cancel keeps it); the tow companies under agreement (a named company
// and a company-less row standing for every tow company of the domain, preferred first) are
// offered; choosing one sets the driver and the tow fee; on OK the pickup order is faxed to the
// tower's number at the pool's fax gateway and the stickers mailed, named by stock and claim;
// FAX without a number goes to the bare gateway suffix; the print choices carry over to the next dispatch; the chosen yard shows its
// address; the state is typed in capitals.
#include "common/zexception.h"
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "intake/edittow.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "printingrecorder.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <memory>

namespace tst_edittow_db {

// Sets up a pool with one tow agreement, two tow companies and one undispatched vehicle, then
// opens the real dispatch editor on that vehicle again and again. Execute() blocks, so each test
// first leaves its steps with the ModalWatcher; they run while the editor is open and end with OK
// (result 1) or Cancel (result 2). Papers are not printed: a PrintingRecorder notes what was asked
// for, as text. The vehicle row is shared, so a driver stored by one test is still there in the
// next, and the print choices likewise outlive the editor they were made in.
class TestEditTowDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Works on the connection of m_db and so has to be destroyed before it.
    std::unique_ptr<OfflineDataModule<SqlConnection>> m_dm;
    // Id of the one vehicle that the tests dispatch.
    qint64 m_vehicle = 0;

    // Runs the statement and returns its single value; INSERT ... RETURNING id goes through here
    // too, so a call may change the database.
    QVariant value(const QString &sql) { return m_db->value(sql); }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        const qint64 domain = value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Tow vendors') RETURNING id")).toLongLong();
        // The fax suffix belongs to the pool: a fax is a mail to the number's digits followed by
        // this suffix.
        const qint64 pool = value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id, fax_suffix) VALUES "
                                                 "('TOW', 'Tow pool', %1, '@fax.example.com') RETURNING id").arg(domain)).toLongLong();
        // The schema may already have company type 13, in which case the insert does nothing
        // instead of failing.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_type (id, name) VALUES (13, 'Tow Company') "
                                          "ON CONFLICT (id) DO NOTHING")));
        // Ace has both a mail address and a fax number, while Bay Wreckers below has neither. The
        // tests use the pair to see papers sent with and without a number.
        const qint64 ace = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, company_type_id, email, fax) "
                                                "VALUES (%1, 'Ace Towing', 13, 'dispatch@ace.example.com', '(813) 555-0199') "
                                                "RETURNING id").arg(domain)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, company_type_id) VALUES (%1, "
                                          "'Bay Wreckers', 13)").arg(domain)));
        const qint64 agreement = value(QStringLiteral("INSERT INTO quendrix.pl_tow_agreement (pool_id, agreementname) VALUES "
                                                      "(%1, 'Hillsborough') RETURNING id").arg(pool)).toLongLong();
        // Three rates: 85 for whichever tow company in Florida, 95 for Ace in any state
        // (preferred), and 70 for Ace in Georgia (preferred). A NULL state or company means that
        // the row is not limited to one. %1 and %2 occur several times, and arg() replaces all
        // occurrences of a marker at once.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_tow_agreement_detail (tow_agreement_id, towerpayment, "
                                          "ispreferred, statecode, tow_company_id) VALUES (%1, 85, 0, 'FL', NULL), "
                                          "(%1, 95, 1, NULL, %2), (%1, 70, 1, 'GA', %2)").arg(agreement).arg(ace)));
        // The vehicle stands in Florida and has no dispatch date yet. Stock number 77 and claim
        // CL-9 turn up again in the names of the mailed papers.
        m_vehicle = value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, claim_num, location_state, "
                                         "action_pending) VALUES (%1, 77, 'CL-9', 'FL', 1) RETURNING id").arg(pool)).toLongLong();
        QVERIFY(m_vehicle > 0);
        m_dm = std::make_unique<OfflineDataModule<SqlConnection>>(m_db->connection());
        m_dm->DataAccessEnabled = true;
        TSession session = m_dm->Session;
        session.PoolId = int(pool);
        session.VendorDomainId = int(domain);
        m_dm->SetSession(session);
        // The pool query is opened again with the code of the new pool, so that the data module
        // holds this pool's row.
        m_dm->qryPool->Close();
        m_dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("TOW"));
        m_dm->qryPool->Open();
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        m_db.reset();
    }

    void dispatchIsStoredAndThePapersSent()
    {
        PrintingRecorder sent;
        TfrmEditTow editor(m_dm.get());
        ModalWatcher watcher;
        QStringList offered;
        bool datedAtOpen = false;
        int georgia = 0;
        QString georgiaFee, typedDirections;
        QStringList titles;
        // The watcher may report other dialogs as well, such as message boxes; the steps are meant
        // for the editor alone.
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return;
            // Asked of the database before anything is changed or confirmed, so a date found here
            // was stored by opening the editor.
            datedAtOpen = value(QStringLiteral("SELECT dispatch_date IS NOT NULL FROM quendrix.pl_inventory WHERE id = %1")
                                    .arg(m_vehicle)).toBool();
            for (int i = 0; i < editor.cmbTowCompany->count(); ++i)
                offered << editor.cmbTowCompany->itemText(i);
            // A vehicle standing in Georgia gets the Georgia rate first (and loses the change on Cancel).
            editor.adsMaster->Edit();
            // The change lives in the editor's dataset only. The Cancel at the end drops it, and
            // the next opening finds Florida again.
            editor.adsMaster->FieldByName(QStringLiteral("location_state"))->SetValue(QStringLiteral("GA"));
            // The list is read again as it drops down, also from the keyboard.
            editor.cmbTowCompany->setFocus();
            // Alt+Down is the key that opens a combo box. The popup is closed at once, since just
            // the refreshed list is wanted.
            QTest::keyClick(editor.cmbTowCompany, Qt::Key_Down, Qt::AltModifier);
            editor.cmbTowCompany->hidePopup();
            georgia = editor.cmbTowCompany->count();
            // Both remaining rows are Ace's and preferred; the one naming the state comes before
            // the one for any state, so row 0 carries the fee 70 and not 95.
            editor.ChooseTowCompany(0);
            georgiaFee = editor.adsMaster->FieldByName(QStringLiteral("tow_fee"))->AsString();
            // Directions run over lines as typed.
            auto *directions = editor.findChild<TDBMemo *>(QStringLiteral("memDirections"));
            QVERIFY(directions);
            // Focus, and with it the leaving of a field, works reliably only in an active window,
            // hence the wait before typing.
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            directions->setFocus();
            QTest::keyClicks(directions, QStringLiteral("North gate"));
            // Return must begin a new line in the memo and not press the dialog's default button.
            QTest::keyClick(directions, Qt::Key_Return);
            QTest::keyClicks(directions, QStringLiteral("second bay"));
            // Moving the focus away makes the memo hand its text to the field, which is read next.
            editor.findChild<QWidget *>(QStringLiteral("dtpDispatchDate"))->setFocus();
            typedDirections = editor.adsMaster->FieldByName(QStringLiteral("location_directions"))->AsString();
            for (const char *name : {"cmbYard", "cmbZone", "cmbRoute"})
                titles << dropDownTitles(editor.findChild<QComboBox *>(QLatin1String(name)));
            editor.btnCancel->click();
        };
        // Neither OK (1) nor Cancel (2), so a call that did not finish cannot look like either.
        int result = 0;
        try {
            result = editor.Execute(m_vehicle, false);
        } catch (const ZException &e) {
            // Turns an error thrown by the editor into a test failure that shows its message.
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(result, 2);
        QVERIFY(datedAtOpen);
        // The editor was cancelled, yet the date stored at opening must remain.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1 AND dispatch_date IS NOT NULL")
                           .arg(m_vehicle)).toInt(), 1);
        // The preferred row of Ace first, then the company-less row as each tow company; the
        // Georgia row does not match.
        QCOMPARE(offered, QStringList({"Ace Towing", "Ace Towing", "Bay Wreckers"}));
        // For Georgia, the Florida row drops out and takes Bay Wreckers with it. What is left is
        // Ace at 70 and Ace at 95.
        QCOMPARE(georgia, 2);
        QCOMPARE(georgiaFee.toDouble(), 70.0);
        QCOMPARE(typedDirections, QStringLiteral("North gate\nsecond bay"));
        QCOMPARE(titles, (QStringList{QStringLiteral("Pool Yard Name|Short Name|City|Network|Default|Zelto"),
                                      QStringLiteral("Zone Name|Tow Fee"), QStringLiteral("Route Name|Tow Fee|Preferred Driver")}));

        // Second opening of the same editor object, this time confirmed: the pickup order goes by
        // fax and the stickers by mail.
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return;
            // Back in Florida, row 0 is Ace's preferred rate for any state, 95.
            editor.ChooseTowCompany(0);
            editor.cmbPickupOrder->setCurrentIndex(TfrmEditTow::pcFax);
            editor.cmbCarSticker->setCurrentIndex(TfrmEditTow::pcEmail);
            editor.btnOk->click();
        };
        QCOMPARE(editor.Execute(m_vehicle, false), 1);
        QCOMPARE(value(QStringLiteral("SELECT dispatch_driver || ':' || tow_fee FROM quendrix.pl_inventory WHERE id = %1")
                           .arg(m_vehicle)).toString(),
                 QStringLiteral("Ace Towing:95.00"));
        // For the fax address "(813) 555-0199" is reduced to its digits, 8135550199, and the
        // pool's suffix is added. The inventory sheet was not chosen, so two requests are
        // expected.
        QCOMPARE(sent.asked, QStringList({QStringLiteral("pickup %1 mail '8135550199@fax.example.com' Pickup_Order_77_Claim_CL-9")
                                              .arg(m_vehicle),
                                          QStringLiteral("stickers %1 mail 'dispatch@ace.example.com' Sticker_Set_77_Claim_CL-9")
                                              .arg(m_vehicle)}));

        // The shown company follows the stored driver; without a fax number the fax goes to the
        // bare fax suffix.
        sent.asked.clear();
        QString shownFax;
        // Keeps the steps from being queued a second time if the watcher reports the editor again.
        bool started = false;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor || started)
                return;
            // From the editor's own loop, so that the watcher answers the message on OK.
            started = true;
            // The editor is the context object of the timer, so the call is dropped if the editor
            // is gone by then.
            QTimer::singleShot(0, &editor, [&] {
                shownFax = editor.txtTowerFax->text();
                // Row 2 is Bay Wreckers, which has no fax number. The pickup order is still set to
                // fax from the dispatch before, so it is not chosen again here.
                editor.ChooseTowCompany(2);
                editor.cmbCarSticker->setCurrentIndex(TfrmEditTow::pcNone);
                editor.btnOk->click();
            });
        };
        QCOMPARE(editor.Execute(m_vehicle, false), 1);
        // The box shows the number as it is stored, with its punctuation; only the mail address
        // uses the bare digits.
        QCOMPARE(shownFax, QStringLiteral("(813) 555-0199"));
        // With no digits to put in front, the address is the suffix by itself.
        QCOMPARE(sent.asked, QStringList{QStringLiteral("pickup %1 mail '@fax.example.com' Pickup_Order_77_Claim_CL-9")
                                             .arg(m_vehicle)});
    }

    // The tow-company drop-down tells the agreement rows of one company apart by state, county,
    // ZIP, fee and the preferred tick; the company chosen stays shown when the list is read
    // again as it drops down.
    void towCompanyDropDownTellsTheRowsApart()
    {
        TfrmEditTow editor(m_dm.get());
        ModalWatcher watcher;
        QString titles, shownAfterReread;
        QStringList rows;
        // The steps read the list for Florida first and change the state afterwards, so the rows
        // compared below are the Florida ones.
        RunWhenShown(watcher, editor, [&] {
            QComboBox *box = editor.cmbTowCompany;
            titles = dropDownTitles(box);
            for (int i = 0; i < box->count(); ++i) {
                QStringList cells;
                for (int c = 0; c < box->model()->columnCount(); ++c)
                    cells << box->model()->index(i, c).data().toString();
                // The last column shows a tick instead of text, so its check state is read and
                // written into the row as a word.
                cells.last() = box->model()->index(i, box->model()->columnCount() - 1).data(Qt::CheckStateRole).toInt() == Qt::Checked
                                   ? QStringLiteral("ticked")
                                   : QStringLiteral("-");
                rows << cells.join(u'|');
            }
            // Chosen from the open list with Enter, as a user picks.
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            box->setFocus();
            box->showPopup();
            // Making the row current in the open list does not choose it yet; the Return that
            // follows does.
            box->view()->setCurrentIndex(box->model()->index(0, 0));
            QTest::keyClick(box->view(), Qt::Key_Return);
            // Another state reads the list again as it drops down.
            editor.adsMaster->Edit();
            // For Georgia the list is built anew and Bay Wreckers drops out, while Ace keeps a
            // row. The box must go on showing Ace although its rows were replaced.
            editor.adsMaster->FieldByName(QStringLiteral("location_state"))->SetValue(QStringLiteral("GA"));
            QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
            box->hidePopup();
            shownAfterReread = box->currentText();
            editor.btnCancel->click();
        });
        editor.Execute(m_vehicle, false);
        // The captions are compared letter by letter with what the window shows, including the
        // spelling of the last one.
        QCOMPARE(titles, QStringLiteral("Tow Company|State|County|ZIP|Tow Fee|Preffered"));
        // An agreement column that is NULL appears as <Any>. The one company-less Florida row is
        // shown twice, once for Ace and once for Bay Wreckers, both at 85.
        QCOMPARE(rows, (QStringList{QStringLiteral("Ace Towing|<Any>|<Any>|<Any>|95.00|ticked"),
                                    QStringLiteral("Ace Towing|FL|<Any>|<Any>|85.00|-"),
                                    QStringLiteral("Bay Wreckers|FL|<Any>|<Any>|85.00|-")}));
        QCOMPARE(shownAfterReread, QStringLiteral("Ace Towing"));
    }

    // Each "Print On Exit" choice asks for its own paper once the dispatch is stored: on screen,
    // one or two copies (the sticker set printed twice), mailed to the tower or faxed through the
    // pool's gateway; None asks for nothing.
    void printChoicesAskForTheirPaper_data()
    {
        // The document is an index: 0 for the pickup order, 1 for the inventory sheet, 2 for the
        // stickers. It must match the order of the choices array in the test itself.
        QTest::addColumn<int>("document");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("asked");
        // The two addresses that Ace's stored mail address and fax number lead to.
        const QString mail = QStringLiteral("dispatch@ace.example.com"), fax = QStringLiteral("8135550199@fax.example.com");
        QTest::newRow("nothing") << 0 << int(TfrmEditTow::pcNone) << QStringList();
        // %1 stands for the vehicle id, which the test fills in before comparing.
        QTest::newRow("pickup order on screen") << 0 << int(TfrmEditTow::pcPreview) << QStringList{"pickup %1 preview"};
        QTest::newRow("pickup order printed") << 0 << int(TfrmEditTow::pcPrint) << QStringList{"pickup %1 print"};
        QTest::newRow("pickup order two copies") << 0 << int(TfrmEditTow::pcPrint2) << QStringList{"pickup %1 print both copies"};
        QTest::newRow("pickup order mailed")
            << 0 << int(TfrmEditTow::pcEmail) << QStringList{"pickup %1 mail '" + mail + "' Pickup_Order_77_Claim_CL-9"};
        QTest::newRow("inventory sheet on screen") << 1 << int(TfrmEditTow::pcPreview) << QStringList{"sheet %1 preview"};
        QTest::newRow("inventory sheet two copies")
            << 1 << int(TfrmEditTow::pcPrint2) << QStringList{"sheet %1 print both copies"};
        QTest::newRow("inventory sheet faxed")
            << 1 << int(TfrmEditTow::pcFax) << QStringList{"sheet %1 mail '" + fax + "' Inventory_Sheet_77_Claim_CL-9"};
        QTest::newRow("stickers on screen") << 2 << int(TfrmEditTow::pcPreview) << QStringList{"stickers %1 preview"};
        QTest::newRow("stickers printed") << 2 << int(TfrmEditTow::pcPrint) << QStringList{"stickers %1 print"};
        // Two copies of the stickers are two separate requests, whereas the other papers ask once
        // for both copies.
        QTest::newRow("stickers two copies")
            << 2 << int(TfrmEditTow::pcPrint2) << QStringList{"stickers %1 print", "stickers %1 print"};
        QTest::newRow("stickers faxed")
            << 2 << int(TfrmEditTow::pcFax) << QStringList{"stickers %1 mail '" + fax + "' Sticker_Set_77_Claim_CL-9"};
    }

    void printChoicesAskForTheirPaper()
    {
        QFETCH(int, document);
        QFETCH(int, choice);
        QFETCH(QStringList, asked);
        PrintingRecorder papers;
        TfrmEditTow editor(m_dm.get());
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return;
            // Ace is chosen anew each time because an earlier test may have stored Bay Wreckers,
            // which has no address to mail or fax to.
            editor.ChooseTowCompany(0);
            QComboBox *const choices[] = {editor.cmbPickupOrder, editor.cmbInventorySheet, editor.cmbCarSticker};
            // The choices made for the dispatch before are still set, so all three are cleared
            // first; otherwise papers of an earlier row would be asked for as well.
            for (QComboBox *box : choices)
                box->setCurrentIndex(TfrmEditTow::pcNone);
            choices[document]->setCurrentIndex(choice);
            editor.btnOk->click();
        };
        QCOMPARE(editor.Execute(m_vehicle, false), 1);
        // Iterates by reference so that the id is written into the expected lines themselves.
        for (QString &line : asked)
            line = line.arg(m_vehicle);
        QCOMPARE(papers.asked, asked);
        // The remembered choices are static and outlive the editor. They are set back to None so
        // that later editors do not start with the choice of the last row.
        std::fill(std::begin(TfrmEditTow::LastPrintChoices), std::end(TfrmEditTow::LastPrintChoices), int(TfrmEditTow::pcNone));
    }

    void printChoicesCarryToTheNextDispatch()
    {
        ModalWatcher watcher;
        {
            // The inner block destroys this editor before the next one is made, so the choices can
            // only survive outside of it.
            TfrmEditTow first(m_dm.get());
            watcher.onDialog = [&](QWidget *dialog) {
                if (dialog != &first)
                    return;
                first.cmbPickupOrder->setCurrentIndex(TfrmEditTow::pcPrint2);
                first.cmbInventorySheet->setCurrentIndex(TfrmEditTow::pcPreview);
                first.cmbCarSticker->setCurrentIndex(TfrmEditTow::pcNone);
                // Cancel is clicked on purpose: the choices are remembered even when the dispatch
                // is not confirmed.
                first.btnCancel->click();
            };
            first.Execute(m_vehicle, false);
        }
        // The next dispatch, in an editor of its own, starts with the choices left before.
        TfrmEditTow next(m_dm.get());
        // The choices are there as soon as the editor is constructed; Execute is not needed for
        // it.
        QCOMPARE(QList<int>({next.cmbPickupOrder->currentIndex(), next.cmbInventorySheet->currentIndex(),
                             next.cmbCarSticker->currentIndex()}),
                 QList<int>({TfrmEditTow::pcPrint2, TfrmEditTow::pcPreview, TfrmEditTow::pcNone}));
        for (QComboBox *choice : {next.cmbPickupOrder, next.cmbInventorySheet, next.cmbCarSticker})
            choice->setCurrentIndex(TfrmEditTow::pcNone);
    }

    void chosenYardShowsItsAddress()
    {
        const qint64 pool = value(QStringLiteral("SELECT pool_id FROM quendrix.pl_inventory WHERE id = %1").arg(m_vehicle)).toLongLong();
        // This yard has every part of an address, the one below neither street nor ZIP, so the
        // label is tried with a full and with a partial address.
        const qint64 north = value(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name, address1, city, state, zip) "
                                                  "VALUES (%1, 'North Yard', '12 Salvage Rd', 'Tampa', 'FL', '33610') RETURNING id")
                                       .arg(pool)).toLongLong();
        const qint64 south = value(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name, city, state) VALUES (%1, "
                                                  "'South Yard', 'Bradenton', 'FL') RETURNING id").arg(pool)).toLongLong();
        // Stored before the editor opens, so the address of North Yard must be shown without a
        // choice being made.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET location_id = %1 WHERE id = %2").arg(north).arg(m_vehicle)));
        TfrmEditTow editor(m_dm.get());
        ModalWatcher watcher;
        QStringList shown;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return;
            shown << editor.lblYardAddress->text();
            editor.cmbYard->setCurrentIndex(editor.cmbYard->findText(QStringLiteral("South Yard")));
            // Setting the index from code does not emit activated(), which Qt sends for a user's
            // choice, so the signal is emitted by hand to set off what a user's choice would.
            Q_EMIT editor.cmbYard->activated(editor.cmbYard->currentIndex());
            shown << editor.lblYardAddress->text();
            editor.btnCancel->click();
        };
        editor.Execute(m_vehicle, false);
        // The vehicle leaves the yard before the comparison, so that a mismatch does not carry the
        // yard into the following tests.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET location_id = NULL WHERE id = %1").arg(m_vehicle)));
        // Missing parts leave no stray commas or blanks: South Yard shows just its city and state.
        QCOMPARE(shown, (QStringList{QStringLiteral("12 Salvage Rd, Tampa, FL 33610"), QStringLiteral("Bradenton, FL")}));
        // The yard is chosen by its name; its id is not needed.
        Q_UNUSED(south)
    }

    // The ZIP's "..." sits beside the ZIP box; the papers that go out on OK are chosen under
    // "Print On Exit".
    void zipDecodeBesideTheZipAndPrintOnExit()
    {
        TfrmEditTow editor(m_dm.get());
        ModalWatcher watcher;
        bool beside = false;
        QStringList papers;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return;
            auto *decode = editor.findChild<QPushButton *>(QStringLiteral("btnDecodeZip"));
            QVERIFY(decode);
            // Both widgets must have the same parent, which also makes their positions comparable.
            // The middle of the button then has to lie between the top and bottom edges of the ZIP
            // box.
            beside = decode->parentWidget() == editor.txtLocationZip->parentWidget()
                     && decode->geometry().center().y() > editor.txtLocationZip->geometry().top()
                     && decode->geometry().center().y() < editor.txtLocationZip->geometry().bottom();
            for (QComboBox *choice : editor.findChild<QGroupBox *>(QStringLiteral("gbPrintOnExit"))->findChildren<QComboBox *>())
                papers << choice->objectName();
            editor.btnCancel->click();
        };
        editor.Execute(m_vehicle, false);
        QVERIFY(beside);
        // The order in which the boxes are found follows how the window was built and is of no
        // interest, so the names are sorted.
        std::sort(papers.begin(), papers.end());
        QCOMPARE(papers, (QStringList{QStringLiteral("cmbCarSticker"), QStringLiteral("cmbInventorySheet"), QStringLiteral("cmbPickupOrder")}));
    }

    void stateIsTypedInCapitals()
    {
        TfrmEditTow editor(m_dm.get());
        ModalWatcher watcher;
        QString typed;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return;
            editor.txtLocationState->clear();
            // Typed key by key, since capitals are a matter of how the box treats input; setting
            // the text directly would bypass the keyboard.
            QTest::keyClicks(editor.txtLocationState, QStringLiteral("ga"));
            typed = editor.txtLocationState->text();
            editor.btnCancel->click();
        };
        editor.Execute(m_vehicle, false);
        QCOMPARE(typed, QStringLiteral("GA"));
    }
};

} // namespace tst_edittow_db

// Supplies main() with a QApplication, which the windows need. The .moc file follows because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_edittow_db::TestEditTowDb)
#include "tst_edittow_db.moc"
