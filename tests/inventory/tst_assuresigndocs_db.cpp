// The vehicle's signature envelopes against the schema as a clerk of the pool: the owners'
// envelope splits their names, a package of the plate's state brings its documents, the
// lienholder without a representative is addressed by the company's name with the general form,
// a vehicle without a lien row gets one, and an envelope is sent to a scripted service with every
// document; an envelope without documents cannot be sent or loses its documents once sent.
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "gridcells.h"
#include "frame/startup/startupsettings.h"
#include "inventory/assuresigndocs.h"
#include "inventoryprintsrecorder.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "poolclerk.h"
#include "scriptedhttpserver.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace tst_assuresigndocs_db {

// The slots share one database and run in the order they are declared. envelopesOfAVehicle()
// leaves envelopes on vehicle 501 that allEnvelopesOfThePool() needs, while the signer and filter
// tests add vehicles 503 and 9003 for themselves. Each test opens its session under a connection
// name of its own and removes it at the end.
class TestAssureSignDocsDb : public QObject
{
    Q_OBJECT

private:
    // Checks read the tables through this object, so they see what was stored and not what a
    // window still holds unsaved.
    std::unique_ptr<TestDb> m_db;
    QTemporaryDir m_dir;

    // A null result reads as an empty string.
    QString value(const QString &sql) { return m_db->value(sql).toString(); }

private Q_SLOTS:
    // Runs once before the tests, and a failure here keeps them from starting.
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // envelopesOfAVehicle() stores the service's address under this name in capitals.
        SetAppName(QStringLiteral("Zelto"));
        // The rows differ where a rule has to show. Vehicle 501 has stray blanks in its owner's
        // name, and a plate state that is not its title state. Vehicle 502 has a one-word owner
        // and no state. The packages cover the plate's state, the general case, the title's state
        // and another pool. The second form has support level 0.
        for (const char *sql : {
                 "INSERT INTO pl_domain (id, name) VALUES (90, 'Lienholders')",
                 "INSERT INTO pl_pool (id, code, name, vendor_domain_id) VALUES (3, 'P3', 'Pool three', 90)",
                 "INSERT INTO pl_company (id, domain_id, code, name, email) VALUES (91, 90, 'FCB', 'First Coast Bank', 'liens@fcb.example')",
                 "INSERT INTO pl_inventory (id, pool_id, ctrl_num, owner, owner_email, owner2, owner2_email, owner_condition, "
                 "license_plate_state, title_state) VALUES (501, 3, 1001, '  Mary   Ann  Lopez ', 'mary@example.com', 'Bo Lee', "
                 "'bo@example.com', 'AND', 'FL', 'GA'), (502, 3, 1002, 'Prince', 'p@example.com', NULL, NULL, NULL, NULL, NULL)",
                 "INSERT INTO pl_inventory_dmv (inventory_id, lienholder_id) VALUES (501, 91)",
                 "INSERT INTO qx_string (stringtype, skey, svalue1, sdesc, svalue) VALUES (51, '3', 'FL', 'FL Owner Package', 'poa,ODOMETER'), "
                 "(51, '*', '*', 'General', 'BOS'), (51, '3', 'GA', 'GA Package', 'X'), (51, '4', 'FL', 'Other pool', 'Y')",
                 "INSERT INTO pl_form_type (id, formdesc) VALUES (9001, 'Owner Forms')",
                 "INSERT INTO pl_form (id, form_type_id, formname, filename, formhint) VALUES "
                 "(9001, 9001, 'Bill of Sale', 'Forms/bill_of_sale.pdf', 'Signed by every owner'), "
                 "(9002, 9001, 'Old Release', 'Forms/old_release.pdf', NULL)",
                 "INSERT INTO pl_pool_form (pool_id, form_id, support_level, sort_order) VALUES (3, 9001, 2, 1), (3, 9002, 0, 2)"})
            QVERIFY2(m_db->exec(QLatin1String(sql)), qPrintable(m_db->error()));
    }

    // Follows vehicle 501 from its first envelope to sending, then turns the same window to
    // vehicle 502. The checks build on one another: the package's envelope is sent and later given
    // a form, and the lienholder's is the one turned into a sent envelope.
    void envelopesOfAVehicle()
    {
        // Declared outside the block, so the scripted service outlives the window that talks to
        // it.
        ScriptedHttpServer service;
        service.replies = {QStringLiteral("200 <Result>EnvelopeId=E-9</Result>")};
        {
            auto dm = PoolClerk(*m_db, QStringLiteral("signatures"), 3, true);
            // The setting is stored under the clerk's login domain, so it can be written only once
            // the session exists, and it is written before the window is made. The two section()
            // calls cut out the port: "host:8080/x" gives "8080/x" and then "8080".
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO app_user_settings (app_name, user_name, domain_name, value_name, value) "
                                              "VALUES ('ZELTO', '*', '%1', 'ASSURESIGN_URL', 'http://127.0.0.1:%2/assuresign')")
                                   .arg(dm->Session.LoginDomain, service.address().section(u':', 1).section(u'/', 0, 0))));

            TfrmAssureSignDocs window(nullptr, dm.get());
            // Reports every asked file as missing, so the result does not depend on what is on the
            // machine. The lienholder's envelope below then carries the general form.
            window.ReportFileExists = [](const QString &) { return false; };
            QStringList made;
            InventoryPrintsRecorder pdfs;
            // Stands in for the PDF maker: it notes the document code and returns the path of a
            // real small file. The list it fills is declared before the recorder and so outlives
            // it.
            pdfs.signaturePdf = [this, &made](qint64, qint64 id, const QString &code) {
                const QString path = m_dir.filePath(QStringLiteral("%1_%2.pdf").arg(id).arg(code));
                QFile file(path);
                if (file.open(QIODevice::WriteOnly))
                    file.write("%PDF-1.4");
                made << code;
                return path;
            };
            window.Id = 501;
            // PrepareVehicle() works from Id, so the id is set first.
            window.PrepareVehicle();
            window.show();
            QStringList packages;
            for (const QAction *item : window.mnuPackages->actions())
                packages << item->text();
            // The vehicle's plate is from FL and its title from GA, so the GA package must be
            // missing, as must the FL package of pool 4. The general package stands last.
            QCOMPARE(packages, (QStringList{QStringLiteral("FL Owner Package"), QStringLiteral("General")}));
            // Each package shows its forms as its hint; the pool's forms come by form type, each
            // with its hint, and one without support cannot be chosen.
            QVERIFY(window.mnuPackages->toolTipsVisible());
            QCOMPARE(window.mnuPackages->actions().at(0)->toolTip(), QStringLiteral("poa,ODOMETER"));
            // Both seeded forms share one form type, so there is a single submenu.
            QCOMPARE(window.mnuPdfForms->actions().size(), 1);
            QMenu *ownerForms = window.mnuPdfForms->actions().at(0)->menu();
            // The pointer is tested first, because menu() returns null for an action without a
            // submenu.
            QVERIFY(ownerForms && window.mnuPdfForms->actions().at(0)->text() == QStringLiteral("Owner Forms"));
            QVERIFY(ownerForms->toolTipsVisible());
            QCOMPARE(ownerForms->actions().size(), 2);
            QAction *billOfSale = ownerForms->actions().at(0);
            QCOMPARE(billOfSale->text(), QStringLiteral("Bill of Sale"));
            QCOMPARE(billOfSale->toolTip(), QStringLiteral("Signed by every owner"));
            // The second form is still listed, but its support level of 0 leaves it disabled.
            QVERIFY(billOfSale->isEnabled() && !ownerForms->actions().at(1)->isEnabled());

            // The first word becomes the first name and the rest the last name, with the blanks
            // tidied: "  Mary   Ann  Lopez " gives "Mary" and "Ann Lopez". concat_ws() leaves out
            // NULL values, so a missing field would shorten the expected text.
            window.actAddOwnerEnv->trigger();
            QCOMPARE(value(QStringLiteral("SELECT concat_ws('/', first_name, last_name, e_mail, first_name_2, last_name_2, condition, status) "
                                          "FROM quendrix.pl_inventory_env WHERE inventory_id = 501 ORDER BY id LIMIT 1")),
                     QStringLiteral("Mary/Ann Lopez/mary@example.com/Bo/Lee/AND/CREATED_IN_ZELTO"));
            QVERIFY(!window.actSend->isEnabled()); // no documents
            // Deleting and sending are opposites here: an envelope can be deleted while it has no
            // documents and sent once it has some.
            QVERIFY(window.actDeleteEnv->isEnabled());

            // Choosing a package makes a second envelope, which becomes the current one. The
            // package's list "poa,ODOMETER" is stored as two documents, in the same order and in
            // capitals.
            window.mnuPackages->actions().at(0)->trigger();
            const qint64 package = window.CurrentEnvelopeId();
            QCOMPARE(value(QStringLiteral("SELECT string_agg(doc_code, ',' ORDER BY id) FROM quendrix.pl_inventory_doc WHERE env_id = %1")
                               .arg(package)),
                     QStringLiteral("POA,ODOMETER"));
            QVERIFY(window.actSend->isEnabled());
            QVERIFY(!window.actDeleteEnv->isEnabled());
            // Nor does the grid's navigator delete it with its documents, or start a bare envelope.
            QVERIFY(!window.nbDelete->isVisible() && !window.nbInsert->isVisible());
            // The hidden actions are triggered directly, since invisibility alone would not prove
            // that they do nothing. The dataset must stay in browse state and both documents must
            // remain.
            window.nbDelete->trigger();
            window.nbInsert->trigger();
            QCOMPARE(window.adsMaster->state(), TDataSet::dsBrowse);
            QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_doc WHERE env_id = %1").arg(package)), QStringLiteral("2"));

            QVERIFY(window.actAddLienholderEnv->isEnabled());
            // The company's name is split as a person's would be: "First Coast Bank" gives "First"
            // and "Coast Bank". The e-mail is the company's too.
            window.actAddLienholderEnv->trigger();
            const qint64 lien = window.CurrentEnvelopeId();
            QCOMPARE(value(QStringLiteral("SELECT concat_ws('/', e.first_name, e.last_name, e.e_mail, d.doc_code) FROM quendrix.pl_inventory_env e "
                                          "JOIN quendrix.pl_inventory_doc d ON d.env_id = e.id WHERE e.id = %1")
                               .arg(lien)),
                     QStringLiteral("First/Coast Bank/liens@fcb.example/LOG_GENERAL_FORM-01"));

            // The lienholder's envelope is current after being made, so the package's envelope has
            // to be found again before sending.
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), package));
            // Must be in place before the action runs, because sending first asks for
            // confirmation.
            ScriptedInteraction user;
            user.answer(QString(), true);
            window.actSend->trigger();
            // The service's reply is told as a message, not as a refusal.
            QVERIFY2(user.asked.filter(QStringLiteral("inform [Send To AssureSign...]")).size() == 1
                         && user.asked.filter(QStringLiteral("error [")).isEmpty(),
                     qPrintable(user.asked.join(u'|')));
            // One PDF is made for each document, in the order in which the package lists them.
            QCOMPARE(made, (QStringList{QStringLiteral("POA"), QStringLiteral("ODOMETER")}));
            // value(0) gives an empty string when no request arrived, so the comparison fails
            // instead of reading past the end of the list.
            QCOMPARE(service.requests.value(0), QStringLiteral("POST /assuresign HTTP/1.1"));
            // The blank at the start belongs to the window's text and is compared with it.
            QCOMPARE(user.boxes().filter(QStringLiteral("Do you really")),
                     QStringList{QStringLiteral(" Do you really want to send this Document to AssureSign?")});
            // The confirmation and the service's reply, and no third box.
            QCOMPARE(user.boxes().size(), 2);
            // From here on the maker gives no file.
            pdfs.signaturePdf = [](qint64, qint64, const QString &) { return QString(); };

            // A form joins an unsent envelope only.
            QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_inventory_env SET status = 'SENT_TO_ASSURESIGN' WHERE id = %1").arg(lien)));
            // The status was changed directly in the table, so the window has to read its rows
            // again before it can know the envelope as sent.
            window.actRefreshGrid->trigger();
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), lien));
            // Drops the boxes of the sending, so that told() holds the refusal alone.
            user.clear();
            billOfSale->trigger();
            QCOMPARE(user.told(),
                     QStringList{QStringLiteral("Envelope and its documents ALREADY sent to AssureSign!\r\n"
                                                "You cannot add a new document to this envelope")});
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), package));
            // The same menu action now succeeds, because it works on whichever envelope is
            // current. The file bill_of_sale.pdf is stored under the code BILL_OF_SALE, without
            // its folder and extension.
            billOfSale->trigger();
            QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_doc WHERE doc_code = 'BILL_OF_SALE' AND env_id = %1")
                               .arg(package)),
                     QStringLiteral("1"));

            // A second vehicle gets its lien row on opening. Its owner has no e-mail yet: the owner
            // envelope waits for one, a package's envelope is made and its e-mail typed in later.
            QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_inventory SET owner_email = NULL WHERE id = 502")));
            window.Id = 502;
            // The same window is turned to another vehicle by setting Id and preparing again.
            // Vehicle 502 was seeded without a lien row, so the one counted next was made by this
            // call.
            window.PrepareVehicle();
            QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_dmv WHERE inventory_id = 502")), QStringLiteral("1"));
            // The new lien row names no lienholder, so there is nobody to address.
            QVERIFY(!window.actAddLienholderEnv->isEnabled());
            QVERIFY(!window.actAddOwnerEnv->isEnabled());
            QVERIFY(window.actAddPackage->isEnabled());
            // The last package is the general one, offered although the vehicle has no plate
            // state.
            window.mnuPackages->actions().constLast()->trigger();
            // The two name fields are joined and trimmed, so the check holds whichever of them
            // received the single word "Prince". The missing e-mail is turned into "-", because
            // concat_ws() would otherwise leave it out unseen.
            QCOMPARE(value(QStringLiteral("SELECT concat_ws('/', trim(concat_ws(' ', e.first_name, e.last_name)), coalesce(e.e_mail, '-'), d.doc_code) FROM quendrix.pl_inventory_env e "
                                          "JOIN quendrix.pl_inventory_doc d ON d.env_id = e.id WHERE e.inventory_id = 502")),
                     QStringLiteral("Prince/-/BOS"));
        }
        // Possible only now that the block has destroyed the window and the session using this
        // connection.
        QSqlDatabase::removeDatabase(QStringLiteral("signatures"));
    }

    // The signer panel edits the current unsent envelope and Save posts it; a sent envelope's
    // signers stay as they are. A document's PDF is made when missing and opened, or named when it
    // cannot be made. The vehicle's editor is at hand, and the vehicle is read again after it.
    void signersPreviewAndVehicle()
    {
        // Entered without an owner's e-mail, which is what keeps the owner envelope unavailable at
        // first.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, owner, license_plate_state) "
                                          "VALUES (503, 3, 1003, 'Ann Roe', 'FL')")));
        {
            auto dm = PoolClerk(*m_db, QStringLiteral("signers"), 3, true);
            TfrmAssureSignDocs window(nullptr, dm.get());
            ScriptedInteraction user;
            // Stands in for the vehicle's editor by writing an e-mail directly to the table. The
            // window can learn of it only by reading the vehicle again. A QVERIFY that fails in
            // here leaves just this function, not the test.
            window.OpenVehicle = [this](qint64 id) {
                QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_inventory SET owner_email = 'ann@example.com' WHERE id = %1").arg(id)));
            };
            window.Id = 503;
            window.PrepareVehicle();
            window.show();
            QVERIFY(!window.actAddOwnerEnv->isEnabled()); // no owner e-mail yet
            QVERIFY(window.actEditVehicle->isEnabled());
            window.actEditVehicle->trigger();
            // The action becoming available is the proof that the vehicle was read again after the
            // editor.
            QVERIFY(window.actAddOwnerEnv->isEnabled());
            window.actAddOwnerEnv->trigger();
            const qint64 envelope = window.CurrentEnvelopeId();
            QVERIFY(envelope > 0);

            // The signer boxes are found by object name, so renaming them in the window breaks the
            // lookup and the null check below reports it.
            auto *first2 = window.findChild<TDBEdit *>(QStringLiteral("edtFirstName2"));
            auto *mail2 = window.findChild<TDBEdit *>(QStringLiteral("edtEMail2"));
            QVERIFY(first2 && mail2 && !first2->isReadOnly());
            QVERIFY(!window.actSaveEnv->isEnabled());
            // setText() does not emit editingFinished() as leaving the box would, so the signal is
            // sent by hand to pass the text on. The second box is treated the same way.
            first2->setText(QStringLiteral("Tom"));
            Q_EMIT first2->editingFinished();
            mail2->setText(QStringLiteral("tom@example.com"));
            Q_EMIT mail2->editingFinished();
            QVERIFY(window.actSaveEnv->isEnabled());
            window.actSaveEnv->trigger();
            // Saving leaves nothing pending, so the action switches itself off again.
            QVERIFY(!window.actSaveEnv->isEnabled());
            QCOMPARE(value(QStringLiteral("SELECT concat_ws('/', first_name, last_name, first_name_2, e_mail_2) "
                                          "FROM quendrix.pl_inventory_env WHERE id = %1").arg(envelope)),
                     QStringLiteral("Ann/Roe/Tom/tom@example.com"));

            // The grid takes typing in a signer's cell; the status cell is the service's and
            // typing there only searches.
            window.activateWindow();
            // Key presses depend on the keyboard focus, which a window has only while it is
            // active.
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), envelope));
            window.Grid->setFocus();
            // RecNo() counts from 1 and the model's rows from 0, hence the subtraction here and in
            // the later lookups.
            window.Grid->setCurrentIndex(window.Grid->model()->index(window.adsMaster->RecNo() - 1,
                                                                     window.Grid->ColumnOfField(QStringLiteral("last_name_2"))));
            // The first key can open an editor that takes the focus, so each key goes to whichever
            // widget has it at that moment.
            for (const QChar key : QStringLiteral("Lee"))
                QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
            // Return closes the cell's editor and hands its text to the dataset; the row itself is
            // stored by the save action afterwards.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Lets queued events finish before the state of the save action is read.
            QCoreApplication::processEvents();
            QVERIFY(window.actSaveEnv->isEnabled());
            window.actSaveEnv->trigger();
            window.Grid->setCurrentIndex(window.Grid->model()->index(window.adsMaster->RecNo() - 1,
                                                                     window.Grid->ColumnOfField(QStringLiteral("status_words"))));
            // The key goes to the grid itself, and the dataset must not enter edit state. The
            // stored status is then compared to show that it was left alone.
            QTest::keyClick(window.Grid, 'x');
            QVERIFY(!window.adsMaster->isEditing());
            QCOMPARE(value(QStringLiteral("SELECT concat_ws('/', first_name_2, last_name_2, status) "
                                          "FROM quendrix.pl_inventory_env WHERE id = %1").arg(envelope)),
                     QStringLiteral("Tom/Lee/CREATED_IN_ZELTO"));

            // What is typed into the grid is saved once the focus goes to another control of the
            // window: the documents below, or a box of the signer panel.
            const std::pair<QString, QWidget *> leaves[] = {{QStringLiteral("Sue"), window.gridDocs->viewport()},
                                                            {QStringLiteral("Max"), mail2}};
            // Each round types a different name into the same cell, so the second cannot pass on
            // the value stored by the first. "Sue" is saved by a click on the documents grid and
            // "Max" by a click on a signer box.
            for (const auto &[typed, target] : leaves) {
                QVERIFY(typeOverGridCell(window.Grid, QStringLiteral("first_name_3"), typed));
                // Makes sure the typed name is still unsaved, otherwise the check after the click
                // would prove nothing.
                QVERIFY(window.adsMaster->isEditing());
                // A real click moves the focus as a user would. For the documents grid the target
                // is its viewport, the part of a scroll area that receives mouse events.
                QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, 4));
                QVERIFY2(!window.adsMaster->isEditing(), qPrintable(typed));
                // Read from the table, and the save action was not used in this round.
                QCOMPARE(value(QStringLiteral("SELECT first_name_3 FROM quendrix.pl_inventory_env WHERE id = %1").arg(envelope)), typed);
            }

            // Preview: made once, then opened; a form that cannot be made is named.
            window.actAddPdfFormExecute(QStringLiteral("POA.pdf"));
            QVERIFY(window.actPreviewDoc->isEnabled());
            int makes = 0;
            InventoryPrintsRecorder pdfs;
            // Counts its calls and gives a file only for vehicle 503, so a wrong vehicle id would
            // end in no PDF being opened.
            pdfs.signaturePdf = [this, &makes](qint64 vehicle, qint64 id, const QString &code) {
                ++makes;
                if (vehicle != 503)
                    return QString();
                const QString path = m_dir.filePath(QStringLiteral("preview_%1_%2.pdf").arg(id).arg(code));
                QFile file(path);
                if (file.open(QIODevice::WriteOnly))
                    file.write("%PDF-1.4");
                return path;
            };
            window.actPreviewDoc->trigger();
            QCOMPARE(makes, 1);
            QCOMPARE(user.opened.size(), 1);
            // The path returned by the maker is the one opened, as its ending in the document's
            // code shows.
            QVERIFY(user.opened.at(0).toLocalFile().endsWith(QStringLiteral("_POA.pdf")));
            // The maker now returns an empty path, which stands for a PDF that could not be made.
            // Nothing may be opened then, and one message has to name the file.
            pdfs.signaturePdf = [](qint64, qint64, const QString &) { return QString(); };
            user.clear();
            window.actPreviewDoc->trigger();
            QVERIFY(user.opened.isEmpty());
            QCOMPARE(user.told().size(), 1);
            QVERIFY2(user.told().at(0).startsWith(QStringLiteral("Error: Cannot Create PDF File \"")),
                     qPrintable(user.told().at(0)));
            QVERIFY(user.told().at(0).endsWith(
                QStringLiteral("_POA_%1.pdf\".").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))));

            // Once sent, the signers are the service's record.
            QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_inventory_env SET status = 'SENT_TO_ASSURESIGN' WHERE id = %1").arg(envelope)));
            // The status was changed behind the window's back, so its rows are read again before
            // the signer box is checked.
            window.actRefreshGrid->trigger();
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), envelope));
            QVERIFY(first2->isReadOnly());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("signers"));
    }

    // The pool's envelopes of vehicles with a pending action, by status; only a signed one opens
    // the vehicle's documents.
    void allEnvelopesOfThePool()
    {
        QVERIFY(m_db->exec(QStringLiteral("UPDATE pl_inventory SET action_pending = 1 WHERE id = 501")));
        // The two envelopes have the same status and differ in their vehicle: only 501 has a
        // pending action, so only envelope 90 may be listed.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_inventory_env (id, inventory_id, status) VALUES (90, 501, 'AssureSign: COMPLETED'), "
                                          "(91, 502, 'AssureSign: COMPLETED')")));
        {
            // The session is opened here directly, so data access is switched on by hand before
            // the window is made.
            Dm dm(m_db->openSession(QStringLiteral("all_signatures"), QStringLiteral("zelto_session_user"), 3, false));
            dm.DataAccessEnabled = true;
            TfrmAllAssureSignDocs window(nullptr, &dm);
            QList<qint64> opened;
            // Notes the ids handed over instead of opening another window.
            window.OpenDocumentManager = [&opened](qint64 id) { opened << id; };
            window.Id = 3;
            window.show();
            QVERIFY(window.adsMaster->Active());
            // Moving the cursor changes the current envelope, so CurrentEnvelopeId() gives the id
            // of each row in turn.
            QList<qint64> envelopes;
            for (window.adsMaster->First(); !window.adsMaster->Eof(); window.adsMaster->Next())
                envelopes << window.CurrentEnvelopeId();
            QVERIFY(envelopes.contains(90));
            QVERIFY(!envelopes.contains(91)); // no pending action
            // The walk ended past the last row, so the envelope has to be made current again.
            QVERIFY(window.adsMaster->Locate(QStringLiteral("id"), 90));
            // The status in the words of its filter, not the service's code.
            const int status = window.Grid->ColumnOfField(QStringLiteral("status_words"));
            QVERIFY(!window.Grid->isColumnHidden(status));
            QVERIFY(window.Grid->isColumnHidden(window.Grid->ColumnOfField(QStringLiteral("status"))));
            QCOMPARE(window.Grid->model()->index(window.adsMaster->RecNo() - 1, status).data().toString(),
                     QStringLiteral("AssureSign Completed"));
            QVERIFY(window.actDocumentManager->isEnabled());
            window.actDocumentManager->trigger();
            // The manager is opened for vehicle 501, not for envelope 90.
            QCOMPARE(opened, QList<qint64>{501});
            // The first row has to be another envelope of vehicle 501. Those were made by
            // envelopesOfAVehicle(), so this check cannot run without that test before it.
            window.adsMaster->First();
            QVERIFY(window.CurrentStatus() != QLatin1String("AssureSign: COMPLETED"));
            QVERIFY(!window.actDocumentManager->isEnabled());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("all_signatures"));
    }

    // Both windows open on "All", then their status filters in order; a filter chosen from the
    // drop-down shows only its envelopes, and the current envelope (with its documents and
    // actions) is one of them. Each "Delete" of the vehicle window stands by what it deletes.
    void statusFiltersStartWithAll_data()
    {
        // Tells which window the row is for: the pool's when true, otherwise the one of a single
        // vehicle.
        QTest::addColumn<bool>("pool");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("status");
        QTest::newRow("vehicle") << false
                                 << QStringList{QStringLiteral("All"), QStringLiteral("Created In Zelto"), QStringLiteral("Sent To AssureSign"),
                                                QStringLiteral("AssureSign Completed")}
                                 << QStringLiteral("Sent To AssureSign") << QStringLiteral("SENT_TO_ASSURESIGN");
        // The pool's window offers three more outcomes than the vehicle's. The chosen status
        // differs between the rows as well, so two different filters are tried.
        QTest::newRow("pool") << true
                              << QStringList{QStringLiteral("All"), QStringLiteral("Created In Zelto"), QStringLiteral("Sent To AssureSign"),
                                             QStringLiteral("AssureSign Comleted"), QStringLiteral("AssureSign Expired"),
                                             QStringLiteral("AssureSign Declined"), QStringLiteral("AssureSign Cancelled")}
                              << QStringLiteral("AssureSign Expired") << QStringLiteral("AssureSign: EXPIRED");
    }
    void statusFiltersStartWithAll()
    {
        QFETCH(bool, pool);
        QFETCH(QStringList, captions);
        QFETCH(QString, chosen);
        QFETCH(QString, status);
        // The test runs once for each data row, so on the second run the vehicle and its envelopes
        // already exist and the inserts must pass over them.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_inventory (id, pool_id, ctrl_num, action_pending) VALUES (9003, 3, 9003, 1) "
                                          "ON CONFLICT (id) DO NOTHING")));
        // One envelope for each of three statuses, so either chosen filter has something to show
        // and something to hide.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO pl_inventory_env (id, inventory_id, status) VALUES (9501, 9003, 'CREATED_IN_ZELTO'), "
                                          "(9502, 9003, 'SENT_TO_ASSURESIGN'), (9503, 9003, 'AssureSign: EXPIRED') ON CONFLICT (id) DO NOTHING")));
        {
            Dm dm(m_db->openSession(QStringLiteral("signature_filters"), QStringLiteral("zelto_session_user"), 3, false));
            dm.DataAccessEnabled = true;
            // Held by the common base type, so the filter checks below are written once for both
            // windows. It is declared after the session and therefore destroyed before it.
            std::unique_ptr<TfrmSignatureEnvelopes> window;
            if (pool) {
                window = std::make_unique<TfrmAllAssureSignDocs>(nullptr, &dm);
                // Id is the pool's id in this window, but the vehicle's id in the other.
                window->Id = 3;
            } else {
                // Kept under its own type until the members that only this window has are prepared
                // and checked, then handed over to the base pointer.
                auto vehicle = std::make_unique<TfrmAssureSignDocs>(nullptr, &dm);
                vehicle->Id = 9003;
                vehicle->PrepareVehicle();
                const auto *docs = vehicle->tbDocs;
                // Both actions carry the same caption, so the toolbar they stand on is what tells
                // the user which of them deletes a document.
                QVERIFY(docs->actions().contains(vehicle->actDeleteDoc) && !vehicle->tbEnvelopes->actions().contains(vehicle->actDeleteDoc));
                QVERIFY(vehicle->tbEnvelopes->actions().contains(vehicle->actDeleteEnv));
                QCOMPARE(vehicle->actDeleteEnv->text(), QStringLiteral("Delete"));
                QCOMPARE(vehicle->actDeleteDoc->text(), QStringLiteral("Delete"));
                window = std::move(vehicle);
            }
            window->show();
            QStringList offered;
            for (int i = 0; i < window->cmbFilter->count(); ++i)
                offered << window->cmbFilter->itemText(i);
            QCOMPARE(offered, captions);
            QCOMPARE(window->cmbFilter->currentText(), QStringLiteral("All"));
            // Collects the stored status of the rows the grid shows. Hidden rows are skipped one
            // by one, as the dataset's own record count may still include them.
            const auto shown = [&window] {
                QStringList statuses;
                for (int row = 0; row < window->adsMaster->RecordCount(); ++row) {
                    if (!window->Grid->isRowHidden(row))
                        statuses << window->adsMaster->CellValue(row, window->adsMaster->FieldByName(QStringLiteral("status"))->Index())
                                        .toString();
                }
                return statuses;
            };
            QVERIFY2(shown().contains(QStringLiteral("AssureSign: EXPIRED")), qPrintable(shown().join(u'|')));
            QVERIFY(shown().contains(QStringLiteral("CREATED_IN_ZELTO")));
            // Starts on the envelope with status CREATED_IN_ZELTO, which either chosen filter
            // hides, so the window has to move to another one by itself.
            window->adsMaster->Locate(QStringLiteral("id"), 9501);
            window->cmbFilter->setCurrentIndex(window->cmbFilter->findText(chosen));
            // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the
            // user, so the signal is sent here in its place.
            Q_EMIT window->cmbFilter->activated(window->cmbFilter->currentIndex());
            // Without this check an empty grid would pass the loop below.
            QVERIFY(!shown().isEmpty());
            for (const QString &shownStatus : shown())
                QCOMPARE(shownStatus, status);
            QCOMPARE(window->CurrentStatus(), status);
            // An envelope made while the filter hides its status is stored, but the current
            // envelope stays one the grid shows.
            if (auto *vehicle = qobject_cast<TfrmAssureSignDocs *>(window.get())) {
                // Stays null when the package is not offered, which the check after the loop
                // reports before the pointer is used.
                QAction *general = nullptr;
                for (QAction *item : vehicle->mnuPackages->actions())
                    general = item->text() == QStringLiteral("General") ? item : general;
                QVERIFY(general);
                general->trigger();
                // Two are expected: the seeded envelope 9501 and the one just made. The count
                // comes from the table, since the filter keeps both out of the grid.
                QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory_env WHERE inventory_id = 9003 "
                                              "AND status = 'CREATED_IN_ZELTO'")),
                         QStringLiteral("2"));
                // The new envelope must not become current here as it does without a filter, or
                // the actions would work on a row the user cannot see.
                QVERIFY(!window->Grid->isRowHidden(window->adsMaster->RecNo() - 1));
                QCOMPARE(window->CurrentStatus(), status);
                // The current envelope is the seeded sent one, which has no documents, so there is
                // nothing to delete.
                QVERIFY(!vehicle->actDeleteDoc->isEnabled());
            }
        }
        // The window and its session ended with the block, and the next data row opens a
        // connection under the same name.
        QSqlDatabase::removeDatabase(QStringLiteral("signature_filters"));
    }
};

} // namespace tst_assuresigndocs_db

// The moc code is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(tst_assuresigndocs_db::TestAssureSignDocsDb)
#include "tst_assuresigndocs_db.moc"
