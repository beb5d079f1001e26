/*
 * Shows the drawn yard map and its vehicle list as one report. ShowCarsLayoutReport sets
 * MapImageFile before RunLayoutReport, because the LoadPictures override takes the picture from
 * that field.
 */
#include "inventory/carslayoutreport.h"

#include "common/zexception.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "inventory/carslayout.h"
#include "printing/documents/documentflow.h"
#include "printing/host/reportfiles.h"

#include <QCoreApplication>
#include <QImage>

TfrmFRCarsLayout::TfrmFRCarsLayout(TdmMain *dataModule, QWidget *parent)
    : TfrmFRBase(dataModule, parent)
{
    setObjectName(QStringLiteral("frmFRCarsLayout"));
    setWindowTitle(QStringLiteral("Cars Layout"));
}

bool TfrmFRCarsLayout::RunLayoutReport(const QString &ids)
{
    adsMaster->Close();
    adsMaster->SetSQL(CarsLayoutSql(ids));
    try {
        adsMaster->Open();
    } catch (const ZException &error) {
        // A failed query is shown here and ends the run before a report file is looked for.
        ShowMessage(QStringLiteral("Error was encountered!!!\r\n") + error.message());
        return false;
    }
    ReportFolders folders;
    folders.programDir = ProgramDir.isEmpty() ? QCoreApplication::applicationDirPath() : ProgramDir;
    QString path = FindFileNoCase(folders.GetSharedReportsDir(), QStringLiteral("map.frf"));
    // When the search ignoring case finds nothing, Execute still gets the full expected name and
    // not an empty path.
    if (path.isEmpty())
        path = folders.GetSharedReportsDir() + QStringLiteral("map.frf");
    const QString user = DataModule() ? DataModule()->LoginName() : QString();
    const int result = Execute(path, true, QStringLiteral("username='%1'").arg(user), QString(), QString(), {}, QString(), false,
                               QStringLiteral("DefaultReport"), 1);
    // Closed before the result is judged, so the vehicles do not stay open after a failed report
    // either. Success needs result 1 and also an empty LastError.
    adsMaster->Close();
    return result == 1 && LastError().isEmpty();
}

void TfrmFRCarsLayout::LoadPictures(Layout &report, const QString &, const QString &, int)
{
    // A layout without an object of this name, or with one that is not a picture, is left as it
    // is. An unreadable map file gives a null image, not an error.
    ReportObject *picture = report.findObject(QStringLiteral("imgMap"));
    if (picture && picture->kind == ReportObject::Kind::Picture)
        picture->image = QImage(MapImageFile);
}

void ShowCarsLayoutReport(TdmMain &dataModule, const QString &jpegFile, const QString &ids)
{
    TfrmFRCarsLayout report(&dataModule);
    ConnectReportHost(&report, frmFRPreview());
    report.MapImageFile = jpegFile;
    report.RunLayoutReport(ids);
}
