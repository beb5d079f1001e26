#include "dmmainbase.h"

#include "connection/astaclientsocket.h"
#include "connection/modalresult.h"
#include "connection/qxapplication.h"
#include "connection/timerdialog.h"
#include "connection/waiting.h"
#include "daycount.h"
#include "messages.h"
#include "sessionsettings.h"
#include "startup/startupsettings.h"
#include "ucl/commatext.h"
#include "ucl/ucl.h"
#include "zexception.h"

#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

namespace {

QTimer *makeTimer(QObject *owner, const char *name, int interval)
{
    auto *timer = new QTimer(owner);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    return timer;
}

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
    try {
        handler();
    } catch (const ZException &e) {
        ReportEventHandlerError(e.message());
    } catch (const std::exception &e) {
        ReportEventHandlerError(QString::fromUtf8(e.what()));
    }
}

} // namespace

TdmMainBASE::TdmMainBASE(QObject *parent)
    : QObject(parent)
    , AstaClient(new TAstaClientSocket(this))
    , tmrReconnect(makeTimer(this, "tmrReconnect", 6000))
    , tmrPause(makeTimer(this, "tmrPause", 100))
    , tmrTerminate(makeTimer(this, "tmrTerminate", 2000))
    , tmrEncComp(makeTimer(this, "tmrEncComp", 1))
    , UpdateTimer(makeTimer(this, "UpdateTimer", 1))
    , ConnectTime(toDayCount(QDateTime::currentDateTime()))
{
    setObjectName(QStringLiteral("dmMain"));
    AstaClient->ReadIniSettings();
    AstaClient->CompressionUserDefined = true;

    TAstaClientSocket *s = AstaClient;
    connect(s, &TAstaClientSocket::customConnect, this, [this] { Guarded([this] { AstaClientCustomConnect(); }); });
    connect(s, &TAstaClientSocket::connected, this, [this] { Guarded([this] { AstaClientConnect(); }); });
    connect(s, &TAstaClientSocket::disconnected, this, [this] { Guarded([this] { AstaClientDisconnect(); }); });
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
    if (!m_terminated)
        GetClientSocket()->Open();
}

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
    if (IsFileLockedByOther(QCoreApplication::applicationFilePath())) {
        GetClientSocket()->Close();
        QMessageBox::critical(QApplication::activeWindow(), GetAppName(),
                              QStringLiteral("Application file is being updated, come back in a couple of minutes."));
        EndProgram();
    }
}

void TdmMainBASE::AstaClientConnect()
{
}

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
    if (m_reconnectTag != 0)
        Q_EMIT statusPanelText(0, QStringLiteral("Connection lost... Waiting for reconnect (Attempt #%1 failed)...").arg(m_reconnectTag));
    else
        Q_EMIT statusPanelText(0, QStringLiteral("Connection lost... Waiting for reconnect..."));
    Q_EMIT repaintRequested();
    TAstaClientSocket *socket = GetClientSocket();
    socket->Close();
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
        const qsizetype colon = text.indexOf(u':');
        const QString host = colon < 0 ? text : text.left(colon);
        const QString portText = colon < 0 ? QString() : text.mid(colon + 1);
        bool ok = false;
        const int port = portText.trimmed().toInt(&ok);
        if (!ok)
            throw ZException(QStringLiteral("'%1' is not a valid integer value").arg(portText));
        SetAlternateServer(GetServerHost(), GetServerPort());
        SetServerHost(host);
        SetServerPortText(QString::number(port));
        Redirecting = true;
        GetClientSocket()->Close();
        return;
    }
    case Msg::Pause:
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
        ApplySessionSettings(list);
        tmrEncComp->start();
        return;
    default:
        return;
    }
}

void TdmMainBASE::AstaClientServerBroadcast(const QString &text)
{
    const QStringList items = ParseCommaText(text);
    const QString message = items.value(0);
    const int seconds = numberOrZero(items.value(1));
    const int kind = numberOrZero(items.value(2));
    QWidget *owner = QApplication::activeWindow();
    switch (kind) {
    case 0:
        if (seconds == 0)
            QMessageBox::information(owner, QStringLiteral("Information"), message);
        else
            TimerDialog()->ShowWithCountdown(message, seconds);
        return;
    case 1:
        // Only a box closed from its title bar ends the program; its button and the count-down
        // leave the session running.
        if (TimerDialog()->ShowWithCountdown(message, seconds) == ModalResult::Cancel) {
            tmrTerminate->setInterval(2000);
            tmrTerminate->start();
        }
        return;
    case 2: {
        tmrTerminate->setInterval(seconds * 1000);
        tmrTerminate->start();
        QMessageBox box(QMessageBox::NoIcon, GetAppName(),
                        message + QStringLiteral("\nProgram will automatically close in ") + QString::number(seconds)
                            + QStringLiteral(" sec."),
                        QMessageBox::Ok, owner);
        box.exec();
        return;
    }
    default:
        QMessageBox::warning(owner, QStringLiteral("Warning"), QStringLiteral("Unknown broadcasted message from the server"));
        return;
    }
}

void TdmMainBASE::AstaClientReadProgress(qint64 expected, qint64 received)
{
    Q_EMIT readProgress(expected, received);
}

// ---- Timers -------------------------------------------------------------------------------

void TdmMainBASE::tmrReconnectTimer()
{
    tmrReconnect->stop();
    if (m_terminated)
        return;
    DebugLog(QStringLiteral("Reconnect timer"));
    TAstaClientSocket *socket = GetClientSocket();
    if (Redirecting) {
        Redirecting = false;
        Redirected = true;
        SetSocketServer();
        socket->Open();
        return;
    }
    if (m_reconnectTag > 4) {
        m_reconnectTag = 0;
        // Five silent failures: go back to the server used before the last redirect.
        if (!GetAlternateHost().isEmpty()) {
            SetServerHost(GetAlternateHost());
            SetServerPortText(QString::number(GetAlternatePort()));
        }
        SetSocketServer();
        if (m_waiting) {
            m_waiting->SetReconnecting(tmrReconnect);
            return;
        }
        if (ShowWaitingDialog(false) == ModalResult::Abort)
            tmrTerminate->start();
        return;
    }
    Reconnecting = true;
    socket->Open();
    if (!m_waiting)
        ++m_reconnectTag;
}

void TdmMainBASE::tmrPauseTimer()
{
    tmrPause->stop();
    if (m_pauseTag == 1) {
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
        if (result == ModalResult::Abort)
            tmrTerminate->start();
    } else if (m_pauseTag == 2) {
        CloseWaitingDialog(ModalResult::Ok);
    }
}

void TdmMainBASE::tmrTerminateTimer()
{
    tmrTerminate->stop();
    DebugLog(QStringLiteral("Shutting Down the Application"));
    // The main window's own close path ends the program; without one there is nothing to close.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == QLatin1String("frmMain") && window->isVisible()) {
            window->close();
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

// ---- Session settings ---------------------------------------------------------------------

void TdmMainBASE::ApplySessionSettings(const ParamList &list)
{
    TAstaClientSocket *socket = GetClientSocket();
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
    if (socket->Active())
        socket->SendCodedParamList(Msg::SessionAck, sessionAckList(CompressionOn));
}

// ---- Waiting dialog, count-down box, ending ------------------------------------------------

int TdmMainBASE::ShowWaitingDialog(bool paused)
{
    QPointer<TfrmWaiting> dialog = new TfrmWaiting(QApplication::activeWindow());
    m_waiting = dialog;
    if (paused)
        dialog->SetPaused();
    else
        dialog->SetReconnecting(tmrReconnect);
    return dialog->exec();
}

void TdmMainBASE::CloseWaitingDialog(int result)
{
    if (m_waiting)
        m_waiting->done(result);
    m_waiting = nullptr;
}

TfrmTimerDialog *TdmMainBASE::TimerDialog()
{
    if (!frmTimerDialog())
        m_ownTimerDialog = std::make_unique<TfrmTimerDialog>();
    return frmTimerDialog();
}

void TdmMainBASE::EndProgram()
{
    m_terminated = true;
    tmrReconnect->stop();
    tmrPause->stop();
    tmrTerminate->stop();
    TerminateApplication();
}

void TdmMainBASE::TerminateApplication()
{
    QCoreApplication::exit(0);
}

// ---- Update hooks -------------------------------------------------------------------------

void TdmMainBASE::UpdateExecutable()
{
    UpdatePending = false;
}

void TdmMainBASE::RequestSharedFiles()
{
    UpdatePending = false;
}

void TdmMainBASE::SaveBinaryUpdate(const ParamList &list)
{
    Q_UNUSED(list)
}

void TdmMainBASE::SaveSharedFiles(const ParamList &list)
{
    Q_UNUSED(list)
}

void TdmMainBASE::SaveToolFiles(const ParamList &list)
{
    Q_UNUSED(list)
}
