#pragma once

// Files of a test's release folder: writing and reading them, and scripts/release run on
// them. Header-only, for the tests of the self-update on both sides.
#include <QByteArray>
#include "testwaits.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

// Writes the file, making its folder; false when it cannot be written.
inline bool WriteTestFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// The whole file; empty when it cannot be read.
inline QByteArray ReadTestFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a program to its end (60 s at most); true when it ended with 0. Its output goes to the
// test's.
inline bool RunToEnd(const QString &program, const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, args);
    return process.waitForFinished(kHangMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// scripts/release of the source tree under test with the arguments.
inline bool RunReleaseScript(const QStringList &args)
{
    return RunToEnd(qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/scripts/release"), args);
}
