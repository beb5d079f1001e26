#pragma once

#include <QString>

#include <functional>

class TdmMain;

// What one run of the tracker import did.
struct TTrackerImportResult
{
    int Updated = 0;
    int Added = 0;
    QString Error; // why the import stopped; empty when it reached the end of the file
};

// Reads the tracker file with the user's TRACKER_* settings and writes its lines into the pool's
// vehicles: a line whose "INV#" is the stock number of a vehicle updates it (marked pending,
// picked up today), another adds a vehicle with the configured office and representative. The
// import stops at the first line it cannot write; the lines before it stay written. status is
// told the line being processed.
TTrackerImportResult ImportTrackerFile(TdmMain &dataModule, const QString &fileName,
                                       const std::function<void(const QString &line)> &status = {});
