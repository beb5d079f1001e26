#pragma once

#include "printing/host/frbase.h"
#include "printing/host/reportfiles.h"
#include "printing/host/reportsql.h"

#include <QDateTime>

// The shared report host of the business documents and the catalog: the report SQL loads into
// its master and two detail datasets, then Execute prints the layout over them.
class TfrmFRList : public TfrmFRBase
{
    Q_OBJECT

public:
    explicit TfrmFRList(TdmMain *dataModule, QWidget *parent = nullptr);

    // The report's SQL from the string table into adsMaster (and adsMaster1, adsMaster2 for
    // key.2 and key.3), each with the caller's parameters that its SQL names. False when a
    // query is not stored or a parameter is not in its allowed form.
    bool LoadReportQuery(const QString &key, const ParamList &params, bool withSecond = false, bool withThird = false);
    void OpenReportQuery(const QString &sql);
    // The same on any of the report datasets, with the parameters that the SQL names bound;
    // query errors propagate.
    void OpenReportQuery(TAstaClientDataSet *dataSet, const QString &sql, const ParamList &params);
    void ResetReportDataSets();

    // The layout file of the login's pool (see FindReportFile).
    QString FindReportFile(const QString &name);
    ReportFolders Folders() const;

    void ShowSearchingStatus();
    void ShowQueryStatus();
    void ShowBuildingStatus();
    void ClearStatus();
    void ShowReportError(const QString &fileName);

    // The file of a partner export: the cache folder (only its user may enter it), the pool's
    // file prefix (reduced to what a file name may hold), the time as "yyyyMMdd-HHmm" (the form
    // the partners receive), ".txt"; a name already taken gets "-2", "-3", ... before ".txt", so
    // no file is overwritten.
    QString MakeCarfaxFileName(const QDateTime &now = QDateTime::currentDateTime()) const;

    TAstaClientDataSet *adsMaster1 = nullptr;
    TAstaClientDataSet *adsMaster2 = nullptr;
    TAstaClientDataSet *adsClone = nullptr;
    TAstaClientDataSet *adsBuyerStates = nullptr;

    // The main window's status line (panel 0); by default the data module's status text, which
    // the main window shows.
    std::function<void(const QString &text)> ShowStatus;
    // The program's folder, where Shared and Custom are (default: the executable's folder).
    QString ProgramDir;
    // An error box of the program's name with the OK button only.
    void ShowError(const QString &text);

protected:
    void AttachDataSets(ReportRenderer &renderer) override;
    TAstaClientDataSet *ReportDataSet(const QString &name) const override;
    using TfrmFRBase::ReportBeforePrint;
    // Called for each object of each row: "cr_picture1" gets the photo of the row's vehicle
    // (id of adsMaster, file name in picture1 of adsMaster1), fetched from the file store when
    // it is not yet in the run's photo folder; without both, or without the file, it is cleared.
    void ReportBeforePrint(const Band &band, ReportObject &object, int masterRow);

private:
    QStringList domains() const;
    // Opens the stored text of the key on the dataset (as a stored query of that name).
    bool openQuery(TAstaClientDataSet *dataSet, const QString &key, const QString &sql, const ParamList &params);

    ReportSqlCache m_sqlCache;
};
