#include "router.h"

#include "daycount.h"
#include "messages.h"
#include "requestservices.h"
#include "session.h"
#include "sqlservice.h"

#include <QDateTime>
#include <QTimer>

#include <array>

namespace {

std::optional<ParamList> notAvailable(Session &, qint32 number, quint32, const ParamList &)
{
    throw NotAvailableYet(number);
}

std::optional<ParamList> sessionAck(Session &session, qint32, quint32, const ParamList &params)
{
    session.acknowledgeSessionSettings(params);
    return ParamList();
}

// The server's clock as true UTC, so the client can compare it with its own UTC time.
std::optional<ParamList> serverTime(Session &, qint32, quint32, const ParamList &)
{
    constexpr double kUnixEpochDayCount = 25569.0; // 1970-01-01
    ParamList answer;
    answer.fastAdd(QVariant()).setDayCount(kUnixEpochDayCount
                                           + double(QDateTime::currentMSecsSinceEpoch()) / double(kMsecsPerDay));
    return answer;
}

// Whether this session's user's transaction committed under the key: the client asks when the
// answer to its commit was lost with the connection.
std::optional<ParamList> commitStatus(Session &session, qint32, quint32, const ParamList &params)
{
    ParamList answer;
    answer.add(QStringLiteral("Committed"), session.sql().committed(params.asString(kRequestKeyItem)));
    return answer;
}

// The server test's "session burner": answers after the delay it asks for (position 1, in
// seconds), capped, without holding up the session's other requests.
std::optional<ParamList> sessionBurner(Session &session, qint32 number, quint32 requestId, const ParamList &params)
{
    const qint64 sessions = params.asInteger(0);
    const int delay = int(qBound<qint64>(0, params.asInteger(1), qint64(kMaxBurnerDelaySeconds)));
    if (requestId == 0)
        return ParamList();
    QTimer::singleShot(delay * 1000, Qt::PreciseTimer, &session, [&session, number, requestId, sessions, delay] {
        ParamList answer;
        answer.add(QStringLiteral("Sessions"), sessions);
        answer.add(QStringLiteral("Delay"), delay);
        session.sendAnswer(requestId, number, answer);
    });
    return std::nullopt;
}

// Every number of the client's catalogue, in order.
constexpr std::array kRoutes{
    CodedRoute{Msg::AddStoredFile, notAvailable},
    CodedRoute{Msg::AddStoredDocuments, notAvailable},
    CodedRoute{Msg::DeleteStoredFile, notAvailable},
    CodedRoute{Msg::GetStoredFiles, notAvailable},
    CodedRoute{Msg::ListStoredFiles, notAvailable},
    CodedRoute{Msg::CopyStoredFiles, notAvailable},
    CodedRoute{Msg::DecodeZip, RequestServices::decodeZip},
    CodedRoute{Msg::DecodeVin, RequestServices::decodeVin},
    CodedRoute{Msg::ReportException, RequestServices::reportException},
    CodedRoute{Msg::ServerTime, serverTime},
    CodedRoute{Msg::ChangePassword, RequestServices::changePassword},
    CodedRoute{Msg::ResetPassword, RequestServices::resetPassword},
    CodedRoute{Msg::WhyString, RequestServices::whyString},
    CodedRoute{Msg::UpdateExecutable, notAvailable},
    CodedRoute{Msg::RequestSharedFiles, notAvailable},
    CodedRoute{Msg::UploadClientFile, RequestServices::uploadClientFile},
    CodedRoute{Msg::ToolFileList, notAvailable},
    CodedRoute{Msg::RequestToolFiles, notAvailable},
    CodedRoute{Msg::FtpInfo, RequestServices::ftpInfo},
    CodedRoute{Msg::CommitStatus, commitStatus},
    CodedRoute{Msg::SessionAck, sessionAck},
    CodedRoute{Msg::SessionBurner2, sessionBurner},
    CodedRoute{Msg::SessionBurner, sessionBurner},
};

} // namespace

const CodedRoute *findCodedRoute(qint32 number)
{
    for (const CodedRoute &route : kRoutes) {
        if (route.number == number)
            return &route;
    }
    return nullptr;
}
