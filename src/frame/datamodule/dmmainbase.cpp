/*
 * Keeps a client's session with its data server running and reacts to what arrives over the
 * socket. Socket signals go through guarded handlers, which either act at once or start a short
 * timer, so that dialogs, updates and acknowledgements run from the event loop after the network
 * event has returned. A lost connection, a redirect and a failed attempt meet in the reconnect
 * timer, which picks the server, opens the socket or shows the waiting dialog. Setting
 * m_terminated stops that cycle and comes before the program exits. The rest sends single requests
 * that turn a ZException into a fallback result, and asks the user for a new password.
 */
#include "frame/datamodule/dmmainbase.h"

#include "frame/connection/astaclientsocket.h"
#include "frame/connection/modalresult.h"
#include "frame/connection/qxapplication.h"
#include "frame/connection/redirectpolicy.h"
#include "frame/connection/timerdialog.h"
#include "frame/connection/waiting.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/socketconnection.h"
#include "frame/services/ftpclient.h"
#include "common/daycount.h"
#include "common/messages.h"
#include "common/sessionsettings.h"
#include "frame/startup/startupsettings.h"
#include "frame/startup/zeltoapplication.h"
#include "frame/ucl/commatext.h"
#include "frame/ucl/ucl.h"
#include "frame/update/clientupdate.h"
#include "frame/update/updateprogress.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// An item of the server's FTP information that must not reach a file or the trace.
bool isSecretItem(const QString &name)
{
    // Built once, on the first call. The words match anywhere in the name and in either case, so
    // FTPPassword is caught by "pass" and an item named ApiKey by "key".
    static const QRegularExpression secret(QStringLiteral("pass|pwd|secret|key|token|credential"),
                                           QRegularExpression::CaseInsensitiveOption);
    return name.contains(secret);
}

// The timer becomes a child of the owner, which deletes it. It is a repeating timer and is not
// started here, so a handler that should run once has to stop it.
QTimer *makeTimer(QObject *owner, const char *name, int interval)
{
    auto *timer = new QTimer(owner);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    return timer;
}

// Surrounding spaces are accepted: " 15 " gives 15, while an empty text, "abc" or a number too
// large for int gives 0. A caller cannot tell a real 0 from an unreadable text.
int numberOrZero(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Runs an event handler; its exceptions go to the application's handler, never further.
template<typename F>
void Guarded(F &&handler)
{
    // Qt does not support exceptions that leave a slot through the signal that called it, so they
    // are turned into a report here, before control returns to Qt.
    try {
        handler();
    } catch (const ZException &e) {
        ReportEventHandlerError(e.message());
    } catch (const std::exception &e) {
        ReportEventHandlerError(QString::fromUtf8(e.what()));
    }
}

} // namespace

// The five timers connected below serve as one-shots: each handler stops its own timer first. The
// 1 ms intervals are there to leave the current socket event before the work begins, not to wait.
// The file store reaches the server and the action log through callbacks that capture this module,
// so it must not be used after the module is gone.
TdmMainBASE::TdmMainBASE(QObject *parent)
    : QObject(parent)
    , AstaClient(new TAstaClientSocket(this))
    , tmrReconnect(makeTimer(this, "tmrReconnect", 6000))
    , tmrPause(makeTimer(this, "tmrPause", 100))
    , tmrTerminate(makeTimer(this, "tmrTerminate", 2000))
    , tmrEncComp(makeTimer(this, "tmrEncComp", 1))
    , UpdateTimer(makeTimer(this, "UpdateTimer", 1))
    , tmrHTTPDelay(makeTimer(this, "tmrHTTPDelay", 60000))
    , ConnectTime(toDayCount(QDateTime::currentDateTime()))
    , m_socketConnection(std::make_unique<TSocketConnection>(AstaClient))
    , m_dataConnection(m_socketConnection.get())
    , m_fileStore(std::make_unique<TFileStore>(
          [this](int number, const ParamList &params) { return GetClientSocket()->SendGetCodedParamList(number, params); },
          [this](const QString &action, qint64 ownerId, const QString &fileType, const QString &fileName, qint64 fileSize,
                 const QString &folder, const QString &prefix) {
              LogFileAction(action, ownerId, fileType, fileName, fileSize, folder, prefix);
          }))
    , m_updateState(std::make_unique<TUpdateState>())
{
    ProgramPath = QCoreApplication::applicationFilePath();
    setObjectName(QStringLiteral("dmMain"));
    WhyString = GetAppName();
    AstaClient->ReadIniSettings();
    AstaClient->CompressionUserDefined = true;

    TAstaClientSocket *s = AstaClient;
    // Each socket signal is wrapped in Guarded, and so are the timer signals below. A new
    // connection should do the same, or an exception from its handler would run into Qt's signal
    // code.
    connect(s, &TAstaClientSocket::customConnect, this, [this] { Guarded([this] { AstaClientCustomConnect(); }); });
    connect(s, &TAstaClientSocket::connected, this, [this] { Guarded([this] { AstaClientConnect(); }); });
    connect(s, &TAstaClientSocket::disconnected, this, [this] { Guarded([this] { AstaClientDisconnect(); }); });
    // The inner lambda may capture the arguments by reference because Guarded calls it before the
    // outer one returns.
    connect(s, &TAstaClientSocket::error, this, [this](int code, const QString &message) {
        Guarded([&] { AstaClientError(code, message); });
    });
    connect(s, &TAstaClientSocket::loginAttempt, this, [this](bool verified) {
        Guarded([&] { AstaClientLoginAttempt(verified); });
    });
    connect(s, &TAstaClientSocket::codedMessage, this, [this](int number, const QString &text) {
        Guarded([&] { AstaClientCodedMessage(number, text); });
    });
    connect(s, &TAstaClientSocket::codedParamList, this, [this](int number, const ParamList &list) {
        Guarded([&] { AstaClientCodedParamList(number, list); });
    });
    connect(s, &TAstaClientSocket::serverBroadcast, this, [this](const QString &text) {
        Guarded([&] { AstaClientServerBroadcast(text); });
    });
    connect(s, &TAstaClientSocket::readProgress, this, [this](qint64 expected, qint64 received) {
        Guarded([&] { AstaClientReadProgress(expected, received); });
    });

    connect(tmrReconnect, &QTimer::timeout, this, [this] { Guarded([this] { tmrReconnectTimer(); }); });
    connect(tmrPause, &QTimer::timeout, this, [this] { Guarded([this] { tmrPauseTimer(); }); });
    connect(tmrTerminate, &QTimer::timeout, this, [this] { Guarded([this] { tmrTerminateTimer(); }); });
    connect(tmrEncComp, &QTimer::timeout, this, [this] { Guarded([this] { tmrEncCompTimer(); }); });
    connect(UpdateTimer, &QTimer::timeout, this, [this] { Guarded([this] { UpdateTimerTimer(); }); });

    // Connecting waits for the event loop, so that the module is complete (and its subclass
    // handlers are in place) when the first event arrives.
    QMetaObject::invokeMethod(this, &TdmMainBASE::OpenConnection, Qt::QueuedConnection);
}

TdmMainBASE::~TdmMainBASE()
{
    // The socket is a child object and is deleted only after this class's own members are gone.
    // Cutting its signals first keeps a late disconnect or error from running a handler on a
    // partly destroyed module.
    disconnect(AstaClient, nullptr, this, nullptr);
    if (m_waiting)
        delete m_waiting.data();
}

TAstaClientSocket *TdmMainBASE::GetClientSocket()
{
    return AstaClient;
}

void TdmMainBASE::OpenConnection()
{
    // The constructor queues this call, so the program may already have been told to end by the
    // time it runs.
    if (!m_terminated)
        GetClientSocket()->Open();
}

// Copies the configured server into the socket and has to run before Open for a change of server
// to take effect. A host name wins over an IP address, and the field not used is cleared so that a
// value from an earlier server does not linger beside the new one.
void TdmMainBASE::SetSocketServer()
{
    TAstaClientSocket *socket = GetClientSocket();
    socket->Port = GetServerPort();
    if (!GetServerHostName().isEmpty()) {
        socket->Host = GetServerHostName();
        socket->Address.clear();
    } else {
        socket->Host.clear();
        socket->Address = GetServerIP();
    }
}

// ---- Socket events ------------------------------------------------------------------------

void TdmMainBASE::AstaClientCustomConnect()
{
    // Another instance replacing the program file holds its lock; starting a session on a
    // half-written program would end badly.
    if (IsFileLockedByOther(ProgramPath)) {
        // Must come before Close and the message box: it sets m_terminated, so a disconnect event
        // raised by Close, or handled while the box is open, does not start another connection
        // attempt.
        StopConnecting();
        GetClientSocket()->Close();
        Interaction().Error(QApplication::activeWindow(), GetAppName(),
                            QStringLiteral("Application file is being updated, come back in a couple of minutes."));
        EndProgram();
    }
}

void TdmMainBASE::AstaClientConnect()
{
}

// Starting a timer that is already running begins its interval anew, so several disconnects in a
// row lead to one attempt, counted from the last of them.
void TdmMainBASE::AstaClientDisconnect()
{
    if (m_terminated)
        return;
    DebugLog(QStringLiteral("Socket Disconnected"));
    tmrReconnect->start();
}

void TdmMainBASE::AstaClientError(int errorCode, const QString &message)
{
    if (m_terminated)
        return;
    DebugLog(QStringLiteral("Socket Error %1").arg(errorCode), message);
    Q_EMIT autoHintChanged(false);
    // The number comes from tmrReconnectTimer, which counts the attempts made while no waiting
    // dialog is open. It is 0 for a first loss, and then the shorter text is shown.
    if (m_reconnectTag != 0)
        Q_EMIT statusPanelText(0, QStringLiteral("Connection lost... Waiting for reconnect (Attempt #%1 failed)...").arg(m_reconnectTag));
    else
        Q_EMIT statusPanelText(0, QStringLiteral("Connection lost... Waiting for reconnect..."));
    Q_EMIT repaintRequested();
    TAstaClientSocket *socket = GetClientSocket();
    socket->Close();
    // Handles events in slices of up to 50 ms until the socket is idle, so other handlers can run
    // inside this loop. The timer starts afterwards, which gives the next attempt its full
    // interval from the moment the socket is free.
    while (socket->Busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    tmrReconnect->start();
}

void TdmMainBASE::AstaClientLoginAttempt(bool verified)
{
    Q_UNUSED(verified)
}

void TdmMainBASE::AstaClientCodedMessage(int msgId, const QString &text)
{
    switch (msgId) {
    case Msg::Redirect: {
        qDebug().noquote() << QStringLiteral("Load balancer redirecting to %1").arg(text);
        if (text.isEmpty()) {
            DebugLog(QStringLiteral("Invalid parameters from load balancer"));
            return;
        }
        // The text is split at the first colon: "srv2:9000" gives host srv2 and port 9000. Without
        // a colon the port text is empty, the conversion fails and the exception leaves the
        // current server settings as they were.
        const qsizetype colon = text.indexOf(u':');
        const QString host = colon < 0 ? text : text.left(colon);
        const QString portText = colon < 0 ? QString() : text.mid(colon + 1);
        bool ok = false;
        const int port = portText.trimmed().toInt(&ok);
        if (!ok)
            throw ZException(QStringLiteral("'%1' is not a valid integer value").arg(portText));
        const auto ini = OpenAppIniFile();
        // Decides before anything is changed. A refused redirect leaves host, port and connection
        // alone, and the session goes on with the present server.
        if (!IsRedirectAllowed(host, GetServerHost(), KnownServerHosts(*ini), GetClientSocket()->PeerCertificate())) {
            DebugLog(QStringLiteral("Redirect refused, not a known server:"), host);
            return;
        }
        // Has to come before the two setters below, because it saves the server still in use.
        // tmrReconnectTimer returns to that one when the new server does not answer.
        SetAlternateServer(GetServerHost(), GetServerPort());
        SetServerHost(host);
        SetServerPortText(QString::number(port));
        // Set before Close so that a disconnect event raised by it already finds the flag. Until
        // the reconnect tick clears it, parameter lists from the old server are ignored.
        Redirecting = true;
        GetClientSocket()->Close();
        return;
    }
    case Msg::Pause:
        // The tag tells tmrPauseTimer what to do when the 100 ms are over. Pause and resume share
        // the timer, so a resume that arrives within that time replaces 1 by 2 and the waiting
        // dialog is not opened at all.
        m_pauseTag = 1;
        tmrPause->start();
        return;
    case Msg::Resume:
        m_pauseTag = 2;
        tmrPause->start();
        return;
    default:
        return;
    }
}

void TdmMainBASE::AstaClientCodedParamList(int msgId, const ParamList &list)
{
    if (Redirecting)
        return;
    switch (msgId) {
    case Msg::UpdateOffer:
    case Msg::SharedFileOffer:
        // Offers count only before the first verdict; later ones would update a running session.
        if (qxApplication().AppId != 0)
            return;
        // The offer is only stored here; UpdateTimerTimer acts on it once this network event has
        // returned. UpdatePending is raised at once, so the state is already right in the gap
        // before that tick, and EndUpdatePending lowers it.
        UpdateParams = list;
        UpdateMessageId = msgId;
        UpdatePending = true;
        UpdateTimer->start();
        return;
    case Msg::UpdateFiles:
        SaveBinaryUpdate(list);
        return;
    case Msg::SharedFiles:
        SaveSharedFiles(list);
        return;
    case Msg::ToolFiles:
        SaveToolFiles(list);
        return;
    case Msg::SessionSettings:
        // The settings are applied before the acknowledgement is scheduled, because SendSessionAck
        // reports the CompressionOn value that results from them.
        ApplySessionSettings(list);
        tmrEncComp->start();
        return;
    default:
        return;
    }
}

void TdmMainBASE::AstaClientServerBroadcast(const QString &text)
{
    // The items are message, seconds and kind: Restart,60,2 shows "Restart" and ends the program
    // after 60 seconds. Missing or unreadable numbers count as 0, so a text with one item becomes
    // a plain information box.
    const QStringList items = ParseCommaText(text);
    const QString message = items.value(0);
    const int seconds = numberOrZero(items.value(1));
    const int kind = numberOrZero(items.value(2));
    QWidget *owner = QApplication::activeWindow();
    switch (kind) {
    case 0:
        if (seconds == 0)
            Interaction().Inform(owner, QStringLiteral("Information"), message);
        else
            TimerDialog()->ShowWithCountdown(message, seconds);
        return;
    case 1:
        // Only a box closed from its title bar ends the program; its button and the count-down
        // leave the session running.
        if (TimerDialog()->ShowWithCountdown(message, seconds) == ModalResult::Cancel) {
            // Set again here because an earlier broadcast of kind 2 may have left its own
            // count-down as the interval.
            tmrTerminate->setInterval(2000);
            tmrTerminate->start();
        }
        return;
    case 2: {
        // The timer has to start before the box, since Box returns only when it is closed. The
        // tick arrives while the box is still open, and tmrTerminateTimer then hides it. With 60
        // seconds the interval is 60000 ms.
        tmrTerminate->setInterval(seconds * 1000);
        tmrTerminate->start();
        Interaction().Box(owner, QMessageBox::NoIcon, GetAppName(),
                          message + QStringLiteral("\nProgram will automatically close in ") + QString::number(seconds) +
                              QStringLiteral(" sec."),
                          QMessageBox::Ok);
        return;
    }
    default:
        Interaction().Warn(owner, QStringLiteral("Warning"), QStringLiteral("Unknown broadcasted message from the server"));
        return;
    }
}

void TdmMainBASE::AstaClientReadProgress(qint64 expected, qint64 received)
{
    if (IsUpdateProgressShowing()) {
        // The order of the arguments differs on purpose: the socket reports expected before
        // received, and the progress window takes received first.
        UpdateProgressBytes(received, expected);
        return;
    }
    Q_EMIT readProgress(expected, received);
}

// ---- Timers -------------------------------------------------------------------------------

void TdmMainBASE::ReconnectAfter(int ms)
{
    // QTimer::start(ms) replaces the interval for good, so the usual one is kept here until the
    // next tick restores it. The value -1 means that nothing is saved. The check matters for two
    // calls in a row: after 500 and then 1000, the saved value is still the original 6000 and not
    // 500.
    if (m_usualReconnectMs < 0)
        m_usualReconnectMs = tmrReconnect->interval();
    tmrReconnect->start(ms);
}

// Makes one step of the reconnect cycle: finish a redirect, give up for now and show the waiting
// dialog, or try the same server again. The timer is stopped first, so the next step comes from a
// new disconnect or error event, or from whoever restarts the timer.
void TdmMainBASE::tmrReconnectTimer()
{
    tmrReconnect->stop();
    if (m_usualReconnectMs >= 0) {
        tmrReconnect->setInterval(m_usualReconnectMs);
        m_usualReconnectMs = -1;
    }
    if (m_terminated)
        return;
    DebugLog(QStringLiteral("Reconnect timer"));
    TAstaClientSocket *socket = GetClientSocket();
    if (Redirecting) {
        // A redirect is not counted as a failed attempt. The flag is cleared before Open so that
        // parameter lists from the new server are accepted again.
        Redirecting = false;
        Redirected = true;
        SetSocketServer();
        socket->Open();
        return;
    }
    // Five ticks raise the count from 0 to 5, and the sixth finds 5 > 4 and comes in here instead
    // of opening the socket. The count then starts over, which gives the server chosen below a
    // full set of attempts.
    if (m_reconnectTag > 4) {
        m_reconnectTag = 0;
        // Five silent failures: go back to the server used before the last redirect.
        if (!GetAlternateHost().isEmpty()) {
            SetServerHost(GetAlternateHost());
            SetServerPortText(QString::number(GetAlternatePort()));
        }
        SetSocketServer();
        // A dialog can be open already, for instance one shown for a pause. It is switched to
        // reconnecting, as a second one would be stacked on top of it.
        if (m_waiting) {
            m_waiting->SetReconnecting(tmrReconnect);
            return;
        }
        // Blocks in the dialog's own event loop, in which further ticks of this timer can run.
        // This tick does not open the socket itself; the dialog has been handed the reconnect
        // timer.
        if (ShowWaitingDialog(false) == ModalResult::Abort)
            tmrTerminate->start();
        return;
    }
    Reconnecting = true;
    socket->Open();
    // Attempts made behind an open waiting dialog are not counted, so they do not lead back to the
    // branch that shows it.
    if (!m_waiting)
        ++m_reconnectTag;
}

void TdmMainBASE::tmrPauseTimer()
{
    tmrPause->stop();
    if (m_pauseTag == 1) {
        // A dialog opened by the reconnect cycle is reused for the pause. The call that opened it
        // is still waiting in exec and will receive the result.
        if (m_waiting) {
            m_waiting->SetPaused();
            return;
        }
        int result = ModalResult::None;
        try {
            result = ShowWaitingDialog(true);
        } catch (...) {
            // A pause must never end the program by accident; whatever failed while it was
            // shown is dropped.
        }
        // If showing the dialog failed, the result is still None, so the program goes on. Only the
        // user's Abort starts the shutdown.
        if (result == ModalResult::Abort)
            tmrTerminate->start();
    } else if (m_pauseTag == 2) {
        // Ends the exec of the dialog with Ok. The earlier tick that opened it then continues,
        // sees something other than Abort and leaves the program running.
        CloseWaitingDialog(ModalResult::Ok);
    }
}

void TdmMainBASE::tmrTerminateTimer()
{
    tmrTerminate->stop();
    DebugLog(QStringLiteral("Shutting Down the Application"));
    // The server or the user's Exit ends the program: no question may hold it up, nor a
    // message box still open (the broadcast's own box included).
    ClosingForced = true;
    // Hiding a modal dialog ends its exec loop and uncovers the next one below. The limit of 20
    // keeps a window that comes back each time from holding the shutdown in an endless loop.
    for (int i = 0; i < 20; ++i) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            break;
        modal->hide();
    }
    // The main window's own close path ends the program; without one there is nothing to close.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // The first visible window named frmMain decides the outcome, and the function returns whether
    // it closed or refused. A hidden main window is passed over and the program ends below.
    for (QWidget *window : windows) {
        if (window->objectName() == QLatin1String("frmMain") && window->isVisible()) {
            // A window that refuses (a self-update still running) keeps the program alive.
            if (window->close())
                EndProgram();
            return;
        }
    }
    EndProgram();
}

void TdmMainBASE::tmrEncCompTimer()
{
    tmrEncComp->stop();
    SendSessionAck();
}

void TdmMainBASE::UpdateTimerTimer()
{
    UpdateTimer->stop();
    if (UpdateMessageId == Msg::UpdateOffer)
        UpdateExecutable();
    else
        RequestSharedFiles();
}

// Must be called when the handling of an offer is finished. The exchange reads and clears the held
// flag in one step, so a second call does not continue the same verdict twice. The continuation is
// queued to let the caller finish first, and it needs its own Guarded because it does not come
// through the constructor's connections.
void TdmMainBASE::EndUpdatePending()
{
    UpdatePending = false;
    if (!std::exchange(m_verdictHeld, false))
        return;
    QMetaObject::invokeMethod(this, [this] { Guarded([this] { ContinueAcceptedVerdict(); }); }, Qt::QueuedConnection);
}

// ---- Session settings ---------------------------------------------------------------------

void TdmMainBASE::ApplySessionSettings(const ParamList &list)
{
    TAstaClientSocket *socket = GetClientSocket();
    // The present values go in first and are copied back after the call, so a setting the call
    // leaves alone keeps its value.
    SessionSettings settings;
    settings.compressionOn = CompressionOn;
    settings.connectTime = ConnectTime;
    settings.encryptionMode = EncryptionMode;
    settings.currentVersion = CurrentVersion;
    const SessionItems present = applySessionSettings(list, settings, socket->CompressionUserDefined);
    CompressionOn = settings.compressionOn;
    ConnectTime = settings.connectTime;
    EncryptionMode = settings.encryptionMode;
    CurrentVersion = settings.currentVersion;
    if (present.testFlag(SessionItem::AlternateConnections)) {
        const auto ini = OpenAppIniFile();
        // The section is rewritten only when the server sent this item; otherwise the stored list
        // stays. Removing it first drops names that are no longer sent: with A and B stored and
        // only B received, only B remains. The removal must precede beginGroup, after which the
        // key would be looked up inside the group.
        ini->remove(QStringLiteral("AlternateConnections"));
        ini->beginGroup(QStringLiteral("AlternateConnections"));
        for (const auto &[name, value] : parseAlternateConnections(settings.alternateConnections))
            ini->setValue(name, value);
        ini->endGroup();
        ini->sync();
    }
    applyToPayloadState(settings, socket->AppName, socket->AppVersion, socket->UserName, socket->payloadState());
}

void TdmMainBASE::SendSessionAck()
{
    TAstaClientSocket *socket = GetClientSocket();
    // This runs from a timer tick after the settings arrived, and the connection may have dropped
    // in between. No acknowledgement is sent then.
    if (socket->Active())
        socket->SendCodedParamList(Msg::SessionAck, sessionAckList(CompressionOn));
}

// ---- Waiting dialog, count-down box, ending ------------------------------------------------

int TdmMainBASE::ShowWaitingDialog(bool paused)
{
    // Returns the ModalResult with which the dialog was closed and blocks until then. m_waiting is
    // set before exec because the timer handlers that run meanwhile use it to find the open dialog
    // and to switch or close it.
    QPointer<TfrmWaiting> dialog = new TfrmWaiting(QApplication::activeWindow());
    m_waiting = dialog;
    if (paused)
        dialog->SetPaused();
    else
        dialog->SetReconnecting(tmrReconnect);
    return dialog->exec();
}

// May be called with no dialog open, as happens when a resume arrives without a pause. The result
// becomes the return value of the pending ShowWaitingDialog.
void TdmMainBASE::CloseWaitingDialog(int result)
{
    if (m_waiting)
        m_waiting->done(result);
    m_waiting = nullptr;
}

TfrmTimerDialog *TdmMainBASE::TimerDialog()
{
    // A dialog that exists already is shared. After creating one, the function asks
    // frmTimerDialog() again, so it counts on the new object being registered there;
    // m_ownTimerDialog just keeps it alive.
    if (!frmTimerDialog())
        m_ownTimerDialog = std::make_unique<TfrmTimerDialog>();
    return frmTimerDialog();
}

void TdmMainBASE::StopConnecting()
{
    // OpenConnection, the disconnect and error handlers and the reconnect tick check this flag.
    // Stopping the timers alone would not do, since a later socket event could start them again.
    m_terminated = true;
    tmrReconnect->stop();
    tmrPause->stop();
    tmrTerminate->stop();
}

void TdmMainBASE::EndProgram()
{
    StopConnecting();
    TerminateApplication();
}

void TdmMainBASE::TerminateApplication()
{
    // Tells the event loop to return with code 0 and comes back to the caller at once, so
    // statements after EndProgram still run.
    QCoreApplication::exit(0);
}

// ---- Statements ---------------------------------------------------------------------------

void TdmMainBASE::SetDataConnection(TDataConnection *connection)
{
    // Null goes back to the module's own socket connection. Any other connection is used without
    // taking ownership, so it has to outlive its use by ExecSQL.
    m_dataConnection = connection ? connection : m_socketConnection.get();
}

// Reports failure through the return value, with the reason in m_lastSQLError. That text is
// cleared at the start, so after a success it does not show an older error.
bool TdmMainBASE::ExecSQL(const QString &sql, const ParamList &params)
{
    m_lastSQLError.clear();
    try {
        TAstaClientDataSet statement(nullptr, m_dataConnection);
        statement.setObjectName(QStringLiteral("qryExec"));
        statement.SetSQL(sql);
        for (const ParamItem &item : params) {
            TParam *param = statement.ParamByName(item.name());
            param->SetValue(item.toVariant());
            // A null value may not tell which type it stands for, so the type is passed on from
            // the item. Other values go in with the type SetValue gives them.
            if (item.isNull())
                param->SetDataType(item.type());
        }
        statement.ExecSQL();
        return true;
    } catch (const ZException &e) {
        m_lastSQLError = e.message();
    } catch (const std::exception &e) {
        m_lastSQLError = QString::fromUtf8(e.what());
    }
    DebugLog(QStringLiteral("Statement failed:"), m_lastSQLError);
    return false;
}

// ---- One-request services -----------------------------------------------------------------

namespace {

// The caption of the first active window of the application; "Unknown Active Window" when it
// has no window at all, nothing when none is active.
std::optional<QString> activeWindowCaption()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (windows.isEmpty())
        return QStringLiteral("Unknown Active Window");
    for (QWidget *window : windows) {
        if (window->isActiveWindow())
            return window->windowTitle();
    }
    return std::nullopt;
}

} // namespace

// Does nothing without an active session. A ZException raised while sending is only logged,
// because this runs during error handling and should not produce a further error to report.
void TdmMainBASE::ReportException(QObject *sender, const QString &message)
{
    Q_UNUSED(sender)
    TAstaClientSocket *socket = GetClientSocket();
    if (!socket || !socket->Active())
        return;
    ParamList report;
    report.add(QStringLiteral("ClientName"), GetAppName());
    report.add(QStringLiteral("ClientVersion"), GetAppVersion());
    // ActiveTabCaption is a callback that may be unset, and the item is then sent empty. The
    // window caption below is handled differently: when no window is active, its item is left out.
    report.add(QStringLiteral("ActiveTabCaption"), ActiveTabCaption ? ActiveTabCaption() : QString());
    if (const std::optional<QString> caption = activeWindowCaption())
        report.add(QStringLiteral("ActiveWindowCaption"), *caption);
    report.add(QStringLiteral("Last_Logit"), LastLogText());
    report.add(QStringLiteral("UserName"), GetLoginUserName());
    report.add(QStringLiteral("UserDomain"), GetLoginDomain());
    report.add(QStringLiteral("Stack"), QString());
    report.add(QStringLiteral("Context"), message);
    try {
        socket->SendCodedParamList(Msg::ReportException, report);
    } catch (const ZException &e) {
        DebugLog(QStringLiteral("Error report not sent:"), e.message());
    }
}

void TdmMainBASE::ApplicationException(QObject *sender, const QString &message)
{
    // The report goes out before the box, which blocks until the user closes it. It also captures
    // the active window before the error box takes that place.
    ReportException(sender, message);
    Interaction().Error(QApplication::activeWindow(), GetAppName().isEmpty() ? QStringLiteral("Zelto") : GetAppName(), message);
}

void TdmMainBASE::InstallApplicationExceptionHandler()
{
    // With an application object of another class nothing is installed, and the module works on
    // without this handler.
    auto *app = qobject_cast<TZeltoApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    QPointer<TdmMainBASE> self(this);
    // The handler belongs to the application and may outlive this module. The QPointer is null by
    // then, and the message is still shown, without a report to the server.
    app->SetExceptionHandler([self](const QString &message) {
        if (self) {
            self->ApplicationException(nullptr, message);
            return;
        }
        Interaction().Error(QApplication::activeWindow(), GetAppName(), message);
    });
}

void TdmMainBASE::SendWhyString(const QString &text)
{
    ParamList list;
    list.add(QStringLiteral("WhyString"), text);
    try {
        GetClientSocket()->SendCodedParamList(Msg::WhyString, list);
    } catch (const ZException &e) {
        DebugLog(QStringLiteral("Audit text not sent:"), e.message());
    }
    // Remembered even when sending failed, so WhyString holds the text last set, not the one the
    // server last received.
    WhyString = text;
}

// Returns the server's own result code, or -1 when the answer has no Result, a null one, or the
// request fails. The two passwords are sent without names, so their order, current and then new,
// is what tells them apart.
int TdmMainBASE::ChangeServerPassword(const QString &currentPassword, const QString &newPassword)
{
    ParamList list;
    list.fastAdd(currentPassword);
    list.fastAdd(newPassword);
    try {
        const ParamList answer = GetClientSocket()->SendGetCodedParamList(Msg::ChangePassword, list);
        const ParamItem *result = answer.find("Result");
        return result && !result->isNull() ? int(result->toInteger(-1)) : -1;
    } catch (const ZException &e) {
        DebugLog(QStringLiteral("Password change failed:"), e.message());
        return -1;
    }
}

QString TdmMainBASE::ChangePasswordResultText(int result)
{
    switch (result) {
    case 0:
        return QStringLiteral("Password changed");
    case 1:
        return QStringLiteral("Invalid password");
    // Takes in the -1 of ChangeServerPassword together with any code other than 0 and 1.
    default:
        return QStringLiteral("Cannot change password");
    }
}

// Waits for the server's answer. Without a usable one it falls back to this computer's clock, and
// apart from the log nothing tells the caller which clock was read.
QDateTime TdmMainBASE::GetServerTime()
{
    try {
        const ParamList answer = GetClientSocket()->SendGetCodedParamList(Msg::ServerTime, ParamList());
        const ParamItem *item = answer.item(0);
        if (item && !item->isNull()) {
            // The server sends its UTC wall time as a day count.
            const QDateTime wall = fromDayCount(item->toDayCount());
            // Date and time are kept as they are and only labelled as UTC: 14:00 stays 14:00 UTC.
            // A conversion with toUTC would shift them by the local offset.
            if (wall.isValid())
                return QDateTime(wall.date(), wall.time(), Qt::UTC);
        }
        DebugLog(QStringLiteral("Server time:"), QStringLiteral("no time in the answer"));
    } catch (const ZException &e) {
        DebugLog(QStringLiteral("Server time:"), e.message());
    }
    return NowUTC();
}

// A failed request does not throw: it comes back as a list with Code -1 and a Message, so a caller
// has to look at Code before using the rest.
ParamList TdmMainBASE::DecodeVin(const QString &vin)
{
    ParamList request;
    request.add(QStringLiteral("VIN"), vin);
    try {
        return GetClientSocket()->SendGetCodedParamList(Msg::DecodeVin, request);
    } catch (const ZException &e) {
        DebugLog(QStringLiteral("VIN decoding failed:"), e.message());
    }
    ParamList failed;
    failed.add(QStringLiteral("Code"), -1);
    failed.add(QStringLiteral("Message"), QStringLiteral("Exception Occurred Calling Asta"));
    return failed;
}

// No value means that the request failed, which keeps it apart from an answer that arrived but is
// empty.
std::optional<ParamList> TdmMainBASE::RequestZipDecode(const QString &zip)
{
    ParamList request;
    request.add(QStringLiteral("ZIP"), zip);
    try {
        return GetClientSocket()->SendGetCodedParamList(Msg::DecodeZip, request);
    } catch (const ZException &e) {
        DebugLog(QStringLiteral("ZIP decoding failed:"), e.message());
        return std::nullopt;
    }
}

void TdmMainBASE::QueryFtpInfo()
{
    // "No URL" marks that the server has not been asked yet. Any other value ends the function
    // here, including the empty text left by a failed query or a server without FTP, so such a
    // query is not repeated.
    if (FtpAddress != QLatin1String("No URL")) {
        DebugLog(QStringLiteral("Data Server was not queried for FTP connection info. It was received early:"), FtpAddress);
        return;
    }
    DebugLog(QStringLiteral("Try to get FTP connection info from Data Server..."));
    ParamList request;
    request.add(QStringLiteral("AppName"), GetAppName());
    try {
        const ParamList answer = GetClientSocket()->SendGetCodedParamList(Msg::FtpInfo, request);
        if (!answer.contains("FTPAddress")) {
            FtpAddress.clear();
            DebugLog(QStringLiteral("Data Server does not support FTP..."));
            return;
        }
        FtpAddress = answer.asString("FTPAddress");
        // Starts from an empty list so that secrets from an earlier answer are not mixed with the
        // new ones.
        FtpSecrets = ParamList();
        const auto ini = OpenAppIniFile();
        // Erasing the section also takes away a secret an older program wrote there.
        ini->remove(QStringLiteral("FTP"));
        ini->beginGroup(QStringLiteral("FTP"));
        // Splits the answer in two: FTPAddress goes to the ini file, while an item such as
        // FTPPassword stays in memory in FtpSecrets and has to be requested anew after a restart.
        for (const ParamItem &item : answer) {
            if (isSecretItem(item.name()))
                FtpSecrets.add(item.name(), item.toString());
            else
                ini->setValue(item.name(), item.toString());
        }
        ini->endGroup();
        ini->sync();
        DebugLog(QStringLiteral("FTP connection info is recieved:"), FtpAddress + QStringLiteral("..."));
    } catch (const ZException &e) {
        FtpAddress.clear();
        DebugLog(QStringLiteral("Exception was encountered during getting FTP info:"), e.message());
    }
}

// Does nothing at this level. The file store calls it through the callback given to it in the
// constructor.
void TdmMainBASE::LogFileAction(const QString &, qint64, const QString &, const QString &, qint64, const QString &,
                                const QString &)
{
}

bool TdmMainBASE::UploadClientFile(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        DebugLog(QStringLiteral("Upload failed:"), file.errorString());
        return false;
    }
    ParamList request;
    // The first item carries the bare file name as its name and the whole content as its value, so
    // the file is held in memory at once. The DOS date follows without a name and must stay
    // second.
    request.add(QFileInfo(filePath).fileName(), file.readAll());
    request.fastAdd(GetFileDosDateTime(filePath));
    try {
        return GetClientSocket()->SendGetCodedParamList(Msg::UploadClientFile, request).asBoolean("Result");
    } catch (const ZException &e) {
        DebugLog(QStringLiteral("Upload failed:"), e.message());
        return false;
    }
}

// ---- Password dialog ----------------------------------------------------------------------

TfrmChangePassword::TfrmChangePassword(QWidget *owner, const QString &userName)
    : QDialog(owner)
    , txtPassword0(new QLineEdit(this))
    , txtPassword1(new QLineEdit(this))
    , txtPassword2(new QLineEdit(this))
    , btnOk(new QPushButton(QStringLiteral("Ok"), this))
    , btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
    , m_userName(userName.isNull() ? GetLoginUserName() : userName)
{
    setObjectName(QStringLiteral("frmChangePassword"));
    setWindowTitle(QStringLiteral("Change Password"));
    txtPassword0->setObjectName(QStringLiteral("txtPassword0"));
    txtPassword1->setObjectName(QStringLiteral("txtPassword1"));
    txtPassword2->setObjectName(QStringLiteral("txtPassword2"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *grid = new QGridLayout;
    const std::pair<const char *, QLineEdit *> rows[] = {{"Enter current password:", txtPassword0},
                                                         {"Enter new password:", txtPassword1},
                                                         {"Confirm new password:", txtPassword2}};
    int row = 0;
    for (const auto &[caption, edit] : rows) {
        auto *label = new QLabel(QString::fromLatin1(caption), this);
        label->setBuddy(edit);
        edit->setEchoMode(QLineEdit::Password);
        // The mask character the users know.
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    btnOk->setDefault(true);
    // Ok is also the default button, so pressing Enter goes through the same checks in accept as a
    // click.
    connect(btnOk, &QPushButton::clicked, this, &TfrmChangePassword::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmChangePassword::reject);
}

// Checks the new password in order and stops at the first failure. The dialog stays open then,
// because only QDialog::accept at the end closes it. The current password is not examined here;
// the server judges it in ChangeServerPassword.
void TfrmChangePassword::accept()
{
    const auto refuse = [this](const QString &text) { Interaction().Warn(this, windowTitle(), text); };
    if (txtPassword1->text().isEmpty()) {
        txtPassword2->clear();
        refuse(QStringLiteral("Password cannot be empty"));
        txtPassword1->setFocus();
        return;
    }
    if (txtPassword1->text() != txtPassword2->text()) {
        // Only the confirmation is cleared, so the user can repeat it without typing the new
        // password again.
        txtPassword2->clear();
        refuse(QStringLiteral("Password cannot be confirmed"));
        txtPassword2->setFocus();
        return;
    }
    // m_userName is the login user unless the caller passed a name. The comparison respects case,
    // so for user Ann the password "Ann" is refused and "ann" is not.
    if (txtPassword1->text() == m_userName) {
        txtPassword1->clear();
        txtPassword2->clear();
        refuse(QStringLiteral("Password cannot be the same as your Username"));
        txtPassword1->setFocus();
        return;
    }
    QDialog::accept();
}

// Returns true when the dialog was accepted, with both passwords filled in. After a cancel the two
// strings keep the values the caller gave them.
bool TfrmChangePassword::AskNewPassword(QWidget *owner, QString &currentPassword, QString &newPassword,
                                        const QString &userName)
{
    TfrmChangePassword dialog(owner, userName);
    if (owner) {
        // The size must be settled before the move, because the position depends on it. With the
        // owner's centre at 500,400 and a dialog of 300 by 200, whose own centre is 149,99, the
        // top left corner goes to 351,301.
        dialog.adjustSize();
        dialog.move(owner->geometry().center() - dialog.rect().center());
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    currentPassword = dialog.txtPassword0->text();
    newPassword = dialog.txtPassword1->text();
    return true;
}
