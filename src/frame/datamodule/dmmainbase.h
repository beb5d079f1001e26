#pragma once

#include "frame/connection/waiting.h"
#include "frame/datamodule/filestore.h"
#include "common/paramlist.h"

#include <QDateTime>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;
class QTimer;
class TAstaClientSocket;
class TDataConnection;
class TSocketConnection;
class TfrmTimerDialog;
class TFtpClient;
struct TUpdateState;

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

    // The datasets' connection over AstaClient.
    TSocketConnection *SocketConnection() const { return m_socketConnection.get(); }
    // The connection the data module's datasets and statements use: the socket connection
    // unless another one was set (tests script one).
    TDataConnection *DataConnection() const { return m_dataConnection; }
    virtual void SetDataConnection(TDataConnection *connection);

    // Runs one statement (or a DO block) with its ":name" parameters bound from params. Returns
    // whether it succeeded; on failure the database's message is kept in LastSQLError() and
    // the caller must not go on as if the write had happened.
    virtual bool ExecSQL(const QString &sql, const ParamList &params = {});
    QString LastSQLError() const { return m_lastSQLError; }

    // ---- One-request services ----

    // The last audit text sent; the application name at creation.
    QString WhyString;
    // "No URL" until the server was asked, then its FTP address (empty: no FTP).
    QString FtpAddress = QStringLiteral("No URL");
    // Base address of HTTP downloads, set by the update offer; empty when none.
    QString HttpUrl;
    // Aborts an HTTP download that received nothing for 60 s.
    QTimer *tmrHTTPDelay;
    // Fetches a file of the server's HTTP file store into localPath (the folder is created);
    // false for a missing file, or when a failed download is not retried.
    bool HttpGetStoredFile(const QString &fileName, const QString &localPath, const QString &prefix = QString(),
                           const QString &folder = QString());
    // The request of such a download with its checksum; stamp is "MM/dd/yyyy hh:mm".
    static QString HttpStoredFileUrl(const QString &baseUrl, const QString &fileName, const QString &prefix,
                                     const QString &folder, const QString &stamp);
    // Letters, digits and !$'()*-.@_ stay, a blank becomes "+", other bytes "%xx".
    static QString HttpEncodeValue(const QString &value);
    // The caption of the main window's selected tab, for the error report (set by the main
    // window).
    std::function<QString()> ActiveTabCaption;
    // The text a panel of the main window's status bar shows now (set by the main window), so
    // a long service can show its steps after what the window showed.
    std::function<QString(int panel)> StatusPanelReader;

    // Sends the error report (2301) while the socket is active; nothing otherwise.
    void ReportException(QObject *sender, const QString &message);
    // What the application does with an escaped exception: the report, then the error box.
    void ApplicationException(QObject *sender, const QString &message);
    // Makes ApplicationException the application's handler of escaped exceptions.
    void InstallApplicationExceptionHandler();
    // Sends the audit text (2421, one-way) and keeps it as WhyString.
    void SendWhyString(const QString &text);
    // 0 changed, 1 invalid, other failed; -1 when the request failed.
    int ChangeServerPassword(const QString &currentPassword, const QString &newPassword);
    // The text the password action shows for a ChangeServerPassword result.
    static QString ChangePasswordResultText(int result);
    // The server's clock (UTC); the workstation's UTC time when the request fails.
    virtual QDateTime GetServerTime();
    // The decoded VIN; on any error a list with Code -1 and its Message.
    ParamList DecodeVin(const QString &vin);
    // city, county and state of the ZIP code; nothing when the request failed.
    std::optional<ParamList> RequestZipDecode(const QString &zip);
    // Asks the server once per run for the FTP connection items and keeps them in the INI
    // section [FTP]; an item that is a secret (a password, a key) stays in FtpSecrets only.
    void QueryFtpInfo();
    // The secret items of the server's FTP information, for this run only: never written to
    // a file or the trace.
    ParamList FtpSecrets;
    // Stores a client file on the server (2505); false on any error.
    bool UploadClientFile(const QString &filePath);

    // ---- FTP downloads of the self-update (datamodule/dmmainftp.cpp) ----

    // Logs in to the FTP server with the time-stamp password; first sets the workstation's
    // clock when it is more than five minutes from the server's. Throws ZException when the
    // server cannot be reached or refuses the login.
    void ConnectFtp(const QString &host, const QString &userName);
    // Fetches the remote file (lower-cased; '\' or '/' separated) into localPath; false when
    // the path is refused (".." in its folder), the file is missing or the transfer fails.
    bool FtpDownload(const QString &remotePath, const QString &localPath);
    void DisconnectFtp();

    // ---- The server file store (see TFileStore) ----

    TFileStore &FileStore() { return *m_fileStore; }
    bool ListStoredFiles(qint64 ownerId, QList<TStoredFile> &files, const QString &objectType)
    {
        return m_fileStore->ListStoredFiles(ownerId, files, objectType);
    }
    bool GetStoredFiles(qint64 ownerId, const QStringList &fileNames, const QStringList &localPaths,
                        const QString &objectType)
    {
        return m_fileStore->GetStoredFiles(ownerId, fileNames, localPaths, objectType);
    }
    bool GetStoredFile(qint64 ownerId, const QString &fileName, const QString &localPath, const QString &objectType)
    {
        return m_fileStore->GetStoredFile(ownerId, fileName, localPath, objectType);
    }
    bool AddStoredFile(qint64 ownerId, const QString &localPath, const QString &objectType)
    {
        return m_fileStore->AddStoredFile(ownerId, localPath, objectType);
    }
    bool AddStoredDocuments(const QString &fileType, qint64 ownerId, const QStringList &localPaths,
                            const QString &objectType)
    {
        return m_fileStore->AddStoredDocuments(fileType, ownerId, localPaths, objectType);
    }
    bool DeleteStoredFile(qint64 ownerId, const QString &fileName, const QString &objectType)
    {
        return m_fileStore->DeleteStoredFile(ownerId, fileName, objectType);
    }
    // The file log's row of an addition or deletion; nothing here, the program's data module
    // writes it.
    virtual void LogFileAction(const QString &action, qint64 ownerId, const QString &fileType, const QString &fileName,
                               qint64 fileSize, const QString &folder, const QString &prefix);

    // A reconnect attempt is under way; cleared by the next accepted verdict.
    bool Reconnecting = false;
    // A load-balancer redirect is pending.
    bool Redirecting = false;
    // The client followed a redirect at least once.
    bool Redirected = false;
    // An update offer is being handled; the login verdict waits for it. The update ends it
    // with EndUpdatePending().
    bool UpdatePending = false;
    // The update is over or given up: clears UpdatePending and lets a verdict that came while it
    // ran go on, from the event loop (not from inside the wait that ended the update).
    void EndUpdatePending();
    // The program is being closed by the server (broadcast, end of work) or by the waiting
    // dialog's Exit: the exit question is not asked.
    bool ClosingForced = false;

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
    // List windows open or refresh their data only once the session is loaded.
    bool DataAccessEnabled = false;
    // Runs once at the end of the first accepted login.
    virtual void AfterLogin(bool firstTime) { Q_UNUSED(firstTime) }

    bool Terminated() const { return m_terminated; }

    // The update routines run by UpdateTimer (2500: the program, 2503: shared and pool files)
    // and the server's answers 2501, 2504 and 2507 (update/clientupdate.cpp).
    virtual void UpdateExecutable();
    virtual void RequestSharedFiles();
    virtual void SaveBinaryUpdate(const ParamList &list);
    virtual void SaveSharedFiles(const ParamList &list);
    virtual void SaveToolFiles(const ParamList &list);

    // ---- Self-update and tools (update/clientupdate.cpp) ----

    // The program file an update replaces: the running program; tests point it elsewhere.
    QString ProgramPath;
    // Takes the program's lock and shows the progress window. When another instance updates
    // the program: the message, the program ends, false.
    bool BeginUpdate(const QString &message);
    // Puts the fetched program (program path + ".new") in place, starts it with this run's
    // arguments and ends this program two seconds later.
    void RestartUpdated();
    // The update under way ends this program (restart, or shutdown after a failure): the
    // held-back verdict must not open a session.
    bool UpdateEndsProgram() const;
    TUpdateState &UpdateState();
    // Checks a helper program against the server's copy (once per run, or always), fetches
    // the files that changed and, unless updateOnly, starts it with the application name and
    // the two arguments. confirm may change the proposed folder of a new tool or cancel (false:
    // nothing runs). Fetching holds the program's lock; another instance holding it ends this
    // program (false). Throws ZException when the server has no such tool.
    bool RunTool(const QString &name, const QString &arg1 = QString(), const QString &arg2 = QString(),
                 bool updateOnly = false, bool checkAlways = false, bool wait = false,
                 const std::function<bool(QString &folder)> &confirm = {});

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
    // Marks the program as ending and stops the timers, so that nothing reconnects or logs in
    // again while the user reads why it ends; EndProgram() then finishes it.
    void StopConnecting();
    // Host or address and port of the socket from the start-up settings.
    void SetSocketServer();
    void CloseWaitingDialog(int result);
    // An accepted verdict that came during an update waits for EndUpdatePending(), which then
    // calls ContinueAcceptedVerdict().
    void HoldVerdictForUpdate() { m_verdictHeld = true; }
    virtual void ContinueAcceptedVerdict() {}
    void ResetReconnectAttempts() { m_reconnectTag = 0; }
    // The next attempt to connect in ms (a busy server named when to come back); the attempts
    // after it wait as usual again.
    void ReconnectAfter(int ms);
    TfrmTimerDialog *TimerDialog();

private:
    void OpenConnection();
    int ShowWaitingDialog(bool paused);

    std::unique_ptr<TSocketConnection> m_socketConnection;
    TDataConnection *m_dataConnection = nullptr;
    QString m_lastSQLError;
    int m_reconnectTag = 0;
    int m_usualReconnectMs = -1; // while ReconnectAfter() holds another wait
    int m_pauseTag = 0;
    bool m_terminated = false;
    bool m_verdictHeld = false;
    QPointer<TfrmWaiting> m_waiting;
    std::unique_ptr<TfrmTimerDialog> m_ownTimerDialog;
    std::unique_ptr<TFileStore> m_fileStore;
    std::unique_ptr<TUpdateState> m_updateState;
    std::unique_ptr<TFtpClient> m_ftp;
    // FTP progress: the expected total, the bytes of earlier files and of the current one.
    qint64 m_ftpTotal = 0;
    qint64 m_ftpDone = 0;
    qint64 m_ftpCurrent = 0;
    void ShowFtpProgress();

    void FinishUpdate();
    void UpdateFailed(const QString &message);
    void SendUpdateRequest(const ParamList &request);
    void ApplyPatch();
    void FetchProgramByHttp(bool diff);
    // The FTP branches of the update (update/ftpupdate.cpp).
    void FetchProgramByFtp(bool diff);
    void FetchSharedFilesByFtp(const ParamList &request);
    void FetchToolFilesByFtp(const ParamList &request);
    // One received file checked and put in place; throws ZException with the reason.
    void InstallSharedFile(const QString &relativePath, const QByteArray &content);
    void InstallToolFile(const QString &relativePath, const QByteArray &content);
    // The end of a shared-file update: lists taken (all arrived) or dropped, locks released.
    void FinishSharedFiles(const QStringList &failures);
    // The end of a tool's files: list taken or dropped, window closed, failures shown.
    void FinishToolFiles(const QStringList &failures);
};

// The password change dialog: the current password and the new one twice. Ok is refused (the
// dialog stays open) for an empty new password, a confirmation that differs and a new password
// equal to the login user name.
class TfrmChangePassword : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmChangePassword(QWidget *owner = nullptr, const QString &userName = QString());

    QLineEdit *txtPassword0;
    QLineEdit *txtPassword1;
    QLineEdit *txtPassword2;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    void accept() override;

    // Shows the dialog; on Ok true with the current and the new password.
    static bool AskNewPassword(QWidget *owner, QString &currentPassword, QString &newPassword,
                               const QString &userName = QString());

private:
    QString m_userName;
};
