#pragma once

// The report host of the document procedures with its outside recorded: messages and errors,
// the printers selected and each print run (usage and page count); the layouts of a scripted
// report folder and the parameters the report queries got. Header-only.
#include "../reportconnection.h"
#include "common/reportforms.h"
#include "printing/host/frlist.h"
#include "scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <functional>
#include <memory>

// The messages go into errors while the returned user lives.
[[nodiscard]] inline std::unique_ptr<ScriptedInteraction> RecordHostOutside(TfrmFRList &host, QStringList &errors,
                                                                            QStringList &selected,
                                                                            std::function<void(const QString &usage, int pages)> printed)
{
    auto user = std::make_unique<ScriptedInteraction>();
    user->tellInto(errors);
    host.Routing.SelectPrinterForUsage = [&selected](const QString &usage) {
        selected << usage;
        return true;
    };
    host.Routing.PrintToUsage = [printed](const QString &usage, const QList<RenderedPage> &pages) {
        printed(usage, int(pages.size()));
        return true;
    };
    return user;
}

// Writes the one layout under every name into the program folder's shared reports.
inline bool WriteSharedLayouts(const QString &programDir, const QStringList &names, const char *layout)
{
    const QDir reports(programDir + QStringLiteral("/Shared/Reports"));
    if (!QDir().mkpath(reports.path()))
        return false;
    for (const QString &name : names) {
        QFile file(reports.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(layout) < 0)
            return false;
    }
    return true;
}

// The report queries a scripted server answered (not the pool row's), each with its parameters
// as "name=value" texts.
inline QList<QStringList> ReportQueryParams(const ReportConnection &connection)
{
    QList<QStringList> list;
    for (const auto &call : connection.queriesExcept({QStringLiteral("from pl_pool")})) {
        QStringList pairs;
        // The stored text's name travels with the query so that the server runs it read-only;
        // it is no parameter of the report.
        for (int i = 0; i < call.params.count(); ++i)
            if (call.params.at(i).name() != kStoredQueryItem)
                pairs << call.params.at(i).name() + u'=' + call.params.asString(i);
        list << pairs;
    }
    return list;
}
