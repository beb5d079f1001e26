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
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace tst_capture {

namespace {

class VehicleList : public TfrmChildCarData
{
public:
    explicit VehicleList(TdmMainBASE *dm)
    {
        SetNames("frmVehicles", QStringLiteral("Vehicles"));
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
    QList<StoredDocument> stored;
    // Files whose store fails, as a refused upload does.
    QStringList refused;
    const TStoreDroppedDocument original = DroppedDocumentStore();

    RecordedDrops()
    {
        DroppedDocumentStore() = [this](TfrmMDIChildData *, const QString &type, qint64 key, const QString &file,
                                        const QString &objectType) {
            if (refused.contains(file))
                return false;
            stored.append({type, key, file, objectType});
            return true;
        };
    }
    ~RecordedDrops() { DroppedDocumentStore() = original; }
    RecordedDrops(const RecordedDrops &) = delete;
    RecordedDrops &operator=(const RecordedDrops &) = delete;
};

void writeFile(const QString &path, const QByteArray &data = "x")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

class TestCapture : public QObject
{
    Q_OBJECT

private:
    static void removeIni() { QFile::remove(AppIniFileName()); }

    // A frame request into root, with hotspots.
    static std::function<bool(bool, TSnapRequest &)> answer(const QString &root, const QString &frame, bool hotspots,
                                                           bool *clipboardAsked = nullptr)
    {
        return [=](bool clipboardMode, TSnapRequest &request) {
            if (clipboardAsked)
                *clipboardAsked = clipboardMode;
            request.RootFolder = root + QLatin1Char('/');
            request.FrameName = frame;
            request.SaveHotspots = hotspots;
            return true;
        };
    }

private Q_SLOTS:
    void init() { removeIni(); }
    void cleanupTestCase() { removeIni(); }

    void mainWindowFrameWritesJpegOfWindowSizeWithHotspots()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + QStringLiteral("/Demo");
        TfrmMainBase main;
        main.setObjectName(QStringLiteral("frmMain"));
        main.resize(640, 480);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main, kHangMs));
        main.ScreenCapture->AskProperties = answer(root, QStringLiteral("First"), true);
        QVERIFY(main.ScreenCapture->HotKey(TScreenCapture::hkMainFrame));

        QImage picture;
        QVERIFY(picture.load(root + QStringLiteral("/First/Frame.jpg"), "JPEG"));
        QCOMPARE(picture.size(), main.size());
        QVERIFY(QFileInfo(root + QStringLiteral("/Shared")).isDir());
        QSettings demo(root + QStringLiteral("/Demo.ini"), QSettings::IniFormat);
        QCOMPARE(demo.value(QStringLiteral("DemoName")).toString(), QStringLiteral("Untitled"));
        QCOMPARE(demo.value(QStringLiteral("FrameOrder/First")).toString(), QStringLiteral("0"));

        // The main window's own controls carry its name as prefix, with their place and hint.
        QSettings frame(root + QStringLiteral("/First/Frame.ini"), QSettings::IniFormat);
        const QPoint tabAt = main.tabMain->mapTo(&main, QPoint());
        QCOMPARE(frame.value(QStringLiteral("frmMain.tabMain/Left")).toInt(), tabAt.x());
        QCOMPARE(frame.value(QStringLiteral("frmMain.tabMain/Top")).toInt(), tabAt.y());
        QCOMPARE(frame.value(QStringLiteral("frmMain.tabMain/Width")).toInt(), main.tabMain->width());
        QCOMPARE(frame.value(QStringLiteral("frmMain.tabMain/Shared")).toString(), QStringLiteral("0"));
        QFile rtf(root + QStringLiteral("/First/frmMain.tabMain.rtf"));
        QVERIFY(rtf.open(QIODevice::ReadOnly));
        QVERIFY(rtf.readAll().contains("Main Tab"));

        // A second frame into the same root leaves the tutorial's own file alone.
        writeFile(root + QStringLiteral("/Demo.ini"), "[General]\nDemoName=Mine\n");
        main.ScreenCapture->AskProperties = answer(root, QStringLiteral("Second"), false);
        QVERIFY(main.ScreenCapture->HotKey(TScreenCapture::hkMainFrame));
        QVERIFY(QFile::exists(root + QStringLiteral("/Second/Frame.jpg")));
        QVERIFY(!QFile::exists(root + QStringLiteral("/Second/Frame.ini")));
        QSettings again(root + QStringLiteral("/Demo.ini"), QSettings::IniFormat);
        QCOMPARE(again.value(QStringLiteral("DemoName")).toString(), QStringLiteral("Mine"));
    }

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
        dialog.txtRootDir->setText(dir.path() + QStringLiteral("/sub"));
        dialog.txtScreenName->setText(name);
        ModalWatcher watcher;
        dialog.accept();
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        QCOMPARE(watcher.texts.size(), accepted ? 0 : 1);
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
        QCOMPARE(ReadSnapSettings(base, Qt::darkGray).FontColor, QColor(Qt::darkGray));
        TSnapSettings settings = ReadSnapSettings(base);
        settings.Font.setBold(true);
        settings.FontColor = QColor(0x10, 0x20, 0x30);
        settings.Alignment = 2;
        WriteSnapSettings(settings);
        QCOMPARE(OpenAppIniFile()->value(QStringLiteral("SNAP/FontColor")).toInt(), 0x302010);
        const TSnapSettings read = ReadSnapSettings(base);
        QCOMPARE(read.FontColor, QColor(0x10, 0x20, 0x30));
        QVERIFY(read.Font.bold());
        QCOMPARE(read.Alignment, 2);
        TfrmSnapEdit dialog(false);
        QCOMPARE(dialog.SnapFontColor, QColor(0x10, 0x20, 0x30));

        const QByteArray rtf = HintRtf(QStringLiteral("Pick a tab"), base, QColor(0x10, 0x20, 0x30), 2);
        QVERIFY2(rtf.contains("{\\colortbl;\\red16\\green32\\blue48;}"), rtf.constData());
        QVERIFY(rtf.contains("\\qc\\f0\\cf1\\fs18 Pick a tab"));
    }

    void overwriteEmptiesOnlyTheFramesOwnFiles()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/F/keep")));
        writeFile(dir.path() + QStringLiteral("/F/Frame.jpg"));
        writeFile(dir.path() + QStringLiteral("/F/keep/inner.txt"));
        writeFile(dir.path() + QStringLiteral("/beside.txt"));
        TfrmSnapEdit dialog(false);
        dialog.txtRootDir->setText(dir.path());
        dialog.txtScreenName->setText(QStringLiteral("F"));
        dialog.cbxOverwrite->setChecked(false);
        ModalWatcher watcher;
        dialog.accept();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Directory already exists ") + dir.path() + QStringLiteral("/F")});
        QVERIFY(QFile::exists(dir.path() + QStringLiteral("/F/Frame.jpg")));
        dialog.cbxOverwrite->setChecked(true);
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
            sent << to << subject << QString::number(picture.load(file, "JPEG"));
            sent << QString::number(file.startsWith(RunTempFolder()));
            return true;
        };
        {
            ModalWatcher watcher;
            QVERIFY(!main.ScreenCapture->HotKey(TScreenCapture::hkMailSupport));
            QCOMPARE(watcher.texts.size(), 1);
            QVERIFY(sent.isEmpty());
        }
        OpenAppIniFile()->setValue(QStringLiteral("SNAP/SupportAddress"), QStringLiteral("help@example.com"));
        QVERIFY(main.ScreenCapture->HotKey(TScreenCapture::hkMailSupport));
        QCOMPARE(sent, (QStringList{"help@example.com", "", "1", "1"}));
    }

    void droppedFileReachesTheActiveListWithTheChosenType()
    {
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
        const QList<StoredDocument> &stored = drops.stored;

        QTemporaryDir dir;
        const QStringList files{dir.path() + QStringLiteral("/b.pdf"), dir.path() + QStringLiteral("/a.jpg")};
        for (const QString &file : files)
            writeFile(file);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(files.at(0)), QUrl::fromLocalFile(files.at(1))});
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

        list->gridMain->clearSelection();
        list->gridMain->selectRow(1);
        ModalWatcher watcher;
        QStringList shownFiles;
        watcher.onDialog = [&shownFiles](QWidget *widget) {
            auto *dialog = qobject_cast<TdlgGetDropFilePrefix *>(widget);
            QVERIFY(dialog);
            shownFiles = dialog->lbFiles->toPlainText().split(QLatin1Char('\n'));
            dialog->cboDocType->setCurrentText(QStringLiteral("GatePass"));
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
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored.constLast().file, files.at(1));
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
        data.setData(TDropOutlookTarget::DescriptorFormat(), QByteArray("\x01\0\0\0invoice.pdf\0\0", 17));
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        ModalWatcher watcher;
        main.dropEvent(&event);
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY2(watcher.texts.first().contains(QLatin1String("\ninvoice.pdf\n")), qPrintable(watcher.texts.first()));
        QVERIFY(stored.isEmpty());
        QVERIFY(dropped.isEmpty());
    }
};

} // namespace tst_capture

QTEST_MAIN(tst_capture::TestCapture)
#include "tst_capture.moc"
