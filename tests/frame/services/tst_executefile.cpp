#include "frame/services/executefile.h"
#include "scriptedinteraction.h"
#include "testwaits.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtWidgets>

#include <functional>

namespace tst_executefile {

namespace {

QString writeScript(const QString &folder, const QString &name, const QByteArray &body)
{
    const QString path = folder + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    return path;
}

} // namespace

// Starting programs, and opening documents and addresses with the desktop.
class TestExecuteFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void executeWaitsInItsFolder();
    void executeTimesOut();
    void executeWithoutWait();
    void executeRefusesMissingFile();
    void executeWithoutLimitKeepsPainting();
    void executeRefusesAProgramThatCannotStart();
    void documentsAndAddressesOpenWithTheDesktop_data();
    void documentsAndAddressesOpenWithTheDesktop();
};

void TestExecuteFile::executeWaitsInItsFolder()
{
    QTemporaryDir dir;
    const QString script = writeScript(dir.path(), QStringLiteral("tool"), "pwd > out.txt\necho \"$1|$2\" >> out.txt\n");
    QVERIFY(ExecuteFile(script, QStringLiteral("\"a b\" c"), true, 1, 10000));
    QFile out(dir.filePath(QStringLiteral("out.txt")));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(out.readAll()), QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("\na b|c\n"));
}

void TestExecuteFile::executeTimesOut()
{
    QTemporaryDir dir;
    // The script waits for its input to end, which stays open as long as this program runs: the
    // call gives up before the script gets to its end, whatever the machine's load. (A script that
    // slept instead kept the test's output open, and ctest waiting, for its whole sleep.)
    const QString script = writeScript(dir.path(), QStringLiteral("slow"), "cat >/dev/null\ntouch ended 2>/dev/null\n");
    bool eventsRan = false;
    QTimer::singleShot(0, this, [&eventsRan] { eventsRan = true; });
    QVERIFY(!ExecuteFile(script, QString(), true, 1, 200));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("ended"))));
    QVERIFY2(eventsRan, "events are processed while waiting");
}

void TestExecuteFile::executeWithoutWait()
{
    QTemporaryDir dir;
    const QString script = writeScript(dir.path(), QStringLiteral("touch-it"), "touch started\n");
    QVERIFY(ExecuteFile(script, QString(), false, 1, 0));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir.filePath(QStringLiteral("started"))), kHangMs);
}

void TestExecuteFile::executeRefusesMissingFile()
{
    const QString missing = QStringLiteral("/no/such/program");
    ScriptedInteraction user;
    QVERIFY(!ExecuteFile(missing, QString(), true, 1, 1000));
    // A warning has the one button OK.
    QCOMPARE(user.asked, QStringList{QStringLiteral("warn [Warning] Unable to start program ") + missing});
}

// Waiting without a time limit (the clock tool, the patch tool) waits for the program's end
// while the window goes on painting: the program ends only once a paint asked for during the
// wait has happened.
void TestExecuteFile::executeWithoutLimitKeepsPainting()
{
    QTemporaryDir dir;
    const QString script = writeScript(dir.path(), QStringLiteral("waits-for-go"),
                                       "for i in $(seq 2400); do [ -f go ] && touch ended && exit 0; sleep 0.05; done\n");
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto letGo = [&dir] {
        QFile go(dir.filePath(QStringLiteral("go")));
        go.open(QIODevice::WriteOnly);
    };
    struct PaintWatch : QObject
    {
        std::function<void()> painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && painted)
                painted();
            return false;
        }
    } watch;
    bool paintedWhileWaiting = false;
    watch.painted = [&] {
        paintedWhileWaiting = true;
        letGo();
    };
    window.installEventFilter(&watch);
    QTimer::singleShot(0, &window, [&window] { window.update(); });
    // A wait that paints nothing still ends: the program gives up on its own after a while
    // (without "ended"), and the test fails instead of hanging.
    QVERIFY(ExecuteFile(script, QString(), true, 1, ExecuteNoTimeout));
    window.removeEventFilter(&watch);
    QVERIFY(paintedWhileWaiting);
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("ended"))));
}

// A program that exists but cannot be started (its interpreter is missing) is reported at once,
// not waited for.
void TestExecuteFile::executeRefusesAProgramThatCannotStart()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("orphan"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/no/such/interpreter\n");
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
    ScriptedInteraction user;
    QVERIFY(!ExecuteFile(program, QString(), true, 1, ExecuteNoTimeout));
    QCOMPARE(user.told(), QStringList{QStringLiteral("Unable to start program ") + program});
}

// A document (a file that is no program) and a web or mail address go to the desktop, as given;
// one the desktop does not take is refused like a program that does not start.
void TestExecuteFile::documentsAndAddressesOpenWithTheDesktop_data()
{
    QTest::addColumn<bool>("document");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::newRow("document") << true << QString() << true;
    QTest::newRow("document refused") << true << QString() << false;
    QTest::newRow("web page") << false << QStringLiteral("https://example.org/car?id=7") << true;
    QTest::newRow("mail refused") << false << QStringLiteral("mailto:yard@example.org") << false;
}

void TestExecuteFile::documentsAndAddressesOpenWithTheDesktop()
{
    QFETCH(bool, document);
    QFETCH(QString, address);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    QString file = address;
    QUrl expected(address);
    if (document) {
        file = dir.filePath(QStringLiteral("notes.txt"));
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("notes\n");
        text.close();
        expected = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    }
    ScriptedInteraction user;
    user.opens = opens;
    QCOMPARE(ExecuteFile(file, QString(), true, 1, ExecuteNoTimeout), opens);
    QCOMPARE(user.opened, QList<QUrl>{expected});
    QCOMPARE(user.told(), opens ? QStringList() : QStringList{QStringLiteral("Unable to start program ") + file});
}

} // namespace tst_executefile

QTEST_MAIN(tst_executefile::TestExecuteFile)
#include "tst_executefile.moc"
