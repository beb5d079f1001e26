// The FTP branches of the self-update: the program, the shared and pool files and a tool's
// files come from the server's FTP address when it has one. What arrives is checked against
// the hashes the server listed, exactly as what comes over HTTP or the connection.
#include "frame/datamodule/dmmainbase.h"

#include "common/releasefiles.h"
#include "common/zexception.h"
#include "frame/services/ftpclient.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/ucl.h"
#include "frame/update/clientupdate.h"
#include "frame/update/updateprogress.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// The FTP user of the update downloads; the password is the time-stamp password.
const QString kFtpUser = QStringLiteral("download");

// The remote base folder of client files, as the server's FTP information gave it.
QString ftpClientPath()
{
    return OpenAppIniFile()->value(QStringLiteral("FTP/ClientPath")).toString();
}

// One FTP connection of the update account, disconnected however the scope is left.
class TFtpSession
{
public:
    explicit TFtpSession(TdmMainBASE &dm)
        : m_dm(dm)
    {
        m_dm.ConnectFtp(m_dm.FtpAddress, kFtpUser);
    }
    ~TFtpSession() { m_dm.DisconnectFtp(); }
    TFtpSession(const TFtpSession &) = delete;
    TFtpSession &operator=(const TFtpSession &) = delete;

private:
    TdmMainBASE &m_dm;
};

// The downloaded bytes; the download itself is removed.
QByteArray takeDownload(const QString &path)
{
    QByteArray content;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    file.close();
    QFile::remove(path);
    return content;
}

} // namespace

void TdmMainBASE::FetchProgramByFtp(bool diff)
{
    const QString item = diff ? QStringLiteral("DIFF") : QStringLiteral("EXE");
    const QString failure = diff ? QStringLiteral("Cannot download DIFF file!!!") : QStringLiteral("Cannot download EXE file!!!");
    const QString remote = ftpClientPath() + GetAppName() + u'\\' + UpdateParams.asString(item);
    const QString temporary = ProgramPath + QStringLiteral(".download");
    try {
        // A path that would leave the client folder is refused before the server is called.
        if (!FtpPathAllowed(remote)) {
            DebugLog(QStringLiteral("Invalid Directory \"%1\"!!!").arg(remote));
            throw ZException(failure);
        }
        m_ftpTotal = m_updateState->expectedTotal;
        bool fetched = false;
        {
            TFtpSession session(*this);
            SetUpdateProgressMessage(diff ? QStringLiteral("Downloading patch") : QStringLiteral("Downloading executable..."));
            fetched = FtpDownload(remote, temporary);
        }
        const QByteArray content = takeDownload(temporary);
        if (!fetched)
            throw ZException(failure);
        ParamList list;
        list.add(item, content);
        SaveBinaryUpdate(list);
    } catch (const ZException &e) {
        QFile::remove(temporary);
        UpdateFailed(e.message());
    }
}

namespace {

// Fetches each requested file (the request's items after the first) from base + its name, one
// connection per file, and hands it to install. After the first file that does not arrive or
// is refused, the rest are not fetched; the failures say why.
QStringList fetchFilesByFtp(TdmMainBASE &dm, const ParamList &request, const QString &base, const QString &localFolder,
                            const std::function<void(const QString &, const QByteArray &)> &install)
{
    QStringList failures;
    const int count = int(request.count()) - 1;
    for (int i = 1; i < request.count(); ++i) {
        const QString name = request.at(i).name();
        UpdateProgressStatus(QStringLiteral("Saving files..."), QStringLiteral("File %1 of %2").arg(i).arg(count));
        const QString remote = base + name;
        const QString temporary = localFolder + SafeRelativePath(name) + QStringLiteral(".download");
        try {
            if (!FtpPathAllowed(remote) || SafeRelativePath(name).isEmpty()) {
                DebugLog(QStringLiteral("Invalid Directory \"%1\"!!!").arg(remote));
                throw ZException(name + QStringLiteral(": refused path"));
            }
            bool fetched = false;
            {
                TFtpSession session(dm);
                fetched = dm.FtpDownload(remote, temporary);
            }
            const QByteArray content = takeDownload(temporary);
            if (!fetched)
                throw ZException(name + QStringLiteral(": not received over FTP"));
            install(name, content);
        } catch (const ZException &e) {
            QFile::remove(temporary);
            failures << e.message();
            break;
        }
    }
    return failures;
}

} // namespace

void TdmMainBASE::FetchSharedFilesByFtp(const ParamList &request)
{
    UpdateProgressStatus(QStringLiteral("Saving files..."), QString());
    m_ftpTotal = 0;
    const QString folder = QFileInfo(ProgramPath).absolutePath() + u'/';
    const QStringList failures = fetchFilesByFtp(*this, request, ftpClientPath() + GetAppName() + u'\\', folder,
                                                 [this](const QString &name, const QByteArray &content) {
                                                     InstallSharedFile(name, content);
                                                 });
    FinishSharedFiles(failures);
}

void TdmMainBASE::FetchToolFilesByFtp(const ParamList &request)
{
    const TUpdateState &state = *m_updateState;
    m_ftpTotal = 0;
    const QStringList failures = fetchFilesByFtp(*this, request, ftpClientPath() + state.toolName + u'\\', state.toolFolder,
                                                 [this](const QString &name, const QByteArray &content) {
                                                     InstallToolFile(name, content);
                                                 });
    FinishToolFiles(failures);
}
