// Intake against the running application server and the demo data, with the print engine's own
// mail: the dispatch editor faxes the pickup order to the tower's FAX digits at the pool's
// mail-to-fax domain and mails the sticker set to the tower's address, both into the outbox; the
// Assignments tab's "Car Dispatch And Email..." marks the selected vehicles dispatched and mails
// each one's pickup order to its tow company; the new assignment wizard decodes a VIN and a ZIP
// through the server.
#include "../printing/documents/documentserver.h"
#include "frame/controls/dbgrid.h"
#include "intake/edittow.h"
#include "intake/newassignment.h"
#include "intake/newcarwizard.h"
#include "intakerecorder.h"
#include "printing/documents/intakeprints.h"
#include "printing/host/frassignment.h"
#include "printingrecorder.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace tst_intake_e2e {

namespace {

const QString kUser = QStringLiteral("intake.clerk");
// The recipients of the drafts in the outbox, one line per draft, in name order.
QStringList draftRecipients(const QString &outbox)
{
    QStringList recipients;
    const QDir dir(outbox);
    for (const QString &name : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        QFile draft(dir.filePath(name));
        if (!draft.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : draft.readAll().split('\n')) {
            if (line.startsWith("To: "))
                recipients << QString::fromUtf8(line.mid(4)).trimmed();
        }
    }
    recipients.sort();
    return recipients;
}

// Each draft of the outbox as "subject|recipient|attachment", sorted (empty parts for a missing
// header); an attachment is "pdf" when it is the PDF named after the subject (and a time stamp).
QStringList drafts(const QString &outbox)
{
    QStringList found;
    const QDir dir(outbox);
    for (const QString &name : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        QFile draft(dir.filePath(name));
        if (!draft.open(QIODevice::ReadOnly))
            continue;
        QString subject, to, attachment;
        for (const QByteArray &raw : draft.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(QLatin1String("Subject: ")))
                subject = line.mid(9);
            else if (line.startsWith(QLatin1String("To: ")))
                to = line.mid(4);
            else if (const qsizetype at = line.indexOf(QLatin1String("filename=")); at >= 0 && attachment.isEmpty())
                attachment = line.mid(at + 9).remove(QLatin1Char('"'));
        }
        if (attachment.startsWith(subject + u'_') && attachment.endsWith(QLatin1String(".pdf")))
            attachment = QStringLiteral("pdf");
        found << subject + u'|' + to + u'|' + attachment;
    }
    found.sort();
    return found;
}

// The dispatch papers' mails as the program makes them, through the print engine: the pickup
// order's and the sticker set's mails asked of the printing recorder are run for real; the intake's
// own windows stay recorded.
class ProgramMail final
{
public:
    ProgramMail()
    {
        m_printing.whileAsked = [](const QString &request) {
            static const QRegularExpression kMail(QStringLiteral("^(pickup|stickers) (\\d+) mail '([^']*)' ?(.*)$"));
            const QRegularExpressionMatch mail = kMail.match(request);
            if (!mail.hasMatch())
                return;
            const int id = mail.captured(2).toInt();
            if (mail.captured(1) == QLatin1String("pickup"))
                ::EmailPickupOrder(id, mail.captured(3), mail.captured(4));
            else
                ::EmailCarStickers(id, mail.captured(3), mail.captured(4));
        };
    }

private:
    IntakeRecorder m_intake;
    PrintingRecorder m_printing;
};

} // namespace

class TestIntakeE2e : public QObject
{
    Q_OBJECT

    DocumentServer m_docs{kUser, kPassword};
    // The host the intake documents run on, as the program makes it.
    std::unique_ptr<TfrmFRAssignmentBase> m_assignments;
    std::unique_ptr<ProgramMail> m_mail;

private Q_SLOTS:
    void initTestCase()
    {
        m_docs.makeDatabase();
        REQUIRE_TESTDB(*m_docs.db);
        const QString error = m_docs.start(QStringLiteral("Ivy Intake"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        TSession session = m_docs.dm->Session;
        session.VendorDomainId = m_docs.demoValue(QStringLiteral("SELECT vendor_domain_id FROM quendrix.pl_pool WHERE id = %1")).toInt();
        m_docs.dm->SetSession(session);
        m_assignments = std::make_unique<TfrmFRAssignmentBase>(m_docs.dm.get());
        ConnectReportHost(m_assignments.get(), m_docs.preview.get());
        SetAssignmentHost(m_assignments.get());
        m_mail = std::make_unique<ProgramMail>();
    }

    void cleanupTestCase()
    {
        SetAssignmentHost(nullptr);
        m_mail.reset();
        m_assignments.reset();
    }

    void dispatchPapersReachTheOutbox()
    {
        // A pending vehicle in Hillsborough county, where the demo agreement names the tower.
        const qint64 vehicle = m_docs.demoValue(QStringLiteral("SELECT min(id) FROM quendrix.pl_inventory WHERE pool_id = %1 AND "
                                                               "action_pending = 1 AND pickup_date IS NULL")).toLongLong();
        QVERIFY(vehicle > 0);
        QVERIFY(m_docs.db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET location_state = 'FL', location_county = "
                                                "'Hillsborough' WHERE id = %1").arg(vehicle)));
        QDir(m_docs.outbox()).removeRecursively();

        TfrmEditTow editor(m_docs.dm.get());
        ModalWatcher watcher;
        QString chosen;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return;
            const int bay = editor.cmbTowCompany->findText(QStringLiteral("Bay Towing & Recovery"));
            if (bay < 0) {
                editor.btnCancel->click();
                return;
            }
            editor.ChooseTowCompany(bay);
            chosen = editor.txtTowerFax->text();
            editor.cmbPickupOrder->setCurrentIndex(TfrmEditTow::pcFax);
            editor.cmbCarSticker->setCurrentIndex(TfrmEditTow::pcEmail);
            editor.btnOk->click();
        };
        QCOMPARE(editor.Execute(vehicle, false), 1);
        QCOMPARE(chosen, QStringLiteral("(813) 555-0181"));
        QCOMPARE(watcher.texts, QStringList());
        QVERIFY2(m_docs.errors.isEmpty(), qPrintable(m_docs.errors.join(QLatin1Char('\n'))));
        QCOMPARE(draftRecipients(m_docs.outbox()),
                 QStringList({QStringLiteral("8135550181@fax.demo.example.com"), QStringLiteral("dispatch@baytowing.example.com")}));
    }

    // Two selected assignments are dispatched today and their pickup orders go to the tow company
    // named as their driver (any case), as "Pickup_Order_<stock>" with "_Claim_<claim>" when
    // there is a claim; a driver that is no tow company of the domain leaves the mail without a
    // recipient. Vehicles not selected stay as they were.
    void carDispatchAndEmail()
    {
        const QString pending = QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE pool_id = %1 AND action_pending = 1 AND "
                                               "pickup_date IS NULL AND dispatch_date IS NULL ORDER BY id");
        QList<qint64> vehicles;
        for (int i = 0; i < 4; ++i)
            vehicles << m_docs.demoValue(pending + QStringLiteral(" OFFSET %1 LIMIT 1").arg(i)).toLongLong();
        QVERIFY(!vehicles.contains(0));
        const auto driverAndClaim = [this](qint64 id, const QString &driver, const QString &claim) {
            return m_docs.db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET dispatch_driver = '%1', claim_num = %2 WHERE id = %3")
                                       .arg(driver, claim.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + claim + QLatin1Char('\''))
                                       .arg(id));
        };
        QVERIFY(driverAndClaim(vehicles.at(0), QStringLiteral("bay towing & recovery"), QStringLiteral("CL-5501")));
        QVERIFY(driverAndClaim(vehicles.at(1), QStringLiteral("Bay Towing & Recovery"), QString()));
        QVERIFY(driverAndClaim(vehicles.at(2), QStringLiteral("Nobody Towing"), QStringLiteral("CL-5503")));
        QVERIFY(driverAndClaim(vehicles.at(3), QStringLiteral("Bay Towing & Recovery"), QStringLiteral("CL-5504")));
        QStringList stocks;
        for (const qint64 id : vehicles)
            stocks << m_docs.db->value(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString();
        QDir(m_docs.outbox()).removeRecursively();

        // The clerk's list reads rows like the program's.
        m_docs.dm->DataAccessEnabled = true;
        TfrmNewAssignment list;
        list.SetDataModule(m_docs.dm.get());
        m_docs.told->clear();
        m_docs.told->answer(QStringLiteral("MARK selected car(s) dispatched"), true);
        list.FormActivate();
        list.SelectSubFilter(QStringLiteral("All"));
        list.gridMain->clearSelection();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), vehicles.at(i)));
            list.gridMain->selectionModel()->select(list.gridMain->model()->index(list.adsMaster->RecNo() - 1, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        list.UpdateActions();
        QVERIFY(list.actCarDispatchAndEmail->isEnabled());
        list.actCarDispatchAndEmail->trigger();

        QCOMPARE(m_docs.told->boxes(), QStringList{QStringLiteral("MARK selected car(s) dispatched and create e-mail to Tow Driver?")});
        QVERIFY2(m_docs.errors.isEmpty(), qPrintable(m_docs.errors.join(QLatin1Char('\n'))));
        const QString bay = QStringLiteral("dispatch@baytowing.example.com");
        const QString first = QStringLiteral("Pickup_Order_") + stocks.at(0) + QStringLiteral("_Claim_CL-5501");
        const QString second = QStringLiteral("Pickup_Order_") + stocks.at(1);
        const QString third = QStringLiteral("Pickup_Order_") + stocks.at(2) + QStringLiteral("_Claim_CL-5503");
        QStringList expected = {first + u'|' + bay + QStringLiteral("|pdf"), second + u'|' + bay + QStringLiteral("|pdf"),
                                third + QStringLiteral("||pdf")};
        expected.sort();
        QCOMPARE(drafts(m_docs.outbox()), expected);
        for (int i = 0; i < 4; ++i) {
            const bool today = m_docs.db->value(QStringLiteral("SELECT dispatch_date = trunc(sysdate()) FROM quendrix.pl_inventory "
                                                               "WHERE id = %1").arg(vehicles.at(i)))
                                   .toBool();
            QCOMPARE(today, i < 3);
        }
    }

    // The server decodes a VIN's make from its maker code and a ZIP's city, county and state; an
    // unknown ZIP gives nothing and says so.
    void wizardDecodesThroughTheServer()
    {
        const QStringList car = m_docs.value(QStringLiteral("SELECT I.vin || '|' || W.make FROM quendrix.pl_inventory I JOIN "
                                                            "quendrix.vin_wmi W ON W.wmi = substr(I.vin, 1, 3) WHERE length(I.vin) = 17 "
                                                            "ORDER BY I.id LIMIT 1"))
                                    .toString()
                                    .split(QLatin1Char('|'));
        QVERIFY(car.size() == 2);
        const QString vin = car.at(0), make = car.at(1);
        const QStringList place = m_docs.value(QStringLiteral("SELECT zip || '|' || city || '|' || county || '|' || state FROM "
                                                              "quendrix.zip_codes WHERE county IS NOT NULL ORDER BY zip LIMIT 1"))
                                      .toString()
                                      .split(QLatin1Char('|'));
        QVERIFY(vin.size() == 17 && !make.isEmpty() && place.size() == 4);

        TfrmNewCarWizard wizard(m_docs.dm.get());
        const ParamList decoded = wizard.DecodeVin(vin);
        QCOMPARE(decoded.asString("Make"), make);
        QString city, county, state;
        QVERIFY(wizard.DecodeZip(place.at(0), city, county, state));
        QCOMPARE(QStringList({city, county, state}), place.mid(1));
        m_docs.told->clear();
        QVERIFY(!wizard.DecodeZip(QStringLiteral("00000"), city, county, state));
        QVERIFY(city.isEmpty());
        QCOMPARE(m_docs.told->told(), QStringList({QStringLiteral("Cannot decode ZIP: 00000")}));
        m_docs.errors.clear();
    }
};

} // namespace tst_intake_e2e

QTEST_MAIN(tst_intake_e2e::TestIntakeE2e)
#include "tst_intake_e2e.moc"
