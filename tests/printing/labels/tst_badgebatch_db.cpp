/*
 * Runs a badge card batch against a test database and a printer that writes PDF files, then checks
 * which bidders stay pending. Setup inserts three bidders, all pending: one complete, one whose
 * badge is not valid, one whose photo can't be fetched. The test runs the same batch twice, first
 * without a printer and then with one, and compares the returned ids, the database flags and the
 * printed PDFs.
 */
#include "../pdftext.h"
#include "cardprinter.h"
#include "printing/labels/badgebatch.h"
#include "printing/labels/printcard.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
using Dm = OfflineDataModule<SqlConnection>;
}

class TestBadgeBatchDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    qint64 m_withBadge = 0;
    qint64 m_withoutBadge = 0;
    qint64 m_withoutPhoto = 0;

    // The appended RETURNING clause makes the INSERT yield its new key as a value, so the SQL
    // passed in must not end in a semicolon.
    qint64 insert(const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }
    // A missing row or a NULL would also read as 0, so a 0 proves something only after an earlier
    // check saw 1.
    int pending(qint64 id)
    {
        return m_db->value(QStringLiteral("SELECT badge_pending FROM quendrix.pl_orgbox WHERE id = %1").arg(id)).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Sends QStandardPaths' writable locations to test folders, so it comes before anything
        // that may look one up.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        const qint64 domain = insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Badge Test')"));
        const qint64 company = insert(
            QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name) VALUES (%1, 'AC1', 'Acme Salvage')").arg(domain));
        // The name goes between SQL quotes as it is, so it must not contain an apostrophe.
        auto bidder = [&](const char *name) {
            return insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, badge_pending) "
                                         "VALUES (%1, 6, '%2', 1)").arg(company).arg(QLatin1String(name)));
        };
        m_withBadge = bidder("Dana Whitlock");
        m_withoutBadge = bidder("Eli Marsh");
        m_withoutPhoto = bidder("Fay Lund");
        // The bidder without a photo gets a valid badge too, so only the photo can explain why
        // that card stays pending.
        for (qint64 id : {m_withBadge, m_withoutPhoto})
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_badge (orgbox_id) VALUES (%1)").arg(id)));
        // A badge no longer valid gives no barcode.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_badge (orgbox_id, valid) VALUES (%1, 0)").arg(m_withoutBadge)));
    }

    // A failed print leaves every card pending; printed, only the card with its badge's barcode
    // is no longer pending; a bidder without a stored photo gets no card.
    void onlyCardsPrintedWithTheirBarcodeLeavePending()
    {
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        // Declared before the card because the card's routing callback points into it, and locals
        // are destroyed in reverse order.
        CardPrinter printer;
        QVERIFY(printer.ready);
        QStringList messages;
        TfrmPrint_Card card;
        printer.connect(card, &messages);

        QTemporaryDir store;
        QImage photo(40, 50, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        QVERIFY(photo.save(store.filePath(QStringLiteral("photo.jpg"))));
        QStringList fetched;
        TBadgeCardBatch batch(&dm, &card);
        batch.TemplateFile = QStringLiteral(ZELTO_SHARED_LAYOUTS "/PrintCard_New.frf");
        batch.FetchStoredFile = [&](const QString &type, const QString &id, const QString &file, const QString &folder) {
            // Recorded before the refusal below, so a failed fetch is listed too.
            fetched << type + u' ' + id;
            if (id == QString::number(m_withoutPhoto))
                return false;
            // QFile::copy does not overwrite, so a file left by an earlier fetch would make this
            // one fail.
            QFile::remove(QDir(folder).filePath(file));
            return QFile::copy(store.filePath(file), QDir(folder).filePath(file));
        };
        QList<TBadgeCardRow> rows;
        for (const auto &[id, name] : {std::pair{m_withBadge, "Dana Whitlock"}, std::pair{m_withoutBadge, "Eli Marsh"},
                                       std::pair{m_withoutPhoto, "Fay Lund"}}) {
            TBadgeCardRow row;
            row.id = int(id);
            row.companyName = QStringLiteral("Acme Salvage");
            row.name = QLatin1String(name);
            row.companyCode = QStringLiteral("AC1");
            rows << row;
        }

        // The usage has no printer here: nothing prints, nothing is marked.
        QCOMPARE(batch.Print(rows), QList<int>());
        QCOMPARE(messages.size(), 2);
        for (qint64 id : {m_withBadge, m_withoutBadge, m_withoutPhoto})
            QCOMPARE(pending(id), 1);
        // Photos are requested even in the run that prints nothing.
        QVERIFY(fetched.contains(QStringLiteral("Zelto.People %1").arg(m_withBadge)));

        batch.PrinterMode = true;
        batch.PrinterName = QStringLiteral("CardPrinter");
        // Drops the first run's two messages, so the check below covers the second run alone.
        messages.clear();
        QCOMPARE(batch.Print(rows), QList<int>{int(m_withBadge)});
        QCOMPARE(messages, QStringList());
        QCOMPARE(pending(m_withBadge), 0);
        QCOMPARE(pending(m_withoutBadge), 1); // printed without a barcode
        QCOMPARE(pending(m_withoutPhoto), 1); // no card
        // One job each for the bidders with and without a valid badge.
        QCOMPARE(printer.jobs().size(), 2);
        const QString text = PdfText(printer.job(0), false);
        QVERIFY2(text.contains(QStringLiteral("Dana Whitlock")) && text.contains(QStringLiteral("Bidder")), qPrintable(text));
        // Rebuilds the expected code from the stored row: id 4711 with hash 815 gives 22,
        // 000004711 and 00815, which is 2 + 9 + 5 = 16 digits.
        const QString code = m_db->value(QStringLiteral("SELECT '22' || lpad(id::text, 9, '0') || lpad(hash::text, 5, '0') "
                                                        "FROM quendrix.pl_badge WHERE orgbox_id = %1").arg(m_withBadge)).toString();
        QCOMPARE(code.size(), 16);
        // Reading the barcode back needs zbarimg; without it the checks above still count.
        if (!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QCOMPARE(PdfBarcodes(printer.job(0), printer.dir.path()), QStringList{code});
    }
};

QTEST_MAIN(TestBadgeBatchDb)
#include "tst_badgebatch_db.moc"
