// Downloads from the server's HTTP file store: the request, the "<OK>" marker, missing files,
// retries and stalled transfers.
#include "frame/datamodule/dmmain.h"
#include "scriptedinteraction.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"
#include "scriptedhttpserver.h"
#include "frame/ucl/ucl.h"
#include "frame/update/updateprogress.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace tst_httpdownload {

// Runs an offline data module against a local server that plays back scripted replies, one string
// per request. The table test queues replies and a prepared answer to the retry question, calls
// HttpGetStoredFile, then compares its result, the number of questions, the file on disk and the
// request the server saw. The other two tests check the URL text by itself and the byte count
// shown while a progress window is open.
class TestHttpDownload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestCarriesTheChecksum()
    {
        const QString stamp = QStringLiteral("12/12/2026 09:05");
        const QString url = TdmMainBASE::HttpStoredFileUrl(QStringLiteral("files.example/get"), QStringLiteral("map A&B.ini"),
                                                           QStringLiteral("DEMO"), QString(), stamp);
        // The checksum covers the raw values, not their encoded forms: the name with its blank and
        // ampersand, a 0 as in id=0, then the stamp, between fixed marks. The prefix DEMO is in
        // the URL but not in this text.
        const int check = StringHash(QStringLiteral("~^map A&B.ini012/12/2026 09:05=+"));
        QCOMPARE(url, QStringLiteral("http://files.example/get?id=0&file=map+A%26B.ini&prefix=DEMO&ds=12%2f12%2f2026+09%3a05&chk=")
                          + QString::number(check));
        QCOMPARE(TdmMainBASE::HttpEncodeValue(QStringLiteral("a!$'()*-.@_z é")), QStringLiteral("a!$'()*-.@_z+%c3%a9"));
    }

    void downloads_data()
    {
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("prompts");
        QTest::newRow("marker removed") << QStringList{"200 layout text<OK>"} << QMessageBox::Cancel << true << "layout text" << 0;
        QTest::newRow("no marker, kept whole") << QStringList{"200 plain"} << QMessageBox::Cancel << true << "plain" << 0;
        // Retry is prepared here but must not be used: a 404 ends the download with no question,
        // while a 500 asks once.
        QTest::newRow("missing file") << QStringList{"404 "} << QMessageBox::Retry << false << QString() << 0;
        QTest::newRow("error, not retried") << QStringList{"500 "} << QMessageBox::Cancel << false << QString() << 1;
        QTest::newRow("error, then retried") << QStringList{"500 ", "200 second try<OK>"} << QMessageBox::Retry << true
                                             << "second try" << 1;
        QTest::newRow("stalled") << QStringList{"stall"} << QMessageBox::Cancel << false << QString() << 1;
    }

    void downloads()
    {
        QFETCH(QStringList, replies);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, result);
        QFETCH(QString, saved);
        QFETCH(int, prompts);
        ScriptedHttpServer server;
        server.replies = replies;
        OfflineDm dm;
        dm.HttpUrl = server.address();
        dm.tmrHTTPDelay->setInterval(300);
        QTemporaryDir dir;
        // The temporary folder starts empty, so the file can only appear if the download creates
        // sub/folder first. After a failure the target must not exist.
        const QString target = dir.filePath(QStringLiteral("sub/folder/map.ini"));
        ScriptedInteraction user;
        user.answer(QStringLiteral("Do you want to retry?"), int(answer));
        QCOMPARE(dm.HttpGetStoredFile(QStringLiteral("map.ini"), target), result);
        QCOMPARE(user.questions().size(), prompts);
        if (prompts)
            QCOMPARE(user.questions().first(), QStringLiteral("Error getting file \"map.ini\".\r\nDo you want to retry?"));
        QFile file(target);
        QCOMPARE(file.exists(), result);
        if (result) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(file.readAll()), saved);
        }
        // Here ds follows file directly, with no prefix parameter between them as in the DEMO
        // address above. The match stops before the stamp, whose value changes with the time.
        QVERIFY(server.requests.first().startsWith(QLatin1String("GET /files?id=0&file=map.ini&ds=")));
        QVERIFY(server.headers.first().contains(QStringLiteral("Accept: text/html, */*")));
    }

    // While an update shows its window, the download's bytes appear in it.
    void progressInTheUpdateWindow()
    {
        ScriptedHttpServer server;
        server.replies = QStringList{QStringLiteral("200 twelve bytes<OK>")};
        OfflineDm dm;
        dm.HttpUrl = server.address();
        QTemporaryDir dir;
        ShowUpdateProgress(QStringLiteral("Downloading executable..."));
        QVERIFY(dm.HttpGetStoredFile(QStringLiteral("zelto.new"), dir.filePath(QStringLiteral("zelto.new"))));
        // The count is of bytes received, marker included: 12 of text and 4 of "<OK>" make 16. It
        // is read before CloseUpdateProgress.
        QCOMPARE(UpdateProgressWindow()->lblReceived->text().simplified(), QStringLiteral("Received: 16 bytes"));
        CloseUpdateProgress();
    }
};

} // namespace tst_httpdownload

QTEST_MAIN(tst_httpdownload::TestHttpDownload)
#include "tst_httpdownload.moc"
