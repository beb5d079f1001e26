#pragma once

#include "common/frame.h"
#include "common/paramlist.h"

#include <QList>
#include <QString>

class Session;
struct ServerSettings;

// The release folder: the newest client program with its difference files from older
// versions, the shared files, each pool's custom files and the tools, as scripts/release
// prepares them:
//
//   release.ini                 [Program] Version, File, Size, SHA256; [Diffs] and
//                               [DiffSHA256]: per older version its difference file and hash
//   <File>, <difference files>
//   Shared/filelist.ini         and the files it lists (relative to the program's folder)
//   Custom/<POOL>/filelist.ini  likewise, for one pool
//   Tools/<Name>/filelist.ini   and the tool's files (relative to the tool's folder)
//
// Every list names each file's DOS date, CRC-32 and SHA-256; the client checks what arrives
// against those hashes before it replaces or runs anything.
namespace Release {

// The release folder of these settings: [Release] Folder, else "release" in the var folder.
QString folder(const ServerSettings &settings);

// -1, 0 or 1 as version a is older than, equal to or newer than b; dot-separated parts
// compare as numbers ("5.93.10" > "5.93.9").
int compareVersions(const QString &a, const QString &b);

// What a client that has just logged in is offered before its verdict: the program update
// (2500) when it is older than the release, otherwise the shared-file offer (2503) when the
// release holds shared or pool files; nothing when there is no release.
QList<CodedParams> offersFor(const ServerSettings &settings, const QString &appVersion, const QString &domain);

// The streams of the coded numbers 2501, 2504, 2506 and 2507 (router handlers).
std::optional<ParamList> sendUpdateFiles(Session &session, qint32 number, quint32 requestId, const ParamList &params);
std::optional<ParamList> sendSharedFiles(Session &session, qint32 number, quint32 requestId, const ParamList &params);
std::optional<ParamList> toolFileList(Session &session, qint32 number, quint32 requestId, const ParamList &params);
std::optional<ParamList> sendToolFiles(Session &session, qint32 number, quint32 requestId, const ParamList &params);

} // namespace Release
