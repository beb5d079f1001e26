// Intake against the running application server and the demo data, with the print engine's own
// mail: the dispatch editor faxes the pickup order to the tower's FAX digits at the pool's
// mail-to-fax domain and mails the sticker set to the tower's address, both into the outbox; the
// new assignment wizard decodes a VIN and a ZIP through the server.
#include "../printing/documents/documentserver.h"
#include "intake/edittow.h"
#include "intake/newcarwizard.h"
#include "printing/documents/intakeprints.h"
#include "printing/host/frassignment.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kUser = QStringLiteral("intake.clerk");
const QString kPassword = QStringLiteral("Intake-Clerk-Pw 7");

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

} // namespace

class TestIntakeE2e : public QObject
{
    Q_OBJECT

    DocumentServer m_docs{kUser, kPassword};
    // The host the intake documents run on, as the program makes it.
    std::unique_ptr<TfrmFRAssignmentBase> m_assignments;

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
        m_assignments->ShowMessage = [this](const QString &text) { m_docs.errors << text; };
        ConnectReportHost(m_assignments.get(), m_docs.preview.get());
        SetAssignmentHost(m_assignments.get());
    }

    void cleanupTestCase()
    {
        SetAssignmentHost(nullptr);
        m_assignments.reset();
    }

    void dispatchPapersReachTheOutbox()
    {
        TDispatchPrints &prints = DispatchPrints();
        prints.EmailPickupOrder = [](int id, const QString &to, const QString &name) { EmailPickupOrder(id, to, name); };
        prints.EmailCarStickers = [](int id, const QString &to, const QString &name) { EmailCarStickers(id, to, name); };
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
        ModalWatcher watcher;
        QVERIFY(!wizard.DecodeZip(QStringLiteral("00000"), city, county, state));
        QVERIFY(city.isEmpty());
        QCOMPARE(watcher.texts, QStringList({QStringLiteral("Cannot decode ZIP: 00000")}));
    }
};

QTEST_MAIN(TestIntakeE2e)
#include "tst_intake_e2e.moc"
