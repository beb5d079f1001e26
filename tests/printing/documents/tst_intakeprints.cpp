// The intake documents of one vehicle over a scripted server and the folder printer back end:
// the pickup order to its usages with their copies (once, or on both usages), the sticker set
// with and without the row prefix, a mailed PDF in the outbox, refused subjects, and the
// Base64 content.
#include "scriptedinteraction.h"
#include "../folderprinters.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/documents/documentflow.h"
#include "printing/documents/intakeprints.h"
#include "printing/host/frassignment.h"
#include "printing/host/frlist.h"
#include "modalwatcher.h"
#include "printing/preview/frpreview.h"
#include "printing/routing/printerrouting.h"
#include "printing/routing/usagesetting.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"
#include "frame/ucl/ucl.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

namespace tst_intakeprints {

namespace {

// The printer name here must equal the PrinterName that initTestCase stores for each usage; the
// two strings are the only link between the settings and this printer.
const char *const kPrinters = R"({"printers": [{"name": "Yard Office", "trays": [{"name": "Upper", "code": 1}]}]})";

using Job = FolderJob;

} // namespace

// The fixture is built in two layers. initTestCase prepares what all tests share: layouts,
// settings and the printer routing. Each test then calls makeDataModule for its own data module
// and windows, prints by row id, and reads the result back through takeJobs. The print functions
// get no window or connection as arguments, so those reach them through SetDocumentWindows,
// SetAssignmentHost and SetPrinterRouting.
class TestIntakePrints : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // m_list and m_host are built on a raw pointer to this object, so it must outlive them.
    // Declaring it first gives that order on destruction, and cleanup resets in the same order.
    std::unique_ptr<OfflineDm> m_dm;
    std::unique_ptr<TfrmFRList> m_list;
    std::unique_ptr<TfrmFRAssignmentBase> m_host;
    std::unique_ptr<TfrmFRPreview> m_preview;
    // Messages told to the user during a test land here through m_told. It is declared before
    // m_told so that it is destroyed after it.
    QStringList m_errors;
    std::unique_ptr<ScriptedInteraction> m_told;
    // Column names found in the layouts, gathered once by initTestCase and read by each
    // makeDataModule call.
    QStringList m_layoutColumns;

    QString spool() const { return m_dir.filePath(QStringLiteral("spool")); }
    QString cache() const { return m_dir.filePath(QStringLiteral("cache")); }
    QString outbox() const { return m_dir.filePath(QStringLiteral("outbox")); }

    // Taking also empties the spool: a second call returns only jobs printed since the first. The
    // size checks in the tests rely on this.
    QList<Job> takeJobs() { return TakeFolderJobs(spool()); }

    // Builds the data module, windows and scripted answers for one test. It must run before
    // anything is printed, because cleanup destroys it all again. rowAsPrefix goes into the pool
    // row as row_as_prefix_on_stickers and decides whether stickers show 24017 or R12-24017.
    void makeDataModule(int rowAsPrefix)
    {
        m_dm = std::make_unique<OfflineDm>();
        // Every column the intake layouts read, blank unless the test looks for it.
        const QMap<QString, QVariant> known{{QStringLiteral("CTRL_NUM"), QStringLiteral("24017")},
                                            {QStringLiteral("VIN"), QStringLiteral("1HGCM82633A004352")},
                                            {QStringLiteral("YEAR"), QStringLiteral("2019")},
                                            {QStringLiteral("MAKE"), QStringLiteral("HONDA")},
                                            {QStringLiteral("MODEL"), QStringLiteral("ACCORD")},
                                            {QStringLiteral("ROW_NAME"), QStringLiteral("R12")},
                                            {QStringLiteral("OWNER"), QStringLiteral("Maria Lopez")},
                                            {QStringLiteral("OWNER_NAME"), QStringLiteral("Title Owner")}};
        // The row id 77 differs from the stock number 24017, so a test can tell which of the two a
        // document printed.
        QList<ColumnDesc> columns{{QStringLiteral("ID"), ColumnType::Integer, 0}};
        QVariantList row{qint64(77)};
        for (const QString &column : std::as_const(m_layoutColumns)) {
            columns.append({column, ColumnType::String, 0});
            // A value is added for every column, known or not, so the row stays as long as the
            // column list. A layout column missing from the map, for instance a new one, gets an
            // empty string.
            row.append(known.value(column, QString()));
        }
        m_dm->connection.answer(QStringLiteral("vw_pl_assignment_vendor"), columns, {row});
        m_dm->connection.answer(QStringLiteral("from pl_pool"),
                                {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("name"), ColumnType::String, 0},
                                 {QStringLiteral("row_as_prefix_on_stickers"), ColumnType::Integer, 0}},
                                {{qint64(3), QStringLiteral("Sunrise Auto Pool"), qint64(rowAsPrefix)}});
        // The parameter has to be set before Open, which runs the query with it.
        m_dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        m_dm->qryPool->Open();
        m_list = std::make_unique<TfrmFRList>(m_dm.get());
        m_list->ProgramDir = m_dir.filePath(QStringLiteral("program"));
        m_host = std::make_unique<TfrmFRAssignmentBase>(m_dm.get());
        m_told = std::make_unique<ScriptedInteraction>();
        m_told->tellInto(m_errors);
        m_preview = std::make_unique<TfrmFRPreview>();
        ConnectReportHost(m_host.get(), m_preview.get());
        // From here on global state points at objects this fixture owns, so cleanup must clear
        // these registrations before it destroys them.
        SetDocumentWindows(m_list.get(), m_preview.get());
        SetAssignmentHost(m_host.get());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Test mode keeps every test program's settings in one folder under HOME; the printer
        // set-up this program clears would race with other programs running beside it.
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        QStandardPaths::setTestModeEnabled(true);
        // The path has to sit below the program folder that makeDataModule assigns to ProgramDir,
        // since the copied layouts are meant to be found from there.
        const QString reports = m_dir.filePath(QStringLiteral("program/Shared/Reports"));
        QVERIFY(QDir().mkpath(reports));
        const QDir source(QStringLiteral(ZELTO_SHARED_LAYOUTS));
        // Captures the column name after the dataset prefix: Master.VIN gives VIN. Only capitals,
        // digits and underscores count, so a name stops at the first other character.
        static const QRegularExpression field(QStringLiteral("Master\\.([A-Z0-9_]+)"));
        for (const QString &name : source.entryList({QStringLiteral("*.frf")}, QDir::Files)) {
            QVERIFY(QFile::copy(source.filePath(name), QDir(reports).filePath(name)));
            QFile layout(source.filePath(name));
            QVERIFY(layout.open(QIODevice::ReadOnly));
            for (auto it = field.globalMatch(QString::fromUtf8(layout.readAll())); it.hasNext();) {
                const QString column = it.next().captured(1);
                // Layouts share columns, and a repeated name would put the same column twice into
                // the scripted answer.
                if (!m_layoutColumns.contains(column))
                    m_layoutColumns << column;
            }
        }
        {
            // The inner block ends the life of the settings object, and its destructor writes the
            // values to disk before later code opens the same ini file.
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("General/CacheFolder"), cache());
            ini.setValue(QStringLiteral("Mail/Outbox"), outbox());
        }
        QVERIFY(WriteFolderPrinters(spool(), kPrinters));
        auto routing = std::make_unique<PrinterRouting>(std::make_unique<FolderPrinterBackend>(spool()));
        // Stands in for the database when usages are loaded. Only a statement naming app_printers
        // gets rows, one per usage the tests print on; any other statement gets an empty result.
        const CatalogQuery catalog = [](const QString &sql) {
            CatalogRows rows;
            if (sql.contains(QStringLiteral("app_printers"))) {
                for (const char *usage : {"DefaultReport", "PickupSheetCopy1", "PickupSheetCopy2", "CarStickers"})
                    rows.append({{QStringLiteral("PRINTERUSAGE"), QLatin1String(usage)}, {QStringLiteral("REQUIRED"), 1},
                                 {QStringLiteral("TRAYSELECT"), 0}});
            }
            return rows;
        };
        routing->LoadPrinterSettings(catalog, 4, QStringLiteral("DEMO"), QStringLiteral("Default"));
        routing->WarnFailedPrints = true;
        const QString key = routing->PrinterKey();
        // Pickup copy 1, pickup copy 2 and stickers get 2, 1 and 3 copies, so the copy count of a
        // job also shows which of these settings it was printed with.
        for (const auto &[usage, copies] :
             {std::pair{"PickupSheetCopy1", 2}, {"PickupSheetCopy2", 1}, {"CarStickers", 3}, {"DefaultReport", 1}}) {
            // Reading the stored setting first keeps the fields not assigned below at their
            // present values.
            TPrinterUsageSetting setting = TPrinterUsageSetting::read(key, QLatin1String(usage));
            setting.PrinterName = QStringLiteral("Yard Office");
            setting.Copies = copies;
            setting.Enabled = true;
            setting.write(key, QLatin1String(usage));
        }
        // Read again, as a workstation set up earlier starts: its usages count as set up.
        routing->LoadPrinterSettings(catalog, 4, QStringLiteral("DEMO"), QStringLiteral("Default"));
        // Ownership passes to the global routing here, and the local pointer is null afterwards.
        // Tests reach it through printerRouting().
        SetPrinterRouting(std::move(routing));
    }

    void init() { m_errors.clear(); }

    // Runs after failed tests too. The global pointers go first, so nothing can reach a destroyed
    // window, then the windows, and the data module after the objects that were built on it.
    void cleanup()
    {
        SetAssignmentHost(nullptr);
        SetDocumentWindows(nullptr, nullptr);
        m_preview.reset();
        m_host.reset();
        m_list.reset();
        m_dm.reset();
        m_told.reset();
        // Jobs left behind by a test that stopped early would otherwise be counted by the next
        // one.
        takeJobs();
    }

    // The second argument chooses the usages: false gives one job on PickupSheetCopy1, true adds a
    // second on PickupSheetCopy2, in that order.
    void pickupOrderOnItsUsages()
    {
        makeDataModule(0);
        PrintPickupOrder(77, false);
        QList<Job> jobs = takeJobs();
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.at(0).usage, QStringLiteral("PickupSheetCopy1"));
        QCOMPARE(jobs.at(0).copies, 2);
        QVERIFY2(jobs.at(0).text.contains(QStringLiteral("PICKUP ORDER")), qPrintable(jobs.at(0).text));
        QVERIFY(jobs.at(0).text.contains(QStringLiteral("Sunrise Auto Pool")));
        QVERIFY(jobs.at(0).text.contains(QStringLiteral("1HGCM82633A004352")));
        QVERIFY(jobs.at(0).text.contains(QStringLiteral("Printed by John Smith")));
        // The owner the assignment names, and the vehicle by its stock number, never its row id.
        QVERIFY(jobs.at(0).text.contains(QStringLiteral("Maria Lopez")));
        QVERIFY(jobs.at(0).text.contains(QStringLiteral("Stock # 24017")));
        // The word boundaries make this match 77 only as a number of its own, not as digits inside
        // a longer one.
        QVERIFY(!jobs.at(0).text.contains(QRegularExpression(QStringLiteral("\\b77\\b"))));

        PrintPickupOrder(77, true);
        jobs = takeJobs();
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(jobs.at(0).usage, QStringLiteral("PickupSheetCopy1"));
        QCOMPARE(jobs.at(1).usage, QStringLiteral("PickupSheetCopy2"));
        QCOMPARE(jobs.at(1).copies, 1);

        PrintInventorySheet(77, false);
        PrintNetworkPickupOrder(77, false);
        // Both documents are taken in one go, so the checks below also depend on jobs coming back
        // in the order they were printed.
        jobs = takeJobs();
        QCOMPARE(jobs.size(), 2);
        QVERIFY(jobs.at(0).text.contains(QStringLiteral("INVENTORY SHEET")));
        QVERIFY(jobs.at(1).text.contains(QStringLiteral("NETWORK PICKUP ORDER")));
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'|')));
    }

    // The police book page prints on the default report usage from the shared layout.
    void policeBookPrints()
    {
        makeDataModule(0);
        PrintPoliceBook(77, true);
        const QList<Job> jobs = takeJobs();
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.at(0).usage, QStringLiteral("DefaultReport"));
        QVERIFY2(jobs.at(0).text.contains(QStringLiteral("POLICE BOOK")), qPrintable(jobs.at(0).text));
        QVERIFY(jobs.at(0).text.contains(QStringLiteral("Sunrise Auto Pool")));
        QVERIFY(jobs.at(0).text.contains(QStringLiteral("1HGCM82633A004352")));
        QVERIFY(jobs.at(0).text.contains(QStringLiteral("Printed by John Smith")));
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'|')));
    }

    void stickersWithAndWithoutPrefix_data()
    {
        QTest::addColumn<int>("rowAsPrefix");
        QTest::addColumn<QString>("stock");
        QTest::newRow("plain") << 0 << "24017";
        QTest::newRow("row prefix") << 1 << "R12-24017";
    }
    void stickersWithAndWithoutPrefix()
    {
        QFETCH(int, rowAsPrefix);
        QFETCH(QString, stock);
        makeDataModule(rowAsPrefix);
        PrintCarStickers(77);
        const QList<Job> jobs = takeJobs();
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.at(0).usage, QStringLiteral("CarStickers"));
        QCOMPARE(jobs.at(0).copies, 3);
        // The text of the single job holds the stock string six times. The three copies are a
        // property of the job and do not multiply the text.
        QCOMPARE(jobs.at(0).text.count(stock), 6);
        // Needed beside the count, because 24017 is also found inside R12-24017: the plain case
        // would pass the count even with a prefix printed.
        QCOMPARE(jobs.at(0).text.contains(QStringLiteral("R12-")), rowAsPrefix == 1);
    }

    // Stickers whose usage has no printer are left unprinted without a word: no question, no
    // set-up window; once a printer is set for them they print.
    void stickersWithoutPrinterAreSkipped()
    {
        makeDataModule(0);
        PrinterRouting &routing = printerRouting();
        const QString key = routing.PrinterKey();
        const TPrinterUsageSetting kept = TPrinterUsageSetting::read(key, QStringLiteral("CarStickers"));
        TPrinterUsageSetting none = kept;
        // Only the name is cleared. The usage stays enabled with its three copies, so the missing
        // printer is the sole reason for skipping.
        none.PrinterName.clear();
        none.write(key, QStringLiteral("CarStickers"));
        QStringList setUps;
        // A failing QCOMPARE returns from the function at once, so the shared setting is restored
        // by a guard. The guard is declared after setUps and therefore runs first, removing the
        // callback while the list it refers to still exists.
        const auto restore = qScopeGuard([&] {
            kept.write(key, QStringLiteral("CarStickers"));
            routing.ShowSetup = nullptr;
        });
        routing.ShowSetup = [&](const QString &usage) { setUps << usage; };

        PrintCarStickers(77);
        QCOMPARE(takeJobs().size(), 0);
        QCOMPARE(m_told->questions(), QStringList());
        QCOMPARE(setUps, QStringList());

        // Only the stored setting changes, with no LoadPrinterSettings call, so the next print has
        // to pick up the printer by itself.
        kept.write(key, QStringLiteral("CarStickers"));
        PrintCarStickers(77);
        const QList<Job> jobs = takeJobs();
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.at(0).usage, QStringLiteral("CarStickers"));
    }

    void mailedAndEncoded()
    {
        makeDataModule(1);
        // Drafts from earlier mails would break the count of one below.
        QDir(outbox()).removeRecursively();
        // The line break separates two recipients, and both must appear in the one draft.
        EmailPickupOrder(77, QStringLiteral("yard@pool.test\ntow@pool.test"), QStringLiteral("Pickup 24017"));
        QStringList drafts = QDir(outbox()).entryList({QStringLiteral("*.eml")}, QDir::Files);
        QCOMPARE(drafts.size(), 1);
        QFile draft(QDir(outbox()).filePath(drafts.first()));
        QVERIFY(draft.open(QIODevice::ReadOnly));
        const QByteArray mail = draft.readAll();
        QVERIFY(mail.contains("Subject: Pickup 24017"));
        QVERIFY(mail.contains("yard@pool.test") && mail.contains("tow@pool.test"));
        QVERIFY(mail.contains("Pickup 24017_"));
        QVERIFY(!QDir(cache()).entryList({QStringLiteral("Pickup 24017_*.pdf")}, QDir::Files).isEmpty());

        // A subject that cannot be a file name writes nothing and says so.
        EmailGuaranteeLetterRequest(77, QStringLiteral("yard@pool.test"), QStringLiteral("a/b"));
        // Comparing the whole list also proves that the first mail, sent in the same test,
        // reported nothing.
        QCOMPARE(m_errors, QStringList{QStringLiteral("Cannot Create PDF File For a/b.")});

        // The combined mail always carries the plain sticker set.
        QDir(outbox()).removeRecursively();
        EmailPickupOrderAndStickers(77, QStringLiteral("yard@pool.test"), QStringLiteral("Both"));
        drafts = QDir(outbox()).entryList({QStringLiteral("*.eml")}, QDir::Files);
        QCOMPARE(drafts.size(), 1);
        QFile both(QDir(outbox()).filePath(drafts.first()));
        QVERIFY(both.open(QIODevice::ReadOnly));
        const QByteArray bothMail = both.readAll();
        // The subject is Both, yet the attachments are looked for under their own document names,
        // unlike the single mail, whose PDF is named after its subject.
        QVERIFY(bothMail.contains("Pickup_Order_") && bothMail.contains("Stickers_"));

        // Decoding skips invalid characters rather than failing, so the check for the PDF header
        // is what proves the content; an empty result would fail it.
        const QByteArray pdf = QByteArray::fromBase64(GetStickersPdfBase64(77).toLatin1());
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(GetPickupOrderPdfBase64(77).size() > 100);
    }
};

} // namespace tst_intakeprints

// The class lives in a source file, so the moc output has to be included after it, or its
// meta-object code would be missing at link time.
QTEST_MAIN(tst_intakeprints::TestIntakePrints)
#include "tst_intakeprints.moc"
