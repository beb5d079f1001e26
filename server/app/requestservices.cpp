/*
 * Answers small client requests: ZIP and VIN lookups, error reports, password changes, FTP
 * settings, file uploads and the DPV password check. Handlers read their parameters, consult the
 * database or the session, and return the answer as a ParamList. Lookups on the session's behalf
 * run through session.sql(), while password work runs on session.workConnections(). Both password
 * checks keep one order: waitBeforeCheck first, then the check, then checked with the outcome, so
 * that repeated wrong entries are slowed.
 */
#include "app/requestservices.h"

#include "app/clientfiles.h"
#include "app/passwordchange.h"
#include "app/procedures.h"
#include "app/session.h"
#include "app/vin.h"
#include "core/pgconnection.h"
#include "core/pgtypes.h"
#include "core/serverlog.h"

#include <QDir>

namespace RequestServices {

namespace {

// Used by changePassword and uploadClientFile; checkDpvPassword spells its own item RESULT.
const QString kResult = QStringLiteral("Result");

// A database NULL comes back as an empty text, since libpq returns an empty string for it. The row
// must exist, so callers test PQntuples first, unless the statement is an INSERT that returns its
// row.
QString cell(const PGresult *result, int row, int column)
{
    return QString::fromUtf8(PQgetvalue(result, row, column));
}

// The session's shared-file folder: [Server] SharedFolder, else "shared" in the var folder.
QString sharedFolder(const ServerSettings &settings)
{
    if (!settings.sharedFolder.isEmpty())
        return settings.sharedFolder;
    return QDir(settings.varDir).filePath(QStringLiteral("shared"));
}

} // namespace

// Looks only at the first five characters after trimming: "12345-6789" gives "12345", while "1234"
// and "12a45" give an empty text.
QString zipKey(const QString &zip)
{
    const QString key = zip.trimmed().left(5);
    if (key.size() != 5)
        return {};
    // The range is spelled out because QChar::isDigit would also accept digits of other scripts.
    for (const QChar c : key) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    }
    return key;
}

// A malformed ZIP and an unknown one fail with the same message, which quotes at most 20
// characters of the input. The malformed one is turned away before any query.
std::optional<ParamList> decodeZip(Session &session, qint32, quint32, const ParamList &params)
{
    const QString zip = params.asString("ZIP");
    const QString key = zipKey(zip);
    const QString failure = QStringLiteral("Cannot decode ZIP: %1").arg(zip.trimmed().left(20));
    if (key.isEmpty())
        throw ZException(failure);
    BoundParams bound;
    bound.add(PgType::Text, key.toUtf8());
    const PgResultPtr result = session.sql().execOwn(
        QStringLiteral("SELECT city, coalesce(county, ''), state FROM quendrix.zip_codes WHERE zip = $1"), bound);
    if (PQntuples(result.get()) == 0)
        throw ZException(failure);
    ParamList answer;
    answer.add(QStringLiteral("city"), cell(result.get(), 0, 0));
    answer.add(QStringLiteral("county"), cell(result.get(), 0, 1));
    answer.add(QStringLiteral("state"), cell(result.get(), 0, 2));
    return answer;
}

// A faulty VIN is not an exception here: the check's code and message travel in the answer. The
// other items are present in every answer, empty where nothing is known.
std::optional<ParamList> decodeVin(Session &session, qint32, quint32, const ParamList &params)
{
    const VinCheck check = checkVin(params.asString("VIN"));
    QString make;
    if (check.offersValues()) {
        // The exact identifier before a wildcard row of its first two characters.
        BoundParams bound;
        // PostgreSQL sorts true after false, so the descending order on wmi = $1 puts the exact
        // row first and LIMIT 1 keeps it. The wildcard row is used only when there is no exact
        // one.
        bound.add(PgType::Text, vinWmi(check.vin).toUtf8());
        bound.add(PgType::Text, vinWmiWildcard(check.vin).toUtf8());
        const PgResultPtr result = session.sql().execOwn(
            QStringLiteral("SELECT make FROM quendrix.vin_wmi WHERE wmi IN ($1, $2) ORDER BY wmi = $1 DESC LIMIT 1"),
            bound);
        if (PQntuples(result.get()) > 0)
            make = cell(result.get(), 0, 0);
    }
    ParamList answer;
    answer.add(QStringLiteral("code"), check.code);
    answer.add(QStringLiteral("Message"), check.message);
    // A year of zero or less means it is not known and is sent as an empty text.
    answer.add(QStringLiteral("Model Year"), check.modelYear > 0 ? QString::number(check.modelYear) : QString());
    answer.add(QStringLiteral("Make"), make);
    // No offline source knows models or engines; the user fills them in.
    answer.add(QStringLiteral("Model"), QString());
    answer.add(QStringLiteral("Engine Type"), QString());
    return answer;
}

// Stores both what the client says about itself and what the session knows: user_name and
// user_domain come from the report, while the user id, pool id and address come from the session.
std::optional<ParamList> reportException(Session &session, qint32, quint32, const ParamList &params)
{
    const LoginIdentity &identity = session.identity();
    BoundParams bound;
    // The order of these names fixes the placeholders $1 to $9 in the INSERT below. A name added,
    // removed or moved here needs the same change in the column list and the numbering.
    for (const char *name : {"ClientName", "ClientVersion", "ActiveTabCaption", "ActiveWindowCaption", "Last_Logit",
                             "UserName", "UserDomain", "Stack", "Context"}) {
        const ParamItem *item = params.find(QLatin1StringView(name));
        // An item that is missing is bound as NULL and not skipped, since skipping would shift
        // every later placeholder.
        if (item && !item->isNull())
            bound.add(PgType::Text, item->toString().toUtf8());
        else
            bound.addNull(PgType::Text);
    }
    bound.add(PgType::Int4, QByteArray::number(identity.userId));
    bound.add(PgType::Int4, QByteArray::number(identity.poolId));
    bound.add(PgType::Text, session.peer().toUtf8());
    // left() shortens the captions, names and address to the given lengths, so that a long value
    // does not cost the whole report. The trace, stack and context are stored uncut.
    const QString insert = QStringLiteral(
        "INSERT INTO quendrix.app_error_reports (client_name, client_version, active_tab, active_window, last_trace, "
        "user_name, user_domain, stack, context, app_user_id, pool_id, client_address) "
        "VALUES (left($1, 100), left($2, 50), left($3, 200), left($4, 200), $5, left($6, 100), left($7, 100), $8, $9, "
        "$10, $11, left($12, 64)) RETURNING id");
    // A report often comes from a failure inside the client's transaction; it must outlive
    // that transaction's rollback.
    std::unique_ptr<PgConnection> separate;
    // db points either at the session's own connection or at the separate one. The owner is
    // declared outside the if so that the separate connection lives until the report is stored.
    PgConnection *db = &session.sql().connection();
    if (db->inTransaction()) {
        separate = session.openSeparateConnection();
        db = separate.get();
    }
    const PgResultPtr stored = db->exec(insert, bound);
    // The context may quote a database message, and with it a value bound to SQL: it stays in
    // the table, out of the log.
    ServerLog::warning(QStringLiteral("client error report %1 from %2: %3 %4, tab \"%5\", window \"%6\"")
                           .arg(cell(stored.get(), 0, 0), session.describe(),
                                ServerLog::clean(params.asString("ClientName"), 40),
                                ServerLog::clean(params.asString("ClientVersion"), 20),
                                ServerLog::clean(params.asString("ActiveTabCaption"), 60),
                                ServerLog::clean(params.asString("ActiveWindowCaption"), 60)));
    return ParamList();
}

// The outcome starts as Failed, so a database error caught below is answered and logged as a
// failure without further handling.
std::optional<ParamList> changePassword(Session &session, qint32, quint32, const ParamList &params)
{
    const LoginIdentity &identity = session.identity();
    PasswordChange outcome = PasswordChange::Failed;
    QString note;
    // A session may not guess its user's password (to take over a workstation left logged in)
    // faster than a login could.
    session.waitBeforeCheck(QStringLiteral("password"));
    try {
        outcome = changeUserPassword(session.workConnections(), identity.userId, identity.userName,
                                     params.asString("FastAdd0"), params.asString("FastAdd1"), &note);
    } catch (const PgError &error) {
        // Only the SQL state goes into the note, because the note is written to the log.
        note = QStringLiteral("database error %1").arg(QString::fromLatin1(error.sqlState()));
    }
    if (outcome == PasswordChange::Changed)
        session.passwordChanged();
    // Only these two outcomes tell whether the current password was right. A refusal or a failure
    // is not passed to checked, so it counts neither as a right nor as a wrong entry.
    if (outcome == PasswordChange::Changed || outcome == PasswordChange::Invalid)
        session.checked(QStringLiteral("password"), outcome == PasswordChange::Changed);
    const QString line = QStringLiteral("%1: password change: %2").arg(session.describe(), note);
    if (outcome == PasswordChange::Changed)
        ServerLog::info(line);
    else if (outcome == PasswordChange::Failed)
        ServerLog::error(line);
    else
        ServerLog::warning(line);
    ParamList answer;
    answer.add(kResult, int(outcome));
    return answer;
}

// Refuses anyone but an administrator before looking at the parameters, then requires the user to
// be visible and in the same domain before the reset is tried.
std::optional<ParamList> resetPassword(Session &session, qint32, quint32, const ParamList &params)
{
    if (!session.identity().isAdmin) {
        ServerLog::warning(session.describe() + QStringLiteral(": password reset refused: not an administrator"));
        throw ZException(QStringLiteral("Only administrators may reset passwords"));
    }
    const qint64 userId = params.asInteger("UserId");
    // The user must be one the administrator's own session may see and one that logs in to the
    // administrator's pool: a user without a pool row could otherwise name another pool's domain.
    BoundParams bound;
    bound.add(PgType::Int4, QByteArray::number(userId));
    bound.add(PgType::Text, session.identity().domain.toUtf8());
    const PgResultPtr visible = session.sql().execOwn(
        QStringLiteral("SELECT 1 FROM quendrix.app_users WHERE id = $1 AND upper(logindomain) = upper($2)"), bound);
    // The visibility query runs as the session, the reset on a work connection. Without exactly
    // one matching row the reset is not called and the password stays empty. The client thus gets
    // the same message for a user it may not see and for a reset that failed.
    const QString password = PQntuples(visible.get()) == 1 ? resetUserPassword(session.workConnections(), userId) : QString();
    if (password.isEmpty()) {
        ServerLog::warning(QStringLiteral("%1: password reset of user %2 failed").arg(session.describe()).arg(userId));
        throw ZException(QStringLiteral("The password could not be reset"));
    }
    ServerLog::info(QStringLiteral("%1: one-time password given to user %2").arg(session.describe()).arg(userId));
    ParamList answer;
    answer.add(QStringLiteral("Password"), password);
    return answer;
}

// The text is kept in the session, and the empty list merely acknowledges the request.
std::optional<ParamList> whyString(Session &session, qint32, quint32, const ParamList &params)
{
    session.setWhyString(params.asString("WhyString"));
    return ParamList();
}

// Entries keep their order and names. From FTPAddress, FTPUser and FTPPassword, all with values, a
// connection without TLS gets the first two, and withheld receives "FTPPassword".
ParamList ftpInfoAnswer(const QList<std::pair<QString, QString>> &ftp, bool tls, QStringList *withheld)
{
    ParamList answer;
    // The address is looked for before anything is added, because without one the whole answer
    // must stay empty, whatever else the section holds.
    const auto address = std::find_if(ftp.cbegin(), ftp.cend(), [](const auto &entry) {
        return entry.first.compare(QLatin1String("FTPAddress"), Qt::CaseInsensitive) == 0;
    });
    if (address == ftp.cend() || address->second.trimmed().isEmpty())
        return answer;
    for (const auto &[name, value] : ftp) {
        if (name.contains(QLatin1String("password"), Qt::CaseInsensitive)) {
            // An empty password is left out even with TLS. It is not added to withheld either, so
            // it causes no warning in the log.
            if (value.isEmpty())
                continue;
            if (!tls) {
                if (withheld)
                    withheld->append(name);
                continue;
            }
        }
        answer.add(name, value);
    }
    return answer;
}

// The request's parameters are not read. The warning lists the names of the withheld items, not
// their values.
std::optional<ParamList> ftpInfo(Session &session, qint32, quint32, const ParamList &)
{
    QStringList withheld;
    const ParamList answer = ftpInfoAnswer(session.settings().ftp, session.settings().tls, &withheld);
    if (!withheld.isEmpty())
        ServerLog::warning(QStringLiteral("%1: FTP information sent without %2: the connection is not TLS")
                               .arg(session.describe(), withheld.join(QStringLiteral(", "))));
    return answer;
}

// A caller who is not an administrator gets an exception, while a file that cannot be taken is
// answered with Result false and the reason is written to the log.
std::optional<ParamList> uploadClientFile(Session &session, qint32, quint32, const ParamList &params)
{
    // The files every workstation of the pool takes (yard maps) are set up by its administrators.
    if (!session.identity().isAdmin) {
        ServerLog::warning(session.describe() + QStringLiteral(": client file refused: not an administrator"));
        throw ZException(QStringLiteral("Only administrators may upload files for the pool"));
    }
    ParamList answer;
    const ParamItem *content = params.item(0);
    // The item's name is the file's name. A name starting with FastAdd marks an unnamed item, so
    // there is nothing to store the content under.
    if (!content || content->name().startsWith(QLatin1String("FastAdd"))) {
        ServerLog::warning(session.describe() + QStringLiteral(": client file refused: the list names no file"));
        answer.add(kResult, false);
        return answer;
    }
    // This shortened form is for the log only; storeClientFile gets the name as it was sent.
    const QString name = ServerLog::clean(content->name(), 100);
    // Each pool keeps its files in a folder of its own, named by its code.
    const QString pool = plainFileName(session.identity().domain);
    // If the pool's code gives no usable folder name, a refusal is built here and nothing is
    // written, so files cannot land in the shared folder itself. The quota is set in megabytes and
    // passed on in bytes.
    const ClientFileResult result =
        pool.isEmpty() ? ClientFileResult{false, {}, QStringLiteral("the pool's code is no folder name")}
                       : storeClientFile(QDir(sharedFolder(session.settings())).filePath(pool), content->name(),
                                         content->toBytes(), params.asInteger("FastAdd1"),
                                         session.settings().limits.clientFileQuotaMB * 1024 * 1024);
    // Three cases are told apart: not stored, stored with a remark in reason, and stored without
    // one. A remark is logged as a warning although the client is told the file was stored.
    if (!result.stored)
        ServerLog::warning(QStringLiteral("%1: client file \"%2\" refused: %3").arg(session.describe(), name, result.reason));
    else if (!result.reason.isEmpty())
        ServerLog::warning(QStringLiteral("%1: client file %2 %3").arg(session.describe(), result.path, result.reason));
    else
        ServerLog::info(QStringLiteral("%1: client file stored as %2").arg(session.describe(), result.path));
    answer.add(kResult, result.stored);
    return answer;
}

// Compares the resolved target and not the text of the call, so different spellings that resolve
// to the same procedure are all recognised. A name that cannot be resolved raises EDatabaseError
// and counts as not being the check.
bool isDpvPasswordCheck(const ProcCall &call)
{
    try {
        return procedureTarget(call.name) == ProcedureTarget{QStringLiteral("quendrix"), QStringLiteral("pl_check_dpv_password")};
    } catch (const EDatabaseError &) {
        return false;
    }
}

ParamList checkDpvPassword(Session &session, const ProcCall &call)
{
    QString typed;
    for (const ParamItem &item : call.params) {
        // An item named IPASSWORD wins wherever it stands. With FastAdd0 "a" followed by IPASSWORD
        // "b", "b" is checked; in the reverse order "b" stays too, because an unnamed item is
        // taken only while typed is still null.
        if (item.name().compare(QLatin1String("IPASSWORD"), Qt::CaseInsensitive) == 0
            || (typed.isNull() && item.name().startsWith(QLatin1String("FastAdd"))))
            typed = item.toString();
    }
    // Must come before the query; a wait after it would not slow the check itself.
    session.waitBeforeCheck(QStringLiteral("dpv"));
    BoundParams bound;
    bound.add(PgType::Int4, QByteArray::number(session.identity().poolId));
    bound.add(PgType::Text, typed.toUtf8());
    // The check and the mark share one work connection, and the mark is set before the client
    // hears the result, so a run started on that answer finds it in place. If either statement
    // throws, checked is not reached.
    const bool right = session.workConnections().use([&](PgConnection &auth) {
        const PgResultPtr result = auth.exec(QStringLiteral("SELECT result FROM quendrix.pl_check_dpv_password_of($1, $2)"), bound);
        const bool match = PQntuples(result.get()) == 1 && QByteArrayView(PQgetvalue(result.get(), 0, 0)) == "1";
        // A DPV run of this session's backend may follow a right entry; the database lets only a
        // marked one go, and a wrong entry takes an earlier mark away.
        if (session.backendPid() != 0) {
            BoundParams mark;
            mark.add(PgType::Int4, QByteArray::number(session.backendPid()));
            mark.add(PgType::Bool, match ? QByteArray("true") : QByteArray("false"));
            auth.exec(QStringLiteral("SELECT quendrix.pl_grant_dpv_run($1, $2)"), mark);
        }
        return match;
    });
    session.checked(QStringLiteral("dpv"), right);
    if (!right)
        ServerLog::warning(session.describe() + QStringLiteral(": wrong DPV password"));
    ParamList answer;
    answer.add(QStringLiteral("RESULT"), right ? 1 : 0);
    return answer;
}

} // namespace RequestServices
