// The shortcut set-up dialog and the desktop entry it writes.
#include "modalwatcher.h"
#include "frame/startup/shortcutinfo.h"
#include "frame/startup/shortcutlink.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/ucl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tst_shortcut {

// Drives the shortcut dialog and the link writer against a temporary home folder. initTestCase
// comes first: it points HOME at m_home and sets the program name, host and port that later tests
// expect in file names and in the dialog's fallback entry. The dialog tests fill the widgets,
// create a ModalWatcher, click, and then compare the recorded texts, the dialog's result and the
// files on disk. cleanup removes the ini file after each test, so connections written by one do
// not show up in the next.
class TestShortcut : public QObject
{
    Q_OBJECT

private:
    // Deleted with its content when the test object goes, so the HOME set in initTestCase stays
    // usable for the whole run.
    QTemporaryDir m_home;

    QString desktopFile(const QString &name) const
    {
        return TShortcutLink::GetDesktopFolder() + QLatin1Char('/') + name;
    }

    // A file that cannot be opened reads as an empty string, so a missing entry fails the caller's
    // content checks.
    static QString readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Without a folder path() would be empty, and the startsWith check at the end would pass
        // for whatever path it gets.
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        // On Unix these variables take precedence over the folders below HOME, so values inherited
        // from the session could lead outside m_home.
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        QStandardPaths::setTestModeEnabled(true);
        SetAppName(QStringLiteral("Zelto"));
        SetServerHost(QStringLiteral("yard.test"));
        SetServerPortText(QStringLiteral("9201"));
        QVERIFY(TShortcutLink::GetDesktopFolder().startsWith(m_home.path()));
    }

    void cleanup()
    {
        // Qt Test calls this after a failed test too, so an ini file left by a test that stopped
        // half-way is gone before the next dialog is built.
        QFile::remove(AppIniFileName());
    }

    // A blank stands for no hot key: it is the value of a new link and what an empty string sets
    // again. Of "zq" only the first letter counts, as 'Z'.
    void hotKeyKeepsFirstCharacterUpperCased()
    {
        TShortcutLink link;
        QCOMPARE(link.HotKey(), QLatin1Char(' '));
        link.SetHotKey(QStringLiteral("zq"));
        QCOMPARE(link.HotKey(), QLatin1Char('Z'));
        link.SetHotKey(QString());
        QCOMPARE(link.HotKey(), QLatin1Char(' '));
    }

    // Shortcuts land in the user's own folders; a folder the platform lacks is no folder.
    void specialFolders()
    {
        QCOMPARE(TShortcutLink::GetSpecialFolder(0), TShortcutLink::GetDesktopFolder());
        QVERIFY(TShortcutLink::GetSpecialFolder(7).startsWith(m_home.path()));
        QVERIFY(TShortcutLink::GetSpecialFolder(7).endsWith(QLatin1String("/autostart")));
        QCOMPARE(TShortcutLink::GetSpecialFolder(9999), QString());
    }

    void saveFailureRaises()
    {
        TShortcutLink link;
        link.ShortcutFile = m_home.filePath(QStringLiteral("no/such/folder/x.desktop"));
        link.Target = QStringLiteral("/bin/true");
        try {
            link.Save();
            // Reached only when Save came back without throwing, so a write that fails silently
            // does not pass.
            QFAIL("no exception");
        } catch (const EShortcutError &e) {
            QCOMPARE(e.message(), QStringLiteral("Unable to create .lnk file"));
        }
    }

    void connectionsComeFromTheProgramIni()
    {
        {
            // The braces matter: the destructor of ini writes the values to disk before the dialog
            // below reads them.
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("General/ConnCount"), 2);
            ini.setValue(QStringLiteral("Connections/1"), QStringLiteral("Live /HOST:live.test /PORT:9201"));
            ini.setValue(QStringLiteral("Connections/2"), QStringLiteral("Test /HOST:test.test /PORT:9301"));
        }
        TfrmShortcutInfo withEntries;
        QCOMPARE(withEntries.cboConn->count(), 2);
        QCOMPARE(withEntries.cboConn->currentText(), QStringLiteral("Live /HOST:live.test /PORT:9201"));

        QFile::remove(AppIniFileName());
        // With no ini file the list holds one entry, made from the host yard.test and the port
        // 9201 of initTestCase.
        TfrmShortcutInfo withoutEntries;
        QCOMPARE(withoutEntries.cboConn->count(), 1);
        QCOMPARE(withoutEntries.cboConn->currentText(), QStringLiteral("Live /HOST:yard.test /PORT:9201"));
    }

    void connectionWithoutSlashKeepsDialogOpen()
    {
        TfrmShortcutInfo dialog;
        dialog.cboConn->setCurrentText(QStringLiteral("Live yard.test 9201"));
        // The watcher has to exist before the click, because the message comes up while
        // btnOkiClick is still running.
        ModalWatcher watcher;
        dialog.btnOkiClick();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Please use the format: XX /HOST:hostname|IP /PORT:####")});
        QCOMPARE(dialog.result(), 0);
    }

    void createsTheDesktopEntry()
    {
        TfrmShortcutInfo dialog;
        // The text before the first slash, trimmed, is the name: "North Yard" gives the file
        // "Zelto North Yard.desktop" and the comment, while the switches go to the Exec line.
        dialog.cboConn->setCurrentText(QStringLiteral("  North Yard /HOST:north.test /PORT:9301"));
        dialog.cbxCopy->setChecked(false);
        dialog.cbxRun->setChecked(false);
        ModalWatcher watcher;
        dialog.btnOkiClick();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Desktop Link Created, Please Use That")});
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        const QString entry = readAll(desktopFile(QStringLiteral("Zelto North Yard.desktop")));
        QVERIFY2(entry.startsWith(QLatin1String("[Desktop Entry]\n")), qPrintable(entry));
        QVERIFY(entry.contains(QStringLiteral("Exec=") + QCoreApplication::applicationFilePath()
                               + QStringLiteral(" /HOST:north.test /PORT:9301\n")));
        QVERIFY(entry.contains(QLatin1String("Comment=Zelto for: North Yard\n")));
        QVERIFY(entry.contains(QLatin1String("X-Quendrix-ShowCmd=3\n")));
    }

    void commonFileMustNotBeTheLocalCopy()
    {
        TfrmShortcutInfo dialog;
        dialog.cboConn->setCurrentText(QStringLiteral("Live /HOST:a /PORT:1"));
        dialog.cbxCopy->setChecked(true);
        // This is the path the local copy would get. LocalTargetFolder() is joined without a
        // separator, so it has to end in a slash.
        dialog.txtFile->setText(TfrmShortcutInfo::LocalTargetFolder()
                                + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        ModalWatcher watcher;
        dialog.btnOkiClick();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Common file and this application cannot be the same.")});
        QCOMPARE(dialog.result(), 0);
        // The refusal comes before the folder is made. A target folder left by an earlier test
        // would fail this check as well.
        QVERIFY(!QFileInfo::exists(TfrmShortcutInfo::LocalTargetFolder()));
    }

    void copyWritesAnExistingCommonFileOnly_data()
    {
        QTest::addColumn<bool>("commonExists");
        QTest::newRow("existing common file") << true;
        QTest::newRow("missing common file") << false;
    }

    // The program folder is copied and the shortcut made either way; only a common file that
    // exists becomes the copy's FileOnServer.
    void copyWritesAnExistingCommonFileOnly()
    {
        QFETCH(bool, commonExists);
        QTemporaryDir program;
        const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        const QString baseName = QFileInfo(exeName).completeBaseName();
        for (const QString &name : {exeName, QString(baseName + QStringLiteral(".INI"))}) {
            QFile file(program.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        const QString common = m_home.filePath(QStringLiteral("share/zelto"));
        QDir().mkpath(m_home.filePath(QStringLiteral("share")));
        // m_home outlives the data rows, so the file made for the first row must go before the
        // second.
        QFile::remove(common);
        if (commonExists) {
            QFile file(common);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        TfrmShortcutInfo dialog;
        dialog.ProgramFolder = program.path() + QLatin1Char('/');
        dialog.cboConn->setCurrentText(QStringLiteral("Live /HOST:a /PORT:1"));
        dialog.cbxCopy->setEnabled(true);
        dialog.cbxCopy->setChecked(true);
        dialog.cbxRun->setChecked(false);
        dialog.txtFile->setText(common);
        ModalWatcher watcher;
        dialog.btnOkiClick();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Desktop Link Created, Please Use That")});
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        const QString target = TfrmShortcutInfo::LocalTargetFolder();
        QVERIFY(QFileInfo(target + exeName).isFile());
        QVERIFY(readAll(desktopFile(QStringLiteral("Zelto Live.desktop"))).contains(target + exeName));
        const QString copiedIni = target + baseName + QStringLiteral(".INI");
        // The program folder has an .INI of its own, yet the target has none when the common file
        // is missing: it is not simply carried over with the program.
        QCOMPARE(QFileInfo::exists(copiedIni), commonExists);
        if (commonExists)
            QCOMPARE(QSettings(copiedIni, QSettings::IniFormat).value(QStringLiteral("General/FileOnServer")).toString(),
                     common);
        // The second row expects no .INI in the target, so the first row's copy must not survive.
        QDir(target).removeRecursively();
        QFile::remove(desktopFile(QStringLiteral("Zelto Live.desktop")));
    }

    void clearingCopyAsksAndNoKeepsIt()
    {
        TfrmShortcutInfo dialog;
        dialog.HookCopyClick(true);
        dialog.cbxCopy->setChecked(true);
        ModalWatcher watcher(QMessageBox::No);
        // click() has already cleared the box when the question is asked, so the answer No has to
        // set it again.
        dialog.cbxCopy->click();
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY(dialog.cbxCopy->isChecked());
        watcher.setAnswer(QMessageBox::Yes);
        dialog.cbxCopy->click();
        QVERIFY(!dialog.cbxCopy->isChecked());
    }
};

} // namespace tst_shortcut

QTEST_MAIN(tst_shortcut::TestShortcut)
#include "tst_shortcut.moc"
