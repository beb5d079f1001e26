#pragma once

// The printers the folder back end offers, written as its printers.json into the spool folder
// (created when missing). Header-only, for the printing tests.
#include "pdftext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

inline bool WriteFolderPrinters(const QString &folder, const char *json)
{
    QFile file(QDir(folder).filePath(QStringLiteral("printers.json")));
    return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) && file.write(json) > 0;
}

// One job the folder back end received: its ticket's values, the text of its PDF and, when
// asked for, the number of images in it.
struct FolderJob
{
    QString usage;
    int copies = 0;
    QString printer;
    QString tray;
    QString text;
    int images = 0;
};

// The jobs in the spool folder, oldest first; each is removed once read. Counting the images
// runs one more tool per job, so only the tests of pictures ask for it.
inline QList<FolderJob> TakeFolderJobs(const QString &folder, bool countImages = false)
{
    QList<FolderJob> jobs;
    QDir dir(folder);
    for (const QString &ticket : dir.entryList({QStringLiteral("job-*.json")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(ticket));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        const QString pdf = dir.filePath(QFileInfo(ticket).completeBaseName() + QStringLiteral(".pdf"));
        jobs.append({object.value(u"usage").toString(), object.value(u"copies").toInt(), object.value(u"printer").toString(),
                     object.value(u"tray").toString(), PdfText(pdf), countImages ? PdfImageCount(pdf) : 0});
        file.close();
        QFile::remove(dir.filePath(ticket));
        QFile::remove(pdf);
    }
    return jobs;
}
