#pragma once

#include <QtGlobal>

// The numbers of coded messages and coded parameter lists, both directions. Client and
// servers refer to them by these names only.
namespace Msg {

// Client to server (requests wait for an answer list; the others are one-way).
inline constexpr qint32 AddStoredFile = 2101;      // request: FileStream, CARID, FileName, ObjectType → Result
inline constexpr qint32 AddStoredDocuments = 2102; // request: FileStream, ObjectType, CARID, FileType, Extension → Result
inline constexpr qint32 DeleteStoredFile = 2103;   // request: CARID, FileName, ObjectType, Hash → Result
inline constexpr qint32 GetStoredFiles = 2110;     // request: CARID, FileName, ObjectType, Hash → Result, FileStream
inline constexpr qint32 ListStoredFiles = 2111;    // request: CARID, ObjectType, Hash → Result, then name = size per file
inline constexpr qint32 CopyStoredFiles = 2123;    // request: sFromIds, sToIds, sFromDir, sToDir, sMask
inline constexpr qint32 DecodeZip = 2198;          // request: ZIP → city, county, state
inline constexpr qint32 DecodeVin = 2199;          // request: VIN → code, Message and the decoded fields
inline constexpr qint32 ReportException = 2301;    // one-way: the error report
inline constexpr qint32 ServerTime = 2321;         // request: no items → position 0 the server's date-time
inline constexpr qint32 ChangePassword = 2411;     // request: FastAdd0 current, FastAdd1 new → Result (integer)
inline constexpr qint32 ResetPassword = 2412;      // request: UserId → Password (one-time), administrators only
inline constexpr qint32 WhyString = 2421;          // one-way: WhyString (the audit text)
inline constexpr qint32 UpdateExecutable = 2501;   // one-way: ask for the program's update files
inline constexpr qint32 RequestSharedFiles = 2504; // one-way: ask for shared files by relative path
inline constexpr qint32 UploadClientFile = 2505;   // request: the file's content named by its name, FastAdd1 its date → Result
inline constexpr qint32 ToolFileList = 2506;       // request: the tool's name → DateTime and its filelist.ini
inline constexpr qint32 RequestToolFiles = 2507;   // one-way: ask for a tool's files
inline constexpr qint32 FtpInfo = 2553;            // request: AppName → FTPAddress and further items
inline constexpr qint32 CommitStatus = 2590;       // request: __RequestKey of a commit → Committed (Boolean)
inline constexpr qint32 SessionAck = 4001;         // one-way: COMPRESSION, the answer to the session settings
inline constexpr qint32 SessionBurner2 = 9998;     // request: two integers (sessions, delay) from the server test
inline constexpr qint32 SessionBurner = 9999;      // request: likewise

// Client to the bid server (after its login). 2221 and 2299 are one-way coded lists.
inline constexpr qint32 BidRegister = 2221;  // AuctionID (and SaleLines, ids joined by commas: only those lanes): follow the auction's events; no items: follow none
inline constexpr qint32 BidHeartbeat = 2299; // dummy = 1; the server answers with a 2299 of its own
inline constexpr qint32 PlaceBid = 2230;     // request of an internet bidder: inventory_id, amt, max (optional), BidKey (optional) → Result, Message, amt (EventSeq of a keyed bid taken)
inline constexpr qint32 BidStatus = 2231;    // request of an internet bidder: BidKey → Status (1 taken, 0 refused, -1 not placed), Message, amt, EventSeq

// Server to client: coded messages.
inline constexpr qint32 Redirect = 2330;   // text: host ":" port of the server to move to
inline constexpr qint32 Pause = 2331;      // any text
inline constexpr qint32 Resume = 2332;     // any text
inline constexpr qint32 EndOfWork = -1000; // any text: the client closes
inline constexpr qint32 Heartbeat = -999;  // any text: no effect

// Server to client: coded parameter lists.
inline constexpr qint32 Notice = 2202;          // position 0: comma text of Type, PoolId, UserId pairs
inline constexpr qint32 BidUpdate = 2210;       // a virtual-bidding event, with EventSeq and UserCount from the bid server
inline constexpr qint32 BidRegistered = 2221;   // the bid server's answer to a register: AuctionID, Registered (0/1), Message
inline constexpr qint32 UpdateOffer = 2500;     // DownloadURL, EXE, EXESIZE, DIFF, DIFFSIZE, PATCH, PATCHSIZE, PATCHTIMESTAMP
inline constexpr qint32 UpdateFiles = 2501;     // DIFF and optionally PATCH, or EXE (streams)
inline constexpr qint32 SharedFileOffer = 2503; // pairs of a DateTime integer and a filelist.ini stream
inline constexpr qint32 SharedFiles = 2504;     // streams named by relative path
inline constexpr qint32 ToolFiles = 2507;       // position 0 the tool's name, then streams named by file name
inline constexpr qint32 SessionSettings = 4001; // COMPRESSION, CONNECTTIME, ENCRYPTION, CurrentVersion, AlternateConnections

} // namespace Msg
