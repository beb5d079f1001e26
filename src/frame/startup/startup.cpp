#include "frame/startup/startup.h"

#include "frame/connection/qxapplication.h"
#include "frame/startup/creationorder.h"
#include "frame/startup/filecheck.h"
#include "frame/startup/login.h"
#include "frame/startup/shortcutinfo.h"
#include "frame/startup/splash.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QWidget>

namespace {

// Used when no /HOST switch is given: a client on the server's own machine.
const QString DefaultHost = QStringLiteral("127.0.0.1");

QPointer<TfrmSplash> g_splash;

// A port above 65535 would be cut to another port by the socket (the login, with its password,
// going to whatever listens there), and without a host or on port 0 the connection can never be
// made: the user is told at once instead of waiting for a reconnect that cannot come.
QString switchProblem(const QStringList &args)
{
    const QString portText = GetCommandLineSwitch(QStringLiteral("PORT"), QStringLiteral("9201"), true, args);
    if (GetServerHost().trimmed().isEmpty())
        return QStringLiteral("The /HOST switch names no server. Use /HOST:hostname or /HOST:IP.");
    if (GetServerPort() < 1 || GetServerPort() > 65535)
        return QStringLiteral("The /PORT switch must be a port number from 1 to 65535 (given: \"%1\").").arg(portText);
    return {};
}

} // namespace

TCreatedForms::~TCreatedForms()
{
    clear();
}

void TCreatedForms::add(const QString &className, QObject *form)
{
    m_forms.emplace_back(className, form);
}

QObject *TCreatedForms::find(const QString &className) const
{
    for (const auto &[name, form] : m_forms) {
        if (name == className)
            return form;
    }
    return nullptr;
}

QStringList TCreatedForms::classNames() const
{
    QStringList names;
    for (const auto &entry : m_forms)
        names << entry.first;
    return names;
}

void TCreatedForms::clear()
{
    while (!m_forms.empty()) {
        delete m_forms.back().second;
        m_forms.pop_back();
    }
}

TfrmSplash *frmSplash()
{
    return g_splash;
}

StartupHooks DefaultStartupHooks()
{
    StartupHooks hooks;
    hooks.shiftDown = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };
    hooks.runShortcutSetup = RunShortcutSetup;
    hooks.checkFileOnServer = CheckFileOnServer;
    hooks.login = [](TfrmSplash *splash) { return Login([] { return new TfrmLogin; }, splash, true); };
    return hooks;
}

StartupOutcome RunStartup(const QStringList &args, const FormFactories &factories, const StartupHooks &hooks,
                          TCreatedForms &forms)
{
    // The first read only clears a Shift press that happened before the program started.
    hooks.shiftDown();
    SetAppName(QStringLiteral("Zelto"));
    SetAppVersion(QStringLiteral("5.93.00"));
    SetServerHost(GetCommandLineSwitch(QStringLiteral("HOST"), DefaultHost, true, args));
    SetServerPortText(GetCommandLineSwitch(QStringLiteral("PORT"), QStringLiteral("9201"), true, args));

    OfferGridSettingsReset(hooks.shiftDown());
    qxApplication().ProductName = GetAppName();

    if (args.size() < 3) {
        hooks.runShortcutSetup();
        return StartupOutcome::ShortcutSetup;
    }
    if (const QString problem = switchProblem(args); !problem.isEmpty()) {
        Interaction().Error(nullptr, GetAppName(), problem);
        return StartupOutcome::BadSettings;
    }
    if (hooks.checkFileOnServer())
        return StartupOutcome::Restarted;

    auto *splash = new TfrmSplash;
    g_splash = splash;
    splash->show();
    splash->repaint();
    if (!hooks.login(splash)) {
        delete splash;
        return StartupOutcome::LoginCancelled;
    }
    qxApplication().AddLog(QStringLiteral("Logon Ok Clicked..."));
    if (IsIdeRunning())
        splash->hide();
    // The splash stays until its close timer, started by the first verified login, removes it.
    QObject::connect(splash->tmrClose, &QTimer::timeout, splash, &QObject::deleteLater);

    qxApplication().Title = QStringLiteral("Zelto, Corvane LLC.");
    qxApplication().AddLog(QStringLiteral("Creating Forms..."));
    for (const QString &className : CreationOrder()) {
        const auto factory = factories.constFind(className);
        if (factory == factories.constEnd() || !*factory)
            continue;
        forms.add(className, (*factory)());
        const QString logName = className == QLatin1String("TfrmParseDMVLinkFeed") ? className : className.mid(1);
        qxApplication().AddLog(logName + QStringLiteral(" Form Created..."));
    }
    qxApplication().AddLog(QStringLiteral("All Forms Created!"));
    return StartupOutcome::FormsCreated;
}

int ZeltoMain(const FormFactories &factories)
{
    TCreatedForms forms;
    const StartupOutcome outcome = RunStartup(QCoreApplication::arguments(), factories, DefaultStartupHooks(), forms);
    if (outcome != StartupOutcome::FormsCreated)
        return outcome == StartupOutcome::BadSettings ? 1 : 0;

    // The program lives as long as its main window. Until the main window is part of the build,
    // it lives while the data module works on the login and any of its windows is open.
    auto *mainWindow = qobject_cast<QWidget *>(forms.find(QStringLiteral("TfrmMain")));
    if (!mainWindow) {
        if (forms.classNames().isEmpty())
            return 0;
        QApplication::setQuitOnLastWindowClosed(true);
        return QApplication::exec();
    }
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp, [mainWindow] {
        if (!mainWindow->isVisible())
            QCoreApplication::quit();
    });
    return QApplication::exec();
}
