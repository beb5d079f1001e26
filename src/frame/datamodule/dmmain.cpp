/*
 * Fills in the login data when the socket connects, acts on the server's login verdicts, loads the
 * session or resumes it, and builds the catalogue of shared datasets. Control arrives through the
 * AstaClient handlers: a verdict goes from AstaClientLoginAttempt to ContinueAcceptedVerdict, and
 * a disconnect or abort moves a cut-off statement into PendingSql, which an accepted verdict sends
 * again. Reconnecting, Redirecting and Session.Loaded are shared by these handlers and decide
 * which path is taken. Notices and bid events from the server are filtered and passed on as
 * signals.
 */
#include "frame/datamodule/dmmain.h"

#include "frame/connection/modalresult.h"
#include "frame/connection/notificationsound.h"
#include "frame/connection/qxapplication.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/catalogsql.h"
#include "common/daycount.h"
#include "common/messages.h"
#include "frame/startup/splash.h"
#include "frame/startup/startup.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/commatext.h"
#include "frame/ucl/ucl.h"
#include "frame/update/updateprogress.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

// The value of "name=value" in a list of such pairs; names compare without regard to case.
QString pairValue(const QStringList &pairs, QStringView name)
{
    // The first matching pair wins, so a later duplicate of the name is ignored.
    for (const QString &pair : pairs) {
        // The split is at the first equals sign, so "Path=a=b" has the name "Path" and the value
        // "a=b". An entry without an equals sign is skipped.
        const qsizetype equals = pair.indexOf(u'=');
        if (equals >= 0 && QStringView(pair).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return pair.mid(equals + 1);
    }
    // A missing name and an empty value both come out empty; callers cannot tell the two apart.
    return {};
}

} // namespace

// The datasets and the popup are created here, so their public pointers are usable as soon as the
// module exists. UserSettingReader starts as a call to GetUserSetting and, being a plain function
// member, can be replaced by another source.
TdmMain::TdmMain(QObject *parent)
    : TdmMainBASE(parent)
{
    CreateCatalogue();
    CreateLoadPicturePopup();
    UserSettingReader = [this](const QString &name) { return GetUserSetting(name); };
}

TdmMain::~TdmMain()
{
    // Nothing reads the session's data any more once the module goes.
    DataAccessEnabled = false;
    qryPool->Close();
}

TAstaClientSocket *TdmMain::GetClientSocket()
{
    return AstaClient;
}

// Sorts the value into three cases: zero becomes the word Null, a whole number is refused so that
// the caller formats a plain date, and a value with a fraction becomes a To_Date call. For
// example, 45000.0 returns false with sqlText unchanged, while 45000.5 produces a text with a time
// of day.
bool TdmMain::AstaClientCustomSQLSyntax(double dayCount, QString &sqlText)
{
    if (dayCount == 0.0) {
        sqlText = QStringLiteral("Null");
        return true;
    }
    // This test comes after the one for zero, because zero is a whole number too and would
    // otherwise be refused instead of becoming Null.
    if (dayCount == std::trunc(dayCount))
        return false;
    const QDateTime value = fromDayCount(dayCount);
    if (!value.isValid())
        return false;
    // The C locale keeps the month abbreviation English on a workstation set to another language,
    // and the two masks describe the same layout. 5 March 2024, 14:30 gives To_Date('05-Mar-2024
    // 14:30:00','DD-MON-YYYY HH24:MI:SS'). Change one mask only together with the other.
    sqlText = QStringLiteral("To_Date('") + QLocale::c().toString(value, QStringLiteral("dd-MMM-yyyy HH:mm:ss"))
        + QStringLiteral("','DD-MON-YYYY HH24:MI:SS')");
    return true;
}

// Prepares the socket's identity and credentials for the login. The base handler runs first, and
// the program may have been ended by the time it returns, hence the check of Terminated() after
// it.
void TdmMain::AstaClientCustomConnect()
{
    TdmMainBASE::AstaClientCustomConnect();
    if (Terminated())
        return;
    TAstaClientSocket *socket = GetClientSocket();
    socket->AppName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    socket->AppVersion = GetAppVersion();
    socket->CompressionUserDefined = true;
    SetSocketServer();

    const QString macs = GetMacAddresses();
    DebugLog(QStringLiteral("MAC: ") + macs, QString::number(macs.length()));
    // The list carries this workstation's addresses once, however often it reconnects.
    socket->LoginParams.clear();
    // Splitting an empty string yields one empty entry, so without this check a workstation with
    // no addresses would add a blank login parameter.
    if (!macs.isEmpty()) {
        const QStringList lines = macs.split(QStringLiteral("\r\n"));
        for (const QString &line : lines)
            socket->LoginParams.fastAdd(line);
    }
    // Domain and user travel as one name: the domain SALES and the user pat give SALES\pat.
    socket->UserName = GetLoginDomain() + u'\\' + GetLoginUserName();
    socket->Password = GetLoginPassword();
}

void TdmMain::AstaClientConnect()
{
    TdmMainBASE::AstaClientConnect();
    // What the status line said about a lost connection is over.
    Q_EMIT statusPanelText(0, QString());
    if (TfrmSplash *splash = frmSplash())
        splash->SetRemoteAddress(GetClientSocket()->RemoteAddress());
}

// Tells the user about the loss once and then keeps a statement that was under way. While
// Reconnecting is set the announcement is skipped, so repeated failed attempts neither beep nor
// overwrite the status text. A program that is already ending does nothing here.
void TdmMain::AstaClientDisconnect()
{
    if (Terminated())
        return;
    if (!Reconnecting) {
        // ContinueAcceptedVerdict emits the opposite value once a reconnect has succeeded, so the
        // two signals belong together.
        Q_EMIT autoHintChanged(false);
        if (Redirecting) {
            Q_EMIT statusPanelText(0, QStringLiteral("Redirecting to another server..."));
        } else {
            QApplication::beep();
            Q_EMIT statusPanelText(0, QStringLiteral("Connection lost... Waiting for reconnect..."));
        }
        Q_EMIT repaintRequested();
    }
    TdmMainBASE::AstaClientDisconnect();
    // A statement cut off by closing the socket ourselves (a redirect) is kept as well.
    TakeInterruptedSql();
}

// An aborted connection is the one error that collects the interrupted statement here; other error
// codes go to the base handler alone.
void TdmMain::AstaClientError(int errorCode, const QString &message)
{
    TdmMainBASE::AstaClientError(errorCode, message);
    if (errorCode == SocketError::ConnectionAborted)
        TakeInterruptedSql();
}

// Moves the statement from the socket into PendingSql, which holds one statement at most. A newly
// cut-off statement replaces an older one, while a call that finds nothing on the socket leaves
// the older one waiting. That makes it harmless for an abort and the disconnect after it to both
// call this.
void TdmMain::TakeInterruptedSql()
{
    if (std::optional<TInterruptedSql> cut = GetClientSocket()->TakeInterruptedSql())
        PendingSql = std::move(cut);
}

// Sorts a verdict into three outcomes: bad credentials or a locked user end the program, other
// refusals close the socket and schedule another attempt, and acceptance goes on to
// ContinueAcceptedVerdict. Verdicts that arrive while redirecting are dropped and not counted.
void TdmMain::AstaClientLoginAttempt(bool verified)
{
    TdmMainBASE::AstaClientLoginAttempt(verified);
    if (Terminated())
        return;
    // The main window stays disabled through refusals and early returns; ContinueAcceptedVerdict
    // enables it again once a session is there.
    Q_EMIT mainWindowEnabled(false);
    // The verdict of the connection being left behind; the new server's verdict counts.
    if (Redirecting)
        return;
    ++m_loginAttempts;
    if (!verified) {
        TAstaClientSocket *socket = GetClientSocket();
        const TAstaClientSocket::LoginRefusal refusal = socket->LastLoginRefusal();
        if (refusal == TAstaClientSocket::LoginRefusal::Password || refusal == TAstaClientSocket::LoginRefusal::Locked) {
            // The same credentials must not be tried again behind the message (each try counts
            // against the user at the server): stop first, then say why. A locked user is told
            // how the lock ends, as the server words it.
            const QString why = refusal == TAstaClientSocket::LoginRefusal::Locked ? socket->LastLoginMessage() : QString();
            StopConnecting();
            socket->Close();
            Interaction().Error(QApplication::activeWindow(), QStringLiteral("Error"),
                                why.isEmpty() ? QStringLiteral("Login Failed!!!") : QStringLiteral("Login Failed!!!\n") + why);
            EndProgram();
            return;
        }
        // A full server or a database that cannot check logins right now: the credentials
        // were not judged, so the client waits and tries again (the alternate server after
        // five attempts, then with the waiting dialog) instead of giving up.
        const QString reason = socket->LastLoginMessage().isEmpty()
            ? QStringLiteral("The server cannot take the login at the moment")
            : socket->LastLoginMessage();
        DebugLog(QStringLiteral("Login refused for now:"), reason);
        Q_EMIT autoHintChanged(false);
        // Must be set before Close(): AstaClientDisconnect reads it, and with the flag set it
        // leaves out the beep and the "Connection lost" text, so the reason shown below is not
        // mixed up with a broken line.
        Reconnecting = true;
        socket->Close();
        if (socket->LastLoginRefusal() == TAstaClientSocket::LoginRefusal::Busy) {
            // The server is there and answering, only busy with a morning's logins: it named
            // when to come back, and such answers count as no failed attempt (no waiting
            // dialog, no move to the alternate server).
            Q_EMIT statusPanelText(0, reason + QStringLiteral("..."));
            // Clearing the attempt count is what keeps a busy answer from adding up to the waiting
            // dialog or a change of server.
            ResetReconnectAttempts();
            // The server's figure is scaled by 1000 for the delay, so an answer of 15 becomes
            // 15000.
            ReconnectAfter(socket->LastLoginRetryAfter() * 1000);
            return;
        }
        Q_EMIT statusPanelText(0, reason + QStringLiteral("... Waiting for reconnect..."));
        tmrReconnect->start();
        return;
    }
    ContinueAcceptedVerdict();
}

// Takes an accepted login to a usable session. The order matters: a pending or closing update is
// dealt with first, then a one-time password, then the first load, and the main window is enabled
// only after these. Each early return leaves the window disabled and PendingSql untouched.
void TdmMain::ContinueAcceptedVerdict()
{
    if (UpdatePending) {
        // The update may itself be waiting (for an answer of the server, a download) in a loop
        // that this verdict was handed out from: a wait here would sit on top of that loop and
        // keep it from ever returning. The verdict goes on once the update is over.
        HoldVerdictForUpdate();
        return;
    }
    // A program update ends in a restart or a shutdown: this run opens no session. A first
    // verdict that finds an update still showing its progress is skipped as well (a tool being
    // fetched later in the session holds up no reconnect).
    if (Terminated() || UpdateEndsProgram() || (qxApplication().AppId == 0 && IsUpdateProgressShowing()))
        return;
    qxApplication().AddLog(QStringLiteral("- DMain: Asta Login Attempt..."));

    // A one-time password: the server allows nothing else until it is replaced.
    if (GetClientSocket()->MustChangePassword() && !ChangeOneTimePassword()) {
        EndProgram();
        return;
    }

    if (!Session.Loaded) {
        // A first load that failed half-way has left no session to go back to: whatever a
        // later verdict says, that session is never enabled.
        if (m_firstLoadStarted) {
            // Reached when a first load was begun but Session.Loaded was not set. For example, the
            // connection drops during the load and a second verdict is accepted: the program ends
            // instead of loading over a half-filled session.
            EndProgram();
            return;
        }
        // Set before the load begins, not after it, so that a verdict arriving during the load or
        // after its failure can see that it was started.
        m_firstLoadStarted = true;
        if (TfrmSplash *splash = frmSplash())
            splash->tmrClose->start();
        // From here on AppId is no longer 0, so the check above for a showing update progress
        // stops applying to later verdicts. The same number is bound to appid of qryAppUsers in
        // CreateCatalogue; keep the two in step.
        qxApplication().AppId = 4;
        if (!LoadSessionOrEnd())
            return;
    }

    Q_EMIT mainWindowEnabled(true);
    // The count of silent attempts goes on across a connection that came back: it starts
    // afresh only when the waiting dialog opens.
    if (Reconnecting) {
        // A reconnect keeps the windows and tabs as they are: it turns the hints back on, clears
        // the status text and closes the waiting dialog without calling OpenSessionWindow.
        Q_EMIT autoHintChanged(true);
        Q_EMIT statusPanelText(0, QString());
        Reconnecting = false;
        CloseWaitingDialog(ModalResult::Ok);
    } else if (!OpenSessionWindow()) {
        // Without an opened session window the waiting statement is not sent and the count of
        // verdicts is not reset.
        return;
    }
    // Comes last because the statement needs a connection whose login was accepted and a loaded
    // session. An error from the database other than a lost connection leaves this method as an
    // exception.
    ResendPendingSql();
    m_loginAttempts = 0;
}

// Repeats the dialog until the server answers 0, showing the result text after each try, success
// included. Cancelling the dialog is the only way out with false, and ContinueAcceptedVerdict then
// ends the program.
bool TdmMain::ChangeOneTimePassword()
{
    // The owner is fetched once, before the first dialog opens, so the later dialogs of the loop
    // share the same parent.
    QWidget *owner = QApplication::activeWindow();
    Interaction().Inform(owner, QStringLiteral("Change Password"),
                         QStringLiteral("You logged in with a one-time password. Please choose your own password now."));
    for (;;) {
        QString currentPassword;
        QString newPassword;
        if (!TfrmChangePassword::AskNewPassword(owner, currentPassword, newPassword, GetLoginUserName()))
            return false;
        const int result = ChangeServerPassword(currentPassword, newPassword);
        Interaction().Inform(owner, QStringLiteral("Change Password"), ChangePasswordResultText(result));
        if (result == 0)
            return true;
    }
}

bool TdmMain::LoadSessionOrEnd()
{
    QString failure;
    // Both kinds of exception are caught here, each with its own way of giving its text, so that
    // they do not escape into the socket's handler that delivered the verdict.
    try {
        // A plain false gets no message here, and Session.Loaded stays false. It differs from an
        // exception, whose text is shown to the user below.
        if (!LoadFirstSession())
            return false;
    } catch (const ZException &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty()) {
        Interaction().Error(QApplication::activeWindow(), QStringLiteral("Error"),
                            QStringLiteral("The session could not be loaded; the program ends.\n\n") + failure);
        EndProgram();
        return false;
    }
    // Set only after the load has returned successfully; later verdicts rely on it to skip the
    // load and just resume.
    Session.Loaded = true;
    return true;
}

// Sends the statement that a lost connection cut off, if there is one. A second loss puts it back
// to wait for another verdict; an error on a connection that is still active is passed to the
// caller, and the statement is not kept.
void TdmMain::ResendPendingSql()
{
    if (!PendingSql)
        return;
    // PendingSql is emptied before sending, so a verdict or disconnect handled during ExecSQL
    // cannot find the same statement and send it twice, and a statement the database rejects is
    // not tried again at each login.
    const TInterruptedSql statement = *std::exchange(PendingSql, std::nullopt);
    DebugLog(QStringLiteral("Resending interrupted statement"), statement.sql.left(200));
    TAstaClientSocket *socket = GetClientSocket();
    try {
        socket->ExecSQL(statement.sql, statement.params);
    } catch (const ZException &e) {
        if (!socket->Active()) {
            // Lost again: the statement waits for the next verdict (the socket kept it when it
            // was already on its way).
            if (!socket->HasInterruptedSql() && !PendingSql)
                PendingSql = statement;
            return;
        }
        throw;
    }
}

// The base handler sees each coded message first; this level adds only the end of work, where the
// program ends after the user has closed the warning.
void TdmMain::AstaClientCodedMessage(int msgId, const QString &text)
{
    TdmMainBASE::AstaClientCodedMessage(msgId, text);
    switch (msgId) {
    case Msg::EndOfWork:
        Interaction().Warn(QApplication::activeWindow(), QStringLiteral("Warning"),
                           QStringLiteral("Server signalled end of work. Application will be closed."));
        EndProgram();
        return;
    case Msg::Heartbeat:
    default:
        return;
    }
}

// Notices and bid updates are handled here and do not reach the base handler, unlike in
// AstaClientCodedMessage. Other ids go to the base unchanged.
void TdmMain::AstaClientCodedParamList(int msgId, const ParamList &list)
{
    switch (msgId) {
    case Msg::Notice:
        HandleServerNotification(list);
        return;
    case Msg::BidUpdate:
        ForwardBidUpdate(list);
        return;
    default:
        TdmMainBASE::AstaClientCodedParamList(msgId, list);
        return;
    }
}

// Reads the first parameter as comma text of name=value pairs and lets through only a GOTCARS
// notice for this pool from another user. With pool 12 and user 9,
// "Type=GotCars,PoolId=12,UserId=7" passes, while the same text with UserId=9 or PoolId=13 is
// dropped.
void TdmMain::HandleServerNotification(const ParamList &list)
{
    const QStringList pairs = ParseCommaText(list.asString(0));
    const QString type = pairValue(pairs, u"Type");
    DebugLog(QStringLiteral("Message Received:"), type);
    // Before a session is there, no notice concerns this workstation.
    if (Session.PoolId == 0)
        return;
    // A notice without PoolId is dropped, because an empty text never equals the pool's number.
    // One without UserId passes, as it cannot be matched to this user.
    if (pairValue(pairs, u"PoolId") != QString::number(Session.PoolId)
        || pairValue(pairs, u"UserId") == QString::number(Session.UserId)
        || type.toUpper() != QLatin1String("GOTCARS"))
        return;
    const QString soundFile = UserSettingReader ? UserSettingReader(QStringLiteral("GOTCARS")) : QString();
    // The sound setting also switches the visible notice: with no file chosen, or a file that no
    // longer exists, the status panel stays silent as well.
    if (soundFile.isEmpty() || !QFileInfo::exists(soundFile))
        return;
    Q_EMIT statusPanelRaised(2);
    Q_EMIT statusPanelText(2, QStringLiteral("Got New Cars"));
    Q_EMIT repaintRequested();
    PlayNotificationSound(soundFile, this);
}

void TdmMain::ForwardBidUpdate(const ParamList &list)
{
    // A console still busy with the previous event drops this one.
    if (m_inBidUpdate)
        return;
    m_inBidUpdate = true;
    // The guard clears the flag on leaving the method, also when a directly connected slot throws.
    // Otherwise one failed event would block later bid updates for the rest of the run.
    const auto reset = qScopeGuard([this] { m_inBidUpdate = false; });
    Q_EMIT bidUpdate(list);
}

// ---- The dataset catalogue ----------------------------------------------------------------

namespace {

// One row of a stored procedure's parameter list, as written in the tables of CreateCatalogue.
struct ProcParam
{
    const char *name;
    ParamDirection direction;
    ParamType type;
};

constexpr auto In = ParamDirection::Input;
constexpr auto Out = ParamDirection::Output;
constexpr auto InOut = ParamDirection::InputOutput;
constexpr auto Int = ParamType::Integer;
constexpr auto Flt = ParamType::Float;
constexpr auto Str = ParamType::String;

} // namespace

// Creates the datasets with their texts and parameters but opens none. Creation order is also the
// order of m_catalogue, which the header promises to match its declarations, so a new dataset
// belongs at the same place in both. Parameters are looked up by name after the text is set, and
// the spelling must match the ":name" in the SQL.
void TdmMain::CreateCatalogue()
{
    const auto query = [this](const char *name, const QString &sql) {
        auto *ds = new TAstaClientDataSet(this, DataConnection());
        ds->setObjectName(QString::fromLatin1(name));
        // qryTemp is created with an empty text, as its users load their own; it still joins the
        // catalogue and so follows a change of connection.
        if (!sql.isEmpty())
            ds->SetSQL(sql);
        m_catalogue << ds;
        return ds;
    };
    const auto proc = [this](const char *name, const QString &procName, std::initializer_list<ProcParam> params) {
        auto *ds = new TAstaClientDataSet(this, DataConnection());
        ds->setObjectName(QString::fromLatin1(name));
        ds->SetStoredProcName(procName);
        // Parameters are added in the order of the braces, so keep that order the same as the
        // procedure's own.
        for (const ProcParam &p : params)
            ds->AddParam(QString::fromLatin1(p.name), p.direction, p.type);
        m_catalogue << ds;
        return ds;
    };

    qryTemp = query("qryTemp", QString());
    adsSummary = proc("adsSummary", QStringLiteral("QUENDRIX.TN_STATS"),
                      {{"IDOMAINID", In, Int},
                       {"RPRESALE", Out, Int},
                       {"RUNAWARDED", Out, Int},
                       {"RUNPAID", Out, Int},
                       {"RNEEDTRANSPORT", Out, Int},
                       {"RINTRANSIT", Out, Int},
                       {"RAWAITINGTITLE", Out, Int},
                       {"RINCOMPLETE", Out, Int},
                       {"RPRESALE_STALE", Out, Int},
                       {"RUNAWARDED_STALE", Out, Int},
                       {"RUNPAID_STALE", Out, Int},
                       {"RNEEDTRANSPORT_STALE", Out, Int},
                       {"RINTRANSIT_STALE", Out, Int},
                       {"RAWAITINGTITLE_STALE", Out, Int},
                       {"RINCOMPLETE_STALE", Out, Int}});
    qryUserInfo = query("qryUserInfo", CatalogSql::UserInfo());
    qryUserInfo->ParamByName(QStringLiteral("AppID"))->SetDataType(Int);
    qryAppInfo = query("qryAppInfo", QStringLiteral("Select * from APPS Where Upper(AppName) = Upper(:AppName)"));
    qryAppUsers = query("qryAppUsers",
                        QStringLiteral("Select * from vw_tn_application_users where appid = :appid and enabled = 1 "
                                       "and upper(logindomain) = upper(:logindomain) order by fullname"));
    // Fixed for the life of the module, unlike logindomain in the same query, which is left open
    // here.
    qryAppUsers->ParamByName(QStringLiteral("appid"))->SetValue(4);
    qryPool = query("qryPool", QStringLiteral("select * from pl_pool where code = upper( :logindomain)"));
    qryOrgBoxType = query("qryOrgBoxType", QStringLiteral("select id, upper(name) name from pl_orgbox_type order by id"));
    adsCompanyType = query("adsCompanyType", QStringLiteral("select id, name from pl_company_type order by name"));
    // Lists the other pools with the same vendor domain; the condition on :id leaves out the pool
    // that is asking.
    adsRelatedPools = query("adsRelatedPools",
                            QStringLiteral("select id, code, name from pl_pool where vendor_domain_id = :vendor_domain "
                                           "and id <> :id order by name"));
    adsRelatedPools->ParamByName(QStringLiteral("vendor_domain"))->SetDataType(Int);
    adsRelatedPools->ParamByName(QStringLiteral("id"))->SetDataType(Int);
    adsCurrentAuction = query("adsCurrentAuction", CatalogSql::CurrentAuction());
    adsCurrentAuction->ParamByName(QStringLiteral("pool_id"))->SetDataType(Int);
    adsAuction = query("adsAuction", QStringLiteral("select * from pl_auction where id = :auction_id"));
    adsAuction->ParamByName(QStringLiteral("auction_id"))->SetDataType(Int);
    // Both keys must match, so the id of a location belonging to another pool finds no row.
    qryLocations = query("qryLocations", QStringLiteral("select * from pl_location where id=:location_id and pool_id=:pool_id"));
    qryLocations->ParamByName(QStringLiteral("location_id"))->SetDataType(Int);
    qryLocations->ParamByName(QStringLiteral("pool_id"))->SetDataType(Int);
    adsPDFForms = query("adsPDFForms",
                        QStringLiteral("select pl_form_type.formdesc,pl_form.formname,pl_form.filename, "
                                       "pl_pool_form.support_level,pl_form.formhint from pl_pool_form,pl_form,pl_form_type "
                                       "where pl_form.id = pl_pool_form.form_id and pl_form_type.id = pl_form.form_type_id "
                                       "and pl_pool_form.pool_id = :pool_id order by pl_form_type.sort_order,pl_pool_form.sort_order"));
    adsPDFForms->ParamByName(QStringLiteral("pool_id"))->SetDataType(Int);
    // Labels with BUYER anywhere in the name are left out whatever their case: "Buyer Tag" is
    // dropped, "Lot Tag" is kept.
    adsLabelForms = query("adsLabelForms",
                          QStringLiteral("select id, name, macro, skip_blank_lines, query_text, number_of_copies from "
                                         "vw_pl_label where pool_id = :pool_id and upper(name) not like '%BUYER%' order by name"));
    adsLabelForms->ParamByName(QStringLiteral("pool_id"))->SetDataType(Int);
    // Q is the report, found by pool code, pool domain or '*' for everybody; N is an optional row
    // keyed by the report's id that overrides its name and adds a hint and a group. Because of the
    // left join a report without such a row still appears, under its own sdesc and with an empty
    // hint and group.
    adsXLSReports = query("adsXLSReports",
                          QStringLiteral("select Q.*,nvl(N.sdesc,Q.sdesc) as report_name, N.svalue as report_hint,"
                                         "N.svalue2 as report_group from qx_string Q left join qx_string N on "
                                         "N.skey=Q.id::text and N.stringtype=29 where ((upper(Q.skey)=upper(:pool_code)) or "
                                         "(upper(Q.skey)=upper(:pool_domain)) or (upper(Q.skey)=upper('*'))) and "
                                         "Q.stringtype=28 order by N.svalue2,N.sdesc,Q.sdesc"));
    // The key column holds text, so the integer parameter is cast: domain 57 matches the key '57'.
    adsTitleTypes = query("adsTitleTypes",
                          QStringLiteral("select id,sdesc from qx_string where stringtype=21 and "
                                         "skey=cast(:buyer_domain as varchar) order by sdesc"));
    adsTitleTypes->ParamByName(QStringLiteral("buyer_domain"))->SetDataType(Int);
    qryBuyerDomain = query("qryBuyerDomain", QStringLiteral("select * from pl_domain where id = :domain_id"));
    qryBuyerDomain->ParamByName(QStringLiteral("domain_id"))->SetDataType(Int);
    // The three limits are inclusive upper bounds that must hold together. For 800, 600 and 80, a
    // size of 640 by 480 at quality 75 qualifies and 1024 by 768 does not. The text sets no order,
    // so do not count on the first row being the largest.
    adsPictureSize = query("adsPictureSize",
                           QStringLiteral("select * from PL_Picture_Size where width <= :maxwidth and height <= :maxheight "
                                          "and jpeg_quality <= :maxquality"));
    for (const char *name : {"maxwidth", "maxheight", "maxquality"})
        adsPictureSize->ParamByName(QString::fromLatin1(name))->SetDataType(Int);

    adsNextCtrlNum = proc("adsNextCtrlNum", QStringLiteral("QUENDRIX.PL_GET_NEXT_CTRL_NUM"),
                          {{"POOL_ID", In, Int}, {"RESULT", Out, Int}});
    adsNextCheckNum = proc("adsNextCheckNum", QStringLiteral("PL_GET_NEXT_CHECK_NUM"),
                           {{"POOL_ID", In, Int}, {"RESULT", Out, Int}});
    adsNextWireNum = proc("adsNextWireNum", QStringLiteral("PL_GET_NEXT_WIRE_NUM"),
                          {{"POOL_ID", In, Int}, {"RESULT", Out, Int}});
    // FEE goes in and comes back, so it needs a value before the call as well as being read after
    // it. The amounts are declared as decimals, since a fraction such as 0.10 has no exact binary
    // form.
    adsCalculateBuyerFee = proc("adsCalculateBuyerFee", QStringLiteral("USP_PL_CALCULATE_BUYER_FEE"),
                                {{"AUCTIONID", In, Int},
                                 {"SALELINEID", In, Int},
                                 {"INVENTORYID", In, Int},
                                 {"BIDDERID", In, Int},
                                 {"SALEAMOUNT", In, ParamType::Decimal},
                                 {"FEE", InOut, ParamType::Decimal}});
    adsClearBid = proc("adsClearBid", QStringLiteral("USP_PL_CLEAR_BID"), {{"AUCTIONID", In, Int}, {"INVENTORYID", In, Int}});
    // This and the paddle procedure below differ in one input name, IBIDDERID against IPADDLENUM;
    // the other three parameters are the same, and SRESULT brings back the answer as text.
    adsRegisterBidder = proc("adsRegisterBidder", QStringLiteral("PL_AUCTION_REGISTER_BIDDER"),
                             {{"IAUCTIONID", In, Int}, {"IBIDDERID", In, Int}, {"IONLINE", In, Int}, {"SRESULT", Out, Str}});
    adsRegisterPaddle = proc("adsRegisterPaddle", QStringLiteral("PL_AUCTION_REGISTER_PADDLE"),
                             {{"IAUCTIONID", In, Int}, {"IPADDLENUM", In, Int}, {"IONLINE", In, Int}, {"SRESULT", Out, Str}});
    adsTowRepossession = proc("adsTowRepossession", QStringLiteral("PL_TOW_REPOSSESSION"),
                              {{"IINVENTORYID", In, Int}, {"OINVENTORYID", Out, Int}, {"OCTRLNUM", Out, Int}});

    // The same package is addressed in two ways, with and without the schema in front. The text is
    // joined as it stands, so both constants must keep their closing dot before the procedure
    // name.
    const QString pkg = QStringLiteral("PKG_PL_EXCEPT_EVENT.");
    const QString ownerPkg = QStringLiteral("QUENDRIX.PKG_PL_EXCEPT_EVENT.");
    adsLogDeleteCar = proc("adsLogDeleteCar", ownerPkg + QStringLiteral("LOG_DELETE_CAR"), {{"IID", In, Flt}});
    adsLogCheckDelete = proc("adsLogCheckDelete", ownerPkg + QStringLiteral("LOG_DELETE_CHECK"), {{"IID", In, Flt}});
    adsLogBuyerPaymentDelete = proc("adsLogBuyerPaymentDelete", ownerPkg + QStringLiteral("LOG_DELETE_BUYERPAYMENT"),
                                    {{"IID", In, Flt}});
    adsLogChangeSaleAmount = proc("adsLogChangeSaleAmount", ownerPkg + QStringLiteral("LOG_CHANGE_BUYERFEES"),
                                  {{"IID", In, Flt}, {"IFEE_NAME", In, Str}, {"IOLD", In, Flt}, {"INEW", In, Flt}});
    adsLogReportRun = proc("adsLogReportRun", ownerPkg + QStringLiteral("LOG_REPORT_RUN"),
                           {{"IREPORT_CODE", In, Str}, {"IREPORT_NAME", In, Str}, {"IREPORT_PARAMS", In, Str}});
    adsLogCloseCar = proc("adsLogCloseCar", ownerPkg + QStringLiteral("LOG_CLOSE_CAR"), {{"IID", In, Flt}});
    adsLogUnCloseCar = proc("adsLogUnCloseCar", ownerPkg + QStringLiteral("LOG_UNCLOSE_CAR"), {{"IID", In, Flt}});
    adsLogMoveOffLot = proc("adsLogMoveOffLot", pkg + QStringLiteral("LOG_MOVEOFFLOT_CAR"), {{"IID", In, Flt}});
    adsLogDownloadAllDocs = proc("adsLogDownloadAllDocs", pkg + QStringLiteral("LOG_DOWNLOAD_CARDOCS"), {{"IID", In, Flt}});
    adsLogBuyerPaymentClear = proc("adsLogBuyerPaymentClear", pkg + QStringLiteral("LOG_CLEAR_BUYERPAYMENT"),
                                   {{"IID", In, Flt}});
    adsLogBuyerRemoveCarOA = proc("adsLogBuyerRemoveCarOA", pkg + QStringLiteral("LOG_REMOVECAR_OA_BUYERPAYMENT"),
                                  {{"IID", In, Flt}, {"IINVENTORY_ID", In, Flt}});
    adsLogBuyerRemoveCarAR = proc("adsLogBuyerRemoveCarAR", pkg + QStringLiteral("LOG_REMOVECAR_AR_BUYERPAYMENT"),
                                  {{"IID", In, Flt}, {"IINVENTORY_ID", In, Flt}});
    adsLogDeleteARCharge = proc("adsLogDeleteARCharge", pkg + QStringLiteral("LOG_DELETE_AR_CHARGE"), {{"IID", In, Flt}});
    adsLogDeleteARPayment = proc("adsLogDeleteARPayment", pkg + QStringLiteral("LOG_DELETE_AR_PAYMENT"), {{"IID", In, Flt}});
    adsLogBuyerRejectFeeGeneration = proc("adsLogBuyerRejectFeeGeneration", pkg + QStringLiteral("LOG_REJECTFEE_BUYERPAYMENT"),
                                          {{"IID", In, Flt}, {"IINVENTORY_ID", In, Flt}, {"SFEERATE", In, Str}});
}

// Hands out a copy of the list, so a caller can reorder or shorten it without touching the
// module's own; the datasets behind the pointers are shared.
QList<TAstaClientDataSet *> TdmMain::Catalogue() const
{
    return m_catalogue;
}

// The base takes the connection first, since the loop below asks DataConnection() for it. Each
// dataset is closed before it is bound again, so rows read over the earlier connection are gone
// and users must reopen what they need.
void TdmMain::SetDataConnection(TDataConnection *connection)
{
    TdmMainBASE::SetDataConnection(connection);
    for (TAstaClientDataSet *ds : std::as_const(m_catalogue)) {
        ds->Close();
        ds->SetConnection(DataConnection());
    }
}

void TdmMain::CreateLoadPicturePopup()
{
    // A QMenu accepts only a widget as its parent, so the module owns it through the unique_ptr.
    // popLoadPicture is a plain view of it and must not be deleted by its users; the two actions
    // belong to the menu.
    m_popLoadPicture = std::make_unique<QMenu>();
    popLoadPicture = m_popLoadPicture.get();
    popLoadPicture->setObjectName(QStringLiteral("popLoadPicture"));
    mniLoadPicture = popLoadPicture->addAction(QStringLiteral("Load Picture"));
    mniLoadPicture->setObjectName(QStringLiteral("mniLoadPicture"));
    mniLoadPicture->setCheckable(true);
    mniLoadPicture->setChecked(true);
    mniSaveSettings = popLoadPicture->addAction(QStringLiteral("Save Settings"));
    mniSaveSettings->setObjectName(QStringLiteral("mniSaveSettings"));
    const QString hint = QStringLiteral("To save this settings on Zelto user level...");
    mniSaveSettings->setStatusTip(hint);
    mniSaveSettings->setToolTip(hint);
    // Ticking "Load Picture" stores nothing by itself; the click on "Save Settings" writes the
    // present tick as "1" or "0". A result of 0 means it was not written, and the user is then
    // shown the last SQL error.
    connect(mniSaveSettings, &QAction::triggered, this, [this] {
        if (SetUserSetting(QStringLiteral("VBLoadPicture"), mniLoadPicture->isChecked() ? QStringLiteral("1") : QStringLiteral("0"))
            == 0)
            Interaction().Warn(QApplication::activeWindow(), GetAppName(), LastSQLError());
    });
}

// ---- Session ------------------------------------------------------------------------------

void TdmMain::SetSession(const TSession &session)
{
    // Replaces the whole session, Loaded included: a given session with that flag set makes
    // ContinueAcceptedVerdict skip the first load.
    Session = session;
}

// Falls back to the typed name while the session has none, so it is usable before the first load
// too. LoginDomain decides separately, so a session with a name but no domain gives its own name
// with the typed domain.
QString TdmMain::LoginName() const
{
    return Session.LoginName.isEmpty() ? GetLoginUserName() : Session.LoginName;
}

QString TdmMain::LoginDomain() const
{
    return Session.LoginDomain.isEmpty() ? GetLoginDomain() : Session.LoginDomain;
}

bool TdmMain::IsPrivilegedUser() const
{
    return Session.IsAdmin;
}

QString TdmMain::GetUserFirstName() const
{
    return UserFirstName(Session.FullName);
}

QString TdmMain::GetUserLastName() const
{
    return UserLastName(Session.FullName);
}
