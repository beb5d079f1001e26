#pragma once

#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <optional>

class QCoreApplication;
class QWidget;

// Gives a top-level window a size its content fits the first time it shows, and keeps its size
// and place between runs: saved per window (object) name in the user's registry when it hides,
// given back when a window of that name shows again. A saved place that lies off every screen
// is not used. Windows of the frame's bases get it by themselves (Keep in their constructors).
class TWindowPlacement : public QObject
{
    Q_OBJECT

public:
    // Where a window that does not keep its place opens.
    enum class Centre { OnMainWindow, OnScreen };

    // Attaches the placement to the window once (later calls do nothing).
    static void Keep(QWidget *window);
    // The window fits its content the first time it shows and opens centred, each time where
    // centre says; its place is not kept (later calls, and Keep, do nothing).
    static void FitCentred(QWidget *window, Centre centre);
    // Attaches it to every window of the program's own forms as it first shows: named windows
    // and dialogs with a frame, of classes named T... (not message boxes, file dialogs, menus,
    // tips, or the frameless splash, login and progress windows).
    static void KeepEveryWindow(QCoreApplication *application);
    static bool IsOwnWindow(const QWidget *widget);
    // The key under which every window's placement is kept, one value per window name.
    static QString RegistryKey();
    // Removes the saved placement of a window name (tests, a reset of the layout).
    static void Forget(const QString &windowName);
    // Grows the window to its size hint, never smaller than it is, and never beyond the screen's
    // free area (a larger window is made smaller, down to what its content needs at least).
    static void FitToContent(QWidget *window);
    // The screen's free area less the frame the window manager adds.
    static QSize FreeArea(const QWidget *window);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TWindowPlacement(QWidget *window, std::optional<Centre> centre = std::nullopt);
    void centre();
    bool restore();
    // Maximised, where a window manager does it or not.
    void maximize();
    void save();

    QPointer<QWidget> m_window;
    // Set: the window opens centred and its place is not kept.
    std::optional<Centre> m_centre;
    bool m_shown = false;
};

// A scroll area for the content of a window that may be larger than the screen: it asks for
// the whole size of its content, so the window shows it all where the screen has room, and
// scrolls it where the screen is smaller.
class TFitScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit TFitScrollArea(QWidget *parent = nullptr);
    QSize sizeHint() const override;
};
