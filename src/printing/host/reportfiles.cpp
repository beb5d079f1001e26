/*
 * Turns a layout name into a path, looking in the pool's own folder before the shared one.
 * FindReportFile reduces the name to a plain file name, then asks FindFileNoCase for it folder by
 * folder, in folders that ReportFolders builds from the program folder, the login domain and the
 * pool id. The first hit wins.
 */
#include "printing/host/reportfiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString withSlash(QString dir)
{
    if (!dir.isEmpty() && !dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

} // namespace

QString ReportFolders::GetSharedDir() const { return withSlash(programDir) + QStringLiteral("Shared/"); }
QString ReportFolders::GetSharedReportsDir() const { return GetSharedDir() + QStringLiteral("Reports/"); }
QString ReportFolders::GetCustomDir() const { return withSlash(programDir) + QStringLiteral("Custom/"); }
QString ReportFolders::GetPoolCustomDir() const
{
    // The domain becomes part of a path, so it passes the same check as a file name. A domain such
    // as "A/B" gives an empty result, which FindReportFile takes as no custom folder.
    const QString domain = PlainReportFileName(loginDomain.trimmed().toUpper());
    return domain.isEmpty() ? QString() : GetCustomDir() + domain + u'/';
}

QString PlainReportFileName(const QString &name)
{
    const QString plain = name.trimmed();
    if (plain.isEmpty() || plain == u"." || plain == u".." || plain.contains(u'/') || plain.contains(u'\\')
        || plain.contains(u':') || plain.contains(QChar(0)))
        return QString();
    return plain;
}

QString FindFileNoCase(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || name.isEmpty())
        return QString();
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &file : files) {
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(file);
    }
    return QString();
}

QString FindReportFile(const ReportFolders &folders, const QString &name, const std::function<void(const QString &)> &status)
{
    const QString plain = PlainReportFileName(name);
    if (plain.isEmpty())
        return QString();
    if (status)
        status(QStringLiteral("Seaching for FRF-file to build the Report..."));
    // For pool 12 and "a.frf" this is "12_a.frf". The shared folder is searched for it before the
    // plain name, so a pool's copy there beats the common one.
    const QString numbered = QString::number(folders.poolId) + u'_' + plain;
    const QString poolReports = folders.GetPoolCustomDir().isEmpty() ? QString() : folders.GetPoolCustomDir() + QStringLiteral("Reports/");
    QString found = FindFileNoCase(poolReports, plain);
    if (found.isEmpty())
        found = FindFileNoCase(poolReports, numbered);
    if (found.isEmpty())
        found = FindFileNoCase(folders.GetSharedReportsDir(), numbered);
    if (found.isEmpty())
        found = FindFileNoCase(folders.GetSharedReportsDir(), plain);
    // The path is returned even when no such file exists, so a caller learns of a missing layout
    // when it opens the file.
    if (found.isEmpty())
        found = folders.GetSharedReportsDir() + plain;
    if (status)
        status(QString());
    return found;
}
