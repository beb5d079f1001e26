/*
 * Measures how far the workstation clock is from a server's clock and corrects it by running an
 * external command line tool. The time server's name and the tool command lines come from the
 * application's ini file, with chronyc commands as defaults. SynchronizeWorkstationTime runs the
 * tool when a server name is stored and otherwise opens the dialog, where a name can be entered,
 * checked, stored and handed to the tool. The dialog's synchronize button leads back to the same
 * function, so both routes run the same command.
 */
#include "frame/update/clocksync.h"

#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QHBoxLayout>
#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>
#include <QVBoxLayout>

namespace {

const QString kDefaultTimeServer = QStringLiteral("pool.ntp.org");

QString timeServer()
{
    return OpenAppIniFile()->value(QStringLiteral("General/TimeServer")).toString().trimmed();
}

// The default applies only when the key is absent: a key present with an empty value gives an
// empty command, which runCommand skips silently.
QString toolCommand(const QString &key, const QString &defaultCommand)
{
    return OpenAppIniFile()->value(QStringLiteral("Tools/") + key, defaultCommand).toString().trimmed();
}

// Runs "program arguments..." of a command line and waits for it while events are processed.
// A missing program shows the usual "Unable to start program" text; what the tool achieved is
// not checked (setting the clock needs rights the program does not look for).
void runCommand(const QString &command, const QString &extraArgument = QString())
{
    // The program name ends at the first blank, and only the rest is split with quoting. "chronyc
    // makestep" has its blank at 7, giving "chronyc" and the argument "makestep".
    const qsizetype blank = command.indexOf(u' ');
    const QString program = blank < 0 ? command : command.left(blank);
    if (program.isEmpty())
        return;
    QStringList arguments = QProcess::splitCommand(blank < 0 ? QString() : command.mid(blank + 1));
    // Appended after the split, so it stays a single argument whatever it contains.
    if (!extraArgument.isEmpty())
        arguments << extraArgument;
    QProcess tool;
    QEventLoop loop;
    QObject::connect(&tool, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&tool, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    tool.start(program, arguments);
    // A failed start can be reported inside start(), before the loop runs, and that quit() would
    // be lost. Entering the loop then would wait forever, as no finished signal follows.
    if (tool.state() != QProcess::NotRunning || tool.error() != QProcess::FailedToStart)
        loop.exec();
    if (tool.error() == QProcess::FailedToStart) {
        QApplication::beep();
        Interaction().Error(QApplication::activeWindow(), QApplication::applicationName(),
                            QStringLiteral("Unable to start program ") + program);
        return;
    }
    // A tool that ran but failed is only logged; the caller goes on as after a success.
    if (tool.exitStatus() == QProcess::CrashExit || tool.exitCode() != 0)
        DebugLog(QStringLiteral("Time tool ended with status %1:").arg(tool.exitCode()),
                 (QStringList{program} + arguments).join(u' '));
}

void pause(int ms)
{
    QThread::msleep(ms);
    QCoreApplication::processEvents();
}

} // namespace

qint64 ClockDifferenceSeconds(const QDateTime &serverUtc, const QDateTime &workstationUtc)
{
    // The sign is dropped, so a clock that is ahead counts like one that is behind. An invalid
    // time makes secsTo give 0, which reads as no difference.
    return qAbs(serverUtc.toUTC().secsTo(workstationUtc.toUTC()));
}

bool ClocksNeedSync(const QDateTime &serverUtc, const QDateTime &workstationUtc)
{
    // Exactly five minutes is still accepted: 300 seconds gives false, 301 gives true.
    return ClockDifferenceSeconds(serverUtc, workstationUtc) > 5 * 60;
}

bool IsTimeServerName(const QString &text)
{
    // Takes 1 to 253 characters. The first must be a letter or digit, so the name can't be read as
    // an option; "2001:db8::1" passes, "::1" does not.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9.:-]{0,252}$"));
    return name.match(text).hasMatch();
}

void SynchronizeWorkstationTime()
{
    // The dialog calls this function again from its synchronize button, which is enabled only once
    // a server is known.
    if (timeServer().isEmpty()) {
        TdlgTimeSynchronize::ShowTimeSyncDialog();
        return;
    }
    runCommand(toolCommand(QStringLiteral("TimeSync"), QStringLiteral("chronyc makestep")));
    pause(1000);
}

TdlgTimeSynchronize::TdlgTimeSynchronize(QWidget *parent)
    : QDialog(parent)
    , lblServer(new QLabel(this))
    , btnConfigure(new QPushButton(QStringLiteral("Configure Time Synchronization"), this))
    , btnSynchronize(new QPushButton(QStringLiteral("Syncrhonize Now"), this))
{
    setObjectName(QStringLiteral("dlgTimeSynchronize"));
    setWindowTitle(QStringLiteral("Synchronize Time"));
    lblServer->setObjectName(QStringLiteral("lblServer"));
    btnConfigure->setObjectName(QStringLiteral("btnConfigure"));
    btnSynchronize->setObjectName(QStringLiteral("btnSynchronize"));
    auto *layout = new QVBoxLayout(this);
    auto *serverLine = new QHBoxLayout;
    serverLine->addWidget(new QLabel(QStringLiteral("Current Time Server:"), this));
    serverLine->addWidget(lblServer, 1);
    layout->addLayout(serverLine);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnConfigure);
    buttons->addWidget(btnSynchronize);
    layout->addLayout(buttons);
    connect(btnConfigure, &QPushButton::clicked, this, &TdlgTimeSynchronize::btnConfigureClick);
    connect(btnSynchronize, &QPushButton::clicked, this, &TdlgTimeSynchronize::btnSynchronizeClick);
}

void TdlgTimeSynchronize::showEvent(QShowEvent *event)
{
    // Read again at each showing, so the label and the button follow the ini file's current value.
    lblServer->setText(timeServer());
    btnSynchronize->setEnabled(!lblServer->text().isEmpty());
    QDialog::showEvent(event);
}

void TdlgTimeSynchronize::btnConfigureClick()
{
    const std::optional<QString> typed =
        Interaction().PromptLine(this, QStringLiteral("Server"), QStringLiteral("Input time server address:"), kDefaultTimeServer);
    // A cancelled prompt ends quietly, while an empty entry goes on to the name check and gets the
    // warning.
    if (!typed)
        return;
    const QString server = typed->trimmed();
    // The name becomes an argument of a system command: only a host name or address is taken.
    if (!IsTimeServerName(server)) {
        Interaction().Warn(this, QStringLiteral("Server"), QStringLiteral("\"%1\" is not a host name or address.").arg(server));
        return;
    }
    ConfigureServer(server);
}

void TdlgTimeSynchronize::ConfigureServer(const QString &server)
{
    // Stored before the tool runs, so the name is kept even when the tool can't be started.
    const auto ini = OpenAppIniFile();
    ini->setValue(QStringLiteral("General/TimeServer"), server);
    ini->sync();
    runCommand(toolCommand(QStringLiteral("TimeConfigure"), QStringLiteral("chronyc add server")), server);
    pause(100);
    lblServer->setText(server);
    btnSynchronize->setEnabled(true);
}

void TdlgTimeSynchronize::btnSynchronizeClick()
{
    SynchronizeWorkstationTime();
    accept();
}

void TdlgTimeSynchronize::ShowTimeSyncDialog()
{
    TdlgTimeSynchronize dialog(QApplication::activeWindow());
    dialog.exec();
}
