// FTP downloads of the self-update: connect with the time-stamp password, fetch, disconnect,
// with their traces and progress.
#include "frame/datamodule/dmmainbase.h"

#include "common/zexception.h"
#include "frame/services/ftpclient.h"
#include "frame/ucl/ucl.h"
#include "frame/update/clocksync.h"
#include "frame/update/updateprogress.h"

namespace {

// How far apart the clocks may be before the workstation's is set (the server refuses stamps
// further off).
constexpr int kClockMinutes = 5;

} // namespace

// The signal takes the total first and the position second, the reverse of UpdateProgressBytes, so
// the arguments must not be copied from one branch to the other.
void TdmMainBASE::ShowFtpProgress()
{
    if (IsUpdateProgressShowing())
        UpdateProgressBytes(m_ftpCurrent, m_ftpTotal);
    else
        Q_EMIT readProgress(m_ftpTotal, m_ftpDone + m_ftpCurrent);
}

void TdmMainBASE::ConnectFtp(const QString &host, const QString &userName)
{
    DebugLog(QStringLiteral("Try to connect to FTP server ..."));
    // The password is only good with a clock close to the server's.
    if (ClocksNeedSync(GetServerTime(), NowUTC())) {
        DebugLog(QStringLiteral("Time difference between User Client Time and Data Server Time is more then %1 min.").arg(kClockMinutes),
                 QStringLiteral("Time Synchronization procedure was started."));
        SynchronizeWorkstationTime();
    }
    if (!IsUpdateProgressShowing())
        Q_EMIT readProgress(-1, 0); // "Connecting..."
    // The stamp is taken only after the possible clock correction above, because the password is
    // derived from it. Taken earlier, it would carry the old time.
    const QString stamp = FtpTimeStamp(NowUTC());
    // The client is created by the first connection and reused by later ones. Until then m_ftp is
    // null, which FtpDownload and DisconnectFtp both test for.
    if (!m_ftp)
        m_ftp = std::make_unique<TFtpClient>();
    m_ftp->Connect(host, userName, FtpPassword(stamp, FtpSalt1(), FtpSalt2()));
    // The byte counters start again with each connection, but m_ftpTotal keeps its earlier value
    // until FtpDownload learns a file's size.
    m_ftpDone = 0;
    m_ftpCurrent = 0;
    DebugLog(QStringLiteral("Work Max: %1").arg(m_ftpTotal));
    if (!IsUpdateProgressShowing())
        Q_EMIT readProgress(0, 0);
    DebugLog(QStringLiteral("Connection to FTP server is established ..."));
}

// Refused paths, a missing connection, a missing file and a ZException are all traced and come
// back as false, so the caller needs no handler for them.
bool TdmMainBASE::FtpDownload(const QString &remotePath, const QString &localPath)
{
    // The path is normalised before it is checked, so the check sees the same text that goes to
    // the server. For example "Data\Sub\App.EXE" becomes "data/sub/app.exe" with the folder
    // "data/sub".
    QString remote = remotePath.toLower();
    remote.replace(u'\\', u'/');
    DebugLog(QStringLiteral("Trying FTP Download: "), QStringLiteral("From: %1 To: %2").arg(remote, localPath));
    const qsizetype slash = remote.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : remote.left(slash);
    if (!FtpPathAllowed(remote)) {
        DebugLog(QStringLiteral("FTP Download is failed. Exception was encountered:"),
                 QStringLiteral("Invalid Directory \"%1\"!!!").arg(folder));
        return false;
    }
    if (!m_ftp || !m_ftp->Connected()) {
        DebugLog(QStringLiteral("FTP Download is failed. Exception was encountered:"), QStringLiteral("not connected"));
        return false;
    }
    try {
        if (!folder.isEmpty() && !m_ftp->ChangeDir(folder))
            DebugLog(QStringLiteral("FTP Download is failed."), QStringLiteral("Folder \"%1\" does not exist!!!").arg(folder));
        // A negative size means that the file is missing. Zero is accepted as an empty file.
        const qint64 size = m_ftp->Size(remote);
        if (size < 0) {
            DebugLog(QStringLiteral("FTP Download is failed."), QStringLiteral("File \"%1\" does not exist!!!").arg(remote));
            return false;
        }
        // Work begin, work events, work end.
        if (size > 0)
            m_ftpTotal = size;
        m_ftpCurrent = 0;
        // The callback's count is assigned, not added, so it is taken as the running total for
        // this file.
        m_ftp->Get(remote, localPath, [this](qint64 received) {
            m_ftpCurrent = received;
            DebugLog(QStringLiteral("Work Current: %1 / %2").arg(m_ftpCurrent).arg(m_ftpTotal));
            ShowFtpProgress();
        });
        // The file's bytes move into m_ftpDone and the current count is cleared, so the sum in
        // ShowFtpProgress counts them once. After files of 300 and 200 bytes m_ftpDone is 500.
        m_ftpDone += m_ftpCurrent;
        m_ftpCurrent = 0;
        DebugLog(QStringLiteral("FTP Download is done."));
        return true;
    } catch (const ZException &e) {
        // Bytes received before the failure are counted as well.
        m_ftpDone += m_ftpCurrent;
        m_ftpCurrent = 0;
        DebugLog(QStringLiteral("FTP Download is failed. Exception was encountered:"), e.message());
        return false;
    }
}

// This may be called without a connection: only the Disconnect call is skipped, while the traces
// and the closing signal still go out.
void TdmMainBASE::DisconnectFtp()
{
    DebugLog(QStringLiteral("Try to disconnect from FTP server ..."));
    if (m_ftp && m_ftp->Connected())
        m_ftp->Disconnect();
    DebugLog(QStringLiteral("FTP server is disconnected ..."));
    DebugLog(QStringLiteral("Work End: %1").arg(m_ftpDone));
    if (!IsUpdateProgressShowing())
        Q_EMIT readProgress(m_ftpTotal, m_ftpTotal);
}
