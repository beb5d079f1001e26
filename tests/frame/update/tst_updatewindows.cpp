// The update progress window and the time dialog with the time tools.
#include "testwaits.h"
#include "modalwatcher.h"
#include "frame/ucl/ucl.h"
#include "frame/update/clocksync.h"
#include "frame/update/updateprogress.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace tst_updatewindows {

namespace {

// A time tool that records its arguments and the program's settings as it finds them.
QString recordingTool(const QTemporaryDir &dir)
{
    const QString tool = dir.filePath(QStringLiteral("timetool"));
    QFile file(tool);
    file.open(QIODevice::WriteOnly);
    // Each run appends a line with its arguments and then the settings file as it stands at that
    // moment, so calls.txt shows whether a setting was saved before the tool started.
    file.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\ncat '%2' >> '%1'\n")
                   .arg(dir.filePath(QStringLiteral("calls.txt")), AppIniFileName())
                   .toUtf8());
    file.close();
    // Without the execute bit the system would refuse to start the script.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return tool;
}

// A tool that never ran leaves no calls.txt; the empty string given then fails the startsWith
// checks.
QString calls(const QTemporaryDir &dir)
{
    QFile file(dir.filePath(QStringLiteral("calls.txt")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The tests steer the code through one settings file, AppIniFileName(). A test writes its tool and
// server there before the call, and cleanup() removes the file after each test, so no test meets
// the settings of another.
class TestUpdateWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QFile::remove(AppIniFileName()); }

    void progressWindow()
    {
        QVERIFY(!IsUpdateProgressShowing());
        ShowUpdateProgress(QStringLiteral("Downloading executable..."));
        TfrmClientUpdate *w = UpdateProgressWindow();
        QVERIFY(w && IsUpdateProgressShowing());
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint) && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(w->lblMessage->text(), QStringLiteral("Downloading executable..."));
        QVERIFY(!w->imgPicture->isHidden() && !w->imgPicture->pixmap().isNull());

        // A total of 0 stands for an unknown size: the label counts the received bytes and the bar
        // stays hidden.
        UpdateProgressBytes(1234567, 0);
        QCOMPARE(w->lblReceived->text(), QStringLiteral("Received:    1,234,567 bytes"));
        QVERIFY(w->PB->isHidden());
        // With a known total the label changes to that total and the bar shows the share in
        // thousandths: 500 * 1000 / 2000 = 250.
        UpdateProgressBytes(500, 2000);
        QCOMPARE(w->lblReceived->text(), QStringLiteral("Total:        2,000 bytes"));
        QVERIFY(!w->PB->isHidden());
        QCOMPARE(w->PB->value(), 250);
        // Zero for both takes the label, the bar and the message off the window.
        UpdateProgressBytes(0, 0);
        QVERIFY(w->lblReceived->isHidden() && w->PB->isHidden() && w->lblMessage->isHidden());

        UpdateProgressStatus(QStringLiteral("Saving files..."), QStringLiteral("File 2 of 3"));
        QCOMPARE(w->lblWaiting->text(), QStringLiteral("Saving files..."));
        QCOMPARE(w->lblMsg2->text(), QStringLiteral("File 2 of 3"));
        // An empty message leaves the earlier text in place.
        SetUpdateProgressMessage(QString());
        QCOMPARE(w->lblMessage->text(), QStringLiteral("Downloading executable..."));

        // One window, made once.
        ShowUpdateProgress(QStringLiteral("again"));
        QCOMPARE(UpdateProgressWindow(), w);
        CloseUpdateProgress();
        // Polled with a time limit, since the window may need some turns of the event loop to go.
        QTRY_VERIFY_WITH_TIMEOUT(!IsUpdateProgressShowing(), kHangMs);
    }

    void dialogConfiguresServerBeforeTheTool()
    {
        QTemporaryDir dir;
        {
            // The inner block ends the QSettings object, whose destructor writes the file, before
            // the dialog is built and can read it.
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Tools/TimeConfigure"), QString(recordingTool(dir) + QStringLiteral(" add server")));
        }
        TdlgTimeSynchronize dialog;
        dialog.show();
        QCOMPARE(dialog.lblServer->text(), QString());
        QVERIFY(!dialog.btnSynchronize->isEnabled());

        dialog.ConfigureServer(QStringLiteral("time.example.org"));
        QCOMPARE(dialog.lblServer->text(), QStringLiteral("time.example.org"));
        QVERIFY(dialog.btnSynchronize->isEnabled());
        const QString seen = calls(dir);
        // The server is appended to the configured command as its last argument.
        QVERIFY2(seen.startsWith(QStringLiteral("add server time.example.org\n")), qPrintable(seen));
        // The copy of the settings taken by the tool already holds the server, so it was saved
        // before the tool ran.
        QVERIFY2(seen.contains(QStringLiteral("TimeServer=time.example.org")), qPrintable(seen));
    }

    void configuredServerRunsOnlyTheTool()
    {
        QTemporaryDir dir;
        {
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("General/TimeServer"), QStringLiteral("time.example.org"));
            ini.setValue(QStringLiteral("Tools/TimeSync"), QString(recordingTool(dir) + QStringLiteral(" makestep")));
        }
        ModalWatcher watcher;
        int dialogs = 0;
        // An unexpected dialog is counted and closed, so it fails the comparison below instead of
        // blocking the test.
        watcher.onDialog = [&dialogs](QWidget *dialog) {
            ++dialogs;
            dialog->close();
        };
        SynchronizeWorkstationTime();
        QCOMPARE(dialogs, 0);
        QVERIFY(watcher.texts.isEmpty());
        // Here the command runs as configured; the server is not added to its arguments.
        QVERIFY2(calls(dir).startsWith(QStringLiteral("makestep\n")), qPrintable(calls(dir)));
    }

    // What the time tool achieves is not judged: a tool that fails lets the login go on
    // without a word; only one that cannot be started is told.
    void timeToolOutcome_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("tool fails") << true << QStringList{};
        // The %1 stays open in the row because the tool's path is known only once the test has
        // made its directory.
        QTest::newRow("tool missing") << false << QStringList{QStringLiteral("Unable to start program %1")};
    }

    void timeToolOutcome()
    {
        QFETCH(bool, exists);
        QFETCH(QStringList, texts);
        QTemporaryDir dir;
        const QString tool = dir.filePath(QStringLiteral("failingtool"));
        if (exists) {
            QFile file(tool);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\nexit 3\n");
            file.close();
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        }
        {
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("General/TimeServer"), QStringLiteral("time.example.org"));
            ini.setValue(QStringLiteral("Tools/TimeSync"), QString(tool + QStringLiteral(" makestep")));
        }
        for (QString &text : texts)
            text = text.arg(tool);
        ModalWatcher watcher;
        SynchronizeWorkstationTime();
        QCOMPARE(watcher.texts, texts);
    }

    void withoutServerTheDialogShows()
    {
        ModalWatcher watcher;
        QString shown;
        watcher.onDialog = [&shown](QWidget *dialog) {
            // The title is read while the dialog is open; reject() then ends it so that
            // SynchronizeWorkstationTime() can return.
            shown = dialog->windowTitle();
            if (auto *d = qobject_cast<QDialog *>(dialog))
                d->reject();
        };
        SynchronizeWorkstationTime();
        QCOMPARE(shown, QStringLiteral("Synchronize Time"));
    }
};

} // namespace tst_updatewindows

QTEST_MAIN(tst_updatewindows::TestUpdateWindows)
#include "tst_updatewindows.moc"
