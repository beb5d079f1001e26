#pragma once

#include "common/frame.h"
#include "common/paramlist.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class Session;

// The small services of the client's data module, one request number each; the router calls
// them. A request's failure raises ZException (or PgError), which the client gets as Error.
namespace RequestServices {

// ZIP → city, county, state; an unknown ZIP is an error.
std::optional<ParamList> decodeZip(Session &session, qint32 number, quint32 requestId, const ParamList &params);
// VIN → code, Message, Model Year, Make, Model, Engine Type, decoded offline.
std::optional<ParamList> decodeVin(Session &session, qint32 number, quint32 requestId, const ParamList &params);
// The client's error report, stored with the session's user and address.
std::optional<ParamList> reportException(Session &session, qint32 number, quint32 requestId, const ParamList &params);
// FastAdd0 current password, FastAdd1 new one → Result (0 changed, 1 invalid, 2 refused, -1 failed).
std::optional<ParamList> changePassword(Session &session, qint32 number, quint32 requestId, const ParamList &params);
// An administrator gives a user of the pool (as the administrator's session sees the users) a
// one-time password; the answer carries it, the log only that it happened.
std::optional<ParamList> resetPassword(Session &session, qint32 number, quint32 requestId, const ParamList &params);
// The audit text for what the user does next.
std::optional<ParamList> whyString(Session &session, qint32 number, quint32 requestId, const ParamList &params);
// AppName → the server's [FTP] settings, or nothing when it offers no FTP.
std::optional<ParamList> ftpInfo(Session &session, qint32 number, quint32 requestId, const ParamList &params);
// A client file (named by its first item, FastAdd1 its DOS date) into the shared folder → Result.
std::optional<ParamList> uploadClientFile(Session &session, qint32 number, quint32 requestId, const ParamList &params);

// Whether a procedure call is the DPV password check, which the server answers itself: it
// slows repeated wrong entries, so no session may run the database's check directly.
bool isDpvPasswordCheck(const ProcCall &call);
// The check (the entry in IPASSWORD, or the first unnamed item) → result 1 or 0.
ParamList checkDpvPassword(Session &session, const ProcCall &call);

// The answer to an FTP information request from the [FTP] section: empty without an FTPAddress;
// an item whose name holds "password" goes only when it has a value and the connection is
// TLS (*withheld names it otherwise).
ParamList ftpInfoAnswer(const QList<std::pair<QString, QString>> &ftp, bool tls, QStringList *withheld = nullptr);

// The five digits a ZIP (or ZIP+4) starts with, or an empty text when it does not.
QString zipKey(const QString &zip);

} // namespace RequestServices
