#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

// Where the camera window's pictures come from: a capture camera, or, on a workstation without
// one, a folder of images that stands in for it (each capture takes the folder's next image).
class TPictureSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Empty when there is no device (the "driver" of the capture window).
    virtual QString DriverName() const = 0;
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual QSize VideoSize() const = 0;
    // The frame the preview shows now; null before the first one arrives.
    virtual QImage CurrentFrame() const = 0;

    // The sources (devices) and the picture formats the user may choose between, as texts;
    // empty when the source offers no such choice. A choice takes effect at the next Open.
    virtual QStringList Sources() const { return {}; }
    virtual int CurrentSource() const { return -1; }
    virtual void SelectSource(int) {}
    virtual QStringList Formats() const { return {}; }
    virtual int CurrentFormat() const { return -1; }
    virtual void SelectFormat(int) {}

Q_SIGNALS:
    void frameChanged();
    // The camera reports an error while it runs: its code and its text.
    void captureError(int code, const QString &text);
};

// One setting of the camera chosen from a list: the video source or the video format. The
// combo box cmbChoice shows the items with the current one selected.
class TdlgVideoSetting : public QDialog
{
    Q_OBJECT

public:
    TdlgVideoSetting(const char *name, const QString &caption, const QString &label, const QStringList &items, int current,
                     QWidget *parent = nullptr);

    QComboBox *cmbChoice;
};

// The image folder of [Camera] ImageFolder in the program INI; empty when not set.
QString CameraImageFolder();
// The workstation's first camera when it has one, else the image folder when it holds images,
// else nothing.
std::unique_ptr<TPictureSource> MakePictureSource(QObject *parent);
// A source over the images of a folder, in name order, one per capture (the last one stays).
std::unique_ptr<TPictureSource> MakeImageFolderSource(const QString &folder, QObject *parent);

// The still frame with the crop frame on it; the frame moves with the left button.
class TCropImage : public QWidget
{
    Q_OBJECT

public:
    explicit TCropImage(QWidget *parent = nullptr);

    void SetImage(const QImage &image);
    const QImage &Image() const { return m_image; }
    // The frame (two pixels larger than the picture it cuts), at the top-left corner.
    void SetFrameSize(const QSize &size);
    QRect Frame() const { return m_frame; }
    void MoveFrameTo(const QPoint &topLeft);
    // The picture inside the frame's black line.
    QImage Cropped() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

Q_SIGNALS:
    void doubleClicked();

private:
    QImage m_image;
    QRect m_frame;
    QPoint m_dragFrom;
    bool m_dragging = false;
};

// "Acquire Picture": one picture from the capture camera, cut to a requested size by a frame
// the user places on the still frame, saved as a JPEG file.
class TfrmVid : public QDialog
{
    Q_OBJECT

public:
    // The source belongs to the window; without one the window looks for the workstation's.
    TfrmVid(const QString &fileName, int width, int height, std::unique_ptr<TPictureSource> source = {},
            QWidget *parent = nullptr);
    ~TfrmVid() override;

    // Shows the window modally; true when the JPEG file exists afterwards.
    static bool AcquirePicture(const QString &fileName, int width, int height, QWidget *parent = nullptr);

    QLabel *VideoWindow;
    QWidget *VideoPanel;
    QPushButton *btnCapture;
    QPushButton *btnCancel;
    QPushButton *btnSetup;
    TCropImage *ImageWindow;
    QWidget *ImagePanel;
    QPushButton *btnSave;
    QPushButton *btnClear;
    QPushButton *btnCancel1;

    QString TargetFile() const { return m_target; }
    QString FrameFile() const { return m_frameFile; }
    QSize RequestedSize() const { return m_requested; }

    // The steps of the window, each also run by its buttons.
    bool StartPreview();
    bool Capture();
    bool Save();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    // A double click on the video captures, as the capture button does.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showVideo();
    void setupVideo();
    // Lets the user choose one setting; false when the source has no choice of it.
    bool chooseSetting(const char *name, const QString &caption, const QString &label, const QStringList &items,
                       int current, const std::function<void(int)> &select);

    std::unique_ptr<TPictureSource> m_source;
    QString m_target;
    QString m_frameFile;
    QSize m_requested;
    bool m_closing = false;
    // Set while the window is being shown: a preview that cannot start ends the window only
    // once its loop runs, or the loop would wait on a window nobody sees.
    bool m_showing = false;
    void endPreviewless();
};
