// The "XLS Export Reports" menu of the Reports window: the database-defined exports of the
// string table (type 28 queries, type 29 captions, hints and groups), each run into a file.
#include "reports/catalog/reportswindow.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/preview/frpreview.h"
#include "printing/runner/reportrunner.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QMenu>

namespace {

// A column the result lacks reads as an empty string, so callers can ask for optional columns
// without testing first.
QString rowText(const TAstaClientDataSet &rows, int row, const char *name)
{
    const TField *field = rows.FindField(QLatin1String(name));
    return field ? TField::ValueText(rows.CellValue(row, field->Index())) : QString();
}

// Scans the id column, comparing both sides as 64-bit integers because the menu action keeps its
// id as one. Returns -1 when no row matches or the result has no id column.
int rowOf(const TAstaClientDataSet &rows, const QVariant &id)
{
    const TField *field = rows.FindField(QStringLiteral("id"));
    for (int row = 0; field && row < rows.RecordCount(); ++row) {
        if (rows.CellValue(row, field->Index()).toLongLong() == id.toLongLong())
            return row;
    }
    return -1;
}

} // namespace

// Both top items share one pending flag, so the XLS menu is built under whichever is opened first,
// and opening the other adds nothing while the flag stays clear.
void TfrmReports::itmReportsClick()
{
    if (m_xlsMenuPending)
        BuildXlsExportMenu(itmReports);
}

void TfrmReports::itmWholeCarAuctionReportsClick()
{
    if (m_xlsMenuPending)
        BuildXlsExportMenu(itmWholeCarAuctionReports);
}

void TfrmReports::BuildXlsExportMenu(QMenu *topItem)
{
    // Cleared before the read, so a missing data set, a failed query or an empty result also uses
    // up the attempt and the next opening does not repeat it.
    m_xlsMenuPending = false;
    TdmMain *d = dm();
    TAstaClientDataSet *rows = d ? d->adsXLSReports : nullptr;
    if (!rows)
        return;
    rows->Close();
    rows->ParamByName(QStringLiteral("pool_code"))->SetValue(poolField(QStringLiteral("code")));
    rows->ParamByName(QStringLiteral("pool_domain"))->SetValue(poolField(QStringLiteral("domain_shortname")));
    try {
        rows->Open();
    } catch (const std::exception &error) {
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("The XLS export reports could not be read:\n") + QString::fromUtf8(error.what()));
        return;
    }
    if (rows->IsEmpty())
        return;

    topItem->addSeparator();
    auto *xlsMenu = new QMenu(QStringLiteral("XLS Export Reports"), this);
    xlsMenu->setObjectName(QStringLiteral("itmXLSExport"));
    xlsMenu->setToolTipsVisible(true);
    const QString menuHint = QStringLiteral("XLS Export Reports allow USER to dump data directly into XLS-file...");
    xlsMenu->menuAction()->setToolTip(menuHint);
    xlsMenu->menuAction()->setStatusTip(menuHint);
    topItem->addMenu(xlsMenu);

    // Names come from the database: they are made valid and unique among the window's own.
    QStringList taken;
    // A snapshot of the names in use; names given below are appended by hand, because later
    // children do not enter this list by themselves.
    for (const QObject *child : children())
        taken << child->objectName();
    QMenu *groupMenu = nullptr;
    QString group;
    for (int row = 0; row < rows->RecordCount(); ++row) {
        const QString rowGroup = rowText(*rows, row, "report_group").trimmed();
        // A submenu covers a run of neighbouring rows, so a group whose rows are not returned
        // together gets a second submenu. Groups A, A, blank, B give submenus A and B, with the
        // third row placed directly in the XLS menu.
        if (row == 0 || rowGroup != group) {
            group = rowGroup;
            groupMenu = nullptr;
            if (!group.isEmpty()) {
                // Separators are dropped for the component name only; the menu shows the group as
                // read. "Fees - A/R" is proposed as itmFeesAR.
                QString base = group;
                for (const QChar c : {u' ', u'-', u'.', u'/', u'\\'})
                    base.remove(c);
                groupMenu = new QMenu(group, this);
                groupMenu->setToolTipsVisible(true);
                groupMenu->setObjectName(UniqueComponentName(QStringLiteral("itm") + base, taken));
                taken << groupMenu->objectName();
                const QString hint = group + QStringLiteral(", Control Name: frmReports, ") + groupMenu->objectName();
                groupMenu->menuAction()->setToolTip(hint);
                groupMenu->menuAction()->setStatusTip(hint);
                xlsMenu->addMenu(groupMenu);
            }
        }
        auto *action = new QAction(rowText(*rows, row, "report_name"), this);
        action->setObjectName(UniqueComponentName(rowText(*rows, row, "sdesc"), taken));
        taken << action->objectName();
        const QString hint = rowText(*rows, row, "report_hint") + QStringLiteral(", Control Name: frmReports, ")
                             + action->objectName();
        action->setToolTip(hint);
        action->setStatusTip(hint);
        action->setData(rowText(*rows, row, "id").toLongLong());
        // The svalue1 column may hold this marker in place of query text; case and surrounding
        // blanks do not matter. The answer is fixed here, when the menu is built.
        const bool noHeader = rowText(*rows, row, "svalue1").trimmed().toUpper() == u"NO_COLUMN_NAMES";
        connect(action, &QAction::triggered, this, [this, action, noHeader] {
            if (noHeader)
                RunXlsExportReportNoHeader(action);
            else
                RunXlsExportReport(action);
        });
        XlsExportActions << action;
        (groupMenu ? groupMenu : xlsMenu)->addAction(action);
    }
    applySecurity();
}

void TfrmReports::RunXlsExportReport(QAction *action)
{
    runXlsExport(action, false);
}

void TfrmReports::RunXlsExportReportNoHeader(QAction *action)
{
    runXlsExport(action, true);
}

void TfrmReports::runXlsExport(QAction *action, bool noHeader)
{
    TdmMain *d = dm();
    TAstaClientDataSet *rows = d ? d->adsXLSReports : nullptr;
    // Needs the data set that BuildXlsExportMenu left open. The row is searched again by id at
    // each click; a closed data set or an unknown id gives -1 and ends in the message below.
    const int row = rows && rows->Active() ? rowOf(*rows, action->data()) : -1;
    if (row < 0) {
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("Cannot Find the Query for Report \"%1\".").arg(action->text()));
        return;
    }
    // The filters the query asks for, read from the text as the server will run it.
    QString text = rowText(*rows, row, "svalue");
    // Without a header svalue1 is the marker, not query text, so it is kept out of the filter
    // search.
    if (!noHeader)
        text += u'\n' + rowText(*rows, row, "svalue1");
    if (rows->FindField(QStringLiteral("svalue3")))
        text += u'\n' + rowText(*rows, row, "svalue3");
    DetectQueryFilters(text, poolField(QStringLiteral("id")), QDate::currentDate(), Filter);
    Filter.Selection.Caption = action->text();
    // Any answer but 1 stops here, ahead of BuildReportParams, so a cancelled dialog leaves the
    // preview uncleared.
    if (SelectFilters(Filter.Selection) != 1)
        return;
    const ParamList params = BuildReportParams();
    Runner().RunStoredExport(int(action->data().toLongLong()), params, action->objectName(), noHeader,
                             Filter.Selection.OutputKind);
}
