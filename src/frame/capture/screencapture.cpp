/*
 * Turns Ctrl+Shift+F1 to F5 into pictures of the program: tutorial frames written to disk, a JPEG
 * on the clipboard, or a mail to support. TScreenCapture filters the application's key events, and
 * HotKey takes the picture before it asks anything. For a tutorial frame the open menu is measured
 * next, then AskProperties fills a TSnapRequest, and TTutorialWriter stores the result. The writer
 * needs the order Begin, hotspot methods, Finish, because Begin opens the Frame.ini that the
 * others use. Hotspots are gathered in screen coordinates and made relative to the picture's
 * origin only when they are written.
 */
#include "frame/capture/screencapture.h"

#include "frame/bases/mdichildbase.h"
#include "frame/mainwindow/mainbase.h"
#include "frame/capture/snapedit.h"
#include "frame/services/smtpmail.h"
#include "frame/ucl/mailclient.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

QString rtfText(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\par ");
        else if (u < 0x20)
            continue;
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(qint16(u));
    }
    return out;
}

// The tooltip wins and the status tip fills in for it; with neither set the hint is empty.
QString hintOf(const QWidget *widget)
{
    return widget->toolTip().isEmpty() ? widget->statusTip() : widget->toolTip();
}

// The order is the reverse of the widgets' one: QAction::toolTip() falls back to the action's text
// when none was set, so asking it first would hide the status tip.
QString hintOf(const QAction *action)
{
    return action->statusTip().isEmpty() ? action->toolTip() : action->statusTip();
}

// The dialog that is in front and shown modally, else null.
QWidget *activeModalForm()
{
    return QApplication::activeModalWidget();
}

// The items of one menu level, as the user sees them.
void addMenuLevel(QList<TCaptureHotspot> &hotspots, const QWidget *level, const QList<QAction *> &actions,
                  const std::function<QRect(QAction *)> &geometry)
{
    for (QAction *action : actions) {
        // QMenu and QMenuBar each have their own actionGeometry, so the caller supplies it. The
        // rectangle is relative to the level widget and is therefore mapped to the screen below.
        const QRect rect = geometry(action);
        if (action->isSeparator() || !action->isVisible() || rect.isEmpty())
            continue;
        // An item without an object name goes by the name of the submenu it opens. With neither
        // name it is left out, since the name becomes the section its data is stored under.
        QString name = action->objectName();
        if (name.isEmpty() && action->menu())
            name = action->menu()->objectName();
        if (!name.isEmpty())
            hotspots.append({QStringLiteral("Menu.") + name, QRect(level->mapToGlobal(rect.topLeft()), rect.size()), hintOf(action)});
    }
}

// The level and the open levels under it along the highlighted items.
void addMenuPath(QList<TCaptureHotspot> &hotspots, QMenu *menu)
{
    // Each round lists one level and goes down through its highlighted item. The walk ends at a
    // level without a highlight, at an item without a submenu and at a submenu that is not open
    // yet; a null start adds nothing.
    while (menu && menu->isVisible()) {
        addMenuLevel(hotspots, menu, menu->actions(), [menu](QAction *action) { return menu->actionGeometry(action); });
        QAction *highlighted = menu->activeAction();
        menu = highlighted ? highlighted->menu() : nullptr;
    }
}

// Whether the menu opened from an item of another open menu or of a menu bar.
bool opensFromAnotherMenu(const QMenu *menu)
{
    // A submenu's action is associated with the widgets that show it as an item. A menu bar among
    // them is enough, but a parent menu counts only while it is visible, because a closed menu
    // cannot have opened this one.
    const QList<QObject *> owners = menu->menuAction()->associatedObjects();
    for (const QObject *owner : owners) {
        if (qobject_cast<const QMenuBar *>(owner))
            return true;
        if (const auto *parentMenu = qobject_cast<const QMenu *>(owner); parentMenu && parentMenu->isVisible())
            return true;
    }
    return false;
}

} // namespace

QList<TCaptureHotspot> OpenMenuHotspots(const QWidget *mainWindow)
{
    QList<TCaptureHotspot> hotspots;
    // A popup menu of the program with a highlighted item comes first.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *menu = qobject_cast<QMenu *>(window);
        // An open submenu is a top-level window too and may be listed before its parent. Skipping
        // it makes the walk start at the outermost menu, so no level is lost; menus pulled down
        // from the bar are left to the second half.
        if (menu && menu->isVisible() && menu->activeAction() && !opensFromAnotherMenu(menu)) {
            addMenuPath(hotspots, menu);
            return hotspots;
        }
    }
    // Else the menu bar when one of its items is highlighted: the bar's items, then each
    // pulled-down level along the path.
    const auto *window = qobject_cast<const QMainWindow *>(mainWindow);
    // menuWidget() only looks, whereas menuBar() would create an empty bar in a window that has
    // none.
    QMenuBar *bar = window ? qobject_cast<QMenuBar *>(window->menuWidget()) : nullptr;
    QAction *highlighted = bar ? bar->activeAction() : nullptr;
    if (!highlighted)
        return hotspots;
    addMenuLevel(hotspots, bar, bar->actions(), [bar](QAction *action) { return bar->actionGeometry(action); });
    addMenuPath(hotspots, highlighted->menu());
    return hotspots;
}

// Joins a header, the style words that apply and the escaped hint. The arg() call with several
// arguments fills all places in one pass, so a "%2" inside a font name stays text. The \fs size
// counts half points: 10 points give \fs20, and a font sized in pixels, which reports -1, ends at
// \fs2.
QByteArray HintRtf(const QString &hint, const QFont &font, const QColor &color, int alignment)
{
    // Indexed by the alignment number: 0 left, 1 right, 2 center. The qBound below keeps other
    // numbers inside the table, so 7 is taken as 2.
    static const char *const align[] = {"\\ql", "\\qr", "\\qc"};
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 %1;}}{\\colortbl;\\red%4\\green%5\\blue%6;}"
                                 "\\pard%2\\f0\\cf1\\fs%3")
                      .arg(rtfText(font.family()), QLatin1String(align[qBound(0, alignment, 2)]),
                           QString::number(qMax(1, font.pointSize()) * 2), QString::number(color.red()),
                           QString::number(color.green()), QString::number(color.blue()));
    if (font.bold())
        rtf += QStringLiteral("\\b");
    if (font.italic())
        rtf += QStringLiteral("\\i");
    if (font.underline())
        rtf += QStringLiteral("\\ul");
    // The blank ends the last control word. Without it the hint "5 items" after \fs20 would be
    // read as size 205.
    rtf += QLatin1Char(' ') + rtfText(hint) + QStringLiteral("\\par}");
    return rtf.toLatin1();
}

// ---- TTutorialWriter ------------------------------------------------------------------------

TTutorialWriter::TTutorialWriter(const TSnapRequest &request, const QPoint &origin)
    : m_request(request), m_origin(origin)
{
    // The paths are built by plain joining, so the root has to end in a slash: root "/t" and frame
    // "Main" give "/t/Main/".
    if (!m_request.RootFolder.endsWith(QLatin1Char('/')))
        m_request.RootFolder += QLatin1Char('/');
    m_frameFolder = m_request.RootFolder + m_request.FrameName + QLatin1Char('/');
}

TTutorialWriter::~TTutorialWriter()
{
    // Null when no hotspots were asked for or Begin did not get that far. Deleting a QSettings
    // also writes pending values, but only Finish can report that this failed.
    delete m_frameIni;
}

bool TTutorialWriter::Begin(const QImage &picture, QString *error)
{
    // The frame's folder stays inside the root, whatever reached this point.
    if (!IsPlainFolderName(m_request.FrameName)) {
        *error = QStringLiteral("The screen name must be a plain folder name");
        return false;
    }
    const QString root = m_request.RootFolder;
    // Only a root that does not exist yet gets "Shared" and "Demo.ini". An existing root is left
    // as it is, apart from the frame's own folder.
    if (!QFileInfo(root).isDir()) {
        // One mkpath creates the root and "Shared" together, parents included.
        if (!QDir().mkpath(root + QStringLiteral("Shared"))) {
            *error = QStringLiteral("Cannot create the folder ") + root;
            return false;
        }
        // Written as text: the player looks the frame up by its folder's name as it stands,
        // blanks and letters of any language included, which an escaping writer would change.
        QFile demo(root + QStringLiteral("Demo.ini"));
        const QByteArray text = "[General]\r\nDemoName=Untitled\r\n\r\n[FrameOrder]\r\n" + m_request.FrameName.toUtf8()
            + "=0\r\n";
        if (!demo.open(QIODevice::WriteOnly | QIODevice::Truncate) || demo.write(text) != text.size()) {
            *error = QStringLiteral("Cannot write ") + demo.fileName();
            return false;
        }
    }
    if (!QDir().mkpath(m_frameFolder)) {
        *error = QStringLiteral("Cannot create the folder ") + m_frameFolder;
        return false;
    }
    QFile jpeg(m_frameFolder + QStringLiteral("Frame.jpg"));
    const QByteArray data = TScreenCapture::Jpeg(picture);
    // A write that stores fewer bytes than asked, as on a full disk, counts as a failure too.
    if (!jpeg.open(QIODevice::WriteOnly) || jpeg.write(data) != data.size()) {
        *error = QStringLiteral("Cannot write ") + jpeg.fileName();
        return false;
    }
    if (m_request.SaveHotspots) {
        // QSettings merges with what the file already holds, so sections of an earlier picture
        // would stay among the new ones if the old file were kept.
        QFile::remove(m_frameFolder + QStringLiteral("Frame.ini"));
        // Owned by the writer from here on. While the pointer is null, saveHotspot does nothing
        // and Finish reports success.
        m_frameIni = new QSettings(m_frameFolder + QStringLiteral("Frame.ini"), QSettings::IniFormat);
    }
    return true;
}

// Stores the rectangle in "Frame.ini" and the hint in an RTF file named after the section. Both
// writes replace what was there, so when a section name occurs twice the later hotspot wins.
void TTutorialWriter::saveHotspot(const QString &section, const QRect &globalRect, const QString &hint)
{
    if (!m_frameIni || section.isEmpty())
        return;
    m_frameIni->beginGroup(section);
    // Positions count from the picture's corner: a control at screen x 150 in a picture with
    // origin x 100 gets Left 50. A control left of or above the corner gets negative numbers.
    m_frameIni->setValue(QStringLiteral("Left"), globalRect.left() - m_origin.x());
    m_frameIni->setValue(QStringLiteral("Top"), globalRect.top() - m_origin.y());
    m_frameIni->setValue(QStringLiteral("Width"), globalRect.width());
    m_frameIni->setValue(QStringLiteral("Height"), globalRect.height());
    // The tutorial player reads its booleans as numbers.
    m_frameIni->setValue(QStringLiteral("Shared"), 0);
    m_frameIni->endGroup();
    // Section names are object names: they name a file only when they stay in the folder.
    if (!IsFileNamePart(section))
        return;
    QFile rtf(m_frameFolder + section + QStringLiteral(".rtf"));
    if (rtf.open(QIODevice::WriteOnly))
        rtf.write(HintRtf(hint, m_request.Font, m_request.FontColor, m_request.Alignment));
}

// Works depth first: a widget is written, then the widgets inside it with the same prefix, so
// sections are flat names and not paths. The parent passed in is not written itself.
void TTutorialWriter::SaveControlHotspots(QWidget *parent, const QString &prefix, bool skipTabWindows)
{
    for (QObject *object : parent->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        // isWindow() leaves out dialogs and other separate windows that merely have this widget as
        // their parent.
        if (!child || child->isWindow() || !child->isVisible() || child->objectName().isEmpty())
            continue;
        if (skipTabWindows && qobject_cast<TfrmMDIChildBase *>(child))
            continue;
        saveHotspot(prefix + child->objectName(), QRect(child->mapToGlobal(QPoint()), child->size()), hintOf(child));
        SaveControlHotspots(child, prefix, skipTabWindows);
    }
}

void TTutorialWriter::SaveHotspots(const QList<TCaptureHotspot> &hotspots)
{
    for (const TCaptureHotspot &hotspot : hotspots)
        saveHotspot(hotspot.Section, hotspot.GlobalRect, hotspot.Hint);
}

bool TTutorialWriter::Finish(QString *error)
{
    if (!m_frameIni)
        return true;
    // sync() writes the values now, so that status() can show a failure while the caller is still
    // able to report it.
    m_frameIni->sync();
    if (m_frameIni->status() != QSettings::NoError) {
        *error = QStringLiteral("Cannot write ") + m_frameIni->fileName();
        return false;
    }
    return true;
}

// ---- TScreenCapture -------------------------------------------------------------------------

TScreenCapture::TScreenCapture(TfrmMainBase *mainWindow)
    : QObject(mainWindow), m_main(mainWindow)
{
    setObjectName(QStringLiteral("ScreenCapture"));
    // Keys of the application, not of the desktop: an X11 client has no system-wide hot keys
    // without a desktop service, so they work while one of the program's windows is active,
    // a modal dialog included (which holds back the main window's own shortcuts).
    qApp->installEventFilter(this);
    // The fields are passed by reference, so a value set beforehand stays in force where the
    // dialog leaves it alone, as the font does in clipboard mode.
    AskProperties = [this](bool clipboardMode, TSnapRequest &request) {
        return EditSnapProperties(m_main, request.RootFolder, request.FrameName, clipboardMode, request.Alignment,
                                  request.Font, request.FontColor, request.SaveHotspots);
    };
    Mail = SendSupportMail;
}

int TScreenCapture::HotKeyId(const QKeyEvent &event)
{
    const int first = Qt::Key_F1;
    // Qt numbers the function keys in a row, so F1 gives 1 and F5 gives 5, the values of THotKey.
    // The modifiers must match exactly: Ctrl+Shift+Alt+F1 gives 0.
    const int id = event.key() - first + 1;
    if (event.modifiers() != (Qt::ControlModifier | Qt::ShiftModifier) || id < hkMainFrame || id > hkMailSupport)
        return 0;
    return id;
}

bool TScreenCapture::eventFilter(QObject *watched, QEvent *event)
{
    // An application filter sees a key press at the window object as well as at the widget. Taking
    // only widgets keeps one press from running the work twice.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const int id = HotKeyId(*key);
    if (id == 0)
        return false;
    // Another main window's keys are its own.
    const QWidget *window = static_cast<QWidget *>(watched)->window();
    if (window != m_main && qobject_cast<const TfrmMainBase *>(window))
        return false;
    event->accept();
    // Repeats of a key held down are swallowed without running the work again; returning true
    // keeps the event from the widget.
    if (!key->isAutoRepeat())
        HotKey(id);
    return true;
}

bool TScreenCapture::HotKey(int id)
{
    switch (id) {
    case hkMainFrame:
        // The picture is an argument and so is taken before tutorialFrame opens the snap dialog,
        // which would otherwise be able to show up in it.
        return tutorialFrame(id, CaptureMainWindow());
    case hkScreenFrame:
        return tutorialFrame(id, CaptureScreen());
    case hkClipboardFrame:
        return tutorialFrame(id, CaptureClipboard());
    case hkClipboardJpeg: {
        const QByteArray jpeg = Jpeg(CaptureMainWindow().Image);
        auto *data = new QMimeData;
        data->setData(QStringLiteral("image/jpeg"), jpeg);
        // Decoded from the JPEG bytes, so programs that paste a plain image get the same picture
        // as those that ask for image/jpeg. The clipboard takes ownership of data.
        data->setImageData(QImage::fromData(jpeg, "JPEG"));
        QGuiApplication::clipboard()->setMimeData(data);
        return true;
    }
    case hkMailSupport:
        return mailSupport(CaptureMainWindow());
    default:
        return false;
    }
}

TCapturePicture TScreenCapture::CaptureMainWindow() const
{
    TCapturePicture picture;
    picture.Origin = m_main->mapToGlobal(QPoint());
    if (QScreen *screen = m_main->screen())
        picture.Image = screen->grabWindow(m_main->winId()).toImage();
    // Platforms that cannot read the screen back (offscreen, some compositors) paint the window.
    if (picture.Image.isNull() || picture.Image.size() != m_main->size())
        picture.Image = m_main->grab().toImage();
    return picture;
}

TCapturePicture TScreenCapture::CaptureScreen()
{
    TCapturePicture picture;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // The primary screen need not start at 0,0 on a desktop with several screens.
        picture.Origin = screen->geometry().topLeft();
        picture.Image = screen->grabWindow(0).toImage();
    }
    return picture;
}

TCapturePicture TScreenCapture::CaptureClipboard()
{
    // No picture on the clipboard: the frame gets an empty one.
    return TCapturePicture{QGuiApplication::clipboard()->image(), QPoint()};
}

QByteArray TScreenCapture::Jpeg(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // A null image cannot be encoded. The 1 by 1 picture stands in for it, so that Frame.jpg is
    // still a real JPEG.
    const QImage picture = image.isNull() ? QImage(1, 1, QImage::Format_RGB32) : image;
    picture.save(&buffer, "JPEG", 30);
    return data;
}

QString TScreenCapture::SupportAddress()
{
    return OpenAppIniFile()->value(QStringLiteral("SNAP/SupportAddress")).toString().trimmed();
}

bool TScreenCapture::tutorialFrame(int id, const TCapturePicture &picture)
{
    // The open menu is measured before the dialog, which closes it.
    const QList<TCaptureHotspot> menuHotspots = OpenMenuHotspots(m_main);
    TSnapRequest request;
    request.Font = m_main->font();
    // Cancel ends the work without a message and before anything is written.
    if (!AskProperties || !AskProperties(id == hkClipboardFrame, request))
        return false;
    // A clipboard picture has no known place on the screen, so positions of controls would mean
    // nothing in it.
    if (id == hkClipboardFrame)
        request.SaveHotspots = false;
    TTutorialWriter writer(request, picture.Origin);
    QString error;
    bool ok = writer.Begin(picture.Image, &error);
    if (ok && request.SaveHotspots) {
        writer.SaveHotspots(menuHotspots);
        // The snap dialog is gone by now, so a modal window found here is one the user was working
        // in. Only its controls are saved then, not those of the windows it blocks.
        if (QWidget *dialog = activeModalForm()) {
            writer.SaveControlHotspots(dialog, QString());
        } else {
            // The main window's controls carry its name as a prefix. Tab windows are skipped in
            // this walk, and the active one is saved after it under bare names, so controls of the
            // other tabs do not get in.
            writer.SaveControlHotspots(m_main, m_main->objectName() + QLatin1Char('.'), true);
            if (TfrmMDIChildBase *child = m_main->ActiveMDIChild())
                writer.SaveControlHotspots(child, QString());
        }
        ok = writer.Finish(&error);
    }
    if (!ok)
        complain(error);
    return ok;
}

bool TScreenCapture::mailSupport(const TCapturePicture &picture)
{
    const QString to = SupportAddress();
    if (to.isEmpty()) {
        complain(QStringLiteral("No support address is set ([SNAP] SupportAddress of the program INI)."));
        return false;
    }
    QString subject;
    // The subject names what the user is looking at: the modal dialog, else the active tab window.
    // With neither it stays empty.
    if (QWidget *dialog = activeModalForm())
        subject = dialog->windowTitle();
    else if (TfrmMDIChildBase *child = m_main->ActiveMDIChild())
        subject = child->windowTitle();
    // The run's private folder: the picture is not left where other accounts can read or
    // replace it before the mail program picks it up; it goes when the run ends.
    const QString fileName = RunTempFolder() + QStringLiteral("screen.jpg");
    QFile file(fileName);
    const QByteArray jpeg = Jpeg(picture.Image);
    QString error;
    bool ok = file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size();
    // Closing writes out buffered bytes, which has to happen before the mail code reads the file.
    file.close();
    if (!ok)
        error = QStringLiteral("Cannot write ") + fileName;
    else
        ok = Mail && Mail(to, subject, fileName, &error);
    if (!ok)
        complain(error);
    return ok;
}

void TScreenCapture::complain(const QString &text)
{
    Interaction().Warn(m_main, m_main->windowTitle(), text);
}
