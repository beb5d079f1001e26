#pragma once

#include <QString>

// The print engine's report folders, where the vehicle windows find the PDF forms and their
// queries that the Forms menus fill.
class TReportFiles
{
public:
    // The path of the named file for the login's pool: the pool's own copy, else the shared
    // one; empty for an empty name or one that is not a plain file name.
    virtual QString FindReportFile(const QString &name) = 0;

protected:
    ~TReportFiles() = default;
};
