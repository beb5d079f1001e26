// The capture keys, the snap dialog and files dropped on the main window.
#include "frame/bases/childcardata.h"
#include "testwaits.h"
#include "frame/capture/dropdescriptor.h"
#include "frame/capture/dropfiles.h"
#include "frame/capture/screencapture.h"
#include "frame/capture/snapedit.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/tabset.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/mainwindow/mainbase.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"
#include "frame/ucl/ucl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace tst_capture {

namespace {

// A list window that can receive a drop in these tests: it has a caption to be found by, a key
// field and a query, which is enough for a selected row to yield a document key.
class VehicleList : public TfrmChildCarData
{
public:
    explicit VehicleList(TdmMainBASE *dm)
    {
        // The drop test finds the list by this caption through SelectTab and ShowChildByCaption,
        // so the text must stay the same in both places.
        SetNames("frmVehicles", QStringLiteral("Vehicles"));
        // The selected row's value in this column becomes the key of the stored document: with the
        // second row selected the drop test expects 42.
        KeyFieldName = QStringLiteral("id");
        adsMaster->SetSQL(QStringLiteral("select id, vin from pl_inventory"));
        SetDataModule(dm);
    }
};

// The drop as the window system delivers it (sent events need a drag under way first).
class DropMain : public TfrmMainBase
{
public:
    using TfrmMainBase::dropEvent;
};

// One accepted call of the store function. The recorder fills it by position, and three of the
// four fields are strings, so reordering them would still compile and quietly swap the values.
struct StoredDocument
{
    QString type;
    qint64 key;
    QString file;
    QString objectType;
};

// What the lists store is recorded instead of stored while this lives.
struct RecordedDrops
{
    // Accepted files in the order they were stored; a refused file leaves no entry here.
    QList<StoredDocument> stored;
    // Files whose store fails, as a refused upload does.
    QStringList refused;
    // Member initialisers run before the constructor's body, so this copy is taken while the real
    // store function is still installed.
    const TStoreDroppedDocument original = DroppedDocumentStore();

    // Puts the recording function in place of the real one. It captures this object's address, so
    // the object must stay where it is and must outlive every drop made through it.
    RecordedDrops()
    {
        DroppedDocumentStore() = [this](TfrmMDIChildData *, const QString &type, qint64 key, const QString &file,
                                        const QString &objectType) {
            // Files are matched by their exact path string. Returning before the append keeps a
            // refused file out of the record.
            if (refused.contains(file))
                return false;
            stored.append({type, key, file, objectType});
            return true;
        };
    }
    // Restoring matters beyond tidiness: the recording function points into this object and would
    // be called with a dead pointer by a later drop. A failed check returns early from the test,
    // and the destructor still runs then.
    ~RecordedDrops() { DroppedDocumentStore() = original; }
    // A copy would receive nothing, because the installed function keeps writing to the object
    // that installed it.
    RecordedDrops(const RecordedDrops &) = delete;
    RecordedDrops &operator=(const RecordedDrops &) = delete;
};

// Creates the file or empties an existing one, then writes the data; closing happens when the
// QFile goes out of scope. A failed open leaves this helper but not the calling test, which
// carries on although it is already marked as failed.
void writeFile(const QString &path, const QByteArray &data = "x")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

// Each test builds its own window or dialog and works in its own temporary folder. What they share
// is the program's ini file, where the [SNAP] settings live, so it is deleted before every test.
class TestCapture : public QObject
{
    Q_OBJECT

private:
    static void removeIni() { QFile::remove(AppIniFileName()); }

    // A frame request into root, with hotspots.
    static std::function<bool(bool, TSnapRequest &)> answer(const QString &root, const QString &frame, bool hotspots,
                                                           bool *clipboardAsked = nullptr)
    {
        // Captured by value, because the callback runs long after the strings passed in may be
        // gone. The pointer is copied too, so the bool it names must still exist when the key is
        // pressed.
        return [=](bool clipboardMode, TSnapRequest &request) {
            if (clipboardAsked)
                *clipboardAsked = clipboardMode;
            // The slash is added here, so callers pass the root without one.
            request.RootFolder = root + QLatin1Char('/');
            request.FrameName = frame;
            request.SaveHotspots = hotspots;
            return true;
        };
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so a support
    // address or hotspot choice saved by one run cannot reach the next.
    void init() { removeIni(); }
    // init() cleans up before a test, not after it, so the last test's settings need this extra
    // removal.
    void cleanupTestCase() { removeIni(); }

    // Takes two frames into one root: the first has to create the folders and the tutorial file,
    // the second has to cope with finding them there.
    void mainWindowFrameWritesJpegOfWindowSizeWithHotspots()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + QStringLiteral("/Demo");
        TfrmMainBase main;
        main.setObjectName(QStringLiteral("frmMain"));
        main.resize(640, 480);
        main.show();
        // The layout is settled once the window is exposed, and the positions compared below
        // depend on it.
        QVERIFY(QTest::qWaitForWindowExposed(&main, kHangMs));
        main.ScreenCapture->AskProperties = answer(root, QStringLiteral("First"), true);
        QVERIFY(main.ScreenCapture->HotKey(TScreenCapture::hkMainFrame));

        QImage picture;
        // Naming the format makes the load fail if the content is not JPEG, whatever the file's
        // extension says.
        QVERIFY(picture.load(root + QStringLiteral("/First/Frame.jpg"), "JPEG"));
        // QWidget::size() leaves out the window manager's frame, so the picture must not contain
        // the title bar or borders.
        QCOMPARE(picture.size(), main.size());
        QVERIFY(QFileInfo(root + QStringLiteral("/Shared")).isDir());
        QSettings demo(root + QStringLiteral("/Demo.ini"), QSettings::IniFormat);
        QCOMPARE(demo.value(QStringLiteral("DemoName")).toString(), QStringLiteral("Untitled"));
        QCOMPARE(demo.value(QStringLiteral("FrameOrder/First")).toString(), QStringLiteral("0"));

        // The main window's own controls carry its name as prefix, with their place and hint.
        QSettings frame(root + QStringLiteral("/First/Frame.ini"), QSettings::IniFormat);
        // mapTo gives the place relative to the main window even if the tab sits inside other
        // widgets, where its own pos() would be relative to its parent.
        const QPoint tabAt = main.tabMain->mapTo(&main, QPoint());
        QCOMPARE(frame.value(QStringLiteral("frmMain.tabMain/Left")).toInt(), tabAt.x());
        QCOMPARE(frame.value(QStringLiteral("frmMain.tabMain/Top")).toInt(), tabAt.y());
        QCOMPARE(frame.value(QStringLiteral("frmMain.tabMain/Width")).toInt(), main.tabMain->width());
        QCOMPARE(frame.value(QStringLiteral("frmMain.tabMain/Shared")).toString(), QStringLiteral("0"));
        // The hint file carries the same name as the control's section in Frame.ini, here with the
        // main window's prefix.
        QFile rtf(root + QStringLiteral("/First/frmMain.tabMain.rtf"));
        QVERIFY(rtf.open(QIODevice::ReadOnly));
        QVERIFY(rtf.readAll().contains("Main Tab"));

        // A second frame into the same root leaves the tutorial's own file alone.
        writeFile(root + QStringLiteral("/Demo.ini"), "[General]\nDemoName=Mine\n");
        // The file just written has another name and no frame order, so a capture that wrote its
        // defaults again would turn "Mine" back into "Untitled". Hotspots are off this time, hence
        // no Frame.ini below.
        main.ScreenCapture->AskProperties = answer(root, QStringLiteral("Second"), false);
        QVERIFY(main.ScreenCapture->HotKey(TScreenCapture::hkMainFrame));
        QVERIFY(QFile::exists(root + QStringLiteral("/Second/Frame.jpg")));
        QVERIFY(!QFile::exists(root + QStringLiteral("/Second/Frame.ini")));
        QSettings again(root + QStringLiteral("/Demo.ini"), QSettings::IniFormat);
        QCOMPARE(again.value(QStringLiteral("DemoName")).toString(), QStringLiteral("Mine"));
    }

    // The callback asks for hotspots although the frame comes from the clipboard key; the picture
    // is written all the same, but the request for hotspots must lose.
    void clipboardFrameNeverWritesHotspots()
    {
        QTemporaryDir dir;
        TfrmMainBase main;
        bool clipboardMode = false;
        main.ScreenCapture->AskProperties = answer(dir.path(), QStringLiteral("Clip"), true, &clipboardMode);
        QVERIFY(main.ScreenCapture->HotKey(TScreenCapture::hkClipboardFrame));
        QVERIFY(clipboardMode);
        QVERIFY(QFile::exists(dir.path() + QStringLiteral("/Clip/Frame.jpg")));
        QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/Clip/Frame.ini")));
    }

    void snapDialogTakesOnlyPlainFolderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::newRow("parent") << "../x" << false << "The screen name must be a plain folder name";
        QTest::newRow("nested") << "a/b" << false << "The screen name must be a plain folder name";
        QTest::newRow("backslash") << "a\\b" << false << "The screen name must be a plain folder name";
        QTest::newRow("dots") << ".." << false << "The screen name must be a plain folder name";
        // Blanks alone count as a missing name and get their own message, not the one about folder
        // names.
        QTest::newRow("blank") << "   " << false << "Enter Screen Name";
        QTest::newRow("blanks around") << " Login " << true << "";
    }

    void snapDialogTakesOnlyPlainFolderNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QTemporaryDir dir;
        TfrmSnapEdit dialog(false);
        // The root is one level below the temporary folder so that an escape would be caught:
        // "../x" under "sub" would land at "x" beside it, the path checked at the end.
        dialog.txtRootDir->setText(dir.path() + QStringLiteral("/sub"));
        dialog.txtScreenName->setText(name);
        // Must exist before accept(), since a refused name raises a message during that call and
        // its text is collected here.
        ModalWatcher watcher;
        dialog.accept();
        // A dialog that was never accepted has the result 0, which is Rejected, so a refusal needs
        // no separate check.
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        QCOMPARE(watcher.texts.size(), accepted ? 0 : 1);
        // The first text may be read only for refused names; the list is empty for an accepted
        // one.
        if (!accepted)
            QVERIFY2(watcher.texts.first().startsWith(message), qPrintable(watcher.texts.first()));
        // Nothing was made outside the root.
        QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/x")));
    }

    // The dialog's choices stay in [SNAP], the font's colour as one number (red in the low byte);
    // the hint files are written in that colour.
    void snapSettingsKeepTheFontColour()
    {
        const QFont base(QStringLiteral("Sans"), 9);
        // With the ini file deleted by init() there is no stored colour, so the default passed in
        // must come back.
        QCOMPARE(ReadSnapSettings(base, Qt::darkGray).FontColor, QColor(Qt::darkGray));
        TSnapSettings settings = ReadSnapSettings(base);
        settings.Font.setBold(true);
        // Three different channel values, so a swap shows. Red 0x10 stays in the low byte, green
        // 0x20 moves up 8 bits and blue 0x30 up 16, giving 0x302010.
        settings.FontColor = QColor(0x10, 0x20, 0x30);
        settings.Alignment = 2;
        WriteSnapSettings(settings);
        QCOMPARE(OpenAppIniFile()->value(QStringLiteral("SNAP/FontColor")).toInt(), 0x302010);
        const TSnapSettings read = ReadSnapSettings(base);
        QCOMPARE(read.FontColor, QColor(0x10, 0x20, 0x30));
        QVERIFY(read.Font.bold());
        QCOMPARE(read.Alignment, 2);
        // The dialog is given no settings, so its colour proves that it reads the saved ones
        // itself.
        TfrmSnapEdit dialog(false);
        QCOMPARE(dialog.SnapFontColor, QColor(0x10, 0x20, 0x30));

        // RTF counts font sizes in half points, so 9 points become fs18. The colour table starts
        // with an empty entry, which makes the hint's colour number 1, and 0x10, 0x20, 0x30 appear
        // as decimal 16, 32, 48. Alignment 2 comes out as centred text (qc).
        const QByteArray rtf = HintRtf(QStringLiteral("Pick a tab"), base, QColor(0x10, 0x20, 0x30), 2);
        QVERIFY2(rtf.contains("{\\colortbl;\\red16\\green32\\blue48;}"), rtf.constData());
        QVERIFY(rtf.contains("\\qc\\f0\\cf1\\fs18 Pick a tab"));
    }

    void overwriteEmptiesOnlyTheFramesOwnFiles()
    {
        QTemporaryDir dir;
        // Sets up three depths: a file in the frame's folder, one in a subfolder of it and one
        // beside it in the root. Overwriting may remove the first alone.
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/F/keep")));
        writeFile(dir.path() + QStringLiteral("/F/Frame.jpg"));
        writeFile(dir.path() + QStringLiteral("/F/keep/inner.txt"));
        writeFile(dir.path() + QStringLiteral("/beside.txt"));
        TfrmSnapEdit dialog(false);
        dialog.txtRootDir->setText(dir.path());
        dialog.txtScreenName->setText(QStringLiteral("F"));
        dialog.cbxOverwrite->setChecked(false);
        ModalWatcher watcher;
        // Without the overwrite choice an existing folder is refused with a message, and the
        // picture in it must survive the attempt.
        dialog.accept();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Directory already exists ") + dir.path() + QStringLiteral("/F")});
        QVERIFY(QFile::exists(dir.path() + QStringLiteral("/F/Frame.jpg")));
        dialog.cbxOverwrite->setChecked(true);
        // The same dialog is accepted again after the refusal, so a refused attempt must leave it
        // usable.
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/F/Frame.jpg")));
        QVERIFY(QFile::exists(dir.path() + QStringLiteral("/F/keep/inner.txt")));
        QVERIFY(QFile::exists(dir.path() + QStringLiteral("/beside.txt")));
    }

    void mailGoesToSupportWithThePictureOfTheRun()
    {
        TfrmMainBase main;
        main.resize(300, 200);
        QStringList sent;
        main.ScreenCapture->Mail = [&sent](const QString &to, const QString &subject, const QString &file, QString *) {
            QImage picture;
            // The picture is loaded while the mail function runs, so the test does not depend on
            // the file still being there afterwards. Success is recorded as "1".
            sent << to << subject << QString::number(picture.load(file, "JPEG"));
            sent << QString::number(file.startsWith(RunTempFolder()));
            return true;
        };
        {
            // init() removed the ini file, so no support address is set: the key must report
            // failure with one message and hand nothing to the mail function.
            ModalWatcher watcher;
            QVERIFY(!main.ScreenCapture->HotKey(TScreenCapture::hkMailSupport));
            QCOMPARE(watcher.texts.size(), 1);
            QVERIFY(sent.isEmpty());
        }
        OpenAppIniFile()->setValue(QStringLiteral("SNAP/SupportAddress"), QStringLiteral("help@example.com"));
        QVERIFY(main.ScreenCapture->HotKey(TScreenCapture::hkMailSupport));
        // Recipient, subject, picture loaded, file inside the run's temporary folder. The subject
        // is empty because no modal dialog is open to lend its caption.
        QCOMPARE(sent, (QStringList{"help@example.com", "", "1", "1"}));
    }

    // The capture keys answer wherever the user is in the program: over the main window, and
    // while a modal dialog is open, whose caption is then the mail's subject and whose controls
    // alone (without prefix) are the frame's hotspots.
    void hotKeysReachTheModalDialog_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QStringList>("sections");
        QTest::newRow("main window") << false << QString() << QStringList{"frmMain.tabMain"};
        QTest::newRow("modal dialog") << true << "Edit Buyer" << QStringList{"edtName"};
    }

    void hotKeysReachTheModalDialog()
    {
        QFETCH(bool, modal);
        QFETCH(QString, subject);
        QFETCH(QStringList, sections);
        QTemporaryDir dir;
        TfrmMainBase main;
        main.setObjectName(QStringLiteral("frmMain"));
        main.resize(640, 480);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main, kHangMs));
        OpenAppIniFile()->setValue(QStringLiteral("SNAP/SupportAddress"), QStringLiteral("help@example.com"));
        QStringList subjects;
        main.ScreenCapture->Mail = [&subjects](const QString &, const QString &mailSubject, const QString &, QString *) {
            subjects << mailSubject;
            return true;
        };
        main.ScreenCapture->AskProperties = answer(dir.path(), QStringLiteral("Frame"), true);
        // Declared after its parent, so it is destroyed first and removes itself from the main
        // window, which would otherwise try to delete an object on the stack.
        QDialog dialog(&main);
        dialog.setObjectName(QStringLiteral("dlgBuyer"));
        dialog.setWindowTitle(QStringLiteral("Edit Buyer"));
        auto *name = new QLineEdit(&dialog);
        name->setObjectName(QStringLiteral("edtName"));
        name->setToolTip(QStringLiteral("The buyer's name"));
        // F5 sends the mail and F1 takes the frame, both with Ctrl and Shift. The keys go to
        // whichever widget the user would be in, so the test covers how they travel from there to
        // the capture.
        const auto press = [](QWidget *target) {
            QTest::keyClick(target, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
            QTest::keyClick(target, Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
        };
        if (modal) {
            ModalWatcher watcher;
            // exec() blocks until the dialog closes, so the key presses have to be arranged
            // beforehand and run inside it; accept() at their end lets exec() return.
            RunWhenShown(watcher, dialog, [&] {
                name->setFocus();
                press(name);
                dialog.accept();
            });
            dialog.exec();
        } else {
            press(&main);
        }
        QCOMPARE(subjects, QStringList{subject});
        QSettings frame(dir.path() + QStringLiteral("/Frame/Frame.ini"), QSettings::IniFormat);
        QStringList written = frame.childGroups();
        for (const QString &section : std::as_const(sections))
            QVERIFY2(written.contains(section), qPrintable(written.join(u'|')));
        // For the main window the expected section need only be among those written, as it has
        // other controls. For the dialog the list must match exactly, which proves that nothing of
        // the window behind it was recorded.
        if (modal) {
            QCOMPARE(written, sections);
            QVERIFY(QFile::exists(dir.path() + QStringLiteral("/Frame/edtName.rtf")));
        }
    }

    // A clipboard frame has no hotspots, and leaves the user's "Save Hotspots" choice as it was
    // for the next frame of the window.
    void clipboardFrameKeepsTheHotspotChoice()
    {
        QTemporaryDir dir;
        OpenAppIniFile()->setValue(QStringLiteral("SNAP/SaveHotspots"), true);
        TfrmMainBase main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main, kHangMs));
        QList<bool> offered;
        QList<bool> enabled;
        int frames = 0;
        ModalWatcher watcher;
        // Plays the user in each snap dialog: notes the state of the hotspot box before touching
        // anything, then fills in the fields and presses OK.
        watcher.onDialog = [&](QWidget *shown) {
            auto *snap = qobject_cast<TfrmSnapEdit *>(shown);
            QVERIFY(snap);
            offered << snap->cbxSaveHotSpots->isChecked();
            enabled << snap->cbxSaveHotSpots->isEnabled();
            // Cleared first because typed keys are added to whatever the box already offers.
            snap->txtRootDir->clear();
            QTest::keyClicks(snap->txtRootDir, dir.path());
            // Gives Shot1, then Shot2; reusing a name would run into the refusal of an existing
            // folder.
            QTest::keyClicks(snap->txtScreenName, QStringLiteral("Shot%1").arg(++frames));
            QTest::mouseClick(snap->btnOk, Qt::LeftButton);
        };
        // F3 takes the clipboard frame and F1 the window's. The clipboard frame comes first, so
        // any damage it did to the saved choice would show in the second dialog.
        QTest::keyClick(&main, Qt::Key_F3, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(&main, Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(offered, (QList<bool>{true, true}));
        // For the clipboard frame the box is ticked but disabled: the choice is displayed, not
        // changed, and yet no Frame.ini is written for it.
        QCOMPARE(enabled, (QList<bool>{false, true}));
        QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/Shot1/Frame.ini")));
        QVERIFY(QFile::exists(dir.path() + QStringLiteral("/Shot2/Frame.ini")));
        QVERIFY(OpenAppIniFile()->value(QStringLiteral("SNAP/SaveHotspots")).toBool());
    }

    // The tutorial player finds a frame by its folder's name as typed: the name stands in
    // "Demo.ini" unchanged.
    void demoIniNamesTheFrameAsTyped_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::newRow("plain") << "Login";
        QTest::newRow("blanks around") << " Main screen ";
        QTest::newRow("accented") << QStringLiteral("Écran d'accueil");
    }

    void demoIniNamesTheFrameAsTyped()
    {
        QFETCH(QString, frame);
        QTemporaryDir dir;
        TfrmMainBase main;
        main.ScreenCapture->AskProperties = answer(dir.path() + QStringLiteral("/Tour"), frame, false);
        QTest::keyClick(&main, Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QFileInfo(dir.path() + QStringLiteral("/Tour/") + frame).isDir());
        // Read as raw text because QSettings escapes blanks and accented letters in ini keys and
        // undoes that on reading, so a name stored in escaped form would look right through it.
        QFile demo(dir.path() + QStringLiteral("/Tour/Demo.ini"));
        QVERIFY(demo.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(demo.readAll());
        // The whole file is compared, including the CR LF line ends. For " Main screen " the last
        // line must be " Main screen =0" with both outer blanks kept.
        QCOMPARE(text, QStringLiteral("[General]\r\nDemoName=Untitled\r\n\r\n[FrameOrder]\r\n") + frame + QStringLiteral("=0\r\n"));
    }

    // The menu the user has open is part of the frame: the menu bar's items, then the items of
    // the pulled-down menu, each as "Menu." and its name.
    void openMenuIsRecordedAlongItsPath()
    {
        QTemporaryDir dir;
        TfrmMainBase main;
        main.setObjectName(QStringLiteral("frmMain"));
        main.resize(640, 480);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main, kHangMs));
        QMenu *file = main.mnuFile;
        // The object name, not the visible text, is what the section is called, so items without
        // one are left out of the expected list below.
        file->addAction(QStringLiteral("Log Off"))->setObjectName(QStringLiteral("actLogOff"));
        file->addSeparator();
        file->addAction(QStringLiteral("Exit"))->setObjectName(QStringLiteral("actExit"));
        main.ScreenCapture->AskProperties = answer(dir.path(), QStringLiteral("Menu"), true);
        // The user pulls the first menu down and moves to its first item.
        QTest::mouseClick(main.mnuMain, Qt::LeftButton, {}, main.mnuMain->actionGeometry(file->menuAction()).center());
        // The key presses below go to the menu itself, so it must be open first.
        QVERIFY(QTest::qWaitFor([file] { return file->isVisible(); }, kHangMs));
        QTest::keyClick(file, Qt::Key_Down);
        QVERIFY(file->activeAction());
        QTest::keyClick(file, Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);

        QSettings frame(dir.path() + QStringLiteral("/Menu/Frame.ini"), QSettings::IniFormat);
        QStringList written = frame.childGroups().filter(QRegularExpression(QStringLiteral("^Menu\\.")));
        written.sort();
        // The bar's items and the pulled-down menu's, not those of the menus that stay closed.
        QStringList expected{QStringLiteral("Menu.mnuFile"), QStringLiteral("Menu.mnuHelp")};
        // The expected list is built from the menu's real content, since the main window may have
        // items of its own in it. Separators, hidden items and unnamed items get no section.
        for (QAction *item : file->actions())
            if (!item->isSeparator() && item->isVisible() && !item->objectName().isEmpty())
                expected << QStringLiteral("Menu.") + item->objectName();
        expected.sort();
        QCOMPARE(written, expected);
        // Checked by name as well, because the comparison above would also pass if both items had
        // dropped out of the two lists.
        QVERIFY(written.contains(QStringLiteral("Menu.actLogOff")) && written.contains(QStringLiteral("Menu.actExit")));
        for (QAction *item : main.mnuHelp->actions())
            QVERIFY(item->objectName().isEmpty() || !written.contains(QStringLiteral("Menu.") + item->objectName()));
        // actionGeometry is relative to the menu bar, so the left edge is mapped to the main
        // window before comparing, while the width needs no conversion.
        const QRect bar = main.mnuMain->actionGeometry(file->menuAction());
        const QString section = QStringLiteral("Menu.mnuFile");
        QCOMPARE(frame.value(section + QStringLiteral("/Left")).toInt(), main.mnuMain->mapTo(&main, bar.topLeft()).x());
        QCOMPARE(frame.value(section + QStringLiteral("/Width")).toInt(), bar.width());
        file->hide();
    }

    void droppedFileReachesTheActiveListWithTheChosenType()
    {
        // Declared before the main window, so it is destroyed after it and the list never outlives
        // its data.
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        dm.connection.columns = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("vin"), ColumnType::String, 17}};
        dm.connection.rows = {{qint64(41), QStringLiteral("VIN41")}, {qint64(42), QStringLiteral("VIN42")}};
        DropMain main;
        auto *list = new VehicleList(&dm);
        main.AddMDIChild(list);
        main.SelectTab(QStringLiteral("Vehicles"));
        main.ShowChildByCaption(QStringLiteral("Vehicles"));
        QCOMPARE(main.ActiveMDIChild(), list);
        list->FormActivate();

        RecordedDrops drops;
        // A reference, not a copy, so the later checks see what each drop adds.
        const QList<StoredDocument> &stored = drops.stored;

        QTemporaryDir dir;
        // Deliberately not in alphabetical order, so the checks below show that files are listed
        // and stored in the order they were dropped.
        const QStringList files{dir.path() + QStringLiteral("/b.pdf"), dir.path() + QStringLiteral("/a.jpg")};
        for (const QString &file : files)
            writeFile(file);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(files.at(0)), QUrl::fromLocalFile(files.at(1))});
        // Builds a fresh event for each drop, since an event keeps its accepted state, and calls
        // the handler directly.
        auto drop = [&] {
            QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            main.dropEvent(&event);
        };

        // Two rows selected: nothing is stored.
        list->gridMain->setSelectionMode(QAbstractItemView::MultiSelection);
        list->gridMain->selectAll();
        QCOMPARE(list->gridMain->SelectedRows().size(), 2);
        {
            ModalWatcher watcher;
            drop();
            QCOMPARE(watcher.texts, QStringList{"Please Select a single item in the Main Grid to add these files to"});
        }
        QVERIFY(stored.isEmpty());

        // The grid is still in multi-selection mode, where selecting a row does not replace the
        // rows already selected.
        list->gridMain->clearSelection();
        // Row numbers start at 0, so this is the row with id 42, the key expected below.
        list->gridMain->selectRow(1);
        ModalWatcher watcher;
        QStringList shownFiles;
        watcher.onDialog = [&shownFiles](QWidget *widget) {
            auto *dialog = qobject_cast<TdlgGetDropFilePrefix *>(widget);
            QVERIFY(dialog);
            shownFiles = dialog->lbFiles->toPlainText().split(QLatin1Char('\n'));
            dialog->cboDocType->setCurrentText(QStringLiteral("GatePass"));
            // Queued rather than called at once, so the dialog is accepted from the event loop
            // after this callback has returned.
            QTimer::singleShot(0, dialog, &QDialog::accept);
        };
        drop();
        QCOMPARE(shownFiles, files);
        QCOMPARE(stored.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(stored.at(i).type, QStringLiteral("GatePass"));
            QCOMPARE(stored.at(i).key, qint64(42));
            QCOMPARE(stored.at(i).file, files.at(i));
            QCOMPARE(stored.at(i).objectType, QStringLiteral("Zelto.CarPhotos"));
        }

        // A file that cannot be stored is named; the files after it are stored all the same.
        drops.refused = {files.at(0)};
        watcher.texts.clear();
        drop();
        // Two from the earlier drop plus the one file that was not refused.
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored.constLast().file, files.at(1));
        // Exactly one text is expected, although the type dialog is shown and answered again in
        // this drop.
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("The file \"%1\" could not be stored.").arg(files.at(0))});
    }

    // A mail program that names its attachments without handing them over as files: the user
    // is told, and no list is offered anything.
    void attachmentNamesWithoutFilesAreTold()
    {
        DropMain main;
        RecordedDrops drops;
        const QList<StoredDocument> &stored = drops.stored;
        QStringList dropped;
        connect(&main, &TfrmMainBase::filesDropped, this, [&dropped](const QStringList &files) { dropped << files; });
        QMimeData data;
        // The length is given because the data contains zero bytes, at the first of which a plain
        // C string would end: 4 bytes, 11 for the name and 2 more make 17.
        data.setData(TDropOutlookTarget::DescriptorFormat(), QByteArray("\x01\0\0\0invoice.pdf\0\0", 17));
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        ModalWatcher watcher;
        main.dropEvent(&event);
        QCOMPARE(watcher.texts.size(), 1);
        // The name must stand on a line of its own in the message, hence the line breaks on both
        // sides.
        QVERIFY2(watcher.texts.first().contains(QLatin1String("\ninvoice.pdf\n")), qPrintable(watcher.texts.first()));
        QVERIFY(stored.isEmpty());
        // Neither the store function nor the filesDropped signal may see the bare name, as there
        // is no file behind it to open.
        QVERIFY(dropped.isEmpty());
    }
};

} // namespace tst_capture

QTEST_MAIN(tst_capture::TestCapture)
#include "tst_capture.moc"
