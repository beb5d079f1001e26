#pragma once

#include "connection/waiting.h"
#include "paramlist.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QTimer;
class TAstaClientSocket;
class TfrmTimerDialog;

// The base of the data module: owns the connection to the application server and keeps it
// alive (reconnects, redirects, pauses, server messages, session settings, orderly shutdown).
class TdmMainBASE : public QObject
{
    Q_OBJECT

public:
    // Creating the data module opens the connection as soon as the event loop runs.
    explicit TdmMainBASE(QObject *parent = nullptr);
    ~TdmMainBASE() override;

    TAstaClientSocket *AstaClient;
    QTimer *tmrReconnect; // 6,000 ms
    QTimer *tmrPause;     // 100 ms; what it does is PauseTag()
    QTimer *tmrTerminate; // 2,000 ms
    QTimer *tmrEncComp;   // 1 ms: the session acknowledgement, outside the socket event
    QTimer *UpdateTimer;  // 1 ms: an update offer, outside the socket event

    // The socket every server request uses.
    virtual TAstaClientSocket *GetClientSocket();

    // A reconnect attempt is under way; cleared by the next accepted verdict.
    bool Reconnecting = false;
    // A load-balancer redirect is pending.
    bool Redirecting = false;
    // The client followed a redirect at least once.
    bool Redirected = false;
    // An update offer is being handled; the login verdict waits for it.
    bool UpdatePending = false;

    // Silent reconnect attempts made since the last waiting dialog.
    int ReconnectAttempts() const { return m_reconnectTag; }
    // 1 pause, 2 resume.
    int PauseTag() const { return m_pauseTag; }
    TfrmWaiting *WaitingDialog() const { return m_waiting; }

    // What the server's session settings decided.
    int EncryptionMode = 0;
    bool CompressionOn = false;
    double ConnectTime = 0.0; // day count, exactly as received (the session keys use its bits)
    QString CurrentVersion;

    // The update offer (2500 or 2503) copied for UpdateTimer.
    ParamList UpdateParams;
    int UpdateMessageId = 0;

    // Takes a 4001 list: mode, compression, connect time, version, the alternate connections
    // of the program's INI file and the payload keys of the socket.
    void ApplySessionSettings(const ParamList &list);
    // The one-way answer 4001 with COMPRESSION.
    void SendSessionAck();

    // Socket events; subclasses extend them.
    virtual void AstaClientCustomConnect();
    virtual void AstaClientConnect();
    virtual void AstaClientDisconnect();
    virtual void AstaClientError(int errorCode, const QString &message);
    virtual void AstaClientLoginAttempt(bool verified);
    virtual void AstaClientCodedMessage(int msgId, const QString &text);
    virtual void AstaClientCodedParamList(int msgId, const ParamList &list);
    virtual void AstaClientServerBroadcast(const QString &text);
    virtual void AstaClientReadProgress(qint64 expected, qint64 received);

    void tmrReconnectTimer();
    void tmrPauseTimer();
    void tmrTerminateTimer();
    void tmrEncCompTimer();
    void UpdateTimerTimer();

    // Ends the program at once: quits every event loop. Tests override it.
    virtual void TerminateApplication();
    // The program is ending: the connection machinery stands still.
    bool Terminated() const { return m_terminated; }

    // The update routines run by UpdateTimer and the update answers. Until the update is
    // built, an offer ends at once (so nothing waits for it) and the answers are dropped.
    virtual void UpdateExecutable();
    virtual void RequestSharedFiles();
    virtual void SaveBinaryUpdate(const ParamList &list);
    virtual void SaveSharedFiles(const ParamList &list);
    virtual void SaveToolFiles(const ParamList &list);

Q_SIGNALS:
    // For the main window's status bar and painting.
    void statusPanelText(int panel, const QString &text);
    void autoHintChanged(bool on);
    void repaintRequested();
    void mainWindowEnabled(bool enabled);
    // Forwarded to the update progress window.
    void readProgress(qint64 expected, qint64 received);

protected:
    // Marks the program as ending, stops the timers and calls TerminateApplication().
    void EndProgram();
    // Host or address and port of the socket from the start-up settings.
    void SetSocketServer();
    void CloseWaitingDialog(int result);
    TfrmTimerDialog *TimerDialog();

private:
    void OpenConnection();
    int ShowWaitingDialog(bool paused);

    int m_reconnectTag = 0;
    int m_pauseTag = 0;
    bool m_terminated = false;
    QPointer<TfrmWaiting> m_waiting;
    std::unique_ptr<TfrmTimerDialog> m_ownTimerDialog;
};
