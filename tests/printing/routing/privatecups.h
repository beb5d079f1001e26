#pragma once

// A CUPS server of the test's own: cupsd on a free loopback port with its own configuration and
// spool folders, and one queue "Office" (trays "Tray 1" and "Tray 2") whose device is an
// ippeveprinter. Each job that reaches the printer leaves its IPP attributes in a file.
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class PrivateCups
{
public:
    ~PrivateCups();

    // The programs the server needs, or the ones missing ("" when all are there).
    static QString missingPrograms();
    // Starts the printer and the server; false with the reason.
    bool start(QString *why);
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(m_cupsPort); }
    static QString queue() { return QStringLiteral("Office"); }
    // The IPP attributes (IPP_COPIES=2, ...) of the jobs the printer received so far, each job's
    // as one list; waits up to timeoutMs for at least count jobs.
    QList<QStringList> printedJobs(int count, int timeoutMs) const;
    // The documents the printer received, in order.
    QStringList printedFiles() const;

private:
    bool startProcess(QProcess &process, const QString &program, const QStringList &arguments, QString *why);
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    int m_cupsPort = 0;
    int m_printerPort = 0;
    QProcess m_dbus;
    QProcess m_printer;
    QProcess m_cupsd;
};
