/*
 * Turns a choice of vehicles, users and a keyword into two queries, one for the vehicles and one
 * for their comments, and runs a report layout over both. SetCarIds comes first, then the dialog;
 * closing it with result 1 makes done call RunCommentsReport. That method builds one condition for
 * both queries, opens the data sets and hands the layout to Execute, while ReportDataSet gives out
 * the comments by name. The user list is read afresh at each show.
 */
#include "inventory/carcommentsreport.h"

#include "common/zexception.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/documents/documentflow.h"
#include "printing/host/reportfiles.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmFRCarComments::TfrmFRCarComments(TdmMain *dataModule, QWidget *parent)
    : TfrmFRBase(dataModule, parent)
    , grdUsers(new TDBGrid(this))
    , btnSelectAll(new QPushButton(QStringLiteral("Select All"), this))
    , chkDisplayAll(new QCheckBox(QStringLiteral("Display All Comments"), this))
    , chkOnePerPage(new QCheckBox(QStringLiteral("Display One Car Per Page"), this))
    , edtKeyword(new QLineEdit(this))
    , adsDetail(new TAstaClientDataSet(this, dataModule ? dataModule->DataConnection() : nullptr))
{
    setObjectName(QStringLiteral("frmFRCarComments"));
    setWindowTitle(QStringLiteral("Car Comments Report"));
    grdUsers->setObjectName(QStringLiteral("grdUsers"));
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    chkDisplayAll->setObjectName(QStringLiteral("chkDisplayAll"));
    chkOnePerPage->setObjectName(QStringLiteral("chkOnePerPage"));
    edtKeyword->setObjectName(QStringLiteral("edtKeyword"));
    adsDetail->setObjectName(QStringLiteral("adsDetail"));
    // Ticked at first, so the report can run without a user being picked.
    chkDisplayAll->setChecked(true);
    grdUsers->SetMultiSelect(true);
    if (dataModule) {
        grdUsers->SetDataSet(dataModule->qryAppUsers);
        grdUsers->ShowColumns({{QStringLiteral("fullname"), QStringLiteral("User Name")}});
        grdUsers->setToolTip(QStringLiteral("The users whose comments are reported when \"Display All Comments\" is off"));
    }

    auto *page = new QWidget(PageControl1);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(grdUsers, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(btnSelectAll);
    row->addWidget(chkDisplayAll);
    row->addWidget(chkOnePerPage);
    layout->addLayout(row);
    auto *keyword = new QHBoxLayout;
    keyword->addWidget(new QLabel(QStringLiteral("Keyword:"), page));
    keyword->addWidget(edtKeyword, 1);
    layout->addLayout(keyword);
    PageControl1->addTab(page, QStringLiteral("Comments"));
    connect(btnSelectAll, &QPushButton::clicked, this, &TfrmFRCarComments::btnSelectAllClick);
}

// Each piece is read as a number and written back from it, since RunCommentsReport puts the list
// straight into its SQL: "12, x7,,15" leaves "12,15". A number too large for 64 bits is dropped as
// well.
void TfrmFRCarComments::SetCarIds(const QString &ids)
{
    QStringList kept;
    for (const QString &item : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = item.trimmed().toLongLong(&ok);
        if (ok)
            kept << QString::number(id);
    }
    m_carIds = kept.join(QLatin1Char(','));
}

// Master1 stands for the comment rows here, in any letter case; other names go to the base class.
TAstaClientDataSet *TfrmFRCarComments::ReportDataSet(const QString &name) const
{
    if (name.compare(QLatin1String("Master1"), Qt::CaseInsensitive) == 0)
        return adsDetail;
    return TfrmFRBase::ReportDataSet(name);
}

void TfrmFRCarComments::showEvent(QShowEvent *event)
{
    TfrmFRBase::showEvent(event);
    edtKeyword->clear();
    if (TdmMain *dm = DataModule()) {
        try {
            // Closed and opened again so that the domain parameter takes effect. A failed read is
            // only shown, and the window can still report with "Display All Comments" ticked.
            dm->qryAppUsers->Close();
            dm->qryAppUsers->ParamByName(QStringLiteral("logindomain"))->SetValue(dm->LoginDomain().toUpper());
            dm->qryAppUsers->Open();
        } catch (const ZException &error) {
            ShowMessage(error.message());
        }
    }
    grdUsers->setFocus();
}

void TfrmFRCarComments::btnSelectAllClick()
{
    grdUsers->selectAll();
}

bool TfrmFRCarComments::RunCommentsReport()
{
    TdmMain *dm = DataModule();
    if (m_carIds.isEmpty()) {
        ShowMessage(QStringLiteral("No car(s) selected!"));
        return false;
    }
    QStringList userIds;
    if (dm && dm->qryAppUsers->Active()) {
        const TField *id = dm->qryAppUsers->FindField(QStringLiteral("id"));
        // Only users picked in the list: the grid's current row alone is no choice.
        for (const QModelIndex &index : grdUsers->selectionModel()->selectedRows()) {
            if (id)
                userIds << QString::number(dm->qryAppUsers->CellValue(index.row(), id->Index()).toLongLong());
        }
    }
    // Without a user and without "Display All Comments" the report would hold nothing.
    if (!chkDisplayAll->isChecked() && userIds.isEmpty()) {
        ShowMessage(QStringLiteral("Select the users whose comments to report, or tick \"Display All Comments\"."));
        return false;
    }

    // Every part is fixed text, whole numbers or a bound value.
    QString condition;
    // Picked users 3 and 8 give "and (t.user_id in (3,8)) ". The check above ensures that the
    // brackets are not empty, and with "Display All Comments" ticked the picked users are ignored.
    if (!chkDisplayAll->isChecked())
        condition += QStringLiteral("and (t.user_id in (%1)) ").arg(userIds.join(QLatin1Char(',')));
    // Trimming only decides whether there is a keyword; the text itself keeps its spaces, so "
    // oil" is searched as "% oil%" and does not match "soil".
    const QString keyword = edtKeyword->text().trimmed().isEmpty() ? QString() : edtKeyword->text();
    if (!keyword.isEmpty())
        condition += QStringLiteral("and (upper(t.cmts) like upper(:keyword)) ");
    // The :keyword parameter is in the SQL only when there is a keyword, so binding it depends on
    // the same test.
    const auto bind = [&keyword](TAstaClientDataSet *dataSet) {
        if (!keyword.isEmpty())
            dataSet->ParamByName(QStringLiteral("keyword"))->SetValue(QString(QLatin1Char('%') + keyword + QLatin1Char('%')));
    };
    adsMaster->Close();
    adsDetail->Close();
    // Both queries call the comment table t, which lets the one condition fit the exists test here
    // and the comment query below. Without that test a vehicle with no matching comment would be
    // listed with nothing under it.
    adsMaster->SetSQL(QStringLiteral("select c.id, c.ctrl_num, c.year, c.make, c.model, c.vin, c.claim_num from pl_inventory c "
                                     "where c.id in (%1) and exists (select assignment_id from pl_inventory_comment t "
                                     "where t.assignment_id = c.id %2) order by c.ctrl_num")
                          .arg(m_carIds, condition));
    // Grouped by vehicle and oldest first within each, the reverse of the order in the comment
    // editor.
    adsDetail->SetSQL(QStringLiteral("select t.* from pl_inventory_comment t where t.assignment_id in (%1) %2 "
                                     "order by t.assignment_id, t.added_date")
                          .arg(m_carIds, condition));
    bind(adsMaster);
    bind(adsDetail);
    try {
        adsMaster->Open();
        adsDetail->Open();
    } catch (const ZException &error) {
        ShowMessage(error.message());
        return false;
    }

    // Only the shared layouts: a pool's custom folder has no copy of these.
    ReportFolders folders;
    folders.programDir = ProgramDir.isEmpty() ? QCoreApplication::applicationDirPath() : ProgramDir;
    const QString name = chkOnePerPage->isChecked() ? QStringLiteral("CarsCommentsPerPage.frf") : QStringLiteral("CarsComments.frf");
    QString path = FindFileNoCase(folders.GetSharedReportsDir(), name);
    // When no file is found, the plain joined path goes to Execute, so it does not get an empty
    // one.
    if (path.isEmpty())
        path = folders.GetSharedReportsDir() + name;
    const QString user = dm ? dm->LoginName() : QString();
    const int result = Execute(path, true, QStringLiteral("USER='%1'").arg(user), QString(), QString(), {}, QString(), false,
                               QString(), 0);
    // Closed only after Execute has returned, because the layout takes its rows from both data
    // sets.
    adsMaster->Close();
    adsDetail->Close();
    return result == 1 && LastError().isEmpty();
}

// A result other than 1 closes without a report. With 1 the window closes once the report has
// succeeded, and also when no vehicle was given, since nothing in the window could add one.
void TfrmFRCarComments::done(int result)
{
    // OK reports; a choice that is incomplete keeps the window open.
    if (result == 1 && !RunCommentsReport() && !m_carIds.isEmpty())
        return;
    QDialog::done(result);
}

void ShowCarCommentsReport(TdmMain &dataModule, const QString &carIds)
{
    TfrmFRCarComments window(&dataModule);
    // Previewed and printed like every other report.
    ConnectReportHost(&window, frmFRPreview());
    // The ids must be in place before exec, because done runs the report while exec is still
    // active.
    window.SetCarIds(carIds);
    window.exec();
}
