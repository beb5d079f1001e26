#include "dmmain.h"

#include "connection/modalresult.h"
#include "connection/notificationsound.h"
#include "connection/qxapplication.h"
#include "daycount.h"
#include "messages.h"
#include "startup/splash.h"
#include "startup/startup.h"
#include "startup/startupsettings.h"
#include "ucl/commatext.h"
#include "ucl/ucl.h"
#include "zexception.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

// The value of "name=value" in a list of such pairs; names compare without regard to case.
QString pairValue(const QStringList &pairs, QStringView name)
{
    for (const QString &pair : pairs) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals >= 0 && QStringView(pair).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return pair.mid(equals + 1);
    }
    return {};
}

} // namespace

TdmMain::TdmMain(QObject *parent)
    : TdmMainBASE(parent)
{
}

TAstaClientSocket *TdmMain::GetClientSocket()
{
    return AstaClient;
}

bool TdmMain::AstaClientCustomSQLSyntax(double dayCount, QString &sqlText)
{
    if (dayCount == 0.0) {
        sqlText = QStringLiteral("Null");
        return true;
    }
    if (dayCount == std::trunc(dayCount))
        return false;
    const QDateTime value = fromDayCount(dayCount);
    if (!value.isValid())
        return false;
    sqlText = QStringLiteral("To_Date('") + QLocale::c().toString(value, QStringLiteral("dd-MMM-yyyy HH:mm:ss"))
        + QStringLiteral("','DD-MON-YYYY HH24:MI:SS')");
    return true;
}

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
    if (!macs.isEmpty()) {
        const QStringList lines = macs.split(QStringLiteral("\r\n"));
        for (const QString &line : lines)
            socket->LoginParams.fastAdd(line);
    }
    socket->UserName = GetLoginDomain() + u'\\' + GetLoginUserName();
    socket->Password = GetLoginPassword();
}

void TdmMain::AstaClientConnect()
{
    TdmMainBASE::AstaClientConnect();
    if (TfrmSplash *splash = frmSplash())
        splash->SetRemoteAddress(GetClientSocket()->RemoteAddress());
}

void TdmMain::AstaClientDisconnect()
{
    if (Terminated())
        return;
    if (!Reconnecting) {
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

void TdmMain::AstaClientError(int errorCode, const QString &message)
{
    TdmMainBASE::AstaClientError(errorCode, message);
    if (errorCode == SocketError::ConnectionAborted)
        TakeInterruptedSql();
}

void TdmMain::TakeInterruptedSql()
{
    if (std::optional<TInterruptedSql> cut = GetClientSocket()->TakeInterruptedSql())
        PendingSql = std::move(cut);
}

void TdmMain::AstaClientLoginAttempt(bool verified)
{
    TdmMainBASE::AstaClientLoginAttempt(verified);
    if (Terminated())
        return;
    Q_EMIT mainWindowEnabled(false);
    // The verdict of the connection being left behind; the new server's verdict counts.
    if (Redirecting)
        return;
    ++m_loginAttempts;
    if (!verified) {
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Error"), QStringLiteral("Login Failed!!!"));
        EndProgram();
        return;
    }
    while (UpdatePending && !Terminated())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (Terminated())
        return;
    qxApplication().AddLog(QStringLiteral("- DMain: Asta Login Attempt..."));

    if (qxApplication().AppId == 0) {
        if (TfrmSplash *splash = frmSplash())
            splash->tmrClose->start();
        qxApplication().AppId = 4;
        // ---- Session loading of the first verdict: the user and pool records, the active
        // auction, the role's tabs, security, printer routing, the FTP query and clock check,
        // the menus. ----
    }

    Q_EMIT mainWindowEnabled(true);
    if (Reconnecting) {
        Q_EMIT autoHintChanged(true);
        Q_EMIT statusPanelText(0, QString());
        Reconnecting = false;
        CloseWaitingDialog(ModalResult::Ok);
    } else {
        // ---- Session start after a first verdict or a redirect: the check that the user has
        // tabs, "Zelto loading is finished..." and the first tab. ----
    }
    ResendPendingSql();
    m_loginAttempts = 0;
}

void TdmMain::ResendPendingSql()
{
    if (!PendingSql)
        return;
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

void TdmMain::AstaClientCodedMessage(int msgId, const QString &text)
{
    TdmMainBASE::AstaClientCodedMessage(msgId, text);
    switch (msgId) {
    case Msg::EndOfWork:
        QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Warning"),
                             QStringLiteral("Server signalled end of work. Application will be closed."));
        EndProgram();
        return;
    case Msg::Heartbeat:
    default:
        return;
    }
}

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

void TdmMain::HandleServerNotification(const ParamList &list)
{
    const QStringList pairs = ParseCommaText(list.asString(0));
    const QString type = pairValue(pairs, u"Type");
    DebugLog(QStringLiteral("Message Received:"), type);
    if (!SessionPoolId || !SessionUserId)
        return;
    if (pairValue(pairs, u"PoolId") != QString::number(SessionPoolId())
        || pairValue(pairs, u"UserId") == QString::number(SessionUserId())
        || type.toUpper() != QLatin1String("GOTCARS"))
        return;
    const QString soundFile = UserSettingReader ? UserSettingReader(QStringLiteral("GOTCARS")) : QString();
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
    const auto reset = qScopeGuard([this] { m_inBidUpdate = false; });
    Q_EMIT bidUpdate(list);
}
