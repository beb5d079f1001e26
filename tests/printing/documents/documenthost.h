#pragma once

// The report host of the document procedures with its outside recorded: messages and errors,
// the printers selected and each print run (usage and page count). Header-only.
#include "printing/host/frlist.h"

#include <QStringList>

#include <functional>

inline void RecordHostOutside(TfrmFRList &host, QStringList &errors, QStringList &selected,
                              std::function<void(const QString &usage, int pages)> printed)
{
    host.ShowError = [&errors](const QString &text) { errors << text; };
    host.ShowMessage = [&errors](const QString &text) { errors << text; };
    host.Routing.SelectPrinterForUsage = [&selected](const QString &usage) {
        selected << usage;
        return true;
    };
    host.Routing.PrintToUsage = [printed](const QString &usage, const QList<RenderedPage> &pages) {
        printed(usage, int(pages.size()));
        return true;
    };
}
