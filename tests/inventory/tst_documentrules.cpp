// The rules of stored documents that need no window: which stored names the document manager
// lists and how, the name a line stands for, the type a local file is stored under, the pool
// and domain window names, and the names a mail program's attachment descriptor carries.
#include "frame/capture/dropdescriptor.h"
#include "inventory/documentrules.h"

#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace tst_documentrules {

// A slot whose name ends in _data fills the table for the slot named without that ending, which Qt
// Test then runs once per row. The columns fetched there must keep the names and types given to
// addColumn.
class TestDocumentRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listedLines()
    {
        // Each entry is a stored name and its size in bytes. Two of the six survive: a name has to
        // begin with 12_, which turns away 123_ and 12TITLE, and must not be on the exclusion
        // list.
        const QList<TStoredFileEntry> files{
            {QStringLiteral("12_TITLE_20240131120000_1.pdf"), 1234567},
            {QStringLiteral("12_misc_20240131120000_1.txt"), 5},
            {QStringLiteral("123_TITLE_20240131120000_1.pdf"), 10}, // another key's prefix
            {QStringLiteral("Front.jpg"), 40},                     // no key prefix: a photo
            {QStringLiteral("12TITLE.pdf"), 40},                   // key without the underscore
            {QStringLiteral("12_stock.JPG"), 99},                  // a slot photo, excluded
        };
        // The exclusion entry has outer blanks, another case and empty neighbours, and must still
        // match 12_stock.JPG. Lines come back ordered without regard to case, misc before TITLE,
        // where byte order would put the capital first. Names are padded so that the colons line
        // up, and 1234567 is shown as 1,234,567.
        const QStringList lines = StoredDocumentLines(files, 12, DocumentExcludeList(QStringLiteral(" 12_Stock.jpg ,,")));
        QCOMPARE(lines,
                 (QStringList{QStringLiteral("12_misc_20240131120000_1.txt             :          5 bytes"),
                              QStringLiteral("12_TITLE_20240131120000_1.pdf            :  1,234,567 bytes")}));
        // The prefix is compared as stored: a key is digits, so only the rest could differ.
        QCOMPARE(StoredDocumentLines({{QStringLiteral("7_x.pdf"), 1}}, 7, {}).size(), 1);
        QCOMPARE(StoredDocumentLines({{QStringLiteral("7_x.pdf"), 1}}, 0, {}).size(), 0);
    }

    void selectedName_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        // The line is built by StoredDocumentLine itself, so the padding and the size it adds have
        // to come off again.
        QTest::newRow("listed line") << StoredDocumentLine(QStringLiteral("12_A_1.pdf"), 10) << QStringLiteral("12_A_1.pdf");
        QTest::newRow("whole line") << QStringLiteral("  notes.txt ") << QStringLiteral("notes.txt");
        QTest::newRow("blank inside") << QStringLiteral("my notes.txt") << QStringLiteral("my notes.txt");
        QTest::newRow("nothing") << QString() << QString();
        // Names from the server never name a folder of their own.
        QTest::newRow("parent folder") << QStringLiteral("../../.bashrc : 1 bytes") << QString();
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << QString();
        QTest::newRow("backslash") << QStringLiteral("..\\x.pdf") << QString();
        QTest::newRow("dot dot") << QStringLiteral("..") << QString();
    }

    void selectedName()
    {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QCOMPARE(SelectedDocumentName(line), name);
    }

    void documentType_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::newRow("plain") << QStringLiteral("/home/u/Invoice.pdf") << QStringLiteral("Invoice");
        QTest::newRow("no extension") << QStringLiteral("/tmp/Title") << QStringLiteral("Title");
        // An underscore would move the type's end in the stored name; dots are no part of it.
        QTest::newRow("underscore and dots") << QStringLiteral("/tmp/scan_2.v1.pdf") << QStringLiteral("scan2v1");
        QTest::newRow("kept signs") << QStringLiteral("/tmp/(P) A&B #1+2-3.tif") << QStringLiteral("(P) A&B #1+2-3");
        // A minus is kept inside a type but not as its first character, while an opening bracket
        // may lead, as the (P) rows show.
        QTest::newRow("leading sign") << QStringLiteral("/tmp/-x.pdf") << QStringLiteral("x");
        QTest::newRow("private type") << QStringLiteral("/tmp/(P)Internal.pdf") << QStringLiteral("(P)Internal");
        // Without the extension and the underscores nothing is left, so the type falls back to
        // Misc instead of being empty.
        QTest::newRow("nothing left") << QStringLiteral("/tmp/___.pdf") << QStringLiteral("Misc");
        // Seventy letters go in and sixty come out: a type is cut at 60 characters.
        QTest::newRow("long") << QStringLiteral("/tmp/") + QString(70, u'a') + QStringLiteral(".pdf") << QString(60, u'a');
    }

    void documentType()
    {
        QFETCH(QString, path);
        QFETCH(QString, type);
        QCOMPARE(DocumentTypeOfFile(path), type);
    }

    void objectWindowNames()
    {
        // Pools and Domains have captions of their own; TowCalls is captioned by the part after
        // the dot, in capitals. The folder name joins that part, also in capitals, to the key.
        QCOMPARE(ObjectDocumentsCaption(QStringLiteral("Zelto.Pools")), QStringLiteral("Auction Documents"));
        QCOMPARE(ObjectDocumentsCaption(QStringLiteral("Zelto.Domains")), QStringLiteral("Domain Documents"));
        QCOMPARE(ObjectDocumentsCaption(QStringLiteral("Zelto.TowCalls")), QStringLiteral("TOWCALLS Documents"));
        QCOMPARE(ObjectDocumentsFolderName(QStringLiteral("Zelto.Pools"), 12), QStringLiteral("POOLS_12"));
        QCOMPARE(DocumentObjectType(QStringLiteral("People")), QStringLiteral("Zelto.People"));
    }

    void descriptorScan_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<QStringList>("names");
        // A count, then per attachment flags and numbers (small bytes) and a zero-padded name.
        QByteArray two("\x02\x00\x00\x00", 4);
        // The explicit length is needed because a QByteArray built from a bare literal ends at the
        // first zero byte.
        two += QByteArray("\x40\x00\x00\x00", 4) + "invoice.pdf" + QByteArray(5, '\0');
        two += QByteArray("\x40\x00\x00\x00", 4) + "photo 1.jpg" + QByteArray(3, '\0');
        // The scan follows no record layout: a run of bytes from 32 up is a name, and a lower byte
        // ends it. So the flag byte 0x40 comes out as the name @, while the count byte 2 leaves
        // nothing.
        QTest::newRow("two attachments") << two << QStringList{"@", "invoice.pdf", "@", "photo 1.jpg"};
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("only padding") << QByteArray(16, '\0') << QStringList();
        QTest::newRow("name at the end") << QByteArray("\x01x.txt") << QStringList{"x.txt"};
        QTest::newRow("high bytes are text") << QByteArray("r\xe9sum\xe9.doc\x1f") << QStringList{QString::fromLatin1("r\xe9sum\xe9.doc")};
        QTest::newRow("31 ends, 32 does not") << QByteArray("a\x1f b\x20") << QStringList{"a", " b "};
    }

    void descriptorScan()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(QStringList, names);
        QCOMPARE(ScanFileGroupDescriptor(descriptor), names);
    }

    void dropReadsFilesBeforeTheDescriptor()
    {
        const QString here = qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/tests/inventory/tst_documentrules.cpp");
        QMimeData both;
        both.setUrls({QUrl::fromLocalFile(here), QUrl(QStringLiteral("https://example.com/x.pdf"))});
        both.setData(TDropOutlookTarget::DescriptorFormat(), QByteArray("\x01mail.pdf\x00", 10));
        TDropOutlookTarget target;
        QVERIFY(TDropOutlookTarget::CanAccept(&both));
        QVERIFY(target.Fetch(&both));
        // Local files win over the descriptor: the web address is dropped and FileNames stays
        // empty although mail.pdf was on offer.
        QCOMPARE(target.Files, QStringList{here});
        QVERIFY(target.FileNames.isEmpty());

        QMimeData descriptorOnly;
        descriptorOnly.setData(TDropOutlookTarget::DescriptorFormat(), QByteArray("\x01mail.pdf\x00", 10));
        QVERIFY(TDropOutlookTarget::CanAccept(&descriptorOnly));
        // The target is used a second time, so Fetch has to clear the Files of the drop before.
        QVERIFY(target.Fetch(&descriptorOnly));
        QVERIFY(target.Files.isEmpty());
        QCOMPARE(target.FileNames, QStringList{"mail.pdf"});

        QMimeData text;
        text.setText(QStringLiteral("hello"));
        QVERIFY(!TDropOutlookTarget::CanAccept(&text));
        // A refused Fetch clears as well: mail.pdf from the previous drop must not linger.
        QVERIFY(!target.Fetch(&text));
        QVERIFY(target.FileNames.isEmpty());
    }
};

} // namespace tst_documentrules

QTEST_GUILESS_MAIN(tst_documentrules::TestDocumentRules)
#include "tst_documentrules.moc"
