// Saving an owner's stored documents into a local folder over a file store that answers from
// memory: stored names become plain file names inside the owner's folder (never a way out of
// it), a file already there with the stored size is left alone, another file of that name is
// kept and the download gets a free name beside it, and every file that could not be saved is
// named. An owner without stored files gets no folder.
#include "common/messages.h"
#include "common/zexception.h"
#include "frame/capture/documentdownload.h"
#include "frame/datamodule/filestore.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace tst_documentdownload {

namespace {

// The store's files by owner: name -> content; a content of "FAIL" cannot be fetched.
using Store = QMap<qint64, QList<QPair<QString, QByteArray>>>;

// The handler captures the map by value, so the store keeps answering after the caller's map is
// gone. `fetched` is a bare pointer and must outlive the returned store; null turns the recording
// off.
TFileStore memoryStore(const Store &store, QStringList *fetched = nullptr)
{
    return TFileStore(
        [store, fetched](int number, const ParamList &params) {
            ParamList answer;
            // An owner the map does not hold gives an empty list, so a listing then carries just
            // its Result and a fetch ends in the exception.
            const QList<QPair<QString, QByteArray>> files = store.value(params.asInteger("CARID"));
            // A listing gives one parameter per file, named by the stored name with the size as
            // its value. "FAIL" content is listed too, with a size of 4, so the failure shows up
            // at the fetch.
            if (number == Msg::ListStoredFiles) {
                answer.add(QStringLiteral("Result"), true);
                for (const auto &file : files)
                    answer.add(file.first, qint64(file.second.size()));
                return answer;
            }
            // Any other message number is taken as a fetch by name.
            const QString name = params.asString("FileName");
            // The name is recorded before the lookup, so a fetch that fails is recorded too.
            if (fetched)
                *fetched << name;
            for (const auto &file : files) {
                if (file.first == name && file.second != "FAIL") {
                    answer.add(QStringLiteral("Result"), true);
                    answer.add(QStringLiteral("FileStream"), file.second);
                    return answer;
                }
            }
            throw ZException(QStringLiteral("no such file"));
        },
        {});
}

// An unreadable file gives a marker text instead of empty bytes, so a failed comparison tells a
// missing file from an empty one.
QByteArray content(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestDocumentDownload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty `local` means that the stored name yields no usable file name at all.
    void safeNames_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("local");
        QTest::newRow("plain") << "SalvageTitles_1.pdf" << "SalvageTitles_1.pdf";
        QTest::newRow("type with brackets") << "(P)Internal_2.jpg" << "(P)Internal_2.jpg";
        QTest::newRow("comma kept") << "Bill, of sale.pdf" << "Bill, of sale.pdf";
        QTest::newRow("climbing with slashes") << "../../etc/passwd" << "passwd";
        QTest::newRow("climbing with backslashes") << "..\\..\\boot.ini" << "boot.ini";
        QTest::newRow("absolute") << "/var/lib/x.jpg" << "x.jpg";
        // The colon becomes an underscore here, while the control characters of the next row are
        // dropped without a replacement.
        QTest::newRow("drive") << "C:evil.txt" << "C_evil.txt";
        QTest::newRow("control characters") << QStringLiteral("tab\tname\n.pdf") << "tabname.pdf";
        QTest::newRow("parent alone") << ".." << "";
        QTest::newRow("parent at the end") << "docs/.." << "";
        QTest::newRow("current") << "." << "";
        QTest::newRow("folder only") << "docs/" << "";
        QTest::newRow("empty") << "" << "";
        // Dots are refused when they are the whole last part, as in "docs/..", and kept inside a
        // longer name.
        QTest::newRow("dots in a name stay") << "..hidden..pdf" << "..hidden..pdf";
    }
    void safeNames()
    {
        QFETCH(QString, stored);
        QFETCH(QString, local);
        QCOMPARE(SafeDownloadName(stored), local);
    }

    void ownerFolders()
    {
        // The middle folder is the owner's number divided by 1000 and padded to eight digits: 7
        // goes under 00000000 and 123456 under 00000123. A slash at the end of the base folder is
        // not doubled.
        QCOMPARE(OwnerDownloadFolder(QStringLiteral("/dl"), QStringLiteral("carphotos"), 7), QStringLiteral("/dl/zelto/carphotos/00000000/7/"));
        QCOMPARE(OwnerDownloadFolder(QStringLiteral("/dl/"), QStringLiteral("carphotos"), 123456),
                 QStringLiteral("/dl/zelto/carphotos/00000123/123456/"));
    }

    void downloadsIntoTheOwnersFolderOnly()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString folder = OwnerDownloadFolder(root.path() + QStringLiteral("/in"), QStringLiteral("carphotos"), 21);
        QVERIFY(QDir().mkpath(folder));
        // From an earlier run: the same file, and another file under a name the store also has.
        for (const auto &[name, data] : {std::pair<const char *, const char *>{"Same.jpg", "same"}, {"Dup.jpg", "older photo"}}) {
            QFile file(folder + QLatin1String(name));
            // The file object ends with each pass of the loop, which flushes and closes it, so the
            // sizes on disk are final before the download looks at them.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(data);
        }
        // Sizes decide what happens to the two names already on disk: "same" has 4 bytes on both
        // sides, while "Dup.jpg" has 11 bytes locally and 9 in the store.
        const Store store{{21,
                           {{QStringLiteral("Title_1.pdf"), "pdf"},
                            {QStringLiteral("../../escape.txt"), "out"},
                            {QStringLiteral(".."), "dots"},
                            {QStringLiteral("Same.jpg"), "same"},
                            {QStringLiteral("Dup.jpg"), "new photo"},
                            {QStringLiteral("Broken.pdf"), "FAIL"},
                            {QStringLiteral("Bill, of sale.pdf"), "bill"}}},
                          {22, {}}};
        // Declared ahead of the store, which writes to it through the pointer.
        QStringList fetched;
        TFileStore files = memoryStore(store, &fetched);
        TDocumentDownload download(files, QStringLiteral("Zelto.CarPhotos"), root.path() + QStringLiteral("/in"), QStringLiteral("carphotos"));
        QStringList progress;
        download.Progress = [&progress](const QString &text) { progress << text; };
        download.DownloadOwner(21, QStringLiteral("1021"), QStringLiteral("Stock # 1021"), QStringLiteral("car 1 of 2..."));
        download.DownloadOwner(22, QStringLiteral("1022"), QStringLiteral("Stock # 1022"), QStringLiteral("car 2 of 2..."));

        QCOMPARE(content(folder + QStringLiteral("Title_1.pdf")), QByteArray("pdf"));
        QCOMPARE(content(folder + QStringLiteral("escape.txt")), QByteArray("out"));
        QVERIFY(!QFile::exists(root.path() + QStringLiteral("/escape.txt")));
        QVERIFY(!QFile::exists(root.path() + QStringLiteral("/in/zelto/escape.txt")));
        QCOMPARE(content(folder + QStringLiteral("Dup.jpg")), QByteArray("older photo"));
        QCOMPARE(content(folder + QStringLiteral("Dup (2).jpg")), QByteArray("new photo"));
        QCOMPARE(content(folder + QStringLiteral("Bill, of sale.pdf")), QByteArray("bill"));
        // A text file named after the owner's number and holding that number is written beside the
        // downloads. It is not among the four counted as saved.
        QCOMPARE(content(folder + QStringLiteral("1021.txt")), QByteArray("1021"));
        // A failed fetch leaves no empty or partial file behind.
        QVERIFY(!QFile::exists(folder + QStringLiteral("Broken.pdf")));
        // The file already there is not fetched again; the unusable name is not fetched at all.
        QVERIFY(!fetched.contains(QStringLiteral("Same.jpg")));
        QVERIFY(!fetched.contains(QStringLiteral("..")));
        QVERIFY(!QDir(OwnerDownloadFolder(root.path() + QStringLiteral("/in"), QStringLiteral("carphotos"), 22)).exists());

        const TDownloadSummary &summary = download.Summary();
        // The four are Title_1.pdf, escape.txt, Dup (2).jpg and the bill of sale. With Same.jpg
        // already there and two failures, all seven stored files are accounted for.
        QCOMPARE(summary.Saved, 4);
        QCOMPARE(summary.AlreadyThere, 1);
        QCOMPARE(summary.Renamed, QStringList{QStringLiteral("Stock # 1021: Dup.jpg as Dup (2).jpg")});
        // Failures keep the order of the listing, and an unusable name also states its reason.
        QCOMPARE(summary.Failed, (QStringList{QStringLiteral("Stock # 1021: \"..\" (not a usable file name)"),
                                              QStringLiteral("Stock # 1021: Broken.pdf")}));
        QVERIFY(summary.Text().contains(QLatin1String("Not downloaded:\nStock # 1021: \"..\"")));
        // Progress is told for skipped and failed files as well, seven in all for the first owner,
        // and the owner without files adds none.
        QCOMPARE(progress.size(), 7);
        QCOMPARE(progress.constFirst(), QStringLiteral("car 1 of 2... File 1 of 7 (Title_1.pdf)..."));
    }
};

} // namespace tst_documentdownload

// No widgets are used, so the test runs without a GUI application. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_documentdownload::TestDocumentDownload)
#include "tst_documentdownload.moc"
