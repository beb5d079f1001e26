/*
 * Takes a picture from a camera, or from a folder of images in its place, lets the user place a
 * crop frame over it and saves the framed part as a JPEG file. TfrmVid switches between two
 * states: the live video, entered by StartPreview, and the still picture, entered by Capture. It
 * talks to its source through TPictureSource alone, whose frameChanged signal refreshes the video.
 * The captured frame travels through a temporary BMP file that Capture writes, Save reads again
 * and done removes. The target file is deleted when the window shows, so its existence afterwards
 * tells the caller that a picture was saved.
 */
#include "inventory/acquirepicture.h"

#include "frame/controls/controlsaccessible.h"
#include "frame/controls/formbuilder.h"
#include "frame/ucl/ucl.h"
#include "inventory/photorules.h"
#include "frame/interaction/interaction.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

namespace {

// The workstation's camera through Qt Multimedia: the sink keeps the last frame.
class TCameraSource : public TPictureSource
{
public:
    TCameraSource(const QCameraDevice &device, QObject *parent)
        : TPictureSource(parent)
        , m_device(device)
    {
    }

    QString DriverName() const override { return m_device.description(); }

    // Builds a new camera at each open, which is how a source or format chosen in the meantime
    // takes effect. Closing first makes it usable on a source that is already open.
    bool Open() override
    {
        Close();
        m_camera = std::make_unique<QCamera>(m_device);
        // A null format means that none was chosen; the camera then keeps its default.
        if (!m_format.isNull())
            m_camera->setCameraFormat(m_format);
        m_session.setCamera(m_camera.get());
        m_session.setVideoSink(&m_sink);
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            m_frame = frame.toImage();
            Q_EMIT frameChanged();
        });
        QObject::connect(m_camera.get(), &QCamera::errorOccurred, this,
                         [this](QCamera::Error error, const QString &text) { Q_EMIT captureError(int(error), text); });
        m_camera->start();
        // This catches an error already known when start returns. One that comes later reaches the
        // window through captureError.
        return m_camera->error() == QCamera::NoError;
    }

    // The sink outlives the camera, so its connection must be cut here: otherwise each Open would
    // add another one and a single frame would be announced several times. The session lets go of
    // the camera before it is destroyed. The last frame is kept and can still be read.
    void Close() override
    {
        QObject::disconnect(&m_sink, nullptr, this, nullptr);
        if (m_camera)
            m_camera->stop();
        m_session.setCamera(nullptr);
        m_camera.reset();
    }

    // Prefers the size of a frame that really arrived, then the resolution of the camera's format,
    // and falls back to 640 by 480 so that the window never gets an invalid size.
    QSize VideoSize() const override
    {
        if (!m_frame.isNull())
            return m_frame.size();
        const QSize resolution = m_camera ? m_camera->cameraFormat().resolution() : QSize();
        return resolution.isValid() ? resolution : QSize(640, 480);
    }

    QImage CurrentFrame() const override { return m_frame; }

    QStringList Sources() const override
    {
        QStringList names;
        for (const QCameraDevice &device : QMediaDevices::videoInputs())
            names << device.description();
        return names;
    }
    // The result is -1 when the device is no longer among the connected ones; the setting dialog
    // then starts at its first entry.
    int CurrentSource() const override { return int(QMediaDevices::videoInputs().indexOf(m_device)); }
    // Changes nothing on a running camera; the next Open uses the device. The list is read again
    // here, so an index that no longer fits is ignored.
    void SelectSource(int index) override
    {
        const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
        if (index < 0 || index >= devices.size() || devices.at(index) == m_device)
            return;
        m_device = devices.at(index);
        // A format belongs to the device that offered it, so the choice made for the former device
        // is dropped.
        m_format = QCameraFormat();
    }

    // The texts keep the order of the device's formats, because SelectFormat uses the position of
    // the chosen text as an index into that same list. An entry starts like "1280 x 720, 30
    // frames/s", with the rate rounded to a whole number, and ends with the pixel format.
    QStringList Formats() const override
    {
        QStringList names;
        for (const QCameraFormat &format : m_device.videoFormats())
            names << QStringLiteral("%1 x %2, %3 frames/s, %4")
                         .arg(format.resolution().width())
                         .arg(format.resolution().height())
                         .arg(format.maxFrameRate(), 0, 'f', 0)
                         .arg(QVideoFrameFormat::pixelFormatToString(format.pixelFormat()));
        return names;
    }
    int CurrentFormat() const override
    {
        const QCameraFormat current = m_format.isNull() && m_camera ? m_camera->cameraFormat() : m_format;
        return int(m_device.videoFormats().indexOf(current));
    }
    void SelectFormat(int index) override
    {
        const QList<QCameraFormat> formats = m_device.videoFormats();
        if (index >= 0 && index < formats.size())
            m_format = formats.at(index);
    }

private:
    QCameraDevice m_device;
    QCameraFormat m_format;
    std::unique_ptr<QCamera> m_camera;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    QImage m_frame;
};

// A folder of images standing in for a camera.
class TImageFolderSource : public TPictureSource
{
public:
    // Collects the file names once, so files added to the folder later are not seen. The patterns
    // come from the image formats Qt can read here, and sorting by name without regard to case
    // fixes the order in which the pictures come.
    TImageFolderSource(const QString &folder, QObject *parent)
        : TPictureSource(parent)
        , m_folder(folder)
    {
        QStringList patterns;
        for (const QByteArray &format : QImageReader::supportedImageFormats())
            patterns << QStringLiteral("*.") + QString::fromLatin1(format);
        m_files = QDir(folder).entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
    }

    // An empty name tells StartPreview that there is no usable source, so a folder without images
    // is reported like a missing driver.
    QString DriverName() const override
    {
        return m_files.isEmpty() ? QString() : QStringLiteral("Image folder ") + m_folder;
    }

    // Each call loads the next picture and stays on the last one: with three files, the first
    // three calls give files 0, 1 and 2, and further calls give 2 again. A file that cannot be
    // read makes the call fail, but the position has moved on, so the next call tries the
    // following file.
    bool Open() override
    {
        if (m_files.isEmpty())
            return false;
        m_frame = QImage(QDir(m_folder).filePath(m_files.at(m_next)));
        if (m_next + 1 < m_files.size())
            ++m_next;
        Q_EMIT frameChanged();
        return !m_frame.isNull();
    }

    void Close() override {}
    QSize VideoSize() const override { return m_frame.isNull() ? QSize(640, 480) : m_frame.size(); }
    QImage CurrentFrame() const override { return m_frame; }

private:
    QString m_folder;
    QStringList m_files;
    int m_next = 0;
    QImage m_frame;
};

} // namespace

QString CameraImageFolder()
{
    const std::unique_ptr<QSettings> ini = OpenAppIniFile();
    return ini->value(QStringLiteral("Camera/ImageFolder")).toString();
}

std::unique_ptr<TPictureSource> MakeImageFolderSource(const QString &folder, QObject *parent)
{
    return std::make_unique<TImageFolderSource>(folder, parent);
}

// A connected camera wins over the configured image folder. With neither, the pointer is empty,
// which StartPreview reports to the user.
std::unique_ptr<TPictureSource> MakePictureSource(QObject *parent)
{
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (!cameras.isEmpty())
        return std::make_unique<TCameraSource>(cameras.first(), parent);
    const QString folder = CameraImageFolder();
    if (!folder.isEmpty())
        return MakeImageFolderSource(folder, parent);
    return {};
}

// ---- TCropImage ----------------------------------------------------------------------------

TCropImage::TCropImage(QWidget *parent)
    : QWidget(parent)
{
    SetAccessibleRole(this, QAccessible::Graphic, QStringLiteral("Picture"));
    setAccessibleDescription(QStringLiteral("Drag the frame over the part of the picture to keep"));
}

// The widget is given exactly the size of the image, so a widget coordinate is also an image
// pixel. Dragging, painting and cropping depend on that and convert nothing.
void TCropImage::SetImage(const QImage &image)
{
    m_image = image;
    setFixedSize(image.size());
    update();
}

// Places the frame at the top left again, so each new capture starts from the same position.
void TCropImage::SetFrameSize(const QSize &size)
{
    m_frame = QRect(QPoint(0, 0), size);
    update();
}

// The position is not limited to the picture. QImage fills the parts of a copy that lie outside
// the image with zero pixels.
void TCropImage::MoveFrameTo(const QPoint &topLeft)
{
    m_frame.moveTopLeft(topLeft);
    update();
}

// Leaves out the frame's outermost pixels, where the black line is drawn, so the result is two
// pixels smaller each way: a frame of 200 by 150 gives a picture of 198 by 148.
QImage TCropImage::Cropped() const
{
    return m_image.copy(m_frame.adjusted(1, 1, -1, -1));
}

void TCropImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
    if (m_frame.isEmpty())
        return;
    // A white line one pixel outside and inside the black frame shows it on any picture.
    const QRect frame = m_frame.adjusted(0, 0, -1, -1);
    // With a one-pixel pen, drawRect covers one pixel more than the rectangle's width and height.
    // The rectangle was therefore made one smaller: a frame 200 wide is drawn as 199 and covers
    // pixels 0 to 199.
    painter.setPen(Qt::white);
    painter.drawRect(frame.adjusted(-1, -1, 1, 1));
    painter.drawRect(frame.adjusted(1, 1, -1, -1));
    painter.setPen(Qt::black);
    painter.drawRect(frame);
}

void TCropImage::mousePressEvent(QMouseEvent *event)
{
    // A drag starts only inside the frame; a press elsewhere on the picture does not make the
    // frame jump there.
    if (event->button() == Qt::LeftButton && m_frame.contains(event->position().toPoint())) {
        m_dragging = true;
        m_dragFrom = event->position().toPoint();
        setCursor(Qt::ClosedHandCursor);
    }
}

void TCropImage::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    // Moves the frame by the step since the last event, so it keeps its place under the pointer:
    // from (50, 40) to (53, 38) shifts it by 3 and -2. The new position then becomes the base for
    // the next step.
    m_frame.translate(at - m_dragFrom);
    m_dragFrom = at;
    update();
}

void TCropImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        unsetCursor();
    }
}

void TCropImage::mouseDoubleClickEvent(QMouseEvent *)
{
    Q_EMIT doubleClicked();
}

// ---- TfrmVid -------------------------------------------------------------------------------

TfrmVid::TfrmVid(const QString &fileName, int width, int height, std::unique_ptr<TPictureSource> source, QWidget *parent)
    : QDialog(parent)
    , VideoWindow(Named("VideoWindow", new QLabel(this)))
    , VideoPanel(Named("VideoPanel", new QWidget(this)))
    , btnCapture(NamedButton(VideoPanel, "btnCapture", QStringLiteral("Capture")))
    , btnCancel(NamedButton(VideoPanel, "btnCancel", QStringLiteral("Cancel")))
    , btnSetup(NamedButton(VideoPanel, "btnSetup", QStringLiteral("Setup Video")))
    , ImageWindow(Named("ImageWindow", new TCropImage(this)))
    , ImagePanel(Named("ImagePanel", new QWidget(this)))
    , btnSave(NamedButton(ImagePanel, "btnSave", QStringLiteral("Save")))
    , btnClear(NamedButton(ImagePanel, "btnClear", QStringLiteral("New Image")))
    , btnCancel1(NamedButton(ImagePanel, "btnCancel1", QStringLiteral("Cancel")))
    , m_source(std::move(source))
{
    setObjectName(QStringLiteral("frmVid"));
    setWindowTitle(QStringLiteral("Acquire Picture"));
    // Width and height are checked separately, and a value below 10, such as an unset 0, becomes
    // 200: 5 by 300 is taken as 200 by 300.
    m_requested = QSize(width < 10 ? 200 : width, height < 10 ? 200 : height);
    const QString programBase = QCoreApplication::applicationFilePath();
    m_target = fileName.isEmpty() ? programBase + QStringLiteral(".jpg") : fileName;
    // The temporary frame lies beside the target under the same name. The complete base name drops
    // the last extension alone, so "car.1.jpg" gives "car.1.bmp".
    m_frameFile = QFileInfo(m_target).path() + QLatin1Char('/') + QFileInfo(m_target).completeBaseName() + QStringLiteral(".bmp");
    // A source handed in by the caller is used as it is; otherwise the workstation's own is looked
    // up. The unique pointer is destroyed before the window deletes its children, so having the
    // window as parent as well does not delete the source twice.
    if (!m_source)
        m_source = MakePictureSource(this);

    auto *videoButtons = new QHBoxLayout(VideoPanel);
    videoButtons->addWidget(btnCapture);
    videoButtons->addWidget(btnSetup);
    videoButtons->addWidget(btnCancel);
    auto *imageButtons = new QHBoxLayout(ImagePanel);
    imageButtons->addWidget(btnSave);
    imageButtons->addWidget(btnClear);
    imageButtons->addWidget(btnCancel1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(VideoWindow, 0, Qt::AlignHCenter);
    layout->addWidget(ImageWindow, 0, Qt::AlignHCenter);
    layout->addWidget(VideoPanel, 0, Qt::AlignHCenter);
    layout->addWidget(ImagePanel, 0, Qt::AlignHCenter);
    // Both halves share one layout, and one of them is hidden at a time; the window starts with
    // the video half.
    ImageWindow->hide();
    ImagePanel->hide();

    connect(btnCapture, &QPushButton::clicked, this, &TfrmVid::Capture);
    // A QLabel has no signal for a double click, so the window watches the label's events and
    // treats one as Capture.
    VideoWindow->installEventFilter(this);
    // QDialog::reject ends in done, so cancelling also removes the temporary frame and stops the
    // camera.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSetup, &QPushButton::clicked, this, &TfrmVid::setupVideo);
    connect(btnSave, &QPushButton::clicked, this, &TfrmVid::Save);
    connect(btnClear, &QPushButton::clicked, this, &TfrmVid::StartPreview);
    connect(ImageWindow, &TCropImage::doubleClicked, this, &TfrmVid::StartPreview);
    if (m_source) {
        connect(m_source.get(), &TPictureSource::frameChanged, this, &TfrmVid::showVideo);
        connect(m_source.get(), &TPictureSource::captureError, this, [this](int code, const QString &text) {
            Interaction().Inform(this, windowTitle(), QStringLiteral("Error: %1 - %2").arg(code).arg(text));
        });
    }
}

// Covers a window destroyed without passing through done, so the camera does not keep running.
TfrmVid::~TfrmVid()
{
    if (m_source)
        m_source->Close();
}

// The answer comes from the file and not from the dialog's result. It is reliable because
// showEvent has removed any earlier file of that name, so a cancelled run leaves none.
bool TfrmVid::AcquirePicture(const QString &fileName, int width, int height, QWidget *parent)
{
    TfrmVid form(fileName, width, height, {}, parent);
    form.exec();
    return QFileInfo::exists(form.TargetFile());
}

void TfrmVid::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // When the window system shows the window again, after minimizing for example, the target must
    // not be deleted and the preview must not restart.
    if (event->spontaneous())
        return;
    QFile::remove(m_target);
    // While this is set, a preview that fails must not close the window at once; endPreviewless
    // reads it to decide.
    m_showing = true;
    StartPreview();
    m_showing = false;
}

// Closes the window when no preview is possible. Outside the show it can end at once. During the
// show, exec has not yet entered its event loop, so the closing is put off with a timer of zero
// length that fires as soon as the loop runs.
void TfrmVid::endPreviewless()
{
    if (!m_showing) {
        done(Rejected);
        return;
    }
    // A timer runs only in an event loop: the window's own, which starts after the show.
    auto *later = new QTimer(this);
    later->setSingleShot(true);
    connect(later, &QTimer::timeout, this, [this] { done(Rejected); });
    later->start(0);
}

// All ways of closing the window meet here: Save, both Cancel buttons and a failed preview. The
// flag turns a nested call into nothing, so the cleanup runs once per closing, and it is reset at
// the end so that the window can be shown and closed again.
void TfrmVid::done(int result)
{
    if (m_closing)
        return;
    m_closing = true;
    QFile::remove(m_frameFile);
    if (m_source)
        m_source->Close();
    QDialog::done(result);
    m_closing = false;
}

// Runs for each new frame. A null frame is skipped, so the last good picture stays visible.
void TfrmVid::showVideo()
{
    const QImage frame = m_source ? m_source->CurrentFrame() : QImage();
    if (!frame.isNull())
        VideoWindow->setPixmap(QPixmap::fromImage(frame));
}

// Enters the video state, whether at the first show, after "New Image", after a double click on
// the still picture or after the setup. The earlier frame file goes first, so that a later Save
// cannot pick up a discarded picture.
bool TfrmVid::StartPreview()
{
    QFile::remove(m_frameFile);
    ImageWindow->hide();
    ImagePanel->hide();
    VideoWindow->show();
    VideoPanel->show();
    if (!m_source || m_source->DriverName().isEmpty()) {
        Interaction().Inform(this, windowTitle(), QStringLiteral("There is no Video Driver installed on the computer."));
        endPreviewless();
        return false;
    }
    if (!m_source->Open()) {
        Interaction().Inform(this, windowTitle(), QStringLiteral("Cannot connect to Video Camera."));
        endPreviewless();
        return false;
    }
    // Needs the open source, since the size may come from the camera. The frame is then shown
    // directly, without waiting for the next signal, and the window shrinks or grows to fit.
    VideoWindow->setFixedSize(m_source->VideoSize());
    showVideo();
    adjustSize();
    return true;
}

bool TfrmVid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == VideoWindow && event->type() == QEvent::MouseButtonDblClick) {
        Capture();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Freezes the current frame and enters the still state. The frame is written to disk and read
// back, so the user crops exactly what the file holds.
bool TfrmVid::Capture()
{
    const QImage frame = m_source ? m_source->CurrentFrame() : QImage();
    if (frame.isNull() || !frame.save(m_frameFile, "BMP")) {
        Interaction().Inform(this, windowTitle(), QStringLiteral("Cannot save current video frame as file %1.").arg(m_frameFile));
        return false;
    }
    const QSize video = frame.size();
    // The camera can stop now because the frame is on disk; "New Image" opens it again.
    m_source->Close();
    if (!QFileInfo::exists(m_frameFile)) {
        Interaction().Inform(this, windowTitle(), QStringLiteral("Cannot find video frame saved as file %1.").arg(m_frameFile));
        return false;
    }
    const QImage still(m_frameFile);
    if (still.isNull()) {
        Interaction().Inform(this, windowTitle(),
                             QStringLiteral("Cannot open video frame saved as file %1. Error: %2").arg(m_frameFile, QStringLiteral("unreadable")));
        return false;
    }
    VideoWindow->hide();
    VideoPanel->hide();
    ImageWindow->SetImage(still);
    // The frame size is worked out from the requested picture size and the size of the video, so
    // it has to be set anew for each capture.
    ImageWindow->SetFrameSize(CropFrameSize(m_requested.width(), m_requested.height(), video));
    ImageWindow->show();
    ImagePanel->show();
    adjustSize();
    return true;
}

// Writes the framed part to the target. If that fails, the window stays open with the still
// picture and the temporary file in place, so the user can try again or cancel.
bool TfrmVid::Save()
{
    const QImage still(m_frameFile);
    // The frame is loaded from its file once more; if that fails, the picture already on the
    // screen is used. SetImage does not touch the crop frame, so the user's placing is kept.
    if (!still.isNull())
        ImageWindow->SetImage(still);
    const QImage picture = ImageWindow->Cropped();
    if (picture.isNull() || !picture.save(m_target, "JPG")) {
        Interaction().Inform(this, windowTitle(),
                             QStringLiteral("Cannot convert video frame saved as file %1 into file %2. Error: %3")
                                 .arg(m_frameFile, m_target, QStringLiteral("cannot write the JPEG file")));
        return false;
    }
    QFile::remove(m_frameFile);
    done(Accepted);
    return true;
}

// Returns false when there is nothing to choose from, which the caller reports as not available. A
// cancelled dialog returns true without calling select, so the old setting stays and no message
// appears.
bool TfrmVid::chooseSetting(const char *name, const QString &caption, const QString &label, const QStringList &items,
                            int current, const std::function<void(int)> &select)
{
    if (items.isEmpty())
        return false;
    TdlgVideoSetting dialog(name, caption, label, items, current, this);
    if (dialog.exec() == QDialog::Accepted)
        select(dialog.cmbChoice->currentIndex());
    return true;
}

void TfrmVid::setupVideo()
{
    // The camera is opened again with what was chosen.
    if (m_source)
        m_source->Close();
    // The source is asked before the format on purpose: Formats lists what the selected device
    // offers, so a new camera must be in place by then.
    TPictureSource *source = m_source.get();
    if (!source
        || !chooseSetting("dlgVideoSource", QStringLiteral("Video Source"), QStringLiteral("Camera:"), source->Sources(),
                          source->CurrentSource(), [source](int index) { source->SelectSource(index); }))
        Interaction().Inform(this, windowTitle(), QStringLiteral("Video Source Setup procedure is not available"));
    if (!source
        || !chooseSetting("dlgVideoFormat", QStringLiteral("Video Format"), QStringLiteral("Format:"), source->Formats(),
                          source->CurrentFormat(), [source](int index) { source->SelectFormat(index); }))
        Interaction().Inform(this, windowTitle(), QStringLiteral("Video Format Setup procedure is not available"));
    // The preview starts again even if both dialogs were cancelled, because the source was closed
    // at the beginning.
    StartPreview();
}

// ---- TdlgVideoSetting ----------------------------------------------------------------------

TdlgVideoSetting::TdlgVideoSetting(const char *name, const QString &caption, const QString &label, const QStringList &items,
                                   int current, QWidget *parent)
    : QDialog(parent)
    , cmbChoice(Named("cmbChoice", new QComboBox(this)))
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    cmbChoice->addItems(items);
    // The current index can be -1 when the present setting is not in the list; the first entry is
    // then preselected, so that OK always passes on a valid index.
    cmbChoice->setCurrentIndex(current >= 0 && current < items.size() ? current : 0);
    cmbChoice->setMinimumContentsLength(32);
    auto *rows = new TFormRows(this);
    rows->Add(label, cmbChoice);
    auto *ok = NamedButton(this, "btnOk", QStringLiteral("OK"));
    auto *cancel = NamedButton(this, "btnCancel", QStringLiteral("Cancel"));
    ok->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(ButtonRow({}, {ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}
