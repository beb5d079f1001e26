#pragma once

// SANE's test back end as the program's scanner, whatever the machine's configuration enables:
// its configuration folder with the test back end alone, and the program INI pointing the scan
// tool at it with a batch of two small pages. Header-only, for the scanning end-to-end tests.
#include "frame/ucl/ucl.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

// False when scanimage (sane-utils) is missing or the configuration cannot be written.
inline bool UseSaneTestBackend(const QTemporaryDir &configFolder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("scanimage")).isEmpty())
        return false;
    QFile dll(configFolder.filePath(QStringLiteral("dll.conf")));
    if (!dll.open(QIODevice::WriteOnly))
        return false;
    dll.write("test\n");
    dll.close();
    qputenv("SANE_CONFIG_DIR", configFolder.path().toLocal8Bit());
    QSettings ini(AppIniFileName(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Tools/ScannerDevice"), QStringLiteral("test"));
    // The test back end's flatbed never runs out of paper: two pages make the batch.
    ini.setValue(QStringLiteral("Tools/ScannerOptions"), QStringLiteral("--batch-count=2 --resolution 50"));
    // The test back end's reader thread can, rarely, deadlock scanimage at the end of a page:
    // the scan then ends after this idle limit with its message, not at the test's time limit.
    ini.setValue(QStringLiteral("Tools/ScannerIdleSeconds"), 30);
    return true;
}
