// The menus the vehicle lists build from data once their list first opens (the pool's label
// layouts, its fillable PDF forms and the login domain's web links), and the floor plan actions.
#include "frame/bases/childcardata.h"
#include "contracts/printing.h"
#include "frame/tabs/seam.h"
#include "frame/bases/weblinks.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/pdfformservice.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

namespace {

// Reads one cell by row number and column name. A column the data lacks gives an empty string, so
// a caller's toInt() yields 0 and a comparison with "1" yields false instead of failing.
QString text(const TAstaClientDataSet *data, int row, const char *field)
{
    const TField *f = data->FindField(QLatin1String(field));
    return f ? data->CellValue(row, f->Index()).toString() : QString();
}

// Opens the pool's rows of the menu's source and adds the menu after a separator; null when
// the rows could not be read.
QMenu *openDataMenu(TAstaClientDataSet *source, int poolId, QMenu *parent, const QString &title, const char *name)
{
    // The source is null when the callers' cast of the data module fails, so no menu is added in
    // that case.
    if (!source)
        return nullptr;
    try {
        // The dataset is a member of the data module and may still be open from an earlier use. It
        // is closed first so that Open() below reads with the new pool id.
        source->Close();
        source->ParamByName(QStringLiteral("pool_id"))->SetValue(poolId);
        source->Open();
    } catch (const ZException &error) {
        DebugLog(title + QStringLiteral(" menu not built:"), error.message());
        return nullptr;
    }
    // The parent menu is touched only after Open() has succeeded, so a failed read leaves no stray
    // separator or empty entry behind. A read that succeeds with no rows still adds the menu, just
    // without items.
    parent->addSeparator();
    QMenu *menu = parent->addMenu(title);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

} // namespace

void TfrmChildCarData::InitAfterFirstOpen()
{
    TfrmNotCarData::InitAfterFirstOpen();
    if (m_dataMenusBuilt)
        return;
    // Set before the builds rather than after them, so a later call adds no second set of menus,
    // even when one of the builds could not read its rows.
    m_dataMenusBuilt = true;
    BuildLabelsMenu(Session().PoolId, MainMenu1);
    BuildPdfFormsMenu(Session().PoolId, MainMenu1);
    BuildWebLinksMenu(Session().LoginDomain, popWEBLinks);
}

void TfrmChildCarData::BuildLabelsMenu(int poolId, QMenu *menu)
{
    auto *dm = qobject_cast<TdmMain *>(DataModule());
    TAstaClientDataSet *labels = dm ? dm->adsLabelForms : nullptr;
    QMenu *labelsMenu = openDataMenu(labels, poolId, menu, QStringLiteral("Labels"), "mnuLabels");
    if (!labelsMenu)
        return;
    // Everything an action needs is copied out of the row now, because the dataset can be closed
    // and reopened for another pool while the menu lives on.
    for (int row = 0; row < labels->RecordCount(); ++row) {
        const QString name = text(labels, row, "name");
        const QString macro = text(labels, row, "macro");
        const QString query = text(labels, row, "query_text");
        // An empty or non-numeric cell becomes 0 and is handed to MacroLabels as it stands; no
        // default number of copies is put in here.
        const int copies = text(labels, row, "number_of_copies").toInt();
        const bool skipBlankLines = text(labels, row, "skip_blank_lines") == u"1";
        QAction *action = labelsMenu->addAction(name);
        action->setToolTip(name);
        // A label printed becomes the window's repeatable last action.
        action->setProperty("Tag", 1);
        // The menu created the action and keeps owning it. Adding it to the window as well puts it
        // in the window's own action list.
        addAction(action);
        // The label's settings are captured by value, while the place and the selected keys are
        // read at the click, so the labels are for the vehicles selected then and not for those
        // selected when the menu was built.
        connect(action, &QAction::triggered, this, [this, macro, query, copies, skipBlankLines] {
            if (const auto place = Place())
                TSeam<TPrintingContract>::Get().MacroLabels(*place, GetSelectedValues(KeyFieldName, QStringLiteral(",")), macro, query,
                                                            copies, skipBlankLines);
        });
        LabelActions << action;
    }
}

// The service creates the menu and calls back with the clicked item, whose caption, file name and
// support level are passed to PdfActionExecute. Without a data module it is given a null source.
void TfrmChildCarData::BuildPdfFormsMenu(int poolId, QMenu *menu)
{
    auto *dm = qobject_cast<TdmMain *>(DataModule());
    QMenu *forms = TPdfFormService::BuildFormsMenu(dm ? dm->adsPDFForms : nullptr, poolId, menu, this, [this](TPDFMenuItem *item) {
        PdfActionExecute(item->text(), item->FileName, item->SupportLevel);
    });
    if (!forms)
        return;
    // The forms sit in submenus, one level below the returned menu. Only the actions of those
    // direct submenus are gathered; an item lying directly in the returned menu would get neither
    // the tag nor a place in the window's action list.
    for (QMenu *group : forms->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        PdfActions << group->actions();
    // A form filled becomes the window's repeatable last action.
    for (QAction *form : std::as_const(PdfActions)) {
        form->setProperty("Tag", 1);
        addAction(form);
    }
}

// Works in three stages: find the template and query files once, fill the form for each selected
// vehicle, then merge the filled forms into one output file and open it.
void TfrmChildCarData::PdfActionExecute(const QString &caption, const QString &fileName, int supportLevel)
{
    auto *dm = qobject_cast<TdmMain *>(DataModule());
    if (!dm)
        return;
    QString refusal;
    // Two results must be kept apart: no value means the form is refused and the reason is in
    // refusal, while an empty string means the form is accepted but has no query file, which
    // leaves queryPath empty below.
    const std::optional<QString> queryFile = TPdfFormService::QueryFileFor(caption, fileName, supportLevel, &refusal);
    if (!queryFile) {
        Interaction().Error(this, QStringLiteral("Error"), refusal);
        return;
    }
    const QString output = TPdfFormService::CacheOutputPath(QString());
    // One service object serves the whole run, since the forms filled row by row are merged by the
    // same object afterwards.
    TPdfFormService service(dm);
    TPrintingContract &files = TSeam<TPrintingContract>::Get();
    const QString templatePath = files.FindReportFile(fileName);
    const QString queryPath = queryFile->isEmpty() ? QString() : files.FindReportFile(*queryFile);
    // A form missing for one vehicle must not pass for the whole set: the run says which.
    if (!ForEachSelectedRow(QStringLiteral("Building PDF Forms: %1 of %2..."),
                            [&] { service.FillPdfForm(CurrentKey().toString(), templatePath, queryPath); }))
        return;
    // Reached only when the loop over the rows returned true. If a run over three vehicles ends
    // with false, nothing is merged or opened, even if some forms were already filled.
    service.MergePdfForms(output);
    // The merge call hands back no result here, so the presence of the output file decides between
    // opening it and reporting an error.
    if (!QFileInfo::exists(output)) {
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("Error: Cannot Create PDF File \"%1\".").arg(output));
        return;
    }
    Q_EMIT statusPanelText(0, QStringLiteral("WAIT for OPENNING PDF-file for ALL Selected Vehicles..."));
    Interaction().OpenFile(output);
    Q_EMIT statusPanelText(0, QString());
}

void TfrmChildCarData::BuildWebLinksMenu(const QString &domain, QMenu *menu)
{
    auto *dm = qobject_cast<TdmMain *>(DataModule());
    if (!dm)
        return;
    // A local dataset that is gone when the method returns, so caption, address and id are copied
    // into each menu item. It has no parent object because it lives on the stack.
    TAstaClientDataSet links(nullptr, dm->DataConnection());
    // Sorting by sdesc sets the order of the menu, as the rows are added in the order read and
    // sdesc is also the caption.
    links.SetSQL(QStringLiteral("select * from qx_string where qx_string.stringtype=17 and qx_string.skey=:domain order by sdesc"));
    links.ParamByName(QStringLiteral("domain"))->SetValue(domain);
    try {
        links.Open();
    } catch (const ZException &error) {
        DebugLog(QStringLiteral("Web links menu not built:"), error.message());
        return;
    }
    for (int row = 0; row < links.RecordCount(); ++row) {
        QAction *item = menu->addAction(text(&links, row, "sdesc"));
        // This is still the template with its macros. They are filled in at the click by
        // WebLinkClick, from the vehicle selected then.
        const QString url = text(&links, row, "svalue");
        item->setToolTip(url);
        item->setData(links.CellValue(row, links.FieldByName(QStringLiteral("id"))->Index()));
        connect(item, &QAction::triggered, this, [this, url] { WebLinkClick(url); });
    }
}

void TfrmChildCarData::WebLinkClick(const QString &urlTemplate)
{
    if (!adsMaster->Active() || adsMaster->IsEmpty() || gridMain->SelectedRows().size() != 1) {
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("You Must Have One Vehicle Selected!!!"));
        return;
    }
    // Turns the dataset's current row into name and value pairs for the macro expansion. A null,
    // closed or empty dataset gives an empty list, so callers need no checks of their own.
    const auto fieldsOf = [](const TAstaClientDataSet *data) {
        QList<QPair<QString, QString>> fields;
        if (data && data->Active() && !data->IsEmpty()) {
            for (int i = 0; i < data->FieldCount(); ++i)
                fields << qMakePair(data->Field(i)->FieldName(), data->Field(i)->AsString());
        }
        return fields;
    };
    // The whole template is lowered so that the three prefix checks below match however it was
    // typed: "POOL__" is found as "pool__".
    QString url = urlTemplate.toLower();
    if (url.contains(QLatin1String("inventory__")))
        url = ExpandLinkMacros(url, QStringLiteral("inventory"), fieldsOf(adsMaster));
    auto *dm = qobject_cast<TdmMain *>(DataModule());
    if (url.contains(QLatin1String("pool__")) && dm)
        url = ExpandLinkMacros(url, QStringLiteral("pool"), fieldsOf(dm->qryPool));
    // The location row is queried only when the template mentions it, which spares other links a
    // trip to the database. If the read fails, the address goes on to the check below with its
    // location macros unexpanded.
    if (url.contains(QLatin1String("location__")) && dm) {
        TAstaClientDataSet yard(nullptr, dm->DataConnection());
        yard.SetSQL(QStringLiteral("select * from pl_location where id=:location_id and pool_id=:pool_id"));
        yard.ParamByName(QStringLiteral("location_id"))->SetValue(DetailValue("location_id"));
        yard.ParamByName(QStringLiteral("pool_id"))->SetValue(DetailValue("pool_id"));
        try {
            yard.Open();
            url = ExpandLinkMacros(url, QStringLiteral("location"), fieldsOf(&yard));
        } catch (const ZException &error) {
            DebugLog(QStringLiteral("Web link yard not read:"), error.message());
        }
    }
    // Only web addresses leave the program; anything else in a template is refused.
    const QUrl target = WebLinkTarget(url);
    if (!target.isValid()) {
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("Not a web address: ") + url);
        return;
    }
    Interaction().OpenUrl(target);
}

void TfrmChildCarData::AddFloorPlanActions()
{
    using R = TActionRule;
    // Shared by both actions: the pool's flag must be above 0 and one row with its detail must be
    // at hand.
    const auto takesFloorPlans = [this] { return PoolFlag(QStringLiteral("floor_plan_payment")) > 0 && OneRowWithDetail(); };
    AddListActions({
        TListAction("actEditFloorPlanData", QStringLiteral("Floor Plan Payment..."), R::Custom,
                    [this] {
                        const auto place = Place();
                        if (place && !CurrentKey().isNull() &&
                            TSeam<TAccountingContract>::Get().FloorPlan(*place, CurrentKey().toLongLong()))
                            RefreshEditedRecord();
                    })
            .Test(takesFloorPlans)
            .Repeat(32)
            .Menu(QStringLiteral("Floor Plan Payment")),
        TListAction("actClearFloorPlanData", QStringLiteral("Clear Floor Plan Payment..."), R::Custom,
                    [this] {
                        // The key is taken before the question is asked, so the update goes to the
                        // vehicle the question was about, even if the current row changes while
                        // the dialog is open.
                        const QVariant key = CurrentKey();
                        if (key.isNull() ||
                            !Interaction().AskYesNo(
                                this, windowTitle(),
                                QStringLiteral("Are you sure you want to Clear Floor Plan Payment for Selected Vehicle?")))
                            return;
                        // The document number, date, amount and comment are cleared to null, but
                        // the till number and user id to 0. The condition on pool_id keeps the
                        // update within the pool.
                        execForRow(QStringLiteral("update pl_inventory set   fp_document_num=null,   fp_paid_date=null,   "
                                                  "fp_paid_amount=null,   fp_till_number=0,   fp_user_id=0,   fp_paid_comment=null "
                                                  "where id=:id and pool_id=:pool_id"),
                                   key.toLongLong());
                        // The row shows what the database holds now, cleared or not.
                        RefreshEditedRecord();
                    })
            .Test(takesFloorPlans)
            .Repeat(32)
            .Menu(QStringLiteral("Floor Plan Payment")),
    });
}
