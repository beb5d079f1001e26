/*
 * Connects the coded numbers in a client's frames to the functions that do their work.
 * Session::handleCoded decodes a frame, looks its number up with findCodedRoute and calls the
 * handler found with the session, the number, the request id and the parameters. A list that the
 * handler returns becomes the answer to a request. The table is constant, so sessions share it
 * without a lock; state that belongs to one client is reached through the Session argument.
 */
#include "app/router.h"

#include "app/bideventrelay.h"
#include "app/filestore.h"
#include "app/release.h"
#include "app/requestservices.h"
#include "app/session.h"
#include "app/sessionburner.h"
#include "app/sqlservice.h"
#include "common/daycount.h"
#include "common/messages.h"

#include <QDateTime>

#include <array>

namespace {

std::optional<ParamList> sessionAck(Session &session, qint32, quint32, const ParamList &params)
{
    session.acknowledgeSessionSettings(params);
    // An empty list is still an answer: returning std::nullopt here would leave a request waiting
    // for one.
    return ParamList();
}

// The server's clock as true UTC, so the client can compare it with its own UTC time.
std::optional<ParamList> serverTime(Session &, qint32, quint32, const ParamList &)
{
    constexpr double kUnixEpochDayCount = 25569.0; // 1970-01-01
    ParamList answer;
    // Both operands are doubles, so the time of day survives as the fraction: twelve hours after
    // the epoch gives 25569.5.
    answer.fastAdd(QVariant()).setDayCount(kUnixEpochDayCount
                                           + double(QDateTime::currentMSecsSinceEpoch()) / double(kMsecsPerDay));
    return answer;
}

// Whether this session's user's transaction committed under the key: the client asks when the
// answer to its commit was lost with the connection.
std::optional<ParamList> commitStatus(Session &session, qint32, quint32, const ParamList &params)
{
    ParamList answer;
    // The key is read under the same item name that a TxCommit frame's parameter list uses for it;
    // the two must stay alike.
    answer.add(QStringLiteral("Committed"), session.sql().committed(params.asString(kRequestKeyItem)));
    return answer;
}

// Every number of the client's catalogue, in order.
constexpr std::array kRoutes{
    CodedRoute{Msg::AddStoredFile, FileStore::addFile},
    CodedRoute{Msg::AddStoredDocuments, FileStore::addDocument},
    CodedRoute{Msg::DeleteStoredFile, FileStore::deleteFile},
    CodedRoute{Msg::GetStoredFiles, FileStore::getFile},
    CodedRoute{Msg::ListStoredFiles, FileStore::listFiles},
    CodedRoute{Msg::CopyStoredFiles, FileStore::copyFiles},
    CodedRoute{Msg::DecodeZip, RequestServices::decodeZip},
    CodedRoute{Msg::DecodeVin, RequestServices::decodeVin},
    CodedRoute{Msg::ReportException, RequestServices::reportException},
    CodedRoute{Msg::ServerTime, serverTime},
    CodedRoute{Msg::ChangePassword, RequestServices::changePassword},
    CodedRoute{Msg::ResetPassword, RequestServices::resetPassword},
    CodedRoute{Msg::WhyString, RequestServices::whyString},
    CodedRoute{Msg::UpdateExecutable, Release::sendUpdateFiles},
    CodedRoute{Msg::RequestSharedFiles, Release::sendSharedFiles},
    CodedRoute{Msg::UploadClientFile, RequestServices::uploadClientFile},
    CodedRoute{Msg::ToolFileList, Release::toolFileList},
    CodedRoute{Msg::RequestToolFiles, Release::sendToolFiles},
    CodedRoute{Msg::FtpInfo, RequestServices::ftpInfo},
    CodedRoute{Msg::CommitStatus, commitStatus},
    CodedRoute{Msg::SessionAck, sessionAck},
    CodedRoute{Msg::BidRegister, followBidding},
    CodedRoute{Msg::SessionBurner2, sessionBurner},
    CodedRoute{Msg::SessionBurner, sessionBurner},
};

} // namespace

const CodedRoute *findCodedRoute(qint32 number)
{
    // The first match wins, so a number entered twice would never reach its second handler.
    for (const CodedRoute &route : kRoutes) {
        if (route.number == number)
            return &route;
    }
    // handleCoded turns this into an "unknown request" error, sent to a request but only logged
    // for a one-way list.
    return nullptr;
}
