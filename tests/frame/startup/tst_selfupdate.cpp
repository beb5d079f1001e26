// Installing a newer copy of the program from the common file for upgrades.
#include "testwaits.h"
#include "frame/startup/filecheck.h"
#include "frame/ucl/ucl.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace tst_selfupdate {

class TestSelfUpdate : public QObject
{
    Q_OBJECT

private:
    // The temporary QSettings object writes the entry to disk when it is destroyed on return, so
    // the check that follows can read it.
    static void setCommonFile(const QString &path)
    {
        QSettings ini(AppIniFileName(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("General/FileOnServer"), path);
    }

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, so no common file setting
    // carries over to the next.
    void cleanup()
    {
        QFile::remove(AppIniFileName());
    }

    void nothingToDo_data()
    {
        QTest::addColumn<QString>("commonFile");
        QTest::addColumn<bool>("create");
        QTest::newRow("no common file named") << QString() << false;
        QTest::newRow("common file missing") << QStringLiteral("missing/zelto") << false;
        QTest::newRow("common file as old as the program") << QStringLiteral("zelto") << true;
    }

    void nothingToDo()
    {
        QFETCH(QString, commonFile);
        QFETCH(bool, create);
        QTemporaryDir share;
        QString path = commonFile.isEmpty() ? QString() : share.filePath(commonFile);
        if (create) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.close();
            // Gives the file the running test program's own time stamp. Equal must not count as
            // newer; a return of 0 means the stamp was set.
            QCOMPARE(SetFileDosDateTime(path, GetFileDosDateTime(QCoreApplication::applicationFilePath())), 0);
        }
        setCommonFile(path);
        QCOMPARE(CommonFileOnServer(), path);
        QVERIFY(!CheckFileOnServer());
        // The test program itself must still be in its place, not moved away for an update.
        QVERIFY(QFileInfo::exists(QCoreApplication::applicationFilePath()));
    }

    // The real program, copied away, replaces itself with a newer common file and starts it
    // with the same arguments.
    void newerCommonFileIsInstalledAndStarted()
    {
        QTemporaryDir folder;
        const QString program = folder.filePath(QStringLiteral("zelto"));
        // ZELTO_BUILD_DIR must name the build folder. A copy is used because the update replaces
        // the program file.
        QVERIFY(QFile::copy(qEnvironmentVariable("ZELTO_BUILD_DIR") + QStringLiteral("/bin/zelto"), program));
        const QString marker = folder.filePath(QStringLiteral("started-with"));
        const QString common = folder.filePath(QStringLiteral("share-zelto"));
        {
            QFile f(common);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The common file is a script that writes its arguments to the marker, so the marker
            // proves both that it was started and with what.
            f.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(marker).toUtf8());
        }
        // Adds the owner's execute right to those the file has; without it the installed script
        // could not be started.
        QFile::setPermissions(common, QFile::permissions(common) | QFileDevice::ExeOwner);
        QCOMPARE(SetFileDosDateTime(program, GetFileDosDateTime(common) - (1 << 16)), 0); // a day older
        {
            // The settings lie beside the copied program under its own name plus .INI, and are
            // written out when this block ends.
            QSettings ini(program + QStringLiteral(".INI"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("General/FileOnServer"), common);
        }

        QProcess p;
        p.start(program, {QStringLiteral("/HOST:127.0.0.1"), QStringLiteral("/PORT:9")});
        QVERIFY(p.waitForFinished(kHangMs));
        QCOMPARE(p.exitCode(), 0);
        // The new copy runs as a process of its own and may write the marker after the old program
        // has ended, so the test polls for it.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), kHangMs);
        QFile m(marker);
        QVERIFY(m.open(QIODevice::ReadOnly));
        // echo joins the arguments with single spaces and adds a line end, which trimmed()
        // removes.
        QCOMPARE(m.readAll().trimmed(), QByteArray("/HOST:127.0.0.1 /PORT:9"));
        // The replaced program is kept beside the new one as zelto.old.
        QVERIFY(QFileInfo::exists(program + QStringLiteral(".old")));
    }
};

} // namespace tst_selfupdate

QTEST_MAIN(tst_selfupdate::TestSelfUpdate)
#include "tst_selfupdate.moc"
