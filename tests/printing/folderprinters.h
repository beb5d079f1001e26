#pragma once

// The printers the folder back end offers, written as its printers.json into the spool folder
// (created when missing). Header-only, for the printing tests.
#include <QDir>
#include <QFile>

inline bool WriteFolderPrinters(const QString &folder, const char *json)
{
    QFile file(QDir(folder).filePath(QStringLiteral("printers.json")));
    return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) && file.write(json) > 0;
}
