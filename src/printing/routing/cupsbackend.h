#pragma once

#include "printing/routing/printerbackend.h"

#ifdef ZELTO_HAVE_CUPS

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// The printers of a CUPS server; trays are the choices of the PPD's InputSlot option, coded
// 256 upwards in the order the PPD lists them. The printer and tray lists are read on a thread
// of their own and kept: asking for them never waits on the server, except for the very first
// list when it is not there yet.
class CupsPrinterBackend : public PrinterBackend
{
public:
    static constexpr int FirstTrayCode = 256;

    // server: "host:port" of the CUPS server; empty is the one libcups is set up for.
    explicit CupsPrinterBackend(QString server = QString());
    ~CupsPrinterBackend() override;

    QList<PrinterInfo> printers() const override;
    bool submit(const PrintJob &job, QString *error) override;
    // Reads the lists anew in the background; the old ones serve until the new are in.
    void refresh() override;

private:
    struct Cache
    {
        std::mutex mutex;
        std::condition_variable loaded;
        QList<PrinterInfo> printers;
        bool ready = false;
    };

    QString m_server;
    std::shared_ptr<Cache> m_cache;
    std::thread m_loader;
};

#endif
