#pragma once

#include "connection/astaclientsocket.h"
#include "dmmainbase.h"

#include <functional>
#include <optional>

// The program's data module: the connect parameters of the session, the login verdict, the
// server's end-of-work, notices and bidding events.
class TdmMain : public TdmMainBASE
{
    Q_OBJECT

public:
    explicit TdmMain(QObject *parent = nullptr);

    TAstaClientSocket *GetClientSocket() override;

    // A statement cut off by a lost connection, sent again after the next accepted verdict.
    std::optional<TInterruptedSql> PendingSql;
    // Verdicts since the last accepted one.
    int LoginAttempts() const { return m_loginAttempts; }

    // What the notice handler reads of the session; the session loading sets these. Unset,
    // no notice concerns this workstation.
    std::function<int()> SessionPoolId;
    std::function<int()> SessionUserId;
    // Reads a user setting by name (the "GOTCARS" sound file).
    std::function<QString(const QString &name)> UserSettingReader;

    // The SQL text of a date or date-time value in generated SQL: 0 gives "Null", a value with
    // a time of day gives To_Date(...); both return true. A whole day is left to the date mask
    // (returns false, sqlText untouched).
    static bool AstaClientCustomSQLSyntax(double dayCount, QString &sqlText);

    void AstaClientCustomConnect() override;
    void AstaClientConnect() override;
    void AstaClientDisconnect() override;
    void AstaClientError(int errorCode, const QString &message) override;
    void AstaClientLoginAttempt(bool verified) override;
    void AstaClientCodedMessage(int msgId, const QString &text) override;
    void AstaClientCodedParamList(int msgId, const ParamList &list) override;

    // Notice 2202: a colleague's new vehicles in this pool ring the "GOTCARS" sound.
    void HandleServerNotification(const ParamList &list);
    // Event 2210, handed to the bidding consoles; one at a time.
    void ForwardBidUpdate(const ParamList &list);

Q_SIGNALS:
    void statusPanelRaised(int panel);
    void bidUpdate(const ParamList &list);

private:
    void ResendPendingSql();
    void TakeInterruptedSql();

    int m_loginAttempts = 0;
    bool m_inBidUpdate = false;
};
