#pragma once

#include <QString>

#include <functional>

// Where the layout files of the login's pool are: the program's folder, the login domain (pool
// code) and the pool id.
struct ReportFolders
{
    QString programDir;
    QString loginDomain;
    int poolId = 0;

    QString GetSharedDir() const;
    QString GetSharedReportsDir() const;
    QString GetCustomDir() const;
    QString GetPoolCustomDir() const;
};

// The name as a plain file name, or empty when it names a folder too (separators, "..", a
// drive) and so could leave the report folders.
QString PlainReportFileName(const QString &name);

// The file of that name in the folder, the name compared without case; empty when none.
QString FindFileNoCase(const QString &folder, const QString &name);

// The layout file for the pool: its custom copy, the pool's own numbered copy in its custom
// folder, the pool's numbered copy in the shared folder, else the shared file (not checked).
// Empty when the name is empty or is not a plain file name. The status hook sees the search.
QString FindReportFile(const ReportFolders &folders, const QString &name,
                       const std::function<void(const QString &)> &status = {});
