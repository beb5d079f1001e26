// The camera window's "Setup Video": the source and the format dialogs offer what the camera
// has, with the current choice selected; what the user picks reaches the camera, which is
// opened again. A source without such choices answers with the two "not available" messages.
#include "inventory/acquirepicture.h"
#include "modalwatcher.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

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
        return true;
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
};

QTEST_MAIN(TestAcquirePicture)
#include "tst_acquirepicture.moc"
