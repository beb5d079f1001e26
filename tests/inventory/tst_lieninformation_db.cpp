// A vehicle's lien information against the schema as a clerk of the pool: a pasted registration
// report fills the lien row and only the vehicle's empty owner and plate; the VIN inquiry's
// refusal writes nothing and its answer keeps the vehicle's own title number; the letter of
// guarantee needs a lienholder.
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/startup/startupsettings.h"
#include "frame/tabs/seam.h"
#include "inventory/careditorseams.h"
#include "inventory/lieninformation.h"
#include "modalwatcher.h"
#include "poolclerk.h"
#include "testdb.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace tst_lieninformation_db {

namespace {

// The values are chosen to need converting: a surname before the given names, two-digit years, a
// weight with a comma, and amounts with a dollar sign, one of them with a space after it. Its VIN
// is that of vehicle 701.
const char kLienReport[] = R"(COMPUTERIZED VEHICLE REGISTRATION INQUIRY REPORT
================ VEHICLE INFO ================
VIN: 1HGCM82633A004352   LICENSE: 7ABC123
MAKE: HOND  BODY TYPE: 4D  VEH TYPE: AUTO
YR MODEL: 2003  YR SOLD: 01/15/03  FUEL: G  WEIGHT: 3,100
EXPIRES: 05/31/24
=========== REGISTERED OWNER INFO ===========
NAME: Garcia  Maria Elena
ADDRESS: 12 OAK ST
CITY: FRESNO  STATE: CA  ZIP CODE: 93701
====== LEGAL OWNER (LIENHOLDER) INFO ======
NAME: FIRST COAST BANK
=========== FEE CALCULATION REPORT ===========
SETTLEMENT TOTAL TO REGISTERED OWNER: $1,234.50
--------------------------
TOTAL REFUND TO INSURANCE COMPANY: $ 87.25
--------------------------
)";

// The letters of guarantee the window asks for, one line each; it asks for no other document.
class LetterRecorder final : public TCarEditorPrints
{
public:
    // One line for each call, in the order of the calls, so a single comparison checks what was
    // asked, how often and in which order.
    QStringList asked;

    void PreviewGuaranteeLetterRequest(int id) override { asked << QStringLiteral("preview %1").arg(id); }
    void EmailGuaranteeLetterRequest(int id, const QString &to, const QString &subject) override
    {
        // The id is filled in first, then address and subject together in one pass, so a percent
        // sign in the address cannot be taken for a placeholder.
        asked << QStringLiteral("mail %1 %2 %3").arg(id).arg(to, subject);
    }
    // This and the other prints leave a line too, so a button wired to the wrong document breaks
    // the comparison and does not go unnoticed.
    void PrintCarStickers(int) override { other(); }
    void PrintFileLabel(TdmMain *, int) override { other(); }
    void PrintPickupOrder(int) override { other(); }
    void PrintFileLabelReport(int) override { other(); }
    void PreviewStorageInvoice(int) override { other(); }
    void PreviewConditionReport(int, int) override { other(); }
    void PrintScreen(const QImage &) override { other(); }
    // The comma operator records the call first and then returns an empty string.
    QString PickupOrderPdfBase64(int) override { return other(), QString(); }
    QString StickersPdfBase64(int) override { return other(), QString(); }
    void EmailPickupOrderAndStickers(int, const QString &, const QString &) override { other(); }

private:
    void other() { asked << QStringLiteral("another document"); }
    // The window is never handed the recorder. It reaches it through this scope, which lasts as
    // long as the recorder, so a test must create one before the first click.
    TSeamScope<TCarEditorPrints> m_scope{*this};
};

} // namespace

class TestLienInformationDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    // The clerk's own connection to the pool, named "lien". The window works through it, while the
    // checks read through m_db.
    std::unique_ptr<OfflineDataModule<SqlConnection>> m_dm;
    // Receives the replies of the VIN inquiry and is deleted with the test object.
    QTemporaryDir m_dir;

    QString value(const QString &sql) { return m_db->value(sql).toString(); }

    // Opens the window on an existing vehicle. The folder, the key and the mode have to be set
    // before PrepareData() and LoadData(), which work from them, and the window is shown once its
    // data is there.
    void open(TfrmParseDMVLinkFeed &window, qint64 id)
    {
        window.ReplyFolder = m_dir.path();
        window.Key = id;
        window.InsertMode = false;
        window.PrepareData();
        window.LoadData();
        window.show();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        SetAppName(QStringLiteral("Zelto"));
        // The rows stand in the order they depend on each other. Vehicle 701 has an owner but no
        // plate or state; 702 has no owner or plate but a state and a title number. What the tests
        // expect to be filled or kept rests on these gaps. Company type 22 may already exist,
        // hence ON CONFLICT.
        for (const char *sql : {
                 "INSERT INTO pl_domain (id, name) VALUES (90, 'Lienholders')",
                 "INSERT INTO pl_pool (id, code, name, vendor_domain_id, phone) VALUES (3, 'P3', 'Pool three', 90, '(555) 010-2030 ext')",
                 "INSERT INTO pl_company_type (id, name) VALUES (22, 'Lienholder') ON CONFLICT (id) DO NOTHING",
                 "INSERT INTO pl_company (id, domain_id, code, name, email, company_type_id) "
                 "VALUES (91, 90, 'FCB', 'First Coast Bank', 'liens@fcb.example', 22)",
                 "INSERT INTO pl_inventory (id, pool_id, ctrl_num, owner, vin, license_plate_state) VALUES "
                 "(701, 3, 3001, 'Kept Owner', '1HGCM82633A004352', NULL), (702, 3, 3002, NULL, '2FTRX18W1XCA12345', 'NV')",
                 "UPDATE pl_inventory SET title_num = 'T-OWN' WHERE id = 702"})
            QVERIFY2(m_db->exec(QLatin1String(sql)), qPrintable(m_db->error()));
        m_dm = PoolClerk(*m_db, QStringLiteral("lien"), 3, true);
        TSession session = m_dm->Session;
        // Domain 90 is also the domain of company 91, the lienholder that the last test picks from
        // the list.
        session.VendorDomainId = 90;
        m_dm->SetSession(session);
        // Runs after the login because the settings are stored under the session's login domain.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO app_user_settings (app_name, user_name, domain_name, value_name, value) VALUES "
                                          "('ZELTO', '*', '%1', 'DDI_URL', 'https://ddi.example/ddi'), "
                                          "('ZELTO', '*', '%1', 'DDI_DATE_OF_BIRTH', '8267/88/40')")
                               .arg(m_dm->Session.LoginDomain)));
    }

    void cleanupTestCase()
    {
        // The data module must let go of the connection before it is removed by name, as Qt warns
        // about a connection that is still in use.
        m_dm.reset();
        QSqlDatabase::removeDatabase(QStringLiteral("lien"));
    }

    void pastedReportFillsTheLienRowAndOnlyWhatTheVehicleLacks()
    {
        TfrmParseDMVLinkFeed window(nullptr, m_dm.get());
        open(window, 701);
        // initTestCase() adds no lien row, so the one counted here comes from opening the window.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM pl_inventory_dmv WHERE inventory_id = 701")), QStringLiteral("1"));
        QVERIFY(!window.actApply->isEnabled());
        window.memFeed->setPlainText(QLatin1String(kLienReport));
        ModalWatcher watcher(QMessageBox::Yes);
        window.actParse->trigger();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Do you really want to parse DMVLink Feed?")});
        // Each section's heading, its dashes, then its items: no empty item under the dashes.
        const QStringList result = window.memResult->toPlainText().split(u'\n');
        // at() must not be called past the end, so the size is checked before the first three
        // lines are read.
        QVERIFY(result.size() > 3);
        QCOMPARE(result.at(0).trimmed(), QStringLiteral("REGISTERED OWNER INFO:"));
        QCOMPARE(result.at(1).trimmed(), QString(64, u'-'));
        QVERIFY2(result.at(2).trimmed().startsWith(QStringLiteral("_NAME_:")), qPrintable(result.at(2)));
        // Finds the first line with the heading and stays at -1 if there is none. The first item
        // is then two lines on, past the heading and its dashes; value() gives an empty string
        // there if the text ends early.
        qsizetype lien = -1;
        for (qsizetype i = 0; i < result.size() && lien < 0; ++i)
            lien = result.at(i).trimmed() == QLatin1String("LEGAL OWNER (LIENHOLDER) INFO:") ? i : -1;
        QVERIFY2(lien > 0 && result.value(lien + 2).trimmed().startsWith(QStringLiteral("_NAME_:")),
                 qPrintable(result.join(u'|')));
        QVERIFY(window.actApply->isEnabled());
        // Writes to the lien row and to the vehicle. The report's owner goes to the lien row only,
        // because 701 already has one, and "$1,234.50" and "$ 87.25" reach the vehicle as 1234.50
        // and 87.25.
        window.actApply->trigger();
        // "Garcia  Maria Elena" becomes MARIA GARCIA, without the middle name, and 05/31/24
        // becomes 2024-05-31, while the weight keeps its comma. The closing t says that the
        // original payload was stored. concat_ws() leaves out NULLs, so a missing value would
        // shorten the text and fail the comparison.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('/', owner_name, owner_city, lienholder_name, vehicle_license, vehicle_wieght, "
                                      "to_char(vehicle_expires, 'YYYY-MM-DD'), original_payload IS NOT NULL) FROM pl_inventory_dmv WHERE inventory_id = 701")),
                 QStringLiteral("MARIA GARCIA/FRESNO/FIRST COAST BANK/7ABC123/3,100/2024-05-31/t"));
        // The vehicle's own owner stays; its empty plate is filled, with the report's state.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('/', owner, license_plate_num, license_plate_state, refund_to_owner, "
                                      "refund_to_insrance) FROM pl_inventory WHERE id = 701")),
                 QStringLiteral("Kept Owner/7ABC123/CA/1234.50/87.25"));

        // A date that does not read stops the parse: what was read before it stays in the edit
        // for the user to see, and Cancel leaves the stored row as it was.
        window.memFeed->setPlainText(
            QStringLiteral("== LEGAL OWNER (LIENHOLDER) INFO ==\nNAME: HARBOR BANK\n== VEHICLE INFO ==\nEXPIRES: 13/45/24\n"));
        watcher.texts.clear();
        // Clicks the button this time and not the action, so the link between the two is tested as
        // well.
        QTest::mouseClick(window.findChild<QToolButton *>(QStringLiteral("btnParse")), Qt::LeftButton);
        // The question comes first again, so the error is the last text.
        QCOMPARE(watcher.texts.last(), QStringLiteral("'13/45/24' is not a valid date"));
        // The lienholder section stands before the bad date in this feed, so its name had been
        // read when the parse stopped.
        QCOMPARE(window.findChild<TDBEdit *>(QStringLiteral("txtLienholderName"))->text(), QStringLiteral("HARBOR BANK"));
        QVERIFY(window.actApply->isEnabled());
        window.CancelAll();
        // These are the values of the first Apply, so neither the new name nor the bad date was
        // saved.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('/', lienholder_name, to_char(vehicle_expires, 'YYYY-MM-DD')) "
                                      "FROM pl_inventory_dmv WHERE inventory_id = 701")),
                 QStringLiteral("FIRST COAST BANK/2024-05-31"));
    }

    // Three inquiries on one window, each given the next prepared answer: a refusal, a reply with
    // a date that does not read, and a good reply.
    void vinInquiryRefusalWritesNothingAndAnAnswerKeepsTheTitle()
    {
        TfrmParseDMVLinkFeed window(nullptr, m_dm.get());
        QByteArray sent;
        // The first answer has errorCode 0000 and is refused by its typeErrorCode 0101 alone, so
        // both codes have to be looked at. The last one offers the title number T-NEW, which must
        // not replace the vehicle's T-OWN.
        QStringList answers = {
            QStringLiteral("<DDIReply><errorCode>0000</errorCode><typeErrorCode>0101</typeErrorCode>"
                           "<typeMessage>Plate type unknown</typeMessage><rawOwnerName>X</rawOwnerName></DDIReply>"),
            QStringLiteral("<DDIReply><errorCode>0000</errorCode><typeErrorCode>0000</typeErrorCode><plateNumber>BAD-1</plateNumber>"
                           "<registrationDate>13/45/25</registrationDate></DDIReply>"),
            QStringLiteral("<DDIReply><errorCode>0000</errorCode><typeErrorCode>0000</typeErrorCode><vin>2FTRX18W1XCA12345</vin>"
                           "<plateNumber>NV-77</plateNumber><type>NV</type><rawOwnerName>JO SMITH</rawOwnerName>"
                           "<ownerAddress>1 MAIN</ownerAddress><lienholders>HARBOR BANK</lienholders><titleNumber>T-NEW</titleNumber>"
                           "<plateExpiration>07/31/2025</plateExpiration></DDIReply>")};
        // Takes the place of the network. It keeps the request for the checks below and gives
        // status 500 for any address but the stored one, so a wrong setting shows up as a failure.
        // Each call uses up one answer, so a further inquiry needs a further entry in the list.
        window.HttpPost = [&sent, &answers](const QUrl &url, const QByteArray &body) {
            sent = body;
            TSignatureReply reply;
            reply.Status = url.toString() == QLatin1String("https://ddi.example/ddi") ? 200 : 500;
            reply.Body = answers.takeFirst().toUtf8();
            return reply;
        };
        open(window, 702);
        ModalWatcher watcher(QMessageBox::Yes);
        window.actDDIInquiry->trigger();
        // The stored setting goes out exactly as it stands, with no conversion.
        QVERIFY(sent.contains("<dateOfBirth>8267/88/40</dateOfBirth>"));
        // Made from the pool's phone "(555) 010-2030 ext": brackets, blanks and the trailing
        // letters go, the hyphen stays.
        QVERIFY(sent.contains("<contactPhone>555010-2030</contactPhone>"));
        // NV is the plate state that 702 was given in initTestCase().
        QVERIFY(sent.contains("<type>NV</type>"));
        QCOMPARE(watcher.texts.last(), QStringLiteral("DDI Error:\r\n[0101] Plate type unknown"));
        QVERIFY(!window.actApply->isEnabled());

        // A date of the reply that does not read stops the parse: nothing of it is taken.
        window.actDDIInquiry->trigger();
        QCOMPARE(watcher.texts.last(), QStringLiteral("'13/45/25' is not a valid date"));
        // Unlike the pasted report, a reply is taken whole or not at all: the plate BAD-1 stands
        // before the bad date and still leaves nothing to apply.
        QVERIFY(!window.actApply->isEnabled());

        window.actDDIInquiry->trigger();
        QVERIFY(window.actApply->isEnabled());
        window.actApply->trigger();
        // The plate, owner, address and lienholder go over as sent, and 07/31/2025 is stored as a
        // date.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('/', vehicle_license, owner_name, owner_address, lienholder_name, "
                                      "to_char(vehicle_expires, 'YYYY-MM-DD')) FROM pl_inventory_dmv WHERE inventory_id = 702")),
                 QStringLiteral("NV-77/JO SMITH/1 MAIN/HARBOR BANK/2025-07-31"));
        // Only the owner and the plate were empty and are filled. The title number stays T-OWN.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('/', title_num, owner, license_plate_num, license_plate_state) "
                                      "FROM pl_inventory WHERE id = 702")),
                 QStringLiteral("T-OWN/JO SMITH/NV-77/NV"));
        // The reply is also kept as a file in the folder that open() set, named after the
        // vehicle's id and the day.
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("ddi_702_%1.xml").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))))));
    }

    // The lienholder's name that the first test stored for 701 does not turn the buttons on; it
    // takes a company chosen from the list, which sets LIENHOLDER_ID.
    void letterOfGuaranteeNeedsALienholder()
    {
        TfrmParseDMVLinkFeed window(nullptr, m_dm.get());
        LetterRecorder letters;
        open(window, 701);
        ModalWatcher watcher(QMessageBox::Ok);
        // Without a lienholder the letter's buttons are off; a click on them does nothing.
        auto *preview = window.findChild<QToolButton *>(QStringLiteral("btnLOGPreview"));
        auto *mail = window.findChild<QToolButton *>(QStringLiteral("btnLOGEmail"));
        window.pgMain->setCurrentWidget(window.tsLienData);
        QVERIFY(preview && mail && !preview->isEnabled() && !mail->isEnabled());
        QTest::mouseClick(preview, Qt::LeftButton);
        QVERIFY(letters.asked.isEmpty() && watcher.texts.isEmpty());
        // Choosing the lienholder from the list turns them on.
        window.activateWindow();
        // Keyboard focus only takes effect in an active window, so without this wait the typed
        // letters might not reach the combo box.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.cmbLienholder->setFocus();
        // The first word is enough for the box to settle on "First Coast Bank", company 91.
        QTest::keyClicks(window.cmbLienholder, QStringLiteral("First"));
        QCOMPARE(window.adsDMVData->FieldByName(QStringLiteral("LIENHOLDER_ID"))->AsInteger(), 91);
        QVERIFY(preview->isEnabled() && mail->isEnabled());
        QTest::mouseClick(preview, Qt::LeftButton);
        QTest::mouseClick(mail, Qt::LeftButton);
        QVERIFY(watcher.texts.isEmpty());
        // The preview comes before the mail, as clicked. The recipient is the email of company 91,
        // and the subject ends with the vehicle's VIN.
        QCOMPARE(letters.asked, (QStringList{QStringLiteral("preview 701"),
                                       QStringLiteral("mail 701 liens@fcb.example LetterOfGuaranteeRequest_1HGCM82633A004352")}));
        // Drops the chosen lienholder, so the window does not close over an unsaved edit.
        window.CancelAll();
    }
};

} // namespace tst_lieninformation_db

// Provides main() with the application object for the windows, and the include below adds the
// meta-object code of the class above.
QTEST_MAIN(tst_lieninformation_db::TestLienInformationDb)
#include "tst_lieninformation_db.moc"
