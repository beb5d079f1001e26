// Accepting an assignment against the application server and the demo data: "Save And Accept"
// prints the file label, then the pickup order on both of its usages, through the folder
// printer back end, and the accepted date it stores is the server's clock even when the
// workstation's clock is half a day away.
#include "documentserver.h"
#include "frame/controls/dbcontrols.h"
#include "intake/acceptassignment.h"
#include "modalwatcher.h"
#include "printing/documents/intakeprints.h"
#include "printing/host/frassignment.h"
#include "printing/labels/labelprint.h"
#include "printingrecorder.h"
#include "scopedrestore.h"

#include <QPushButton>
#include <QTest>

#include <ctime>
#include <memory>
#include <optional>

namespace tst_acceptassignment_e2e {

namespace {

// The editor's papers as the program makes them: the label and the pickup order asked of the
// printing recorder are run through the print engine over the session's data module. A document
// run that throws is recorded, not let through the editor's event loop.
class ProgramPrints final
{
public:
    QStringList failures;

    explicit ProgramPrints(TdmMain &dataModule)
    {
        m_printing.whileAsked = [this, &dataModule](const QString &request) {
            const QStringList words = request.split(u' ');
            if (request.startsWith(QLatin1String("file label ")) && request.endsWith(QLatin1String(" on the label printer"))) {
                ::PrintFileLabel(&dataModule, words.value(2).toInt());
            } else if (words.value(0) == QLatin1String("pickup") && words.value(2) == QLatin1String("print")) {
                try {
                    ::PrintPickupOrder(words.value(1).toInt(), request.endsWith(QLatin1String(" both copies")));
                } catch (const std::exception &e) {
                    failures << QString::fromUtf8(e.what());
                }
            }
        };
    }

private:
    PrintingRecorder m_printing;
};

} // namespace

class TestAcceptAssignmentE2e : public QObject
{
    Q_OBJECT

private:
    DocumentServer m_docs{QStringLiteral("acceptclerk"), QStringLiteral("Accept-Label-2026")};
    std::unique_ptr<TfrmFRAssignmentBase> m_host;
    std::optional<ScopedRestore<TLabelPrintHooks>> m_keepLabelHooks;
    std::unique_ptr<ProgramPrints> m_prints;

    QString now() const { return m_docs.value(QStringLiteral("SELECT to_char(sysdate(), 'YYYY-MM-DD HH24:MI:SS')")).toString(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_docs.makeDatabase();
        REQUIRE_TESTDB(*m_docs.db);
        // The counter workstation sends both pickup-order copies and the labels to the yard office.
        QVERIFY(m_docs.db->exec(QStringLiteral(
            "INSERT INTO quendrix.app_printers (appid, printerusage, required, trayselect) SELECT 4, u, 1, 0 FROM "
            "unnest(ARRAY['PickupSheetCopy1', 'PickupSheetCopy2', 'LabelPrinter']) u WHERE NOT EXISTS (SELECT 1 FROM "
            "quendrix.app_printers a WHERE a.appid = 4 AND upper(a.printerusage) = upper(u))")));
        QVERIFY(m_docs.db->exec(QStringLiteral(
            "INSERT INTO quendrix.app_domain_printers (appid, domain, printerusage, printername, trayname, traycode) "
            "SELECT 4, 'DEMO', u, 'Yard Office', 'Upper', 1 FROM unnest(ARRAY['PickupSheetCopy1', 'PickupSheetCopy2', "
            "'LabelPrinter']) u ON CONFLICT DO NOTHING")));
        const QString error = m_docs.start(QStringLiteral("Dana Clerk"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        TSession session = m_docs.dm->Session;
        session.VendorDomainId = m_docs.demoValue(QStringLiteral("SELECT vendor_domain_id FROM quendrix.pl_pool WHERE id = %1")).toInt();
        m_docs.dm->SetSession(session);

        m_host = std::make_unique<TfrmFRAssignmentBase>(m_docs.dm.get());
        ConnectReportHost(m_host.get(), m_docs.preview.get());
        SetAssignmentHost(m_host.get());
        m_prints = std::make_unique<ProgramPrints>(*m_docs.dm);
        // The copies dialog of the label is answered with its offer.
        m_keepLabelHooks.emplace(LabelPrintHooks());
        LabelPrintHooks().Exec = [](QDialog *) { return int(QDialog::Accepted); };
    }

    void cleanupTestCase()
    {
        m_keepLabelHooks.reset();
        m_prints.reset();
        SetAssignmentHost(nullptr);
        m_host.reset();
    }

    void saveAndAcceptPrintsLabelThenBothPickupCopies()
    {
        const int id = m_docs.demoValue(QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE pool_id = %1 AND "
                                                       "claim_num = 'BSM-2290'")).toInt();
        QVERIFY(id > 0);
        QVERIFY(m_docs.value(QStringLiteral("SELECT accepted_date IS NULL FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toBool());
        m_docs.takeJobs();

        // The workstation's clock runs fourteen hours ahead of the server's.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Pacific/Kiritimati");
        tzset();
        const QString before = now();
        TfrmAcceptAssignment editor(m_docs.dm.get());
        ModalWatcher watcher;
        // The lot office offers its own plan and the domain's global plans: the clerk picks the lot's.
        RunWhenShown(watcher, editor, [&editor] {
            const int plan = editor.cmbVfp->findText(QStringLiteral("Bayside Lot"));
            editor.cmbVfp->setCurrentIndex(plan);
            Q_EMIT editor.cmbVfp->activated(plan);
            editor.btnOk->click();
            if (editor.isVisible())
                editor.btnCancel->click();
        });
        const int result = editor.Execute(id, false);
        const QString after = now();
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();

        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'|')));
        QCOMPARE(result, 1);
        QCOMPARE(m_docs.value(QStringLiteral("SELECT i.accepted || ':' || v.plan_name || ':' || i.vfp_id_manually_set FROM "
                                             "quendrix.pl_inventory i JOIN quendrix.pl_vfp v ON v.id = i.vfp_id WHERE i.id = %1")
                                  .arg(id)).toString(),
                 QStringLiteral("1:Bayside Lot:1"));
        const QString stamped = m_docs.value(QStringLiteral("SELECT to_char(accepted_date, 'YYYY-MM-DD HH24:MI:SS') FROM "
                                                            "quendrix.pl_inventory WHERE id = %1").arg(id)).toString();
        QVERIFY2(before <= stamped && stamped <= after, qPrintable(before + QStringLiteral(" .. ") + stamped + QStringLiteral(" .. ") + after));

        // What went wrong on the way to the printer: the host's and the labels' messages (the
        // scripted user of the document server reads both), and what a document run threw.
        QCOMPARE(m_docs.errors + m_prints->failures, QStringList());
        const QList<FolderJob> jobs = m_docs.takeJobs();
        QStringList usages;
        for (const FolderJob &job : jobs) {
            usages << job.usage;
            QCOMPARE(job.printer, QStringLiteral("Yard Office"));
        }
        // The pool's file label first, on the label printer, then the pickup order's two copies.
        QCOMPARE(usages, (QStringList{"LabelPrinter", "PickupSheetCopy1", "PickupSheetCopy2"}));
        for (const QString &text : {QStringLiteral("1FTEW1EP5JFA00290"), QStringLiteral("FORD F150")})
            QVERIFY2(jobs.first().text.contains(text), qPrintable(text + QStringLiteral(" not in the label:\n") + jobs.first().text));
        QList<FolderJob> pickup;
        for (const FolderJob &job : jobs) {
            if (job.usage.startsWith(QLatin1String("PickupSheetCopy")))
                pickup << job;
        }
        QCOMPARE(pickup.size(), 2);
        QCOMPARE(pickup.at(0).usage, QStringLiteral("PickupSheetCopy1"));
        QCOMPARE(pickup.at(1).usage, QStringLiteral("PickupSheetCopy2"));
        for (const FolderJob &job : std::as_const(pickup)) {
            for (const QString &text : {QStringLiteral("1FTEW1EP5JFA00290"), QStringLiteral("Demo Auto Pool")})
                QVERIFY2(job.text.contains(text), qPrintable(text + QStringLiteral(" not in:\n") + job.text));
        }
    }
};

} // namespace tst_acceptassignment_e2e

QTEST_MAIN(tst_acceptassignment_e2e::TestAcceptAssignmentE2e)
#include "tst_acceptassignment_e2e.moc"
