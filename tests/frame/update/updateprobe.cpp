// A stand-in for the installed program in the self-update test: the real data module with its
// update, built once per version. It logs in with the login of ZELTO_PROBE_LOGIN
// (domain\user:password), writes what happens to the file ZELTO_PROBE_LOG and ends once its
// session is open, or when the data module ends it. Message boxes are written down and closed.
#include "frame/datamodule/dmmain.h"
#include "frame/startup/startupsettings.h"
#include "frame/startup/zeltoapplication.h"
#include "frame/ucl/ucl.h"

#include <QFile>
#include <QMessageBox>
#include <QTimer>

namespace {

void probeLog(const QString &line)
{
    QFile file(qEnvironmentVariable("ZELTO_PROBE_LOG"));
    if (file.open(QIODevice::Append))
        file.write((line + u'\n').toUtf8());
}

class ProbeDm : public TdmMain
{
public:
    bool LoadFirstSession() override { return true; }
    bool OpenSessionWindow() override
    {
        probeLog(QStringLiteral("session %1").arg(GetAppVersion()));
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return true;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    TZeltoApplication app(argc, argv);
    UclInitialize();
    SetAppName(QStringLiteral("Zelto"));
    SetAppVersion(QStringLiteral(ZELTO_PROBE_VERSION));
    SetServerHost(GetCommandLineSwitch(QStringLiteral("HOST"), QStringLiteral("127.0.0.1"), true));
    SetServerPortText(GetCommandLineSwitch(QStringLiteral("PORT"), QStringLiteral("9201"), true));
    const QString login = qEnvironmentVariable("ZELTO_PROBE_LOGIN");
    const qsizetype colon = login.indexOf(u':');
    const QString who = login.left(colon);
    SetLoginIdentity(who.section(u'\\', 0, 0), who.section(u'\\', 1));
    SetLoginPassword(login.mid(colon + 1));
    probeLog(QStringLiteral("start %1").arg(GetAppVersion()));

    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            probeLog(QStringLiteral("message %1").arg(box->text()));
            box->done(QMessageBox::Ok);
        }
    });
    boxes.start(50);
    ProbeDm dm;
    const int code = QApplication::exec();
    probeLog(QStringLiteral("end %1").arg(GetAppVersion()));
    UclFinalize();
    return code;
}
