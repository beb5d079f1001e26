#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TfrmSplash;

// Makes one long-lived window or data module; the start-up owns what it returns.
using FormFactory = std::function<QObject *()>;
using FormFactories = QHash<QString, FormFactory>;

// The steps of the start-up that touch the desktop or the outside; tests replace them.
struct StartupHooks
{
    std::function<bool()> shiftDown;
    std::function<void()> runShortcutSetup;
    std::function<bool()> checkFileOnServer;
    std::function<bool(TfrmSplash *splash)> login;
};

StartupHooks DefaultStartupHooks();

enum class StartupOutcome {
    ShortcutSetup,  // fewer than two arguments: the shortcut set-up ran
    BadSettings,    // malformed switches: told the user
    Restarted,      // a newer copy was installed and started
    LoginCancelled, // the user cancelled the login
    FormsCreated,   // the session's windows exist; the message loop comes next
};

// The windows created at start, destroyed in reverse order when the object goes.
class TCreatedForms
{
public:
    ~TCreatedForms();
    void add(const QString &className, QObject *form);
    QObject *find(const QString &className) const;
    QStringList classNames() const;
    void clear();

private:
    std::vector<std::pair<QString, QObject *>> m_forms;
};

// The splash shown during start-up; it closes itself once the first login is verified.
TfrmSplash *frmSplash();

// The start-up sequence up to the message loop. args include the program as args[0].
StartupOutcome RunStartup(const QStringList &args, const FormFactories &factories, const StartupHooks &hooks,
                          TCreatedForms &forms);

// Start-up and message loop: the program's whole life. Returns the exit code.
int ZeltoMain(const FormFactories &factories);
