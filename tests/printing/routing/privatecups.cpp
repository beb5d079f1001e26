/*
 * Runs a small print system in a temporary folder: a message bus, a printer process and cupsd, all
 * child processes of the test. start() picks two loopback ports, writes them into the
 * configuration files and launches the three in that order, since the printer is given the bus
 * address and the queue points at the printer's port. Jobs then travel from cupsd to the printer,
 * which runs a script that drops the job's attributes beside the received documents. printedJobs()
 * and printedFiles() read that folder back, so the folder is the only link between the printer and
 * the test.
 */
#include "privatecups.h"
#include "testprocesses.h"
#include "testwaits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// The same names are passed to startProcess(), so a program added to start() belongs here too, or
// missingPrograms() will not report it.
const QStringList kPrograms = {QStringLiteral("cupsd"), QStringLiteral("ippeveprinter"), QStringLiteral("dbus-daemon")};

// Searches PATH first and then the sbin folders, which an ordinary user's PATH often leaves out.
// Returns an empty string when neither has the program.
QString program(const QString &name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found;
}

// Listening on port 0 makes the system choose an unused port. The listener closes on return, which
// leaves the number free for the process that is to bind it. Returns 0 when listening fails.
int freePort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

// Succeeds once something accepts a connection on the port. It gives up early when the process has
// exited, so a failed start does not use up the whole timeout. A round can take 200 ms to connect
// and 100 ms of pause, so the wait may overrun timeoutMs by about 300 ms.
bool waitForPort(int port, QProcess &process, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// Replaces an existing file. A short write counts as failure, just as a failed open does; the
// folder must already exist.
bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A plain PostScript printer description with two paper sources; the PDF goes to the printer
// as it is, so no filters are needed.
const char kPpd[] = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "OFFICE.PPD"
*Manufacturer: "Test"
*Product: "(Office)"
*ModelName: "Office"
*ShortNickName: "Office"
*NickName: "Office"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter2: "application/pdf application/pdf 0 -"
*OpenUI *PageSize: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "18 36 594 756"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
*OpenUI *InputSlot/Paper Source: PickOne
*OrderDependency: 20 AnySetup *InputSlot
*DefaultInputSlot: Tray1
*InputSlot Tray1/Tray 1: "<</MediaPosition 1>>setpagedevice"
*InputSlot Tray2/Tray 2: "<</MediaPosition 2>>setpagedevice"
*CloseUI: *InputSlot
)PPD";

} // namespace

PrivateCups::~PrivateCups()
{
    // Stops in the reverse of the start order, so cupsd goes before the printer it sends to and
    // the bus goes last. The temporary folder is the first member declared and therefore the last
    // destroyed, so it outlives the processes that write into it.
    for (QProcess *process : {&m_cupsd, &m_printer, &m_dbus}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        // A process that ignores the polite request for kHangMs is killed, and waited for again so
        // that it is gone before its QProcess is destroyed.
        if (!process->waitForFinished(kHangMs)) {
            process->kill();
            process->waitForFinished(kHangMs);
        }
    }
}

QString PrivateCups::missingPrograms()
{
    QStringList missing;
    for (const QString &name : kPrograms) {
        if (program(name).isEmpty())
            missing << name;
    }
    return missing.join(u' ');
}

// Success means that the program was launched, not that it is ready to serve; start() waits for
// the bus file and the ports separately. Output and errors go together to log/<name>.log, so the
// log folder must exist first, and the redirection has to be set before the process starts.
bool PrivateCups::startProcess(QProcess &process, const QString &name, const QStringList &arguments, QString *why)
{
    EndWithTestProgram(process);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(path(QStringLiteral("log/") + name + QStringLiteral(".log")));
    process.start(program(name), arguments);
    if (process.waitForStarted(kHangMs))
        return true;
    *why = name + QStringLiteral(": ") + process.errorString();
    return false;
}

bool PrivateCups::start(QString *why)
{
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    // cupsd checks that its folders are not open to everyone but readable by its helpers.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // Creating etc/ppd creates etc as well. These folders must be there before the files below are
    // written, because opening a file does not create its folder.
    for (const char *folder : {"etc/ppd", "spool", "tmp", "cache", "run", "log", "printer"})
        QDir().mkpath(path(QString::fromLatin1(folder)));
    // Both ports are needed before the configuration is written: one becomes cupsd's Listen line,
    // the other the queue's DeviceURI.
    m_cupsPort = freePort();
    m_printerPort = freePort();
    if (!m_cupsPort || !m_printerPort) {
        *why = QStringLiteral("no free port");
        return false;
    }
    const QString root = m_dir.path();
    // The script finds its own folder through $0, so its job-<time>.env files land in printer/,
    // where printedJobs() looks for them.
    const QString jobScript = path(QStringLiteral("printer/job.sh"));
    const bool written
        = writeFile(path(QStringLiteral("etc/cups-files.conf")),
                    QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                                   "StateDir %1/run\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                   "PageLog %1/log/page_log\nFileDevice No\nSandboxing Relaxed\n")
                        .arg(root)
                        .toUtf8())
        && writeFile(path(QStringLiteral("etc/cupsd.conf")),
                     QStringLiteral("Listen 127.0.0.1:%1\nLogLevel info\nWebInterface No\nBrowsing Off\n"
                                    "DefaultAuthType None\n<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                    "<Policy default>\n<Limit All>\nOrder deny,allow\nAllow all\n</Limit>\n</Policy>\n")
                         .arg(m_cupsPort)
                         .toUtf8())
        && writeFile(path(QStringLiteral("etc/ppd/Office.ppd")), kPpd)
        // Without snmp=false the queue's IPP back end first asks the printer for its supply
        // levels over SNMP, which ippeveprinter does not answer, and sends the job only once
        // that query has timed out (four seconds).
        && writeFile(path(QStringLiteral("etc/printers.conf")),
                     QStringLiteral("<DefaultPrinter Office>\nInfo Office\nDeviceURI ipp://127.0.0.1:%1/ipp/print?snmp=false\n"
                                    "State Idle\nAccepting Yes\nShared No\nJobSheets none none\nOpPolicy default\n"
                                    "ErrorPolicy abort-job\n</DefaultPrinter>\n")
                         .arg(m_printerPort)
                         .toUtf8())
        && writeFile(jobScript, "#!/bin/sh\n"
                                 // Renamed once whole, so that a reader never sees half a file.
                                 "f=\"$(dirname \"$0\")/job-$(date +%s%N)\"\n"
                                 "env | grep '^IPP_' | sort > \"$f.tmp\" && mv \"$f.tmp\" \"$f.env\"\n")
        && QFile::setPermissions(jobScript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                | QFile::ExeOther);
    if (!written) {
        *why = QStringLiteral("cannot write the server's configuration");
        return false;
    }
    // The printer announces itself over DNS-SD; a message bus of its own keeps it from looking
    // for the system's.
    const QString bus = QStringLiteral("unix:path=") + path(QStringLiteral("run/bus"));
    if (!startProcess(m_dbus, QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                               QStringLiteral("--address=") + bus},
                      why))
        return false;
    const QDeadlineTimer busDeadline(kHangMs);
    // The socket file shows that the bus is listening. The loop also ends when the bus exits or
    // the time is up, and start() then goes on to the printer.
    while (!QFile::exists(path(QStringLiteral("run/bus"))) && !busDeadline.hasExpired() && m_dbus.state() == QProcess::Running)
        QThread::msleep(50);
    // Setting an environment replaces the inherited one, so the bus address is added to a full
    // copy; the job script still needs PATH to find its tools.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus);
    m_printer.setProcessEnvironment(env);
    // The -k option keeps the received documents in the -d folder, which printedFiles() depends
    // on, and -c names the script to run for a job.
    if (!startProcess(m_printer, QStringLiteral("ippeveprinter"),
                      {QStringLiteral("-r"), QStringLiteral("off"), QStringLiteral("-p"), QString::number(m_printerPort),
                       QStringLiteral("-d"), path(QStringLiteral("printer")), QStringLiteral("-k"), QStringLiteral("-c"),
                       jobScript, QStringLiteral("-P"), path(QStringLiteral("etc/ppd/Office.ppd")), QStringLiteral("Office")},
                      why))
        return false;
    // With -f cupsd stays in the foreground and remains this object's child, so its state can be
    // watched and the destructor can stop it.
    if (!startProcess(m_cupsd, QStringLiteral("cupsd"),
                      {QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("etc/cupsd.conf")), QStringLiteral("-s"),
                       path(QStringLiteral("etc/cups-files.conf"))},
                      why))
        return false;
    // The printer is checked first, and each wait has its own kHangMs.
    if (!waitForPort(m_printerPort, m_printer, kHangMs) || !waitForPort(m_cupsPort, m_cupsd, kHangMs)) {
        QFile log(path(QStringLiteral("log/cupsd.log")));
        log.open(QIODevice::ReadOnly);
        *why = QStringLiteral("the print server did not start: ") + QString::fromUtf8(log.readAll().right(2000));
        return false;
    }
    return true;
}

QList<QStringList> PrivateCups::printedJobs(int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    QDir dir(path(QStringLiteral("printer")));
    QStringList names;
    // The folder is read at least once, even with a timeout of 0. When time runs out the jobs
    // found so far are returned, so the caller has to check the size.
    do {
        // The pattern passes over the script's unfinished .tmp files. The names carry the time in
        // nanoseconds, so sorting by name gives the order in which the script ran.
        names = dir.entryList({QStringLiteral("job-*.env")}, QDir::Files, QDir::Name);
        if (names.size() >= count)
            break;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    QList<QStringList> jobs;
    for (const QString &name : std::as_const(names)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            jobs << QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    return jobs;
}

// Does not wait for anything, so call it after printedJobs() has returned the expected job. The
// paths are full ones, sorted by file name, and the list is empty when no document has arrived.
QStringList PrivateCups::printedFiles() const
{
    QDir dir(path(QStringLiteral("printer")));
    QStringList files;
    for (const QString &name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}
