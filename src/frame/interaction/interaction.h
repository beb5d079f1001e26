#pragma once

#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QWidget;

// How a file dialog starts: the suffix a file saved without one takes, and which of the
// filter's entries is chosen (none: the first); ChosenFilter, when set, receives the entry the
// user left chosen (a window that saves in the format the user picked).
struct TFileOptions
{
    QString DefaultSuffix;
    QString SelectedFilter;
    QString *ChosenFilter = nullptr;
};

// The one way a window asks the user something, tells them something, lets them pick a file or
// hands an address to the desktop, and reads the clock. The frame's own implementation shows
// the boxes and dialogs; a test replaces it for its scope (tests/support/scriptedinteraction.h),
// so that it answers every box of a window in one place and no box ever opens.
class TInteraction
{
public:
    enum class FileChoice { Open, Save, Folder };
    using FileOptions = TFileOptions;

    // Whether the user may select a box's text with the mouse (to copy it).
    enum class BoxText { Plain, Selectable };

    virtual ~TInteraction() = default;

    // A message box with its icon, caption, text, buttons and default button (NoButton: the
    // box's own choice); the button pressed, the escape button when it is closed.
    virtual QMessageBox::StandardButton Box(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                            BoxText textKind = BoxText::Plain) = 0;
    // A message that does not hold the window up: it stands over parent (window modal) while the
    // window goes on, until the user closes it or EndNotice takes it down. One notice of a name
    // stands over a window at a time; showing it again shows the new text in it.
    virtual void Notice(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
                        const QString &name) = 0;
    virtual void EndNotice(QWidget *parent, const QString &name) = 0;
    // One line of text, starting with value; nullopt when cancelled. A Password line is read in
    // the frame's masked box.
    virtual std::optional<QString> PromptLine(QWidget *parent, const QString &caption, const QString &label,
                                              const QString &value = {}, QLineEdit::EchoMode echo = QLineEdit::Normal) = 0;
    // One line with the entries typed before under section to pick from (the typed one joins
    // them), starting with value; the trimmed text, nullopt when cancelled.
    virtual std::optional<QString> PromptRemembered(QWidget *parent, const QString &section, const QString &caption,
                                                    const QString &label, const QString &value = {}) = 0;
    // A memo of several lines (joined by CR LF), starting with value; nullopt when cancelled.
    virtual std::optional<QString> PromptMemo(QWidget *parent, const QString &caption, const QString &label,
                                              const QString &value = {}) = 0;
    // A line picked from the items (offered sorted) or typed, starting with value; the trimmed
    // text, nullopt when cancelled.
    virtual std::optional<QString> PromptPick(QWidget *parent, const QString &caption, const QString &label,
                                              const QStringList &items, const QString &value = {}) = 0;
    // One of the choices, current the one offered first; the place of the chosen one (so that
    // equal texts are told apart), nullopt when cancelled.
    virtual std::optional<int> PromptChoice(QWidget *parent, const QString &caption, const QString &label,
                                            const QStringList &choices, int current = 0) = 0;
    // One date, proposed offered (today when it is none); nullopt when cancelled or left blank.
    virtual std::optional<QDate> PromptDate(QWidget *parent, const QString &caption, const QDate &proposed = {}) = 0;
    // A file to open or to save, or a folder; empty when cancelled. folder may name the file
    // proposed.
    virtual QString ChooseFile(QWidget *parent, FileChoice kind, const QString &caption, const QString &folder = {},
                               const QString &filter = {}, const FileOptions &options = {}) = 0;
    // Hands an address (a web page, a mail, a local file) to the desktop; false when none took it.
    virtual bool OpenUrl(const QUrl &url) = 0;
    // The workstation's clock.
    virtual QDateTime Now() = 0;

    // The usual boxes.
    bool AskYesNo(QWidget *parent, const QString &caption, const QString &text,
                  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
    {
        return Box(parent, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, defaultButton) ==
            QMessageBox::Yes;
    }
    // The frame's plain Yes/No box, without an icon; true for Yes.
    bool ConfirmYesNo(QWidget *parent, const QString &caption, const QString &text)
    {
        return Box(parent, QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
    bool Confirm(QWidget *parent, const QString &caption, const QString &text)
    {
        return Box(parent, QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    }
    void Inform(QWidget *parent, const QString &caption, const QString &text)
    {
        Box(parent, QMessageBox::Information, caption, text, QMessageBox::Ok);
    }
    void Warn(QWidget *parent, const QString &caption, const QString &text)
    {
        Box(parent, QMessageBox::Warning, caption, text, QMessageBox::Ok);
    }
    void Error(QWidget *parent, const QString &caption, const QString &text)
    {
        Box(parent, QMessageBox::Critical, caption, text, QMessageBox::Ok);
    }
    // A message whose text the user can select and copy (a password shown once).
    void InformSelectable(QWidget *parent, const QString &caption, const QString &text)
    {
        Box(parent, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::NoButton, BoxText::Selectable);
    }
    bool OpenFile(const QString &path) { return OpenUrl(QUrl::fromLocalFile(path)); }
    // Opens the file, or beeps and warns "Unable to start program" with shown (the path when
    // empty) as a program that does not start does.
    void OpenFileOrWarn(const QString &path, const QString &shown = {});
};

// The interaction the windows use: the frame's own unless a scope replaced it.
TInteraction &Interaction();

// Another interaction for the life of the scope (a test's scripted one): the newest live scope's
// is the one in use, the frame's own when none is left.
class TInteractionScope
{
public:
    explicit TInteractionScope(TInteraction &interaction);
    ~TInteractionScope();
    TInteractionScope(const TInteractionScope &) = delete;
    TInteractionScope &operator=(const TInteractionScope &) = delete;

private:
    TInteraction *m_interaction;
};
