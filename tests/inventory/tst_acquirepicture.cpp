// The camera window's "Setup Video": the source and the format dialogs offer what the camera
// has, with the current choice selected; what the user picks reaches the camera, which is
// opened again. A source without such choices answers with the two "not available" messages.
// The photos daemon files a set by what the database answers, and keeps it when it cannot ask;
// a photo that cannot be stored leaves its slot empty and the daemon goes on with the next set.
#include "frame/controls/radiogroup.h"
#include "inventory/acquirepicture.h"
#include "inventory/carphotostore.h"
#include "inventory/photosdaemon.h"
#include "inventory/previewpictures.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "scriptedinteraction.h"
#include "testdatamodules.h"
#include "testwaits.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QFileInfo>
#include <QTest>

namespace tst_acquirepicture {

namespace {

// A camera with two devices and three formats that records what it is told.
class FakeCamera : public TPictureSource
{
public:
    FakeCamera()
        : TPictureSource(nullptr)
    {
    }

    QString DriverName() const override { return QStringLiteral("Fake camera"); }
    bool Open() override
    {
        ++opens;
        return !fails;
    }
    void Close() override {}
    QSize VideoSize() const override { return QSize(320, 240); }
    QImage CurrentFrame() const override
    {
        QImage frame(320, 240, QImage::Format_RGB32);
        frame.fill(Qt::gray);
        return frame;
    }
    QStringList Sources() const override { return {QStringLiteral("Front"), QStringLiteral("Rear")}; }
    int CurrentSource() const override { return source; }
    void SelectSource(int index) override { source = index; }
    QStringList Formats() const override
    {
        return {QStringLiteral("640 x 480"), QStringLiteral("1280 x 720"), QStringLiteral("1920 x 1080")};
    }
    int CurrentFormat() const override { return format; }
    void SelectFormat(int index) override { format = index; }

    int opens = 0;
    int source = 0;
    int format = 2;
    bool fails = false;
};

// A file store that only counts what goes up.
class CountingStore : public TCarPhotoStore
{
public:
    bool List(qint64, QList<TStoredFile> &) override { return true; }
    bool Get(qint64, const QStringList &, const QStringList &) override { return true; }
    bool Add(qint64, const QString &path) override
    {
        if (refused.contains(QFileInfo(path).fileName()))
            return false;
        ++added;
        return true;
    }
    bool Delete(qint64, const QString &) override { return true; }
    QString Shrink(const QString &localPath) override { return localPath; }
    int added = 0;
    QStringList refused; // file names the store does not take
};

} // namespace

class TestAcquirePicture : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void setupChoosesSourceAndFormat()
    {
        auto camera = std::make_unique<FakeCamera>();
        FakeCamera *fake = camera.get();
        TfrmVid vid(m_dir.filePath(QStringLiteral("shot.jpg")), 200, 150, std::move(camera));
        vid.show();
        QCOMPARE(fake->opens, 1);
        ModalWatcher watcher;
        QStringList shown;
        watcher.onDialog = [&](QWidget *dialog) {
            auto *setting = qobject_cast<TdlgVideoSetting *>(dialog);
            if (!setting)
                return qobject_cast<QDialog *>(dialog)->reject();
            QStringList items;
            for (int i = 0; i < setting->cmbChoice->count(); ++i)
                items << setting->cmbChoice->itemText(i);
            shown << setting->objectName() + QLatin1Char(':') + items.join(QLatin1Char('|')) + QLatin1Char(':')
                         + setting->cmbChoice->currentText();
            setting->cmbChoice->setCurrentIndex(1);
            setting->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        };
        vid.btnSetup->click();
        QCOMPARE(shown, QStringList({QStringLiteral("dlgVideoSource:Front|Rear:Front"),
                                     QStringLiteral("dlgVideoFormat:640 x 480|1280 x 720|1920 x 1080:1920 x 1080")}));
        QCOMPARE(fake->source, 1);
        QCOMPARE(fake->format, 1);
        QCOMPARE(fake->opens, 2);
        QVERIFY(watcher.texts.isEmpty());
        vid.reject();
    }

    // A camera that cannot be opened is said and the window ends, also when it runs modally as
    // the program runs it: its loop, which starts after the show, does not wait on a window that
    // was ended during the show and that nobody sees.
    void aCameraThatCannotOpenEndsTheWindow()
    {
        ScriptedInteraction user;
        auto camera = std::make_unique<FakeCamera>();
        camera->fails = true;
        TfrmVid vid(m_dir.filePath(QStringLiteral("none.jpg")), 200, 150, std::move(camera));
        QTimer hang;
        hang.setSingleShot(true);
        // A window ended during its show is shown again to end its loop: the test fails instead of hanging.
        connect(&hang, &QTimer::timeout, &vid, [&vid] {
            vid.show();
            static_cast<QDialog &>(vid).done(QDialog::Accepted);
        });
        hang.start(kHangMs);
        QCOMPARE(vid.exec(), int(QDialog::Rejected));
        QVERIFY(hang.isActive());
        QCOMPARE(user.told(), QStringList{QStringLiteral("Cannot connect to Video Camera.")});
    }

    // An error the camera reports while the preview runs is told with its code and text; the
    // window stays for the user to cancel or try again.
    void cameraErrorDuringPreviewIsTold()
    {
        auto camera = std::make_unique<FakeCamera>();
        FakeCamera *fake = camera.get();
        TfrmVid vid(m_dir.filePath(QStringLiteral("err.jpg")), 200, 150, std::move(camera));
        vid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vid));
        ModalWatcher watcher;
        Q_EMIT fake->captureError(2, QStringLiteral("The camera was unplugged"));
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Error: 2 - The camera was unplugged")});
        QVERIFY(vid.isVisible());
        vid.reject();
    }

    // A double click on the video captures the frame, as the capture button does.
    void doubleClickOnTheVideoCaptures()
    {
        TfrmVid vid(m_dir.filePath(QStringLiteral("dbl.jpg")), 200, 150, std::make_unique<FakeCamera>());
        vid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vid));
        QVERIFY(vid.VideoWindow->isVisible());
        ModalWatcher watcher;
        QTest::mouseDClick(vid.VideoWindow, Qt::LeftButton);
        QVERIFY(watcher.texts.isEmpty());
        QVERIFY(!vid.VideoWindow->isVisible());
        QVERIFY(vid.ImageWindow->isVisible());
        QVERIFY(QFileInfo::exists(vid.FrameFile()));
        vid.reject();
    }

    // The preview's picture size shows the size in force, the pool's default.
    void previewShowsThePoolsPictureSize()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        dm.connection.answer(QStringLiteral("from pl_pool"),
                             {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("img_default_size_id"), ColumnType::Integer, 0}},
                             {{qint64(3), qint64(2)}});
        dm.connection.answer(QStringLiteral("PL_Picture_Size"),
                             {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("description"), ColumnType::String, 40},
                              {QStringLiteral("width"), ColumnType::Integer, 0}, {QStringLiteral("height"), ColumnType::Integer, 0},
                              {QStringLiteral("jpeg_quality"), ColumnType::Integer, 0}},
                             {{qint64(1), QStringLiteral("Small"), qint64(320), qint64(240), qint64(80)},
                              {qint64(2), QStringLiteral("Medium"), qint64(640), qint64(480), qint64(85)},
                              {qint64(3), QStringLiteral("Large"), qint64(1280), qint64(960), qint64(90)}});
        dm.qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        dm.qryPool->Open();
        TdlgPreviewPictures preview(&dm);
        QCOMPARE(preview.cbSize->count(), 3);
        QCOMPARE(preview.cbSize->currentText(), QStringLiteral("Medium"));
    }

    void sourceWithoutChoicesSaysSo()
    {
        QTemporaryDir images;
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(images.filePath(QStringLiteral("a.png"))));
        TfrmVid vid(m_dir.filePath(QStringLiteral("folder.jpg")), 32, 24, MakeImageFolderSource(images.path(), nullptr));
        vid.show();
        ModalWatcher watcher;
        vid.btnSetup->click();
        QCOMPARE(watcher.texts, QStringList({QStringLiteral("Video Source Setup procedure is not available"),
                                             QStringLiteral("Video Format Setup procedure is not available")}));
        QVERIFY(vid.isVisible());
        vid.reject();
    }

    void daemonFilesASetByTheDatabasesAnswer_data()
    {
        QTest::addColumn<QString>("vehicle"); // the id found, "" for none, "fail" for a failed query
        QTest::addColumn<QString>("slots");   // the first slot's name, or "fail"
        QTest::addColumn<QString>("folder");  // where the five files end: "" the photos folder itself
        QTest::addColumn<int>("stored");
        QTest::newRow("stored") << "77" << "" << "Done" << 5;
        QTest::newRow("no such vehicle") << "" << "" << "Invalid" << 0;
        QTest::newRow("slots taken") << "77" << "front.jpg" << "Dups" << 0;
        // A query that failed says nothing about the vehicle or its slots.
        QTest::newRow("vehicle lookup failed") << "fail" << "" << "" << 0;
        QTest::newRow("slots unread") << "77" << "fail" << "" << 0;
    }

    void daemonFilesASetByTheDatabasesAnswer()
    {
        QFETCH(QString, vehicle);
        QFETCH(QString, slots);
        QFETCH(QString, folder);
        QFETCH(int, stored);
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        const QList<ColumnDesc> id{{QStringLiteral("id"), ColumnType::Integer, 0}};
        if (vehicle == QLatin1String("fail"))
            dm.connection.fail(QStringLiteral("select id from pl_inventory"), QStringLiteral("server closed the connection"));
        else
            dm.connection.answer(QStringLiteral("select id from pl_inventory"), id,
                                 vehicle.isEmpty() ? QList<QVariantList>{} : QList<QVariantList>{{vehicle.toLongLong()}});
        QList<ColumnDesc> pictures;
        for (int k = 1; k <= 5; ++k)
            pictures.append({QStringLiteral("picture%1").arg(k), ColumnType::String, 60});
        if (slots == QLatin1String("fail"))
            dm.connection.fail(QStringLiteral("select picture1"), QStringLiteral("server closed the connection"));
        else
            dm.connection.answer(QStringLiteral("select picture1"), pictures, {{slots, QVariant(), QVariant(), QVariant(), QVariant()}});

        QTemporaryDir photos;
        const QDir dir(photos.path());
        for (int n = 1; n <= 5; ++n) {
            QFile file(dir.filePath(QStringLiteral("300000000077(%1)_A.jpg").arg(n)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("jpeg");
        }
        TCarPhotosDaemon daemon(&dm);
        auto store = std::make_unique<CountingStore>();
        CountingStore *counting = store.get();
        daemon.SetPhotoStore(std::move(store));
        daemon.rgNumPhotos->SetItems({QStringLiteral("5")});
        daemon.rgNumPhotos->SetItemIndex(0);
        daemon.txtDirName->setText(dir.path() + QLatin1Char('/'));
        daemon.txtDoneDirName->setText(dir.filePath(QStringLiteral("Done")));
        daemon.txtDupsDirName->setText(dir.filePath(QStringLiteral("Dups")));
        QVERIFY(daemon.Scan());

        const QString log = daemon.txtLog->toPlainText();
        QCOMPARE(counting->added, stored);
        const QString where = folder.isEmpty() ? dir.path() : dir.filePath(folder);
        QVERIFY2(QDir(where).entryList({QStringLiteral("*.jpg")}, QDir::Files).size() == 5, qPrintable(log));
        if (!folder.isEmpty())
            QVERIFY2(dir.entryList({QStringLiteral("*.jpg")}, QDir::Files).isEmpty(), qPrintable(log));
        if (folder.isEmpty())
            QVERIFY2(log.contains(QLatin1String("server closed the connection")), qPrintable(log));
        // Nothing names a photo in a slot unless the set went up.
        bool named = false;
        for (const ScriptedConnection::Call &call : dm.connection.executed)
            named = named || call.sql.contains(QLatin1String("set picture"));
        QCOMPARE(named, stored > 0);
    }

    // Started with its button, the daemon takes one set a tick: a photo the store refuses
    // leaves its slot unnamed, the set still goes to Done, and the next tick takes the next set.
    void daemonGoesOnPastAPhotoItCannotStore()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        dm.connection.answer(QStringLiteral("select id from pl_inventory"), {{QStringLiteral("id"), ColumnType::Integer, 0}},
                             {{qint64(77)}});
        QList<ColumnDesc> pictures;
        for (int k = 1; k <= 5; ++k)
            pictures.append({QStringLiteral("picture%1").arg(k), ColumnType::String, 60});
        dm.connection.answer(QStringLiteral("select picture1"), pictures, {{QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}});
        QTemporaryDir photos;
        const QDir dir(photos.path());
        for (const char *vehicle : {"300000000077", "300000000078"}) {
            for (int n = 1; n <= 5; ++n) {
                QFile file(dir.filePath(QStringLiteral("%1(%2)_A.jpg").arg(QLatin1String(vehicle)).arg(n)));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("jpeg");
            }
        }
        TCarPhotosDaemon daemon(&dm);
        auto store = std::make_unique<CountingStore>();
        store->refused << QStringLiteral("300000000077(3)_A.jpg");
        CountingStore *counting = store.get();
        daemon.SetPhotoStore(std::move(store));
        daemon.rgNumPhotos->SetItems({QStringLiteral("5")});
        daemon.rgNumPhotos->SetItemIndex(0);
        daemon.cbxStockLast->setChecked(false);
        QTest::keyClicks(daemon.txtDirName, dir.path() + QLatin1Char('/'));
        QTest::keyClicks(daemon.txtDoneDirName, dir.filePath(QStringLiteral("Done")));
        QTest::keyClicks(daemon.txtDupsDirName, dir.filePath(QStringLiteral("Dups")));
        daemon.spnDelayCar->selectAll();
        QTest::keyClicks(daemon.spnDelayCar, QStringLiteral("1"));
        QTest::mouseClick(daemon.btnStart, Qt::LeftButton);
        QCOMPARE(daemon.btnStart->text(), QStringLiteral("Stop"));
        WAIT_VERIFY(QDir(dir.filePath(QStringLiteral("Done"))).entryList({QStringLiteral("*.jpg")}, QDir::Files).size() == 10);
        QTest::mouseClick(daemon.btnStart, Qt::LeftButton);

        const QString log = daemon.txtLog->toPlainText();
        QVERIFY2(dir.entryList({QStringLiteral("*.jpg")}, QDir::Files).isEmpty(), qPrintable(log));
        QCOMPARE(counting->added, 9);
        QVERIFY2(log.contains(QLatin1String("300000000077(3)_A.jpg")), qPrintable(log));
        QStringList named;
        for (const ScriptedConnection::Call &call : dm.connection.executed)
            if (call.sql.startsWith(QLatin1String("update pl_inventory set picture")))
                named << call.sql.section(u'=', 0, 0).section(u' ', -1) + u'=' + call.params.asString(QStringLiteral("name"));
        QCOMPARE(named, (QStringList{QStringLiteral("picture1=300000000077(1)_A.jpg"), QStringLiteral("picture2=300000000077(2)_A.jpg"),
                                     QStringLiteral("picture4=300000000077(4)_A.jpg"), QStringLiteral("picture5=300000000077(5)_A.jpg"),
                                     QStringLiteral("picture1=300000000078(1)_A.jpg"), QStringLiteral("picture2=300000000078(2)_A.jpg"),
                                     QStringLiteral("picture3=300000000078(3)_A.jpg"), QStringLiteral("picture4=300000000078(4)_A.jpg"),
                                     QStringLiteral("picture5=300000000078(5)_A.jpg")}));
    }
};

} // namespace tst_acquirepicture

QTEST_MAIN(tst_acquirepicture::TestAcquirePicture)
#include "tst_acquirepicture.moc"
