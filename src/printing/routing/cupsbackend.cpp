/*
 * Talks to libcups for the print routing: it lists the server's printers with their trays and
 * sends finished PDF files to them. A loader thread builds the whole list privately and then swaps
 * it into a cache guarded by a mutex, where printers() picks it up. submit() turns the job's tray
 * code back into the PPD keyword through the same lists. The cache is held by shared pointer, and
 * the loader gets copies of that pointer and of the server name, so it touches no member of the
 * object.
 */
#include "printing/routing/cupsbackend.h"

#ifdef ZELTO_HAVE_CUPS

#include <cups/cups.h>
#include <cups/ppd.h>

#include <QFile>

// The PPD interface is deprecated in libcups 2 but is still where drivers list their trays.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// libcups keeps its server per thread: the loader thread and the interface thread each name
// it before they talk to it (empty: the workstation's server).
void useServer(const QString &server)
{
    if (!server.isEmpty())
        cupsSetServer(server.toUtf8().constData());
}

// The code is the choice's position plus FirstTrayCode, so the third choice gets 256 + 2 = 258. A
// printer without a PPD or without an InputSlot option gives an empty list.
QList<PrinterTray> ppdTrays(const char *printer)
{
    QList<PrinterTray> trays;
    const char *ppdName = cupsGetPPD2(CUPS_HTTP_DEFAULT, printer);
    if (!ppdName)
        return trays;
    if (ppd_file_t *ppd = ppdOpenFile(ppdName)) {
        if (ppd_option_t *slot = ppdFindOption(ppd, "InputSlot")) {
            for (int i = 0; i < slot->num_choices; ++i) {
                trays.append({QString::fromUtf8(slot->choices[i].text), CupsPrinterBackend::FirstTrayCode + i,
                              QString::fromUtf8(slot->choices[i].choice)});
            }
        }
        ppdClose(ppd);
    }
    // cupsGetPPD2 leaves a temporary copy of the PPD that the caller has to delete.
    QFile::remove(QString::fromLocal8Bit(ppdName));
    return trays;
}

QList<PrinterInfo> loadPrinters(const QString &server)
{
    useServer(server);
    QList<PrinterInfo> result;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        // Instances are saved option sets of a queue that is listed anyway, so they would show the
        // same printer twice.
        if (dests[i].instance)
            continue;
        result.append({QString::fromUtf8(dests[i].name), ppdTrays(dests[i].name), dests[i].is_default != 0});
    }
    cupsFreeDests(count, dests);
    return result;
}

} // namespace

CupsPrinterBackend::CupsPrinterBackend(QString server)
    : m_server(std::move(server))
    , m_cache(std::make_shared<Cache>())
{
    refresh();
}

CupsPrinterBackend::~CupsPrinterBackend()
{
    if (m_loader.joinable())
        m_loader.join();
}

void CupsPrinterBackend::refresh()
{
    // Assigning to a thread that is still joinable ends the program, so an earlier load is waited
    // for first.
    if (m_loader.joinable())
        m_loader.join();
    m_loader = std::thread([cache = m_cache, server = m_server] {
        QList<PrinterInfo> printers = loadPrinters(server);
        const std::lock_guard<std::mutex> lock(cache->mutex);
        cache->printers = std::move(printers);
        cache->ready = true;
        cache->loaded.notify_all();
    });
}

QList<PrinterInfo> CupsPrinterBackend::printers() const
{
    std::unique_lock<std::mutex> lock(m_cache->mutex);
    // ready is never set back, so callers wait for the first load and later get the list held at
    // that moment.
    m_cache->loaded.wait(lock, [this] { return m_cache->ready; });
    return m_cache->printers;
}

bool CupsPrinterBackend::submit(const PrintJob &job, QString *error)
{
    QString keyword;
    const QList<PrinterTray> all = trays(job.printer);
    for (const PrinterTray &tray : all) {
        if (tray.code == job.trayCode)
            keyword = tray.keyword;
    }
    useServer(m_server);
    cups_option_t *options = nullptr;
    int count = 0;
    if (!keyword.isEmpty())
        count = cupsAddOption("InputSlot", keyword.toUtf8().constData(), count, &options);
    // cupsAddOption may move the array and returns the new count, so both are carried from call to
    // call.
    count = cupsAddOption("copies", QByteArray::number(qMax(1, job.copies)).constData(), count, &options);
    count = cupsAddOption("collate", job.collate ? "true" : "false", count, &options);
    count = cupsAddOption("multiple-document-handling",
                          job.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies",
                          count, &options);
    const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, job.printer.toUtf8().constData(), QFile::encodeName(job.pdfFile).constData(),
                                  job.title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (id == 0 && error)
        *error = QString::fromUtf8(cupsLastErrorString());
    return id != 0;
}

#endif
