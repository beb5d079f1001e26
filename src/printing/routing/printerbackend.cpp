/*
 * Answers questions about printers from the list a back end supplies, and implements the back end
 * that prints into a folder. The lookups by name, tray and default fetch the printer list anew on
 * each call, so they follow the back end's present state. The folder back end takes its printers
 * from a JSON file and turns a job into a PDF with a ticket beside it. CreatePrinterBackend picks
 * the implementation from the client INI.
 */
#include "printing/routing/printerbackend.h"

#include "printing/routing/cupsbackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>

bool PrinterBackend::hasPrinter(const QString &name) const
{
    const QList<PrinterInfo> all = printers();
    return std::any_of(all.cbegin(), all.cend(), [&](const PrinterInfo &p) { return p.name == name; });
}

// An unknown printer gives the same empty list as a printer without trays; a caller that must tell
// them apart asks hasPrinter first.
QList<PrinterTray> PrinterBackend::trays(const QString &printer) const
{
    const QList<PrinterInfo> all = printers();
    for (const PrinterInfo &p : all) {
        if (p.name == printer)
            return p.trays;
    }
    return {};
}

QString PrinterBackend::defaultPrinter() const
{
    const QList<PrinterInfo> all = printers();
    const auto found = std::find_if(all.cbegin(), all.cend(), [](const PrinterInfo &p) { return p.isDefault; });
    return found == all.cend() ? QString() : found->name;
}

FolderPrinterBackend::FolderPrinterBackend(QString folder)
    : m_folder(std::move(folder))
{
}

QList<PrinterInfo> FolderPrinterBackend::printers() const
{
    // A missing or malformed file gives an empty list and no error, because the Qt JSON calls turn
    // absent or wrongly typed values into empty ones.
    QFile file(QDir(m_folder).filePath(QStringLiteral("printers.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<PrinterInfo> result;
    const QJsonArray list = QJsonDocument::fromJson(file.readAll()).object().value(u"printers").toArray();
    for (const QJsonValue &entry : list) {
        const QJsonObject object = entry.toObject();
        PrinterInfo info;
        info.name = object.value(u"name").toString();
        info.isDefault = object.value(u"default").toBool();
        const QJsonArray trays = object.value(u"trays").toArray();
        for (const QJsonValue &t : trays) {
            const QJsonObject tray = t.toObject();
            info.trays.append({tray.value(u"name").toString(), tray.value(u"code").toInt(), tray.value(u"name").toString()});
        }
        if (!info.name.isEmpty())
            result.append(info);
    }
    return result;
}

// QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves no
// half-written file under the final name.
static bool saveBytes(const QString &fileName, const QByteArray &bytes, QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool FolderPrinterBackend::submit(const PrintJob &job, QString *error)
{
    QDir dir(m_folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        if (error)
            *error = QStringLiteral("Cannot create the folder ") + m_folder;
        return false;
    }
    QFile pdf(job.pdfFile);
    if (!pdf.open(QIODevice::ReadOnly)) {
        if (error)
            *error = pdf.errorString();
        return false;
    }
    const QByteArray pdfBytes = pdf.readAll();
    // The count of tickets is a first guess, and the loop steps past numbers in use. With 0002 and
    // 0003 left after a deletion the count gives 3, which exists, so the job becomes job-0004.
    int number = dir.entryList({QStringLiteral("job-*.json")}, QDir::Files).size() + 1;
    QString base;
    do {
        base = QStringLiteral("job-%1").arg(number++, 4, 10, QLatin1Char('0'));
    } while (dir.exists(base + QStringLiteral(".json")));

    const QJsonObject ticket{{QStringLiteral("printer"), job.printer},   {QStringLiteral("tray"), job.trayName},
                             {QStringLiteral("trayCode"), job.trayCode}, {QStringLiteral("copies"), job.copies},
                             {QStringLiteral("collate"), job.collate},   {QStringLiteral("usage"), job.usage},
                             {QStringLiteral("title"), job.title}};
    // The PDF first, so a ticket never points at a missing document.
    return saveBytes(dir.filePath(base + QStringLiteral(".pdf")), pdfBytes, error)
        && saveBytes(dir.filePath(base + QStringLiteral(".json")), QJsonDocument(ticket).toJson(), error);
}

std::unique_ptr<PrinterBackend> CreatePrinterBackend(QSettings &ini)
{
    const QString kind = ini.value(QStringLiteral("Printing/Backend")).toString().trimmed().toLower();
#ifdef ZELTO_HAVE_CUPS
    // An unset back end means CUPS in a build that has it; other values, such as "folder" or a
    // misspelling, fall through to the folder.
    if (kind == u"cups" || kind.isEmpty())
        return std::make_unique<CupsPrinterBackend>(ini.value(QStringLiteral("Printing/CupsServer")).toString().trimmed());
#endif
    QString folder = ini.value(QStringLiteral("Printing/Folder")).toString().trimmed();
    if (folder.isEmpty())
        folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("printjobs"));
    return std::make_unique<FolderPrinterBackend>(QDir::fromNativeSeparators(folder));
}
