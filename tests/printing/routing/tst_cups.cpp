// The CUPS back end against a real CUPS server of the test's own (cupsd with an ippeveprinter
// queue): its printer and tray lists, and a routed print that reaches the printer with its
// copies, tray and collation.
#include "../pdftext.h"
#include "printing/engine/renderer.h"
#include "privatecups.h"
#include "testwaits.h"
#include "printing/routing/cupsbackend.h"
#include "printing/routing/printerrouting.h"

#include <QTest>

namespace tst_printer_cups {

class TestCups : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PrivateCups> m_cups;

private Q_SLOTS:
    void initTestCase()
    {
#ifndef ZELTO_HAVE_CUPS
        QSKIP("built without libcups");
#else
        const QString missing = PrivateCups::missingPrograms();
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("not installed: ") + missing + QStringLiteral(" (scripts/setup installs them)")));
        m_cups = std::make_unique<PrivateCups>();
        QString why;
        QVERIFY2(m_cups->start(&why), qPrintable(why));
#endif
    }

#ifdef ZELTO_HAVE_CUPS
    void listsPrintersAndTrays()
    {
        CupsPrinterBackend backend(m_cups->server());
        const QList<PrinterInfo> printers = backend.printers();
        QCOMPARE(printers.size(), 1);
        QCOMPARE(printers.first().name, PrivateCups::queue());
        QStringList trays;
        for (const PrinterTray &tray : printers.first().trays)
            trays << QStringLiteral("%1=%2/%3").arg(tray.name).arg(tray.code).arg(tray.keyword);
        QCOMPARE(trays, (QStringList{QStringLiteral("Tray 1=256/Tray1"), QStringLiteral("Tray 2=257/Tray2")}));
        // A refresh in the background leaves the lists readable meanwhile.
        backend.refresh();
        QCOMPARE(backend.printers().size(), 1);
    }

    // A report printed through the routing arrives at the printer as one job with the copies,
    // the tray and the collation of the job.
    void routedJobArrives()
    {
        Layout layout;
        Band title;
        title.type = Band::Type::ReportTitle;
        title.name = QStringLiteral("Title");
        ReportObject text;
        text.name = QStringLiteral("Text");
        text.width = 100;
        text.height = 6;
        text.text = QStringLiteral("Gate pass for stock 1001");
        title.objects << text;
        layout.bands << title;
        ReportRenderer renderer(layout);
        QVERIFY(renderer.render());

        PrinterRouting routing(std::make_unique<CupsPrinterBackend>(m_cups->server()));
        PrintJob job;
        job.title = QStringLiteral("Gate Pass");
        job.printer = PrivateCups::queue();
        job.trayName = QStringLiteral("Tray 2");
        job.trayCode = 257;
        job.copies = 3;
        job.collate = true;
        QString error;
        QVERIFY2(routing.PrintPages(renderer.pages(), job, &error), qPrintable(error));

        const QList<QStringList> jobs = m_cups->printedJobs(1, kHangMs);
        QCOMPARE(jobs.size(), 1);
        const QStringList &attributes = jobs.first();
        QVERIFY2(attributes.contains(QStringLiteral("IPP_COPIES=3")), qPrintable(attributes.join(u'\n')));
        QVERIFY2(attributes.contains(QStringLiteral("IPP_MEDIA_COL={media-source=tray-2}")), qPrintable(attributes.join(u'\n')));
        QVERIFY2(attributes.contains(QStringLiteral("IPP_MULTIPLE_DOCUMENT_HANDLING=separate-documents-collated-copies")),
                 qPrintable(attributes.join(u'\n')));
        const QStringList files = m_cups->printedFiles();
        QCOMPARE(files.size(), 1);
        QVERIFY(PdfText(files.first()).contains(QStringLiteral("Gate pass for stock 1001")));
    }
#endif
};

} // namespace tst_printer_cups

QTEST_MAIN(tst_printer_cups::TestCups)
#include "tst_cups.moc"
