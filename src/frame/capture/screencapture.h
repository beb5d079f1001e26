#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

class QSettings;
class QKeyEvent;
class QWidget;
class TfrmMainBase;

// What the snap dialog answered for one tutorial frame.
struct TSnapRequest
{
    QString RootFolder; // with a trailing separator
    QString FrameName;
    bool SaveHotspots = false;
    int Alignment = 0; // 0 left, 1 right, 2 center
    QFont Font;
    QColor FontColor = Qt::black;
};

// One picture and the screen point its top-left corner shows.
struct TCapturePicture
{
    QImage Image;
    QPoint Origin;
};

// One control or menu item of a tutorial frame: its section, its place on the screen and its
// hint.
struct TCaptureHotspot
{
    QString Section;
    QRect GlobalRect;
    QString Hint;
};

// The items of the menu the user has open with a highlighted item, level by level along the
// highlighted path: a popup menu of the program first, else the menu bar with its pulled-down
// menus. Each item's section is "Menu." + its name; separators and unplaced items are left out.
QList<TCaptureHotspot> OpenMenuHotspots(const QWidget *mainWindow);

// Writes the files of one tutorial frame under the root folder: "Demo.ini" and "Shared" when the
// root is new, the frame folder with "Frame.jpg", and with hotspots "Frame.ini" plus one ".rtf"
// file per hotspot holding its hint.
class TTutorialWriter
{
public:
    TTutorialWriter(const TSnapRequest &request, const QPoint &origin);
    ~TTutorialWriter();

    // Makes the folders and writes the picture; false with *error set when a file cannot be
    // written.
    bool Begin(const QImage &picture, QString *error);
    // The visible, named widgets under parent (children first-level in order, then theirs);
    // unnamed or hidden widgets are skipped with everything inside them, and so are the tab
    // windows when skipTabWindows is on.
    void SaveControlHotspots(QWidget *parent, const QString &prefix, bool skipTabWindows = false);
    // Hotspots measured earlier (the menus, before the snap dialog closed them).
    void SaveHotspots(const QList<TCaptureHotspot> &hotspots);
    // Flushes "Frame.ini"; false with *error set when it could not be written.
    bool Finish(QString *error);

    QString FrameFolder() const { return m_frameFolder; }

private:
    void saveHotspot(const QString &section, const QRect &globalRect, const QString &hint);

    TSnapRequest m_request;
    QPoint m_origin;
    QString m_frameFolder;
    QSettings *m_frameIni = nullptr;
};

// The hint text as a small rich-text document in the font, its colour and the alignment.
QByteArray HintRtf(const QString &hint, const QFont &font, const QColor &color, int alignment);

// The five capture keys of the main window (Ctrl+Shift+F1 .. F5) and what they do: tutorial
// frames of the main window, the screen and the clipboard's picture, the main window's picture
// to the clipboard as JPEG, and the main window's picture mailed to support.
class TScreenCapture : public QObject
{
    Q_OBJECT

public:
    explicit TScreenCapture(TfrmMainBase *mainWindow);

    enum THotKey { hkMainFrame = 1, hkScreenFrame, hkClipboardFrame, hkClipboardJpeg, hkMailSupport };

    // Asks the frame's properties; the snap dialog unless replaced (tests).
    std::function<bool(bool clipboardMode, TSnapRequest &request)> AskProperties;
    // Hands the mail over; SendSupportMail (the SMTP server when one is set, else the desktop's
    // mail program) unless replaced (tests).
    std::function<bool(const QString &to, const QString &subject, const QString &attachment, QString *error)> Mail;

    // Runs the key's work; false (after telling the user) when its files or mail failed.
    bool HotKey(int id);
    // The key's id (1 to 5) for Ctrl+Shift+F1 .. F5, else 0.
    static int HotKeyId(const QKeyEvent &event);

    // The main window's picture (its client area) and origin.
    TCapturePicture CaptureMainWindow() const;
    static TCapturePicture CaptureScreen();
    static TCapturePicture CaptureClipboard();
    // The picture as JPEG of quality 30.
    static QByteArray Jpeg(const QImage &image);
    // [SNAP] SupportAddress of the program INI: where Ctrl+Shift+F5 mails; empty when not set.
    static QString SupportAddress();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool tutorialFrame(int id, const TCapturePicture &picture);
    bool mailSupport(const TCapturePicture &picture);
    void complain(const QString &text);

    TfrmMainBase *m_main;
};
