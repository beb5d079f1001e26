#pragma once

// A folder printer "CardPrinter" whose jobs land as PDFs in a folder of the test's own, with the
// routing over it. Header-only, for the badge tests.
#include "../folderprinters.h"
#include "printing/routing/printerbackend.h"
#include "printing/routing/printerrouting.h"
#include "scriptedinteraction.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <optional>

struct CardPrinter
{
    QTemporaryDir dir;
    PrinterRouting routing{std::make_unique<FolderPrinterBackend>(dir.path())};
    bool ready = WriteFolderPrinters(dir.path(), R"({"printers": [{"name": "CardPrinter", "trays": []}]})");

    QStringList jobs() const { return QDir(dir.path()).entryList({QStringLiteral("job-*.pdf")}, QDir::Files, QDir::Name); }
    QString job(int i) const { return dir.filePath(jobs().value(i)); }

    // The user, who reads the dialog's messages.
    std::optional<ScriptedInteraction> user;

    // Points a print dialog at this printer and collects its messages.
    template<class Dialog>
    void connect(Dialog &dialog, QStringList *messages)
    {
        dialog.Routing = [this]() -> PrinterRouting & { return routing; };
        user.emplace();
        user->tellInto(*messages);
    }
};
