/*
 * Runs a modal picker over the entities of one vendor domain and answers the ids of the chosen
 * row. The rows live in adsMaster, and the methods read the current one through rowNumber and
 * rowText, which turn a missing row or field into 0 or an empty text. Opening or scrolling that
 * dataset leads to updateActions, which fits the actions to the row's type. Choose stores the
 * answer only after CloseCheck has found the row's company and entity in the database. The actions
 * that make or edit records work through stored procedures and the parties contract, then re-read
 * either one row or the whole list.
 */
#include "intake/representativepicker.h"
#include "intake/intakeeditor.h"

#include "common/zexception.h"
#include "contracts/parties.h"
#include "frame/bases/listonly.h"
#include "frame/bases/listprompts.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/rowreread.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "frame/bases/gridpopup.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QToolButton>

namespace {

// These numbers are compared with the row's type field and stand again as text in the filters of
// AddFilters (type=1, type=3), so a change here must be made there too.
constexpr int kOffice = 1;
constexpr int kRepresentative = 3;

// One entity as the list shows it: followed by "where vw_pl_vendor_orgbox.id = %d".
const QString kRowSql = QStringLiteral(
    "select Name, City, State, Vendor_Name, Type, id, vendor_id, phone, (select name from pl_orgbox_type where "
    "id=vw_pl_vendor_orgbox.type) as orgbox_type from vw_pl_vendor_orgbox");

} // namespace

// The initialisers put the widgets on panels the base class has already built. The body then
// places them, connects them and fills m_groupActions, which has to be done before the closing
// updateActions call, since that walks the list.
TfrmAdjusterVendorSelect::TfrmAdjusterVendorSelect(TdmMain *dataModule, QWidget *parent)
    : TfrmEditGrid(parent, dataModule)
    , edtSearch(Named("edtSearch", new QLineEdit(pnlTop)))
    , btnCancel(NamedButton(pnlBottom, "btnCancel", QStringLiteral("Cancel")))
    , btnAddCopyAs(Named("btnAddCopyAs", new QToolButton(pnlBottom)))
    , btnAddRepresentativeUnder(Named("btnAddRepresentativeUnder", new QToolButton(pnlBottom)))
    , popupGrid(Named("popupGrid", new QMenu(this)))
    , actAddAdjusterAsCopy(Named("actAddAdjusterAsCopy", new QAction(QStringLiteral("Add Copy As..."), this)))
    , actSetReportTo(Named("actSetReportTo", new QAction(QStringLiteral("Set Report To Office..."), this)))
    , actAddAdjusterIndividuals(
          Named("actAddAdjusterIndividuals", new QAction(QStringLiteral("Add Representative @Individuals"), this)))
    , actAddAdjusterNonAuto(
          Named("actAddAdjusterNonAuto", new QAction(QStringLiteral("Add Representative @Non-Auto Individuals"), this)))
    , actAddAdjusterDealers(Named("actAddAdjusterDealers", new QAction(QStringLiteral("Add Representative @Dealers"), this)))
    , actEditOrgbox(Named("actEditOrgbox", new QAction(QStringLiteral("Edit Orgbox..."), this)))
{
    setObjectName(QStringLiteral("frmAdjusterVendorSelect"));
    setWindowTitle(QStringLiteral("Representative, Office and Vendor Selection"));
    resize(820, 520);
    // Every caller keeps its picker and the rows it read between runs.
    KeepData = true;
    // The default office and the type's name come with the join, not a lookup per row: a
    // domain of fifty thousand entities reads in a third of the time.
    adsMaster->SetSQL(QStringLiteral(
        "select o.Name, o.City, o.State, o.Vendor_Name, o.Type, o.id, o.vendor_id, ot.can_report, o.phone, o.default_office, "
        "ot.name as orgbox_type from vw_pl_vendor_orgbox o, pl_orgbox_type ot where o.domain_id = :id and ot.id=o.type order by "
        "upper(o.name),upper(o.vendor_name)"));
    // Only these fields are shown. The query also reads type, id, vendor_id, can_report and
    // default_office, which the methods take from the dataset by name, so dropping one from the
    // select would make it read as 0 or empty here without an error.
    SetColumns({{QStringLiteral("name"), QStringLiteral("Name")},
                {QStringLiteral("phone"), QStringLiteral("Phone #")},
                {QStringLiteral("orgbox_type"), QStringLiteral("Type")},
                {QStringLiteral("city"), QStringLiteral("City")},
                {QStringLiteral("state"), QStringLiteral("State")},
                {QStringLiteral("vendor_name"), QStringLiteral("Company")}});
    ShowListOnly(this);
    // The list's own refresh stays at hand: the close checks send the user to it.
    auto *refresh = Named("btnRefresh", new QToolButton(pnlTop));
    // As its default action the button takes over the text, icon and enabled state of
    // actRefreshGrid, and a click triggers that action.
    refresh->setDefaultAction(actRefreshGrid);

    edtSearch->setPlaceholderText(QStringLiteral("Name"));
    edtSearch->setToolTip(QStringLiteral("Type the first letters of a name"));
    // The cast relies on pnlTop having a horizontal layout. Each insertion goes just before the
    // item that is last at that moment: with one item present, the search box gets place 0, the
    // refresh button place 1, and the old item stays at the end.
    auto *top = static_cast<QHBoxLayout *>(pnlTop->layout());
    top->insertWidget(top->count() - 1, edtSearch, 1);
    top->insertWidget(top->count() - 1, refresh);
    // textEdited comes only from the user's typing, so a text set by code does not move the
    // current row.
    connect(edtSearch, &QLineEdit::textEdited, this, &TfrmAdjusterVendorSelect::Search);

    // Ok on the right, Cancel one spacing to its left; the making actions on the left.
    WholeCaptions({actAddAdjusterAsCopy});
    btnAddCopyAs->setDefaultAction(actAddAdjusterAsCopy);
    btnAddRepresentativeUnder->setText(QStringLiteral("Add Representative Under"));
    // InstantPopup opens the menu on a plain click; the button has no action of its own.
    btnAddRepresentativeUnder->setPopupMode(QToolButton::InstantPopup);
    auto *under = new QMenu(btnAddRepresentativeUnder);
    under->addActions({actAddAdjusterDealers, actAddAdjusterIndividuals, actAddAdjusterNonAuto});
    btnAddRepresentativeUnder->setMenu(under);
    auto *bottom = static_cast<QHBoxLayout *>(pnlBottom->layout());
    bottom->setSpacing(ButtonSpacing);
    bottom->insertWidget(0, btnAddCopyAs);
    bottom->insertWidget(1, btnAddRepresentativeUnder);
    // The place of btnOk is looked up after the two insertions on the left, which have shifted it,
    // so Cancel lands directly before it.
    bottom->insertWidget(bottom->indexOf(btnOk), btnCancel);

    popupGrid->addActions({actSetReportTo, actAddAdjusterAsCopy});
    popupGrid->addSeparator();
    popupGrid->addActions({actAddAdjusterDealers, actAddAdjusterIndividuals, actAddAdjusterNonAuto});
    popupGrid->addSeparator();
    popupGrid->addAction(actEditOrgbox);
    AttachGridPopup(Grid, popupGrid);

    // The base class has its own handler on Ok. It is taken off first, so that one click runs
    // Choose alone and the dialog cannot be closed past CloseCheck.
    disconnect(btnOk, &QPushButton::clicked, this, &TfrmEditGrid::btnOkClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmAdjusterVendorSelect::Choose);
    connect(Grid, &QAbstractItemView::doubleClicked, this, &TfrmAdjusterVendorSelect::Choose);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
    connect(actAddAdjusterAsCopy, &QAction::triggered, this, &TfrmAdjusterVendorSelect::AddCopyAs);
    connect(actSetReportTo, &QAction::triggered, this, &TfrmAdjusterVendorSelect::SetReportTo);
    connect(actEditOrgbox, &QAction::triggered, this, &TfrmAdjusterVendorSelect::EditOrgbox);
    // Each catch-all company of the pool by the pool column that names it.
    m_groupActions = {{actAddAdjusterIndividuals, QStringLiteral("individual_group_id")},
                      {actAddAdjusterNonAuto, QStringLiteral("nonauto_group_id")},
                      {actAddAdjusterDealers, QStringLiteral("dealer_group_id")}};
    // The slot keeps its own copy of the column name, so it does not refer to the loop's variable
    // after the loop has ended. The pool's company is looked up at the click, not here.
    for (const auto &[action, poolColumn] : std::as_const(m_groupActions))
        connect(action, &QAction::triggered, this, [this, column = poolColumn] { AddRepresentativeUnder(column); });
    // Both signals are needed: a scroll changes the current row, and an open can put another row,
    // or none, under the actions.
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmAdjusterVendorSelect::updateActions);
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmAdjusterVendorSelect::updateActions);

    // Answers the id of the chosen candidate, or 0 when there is nothing to choose from or the
    // prompt is left without a choice. SetReportTo takes 0 as the sign to stop.
    ChooseParent = [this](const QList<QPair<qint64, QString>> &candidates) -> qint64 {
        if (candidates.isEmpty()) {
            Interaction().Inform(this, QStringLiteral("Select Parent Entity"),
                                 QStringLiteral("There Are Not Any Records To Select From!!!"));
            return 0;
        }
        QStringList names;
        for (const auto &candidate : candidates)
            names << candidate.second;
        // Chosen by place, not by text: two entities may read alike.
        const std::optional<int> at = PromptIndexFromList(this, QStringLiteral("Select Parent Entity"), QString(), names);
        // The optional is tested before it is read, and the index is checked against the list.
        // With candidates of ids 12 and 15, place 1 answers 15.
        return at && *at < candidates.size() ? candidates.at(*at).first : 0;
    };
    // The filters are loaded once the dataset and grid are set up. The actions are then set by
    // hand, so their state is right before the first open or scroll; without a row the type reads
    // 0 and the row actions are disabled.
    ReloadFilters();
    updateActions();
}

void TfrmAdjusterVendorSelect::AddFilters()
{
    // The two own filters are added ahead of those of the base class. Their conditions use the
    // same type numbers as kRepresentative and kOffice.
    AddFilter(QStringLiteral("Representatives"), QStringLiteral("type=3"));
    AddFilter(QStringLiteral("Offices"), QStringLiteral("type=1"));
    TfrmEditGrid::AddFilters();
}

int TfrmAdjusterVendorSelect::PickRepresentative(int vendorDomainId)
{
    // The domain id goes to the inherited Execute, and the picker ends with the code given to
    // done: Ok from Choose or Cancel from btnCancel.
    return Execute(vendorDomainId);
}

void TfrmAdjusterVendorSelect::showEvent(QShowEvent *event)
{
    TfrmEditGrid::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Going on then would clear ListsChanged in the middle of a run and move the user
    // back to the preset row.
    if (event->spontaneous())
        return;
    // The flag belongs to one run, while the picker object lives through several, so it starts
    // afresh at each show.
    ListsChanged = false;
    // A preset the filter hides, or one the list lacks, leaves the list where it is.
    if (SelectedRepresentativeId > 0 && adsMaster->Active()) {
        // Locate moves the current row, so the old place is kept to return to. RecNo counts from 1
        // and grid rows from 0: a match at RecNo 5 is tested as grid row 4, and if that row is
        // hidden the list goes back to where it was.
        const int before = adsMaster->RecNo();
        if (adsMaster->Locate(QStringLiteral("id"), SelectedRepresentativeId) && Grid->isRowHidden(adsMaster->RecNo() - 1))
            adsMaster->SetRecNo(before);
    }
    edtSearch->setFocus();
    edtSearch->selectAll();
    updateActions();
}

void TfrmAdjusterVendorSelect::changeEvent(QEvent *event)
{
    TfrmEditGrid::changeEvent(event);
    // Qt sends ActivationChange when the window loses activation as well as when it gains it;
    // isActiveWindow leaves only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        edtSearch->setFocus();
        edtSearch->selectAll();
    }
}

// Answers 0 for a closed or empty dataset and for a field it does not have. Callers therefore
// treat 0 as "no id", and no type constant may be 0.
qint64 TfrmAdjusterVendorSelect::rowNumber(const char *field) const
{
    const TField *f = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsInteger() : 0;
}

// The text counterpart of rowNumber: a closed or empty dataset, or an unknown field, gives an
// empty string.
QString TfrmAdjusterVendorSelect::rowText(const char *field) const
{
    const TField *f = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsString() : QString();
}

// An office stands for itself, a representative for its default office. So an office row with id
// 12 gives 12, a representative with default_office 40 gives 40, and one without a default office
// gives -1, as does a row of another type.
qint64 TfrmAdjusterVendorSelect::rowOffice() const
{
    const qint64 type = rowNumber("type");
    if (type == kOffice)
        return rowNumber("id");
    if (type == kRepresentative && rowNumber("default_office") > 0)
        return rowNumber("default_office");
    return -1;
}

// The ids are first gathered in locals and reach the Selected members only after CloseCheck has
// passed. A refused choice thus leaves the members as they were and the dialog open.
void TfrmAdjusterVendorSelect::Choose()
{
    if (!PostRow())
        return;
    const qint64 vendor = rowNumber("vendor_id");
    const qint64 representative = rowNumber("type") == kRepresentative ? rowNumber("id") : -1;
    const qint64 office = rowOffice();
    if (!CloseCheck())
        return;
    SelectedVendorId = vendor;
    SelectedRepresentativeId = representative;
    SelectedOfficeId = office;
    done(ModalResult::Ok);
}

// The two lookups are independent, so the second runs even when the first has failed. A lookup
// that yields an empty or blank name counts as a missing record, and without a data module both
// checks fail.
bool TfrmAdjusterVendorSelect::CloseCheck()
{
    // A merge takes companies and entities out of the tables while the kept list still shows
    // them. Ids are numbers read from the list, so the lookups bind nothing typed.
    bool exists = true;
    const qint64 vendor = rowNumber("vendor_id");
    const qint64 entity = rowNumber("id");
    TdmMain *dm = DataModule();
    if (!dm || dm->GetSQLValue(QStringLiteral("select name from pl_company where id = %1").arg(vendor)).trimmed().isEmpty()) {
        Interaction().Inform(this, windowTitle(),
                             QStringLiteral("Vendor \"%1-%2\" does not exist! It might be combined with the similar vendor. "
                                            "Press Refresh Button and Select Representative Again.")
                                 .arg(vendor)
                                 .arg(rowText("vendor_name")));
        exists = false;
    }
    if (!dm || dm->GetSQLValue(QStringLiteral("select name from pl_orgbox where id = %1").arg(entity)).trimmed().isEmpty()) {
        Interaction().Inform(this, windowTitle(),
                             QStringLiteral("Representative \"%1-%2\" does not exist! It might be combined with the similar "
                                            "Representative. Press Refresh Button and Select Representative Again.")
                                 .arg(entity)
                                 .arg(rowText("name")));
        exists = false;
    }
    return exists;
}

// Makes a copy of the current representative by stored procedure, records it as the selection and
// opens it in the editor. Rows of another type are ignored, which matches the action's enabled
// state.
void TfrmAdjusterVendorSelect::AddCopyAs()
{
    if (rowNumber("type") != kRepresentative)
        return;
    const qint64 source = rowNumber("id");
    // A prompt left without a name is an empty name.
    const QString name = Interaction()
                             .PromptRemembered(this, QStringLiteral("113"), QStringLiteral("Enter Representative Name ..."),
                                               QStringLiteral("Representative"))
                             .value_or(QString())
                             .trimmed();
    // Because a cancelled prompt was turned into an empty name above, cancelling ends in this
    // message as well.
    if (source == 0 || name.isEmpty()) {
        Interaction().Error(this, windowTitle(), QStringLiteral(" ERROR: Representative name is empty."));
        return;
    }
    qint64 created = 0;
    const bool copied = attempt([&] {
        const WaitCursor wait;
        TAstaClientDataSet copy(nullptr, adsMaster->Connection());
        copy.SetStoredProcName(QStringLiteral("QUENDRIX.PL_COPY_ADJUSTER"));
        copy.AddParam(QStringLiteral("SOURCE_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(source);
        copy.AddParam(QStringLiteral("TARGET_NAME"), ParamDirection::Input, ParamType::String)->SetValue(name);
        // The output parameter must be declared before ExecProc, as the new id is read back from
        // it afterwards.
        copy.AddParam(QStringLiteral("NEW_ADJUSTER_ID"), ParamDirection::Output, ParamType::Integer);
        copy.ExecProc();
        created = copy.ParamByName(QStringLiteral("NEW_ADJUSTER_ID"))->AsInteger();
    });
    if (!copied)
        return;
    // The copy already exists in the database at this point. Its id and ListsChanged are therefore
    // set before the editor opens, so the caller learns of it even if the editor is cancelled.
    // Company and office are read while the source is still the current row, which rereadRow would
    // change.
    SelectedRepresentativeId = created;
    SelectedVendorId = rowNumber("vendor_id");
    SelectedOfficeId = rowOffice();
    ListsChanged = true;
    // The copy is opened in its editor; the source's row then shows the copy until the list is
    // read again.
    if (!DataModule()
        || !TSeam<TPartiesContract>::Get().EditVendorEntity({*DataModule(), this}, kRepresentative, SelectedVendorId, created, true))
        return;
    rereadRow(created);
}

// Reads the one entity in a query of its own and puts the result into the current row, which
// spares reading the whole domain again. If the entity is not found, the row stays as it is.
void TfrmAdjusterVendorSelect::rereadRow(qint64 id)
{
    attempt([&] {
        TAstaClientDataSet row(nullptr, adsMaster->Connection());
        row.SetSQL(kRowSql + QStringLiteral(" where vw_pl_vendor_orgbox.id = %1").arg(id));
        row.Open();
        if (row.IsEmpty())
            return;
        ReplaceCurrentRowFrom(*adsMaster, row);
    });
    // Replacing a row's values is not a move to another row, so the actions are brought up to date
    // by hand.
    updateActions();
}

// Answers 0 when the pool query is closed or empty or lacks the column. updateActions uses this to
// disable the action and AddRepresentativeUnder to stop, so both follow the same rule.
qint64 TfrmAdjusterVendorSelect::poolGroup(const QString &column) const
{
    const TdmMain *dm = DataModule();
    const TField *field = dm && dm->qryPool->Active() && !dm->qryPool->IsEmpty() ? dm->qryPool->FindField(column) : nullptr;
    return field ? field->AsInteger() : 0;
}

// Works in two steps: the parties contract makes the representative and answers its id, then the
// stored procedure makes an office for it. An id of 0 or less means none was made, and no office
// is attempted.
void TfrmAdjusterVendorSelect::AddRepresentativeUnder(const QString &poolColumn)
{
    const qint64 company = poolGroup(poolColumn);
    if (company <= 0)
        return;
    // A representative made here is the record only (quick-add mode).
    const qint64 id = DataModule() ? TSeam<TPartiesContract>::Get().NewRepresentative({*DataModule(), this}, company) : 0;
    if (id <= 0)
        return;
    const bool made = attempt([&] {
        TAstaClientDataSet office(nullptr, adsMaster->Connection());
        office.SetStoredProcName(QStringLiteral("QUENDRIX.PL_CREATE_OFFICE_FOR_ADJUSTER"));
        office.AddParam(QStringLiteral("ADJUSTER_ID"), ParamDirection::Input, ParamType::Integer)->SetValue(id);
        office.AddParam(QStringLiteral("OFFICE_ID"), ParamDirection::Output, ParamType::Integer);
        office.ExecProc();
        // The new representative has no row yet, so the list is read again as a whole. This
        // happens only once the office procedure has gone through, as an error there leaves the
        // block early.
        adsMaster->Close();
        adsMaster->Open();
    });
    // The new row is shown even when the filter in force would hide it.
    if (made && adsMaster->Locate(QStringLiteral("id"), id))
        Grid->setRowHidden(adsMaster->RecNo() - 1, false);
}

// Links the current representative to a parent entity. The candidates are entities of the same
// company and of a permitted type, without the representative itself and without parents it
// already has.
void TfrmAdjusterVendorSelect::SetReportTo()
{
    if (rowNumber("type") != kRepresentative)
        return;
    const qint64 representative = rowNumber("id");
    // The types this one may report to: the type's list, kept to numbers only.
    QStringList types;
    // A list such as "1, 4,x" yields 1 and 4: spaces are trimmed and what is not a number is
    // dropped. This matters because the result is put into the text of the query.
    for (const QString &part : rowText("can_report").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool number = false;
        const int type = part.trimmed().toInt(&number);
        if (number)
            types << QString::number(type);
    }
    // A type that may report to nothing has no candidates.
    QList<QPair<qint64, QString>> candidates;
    // With no types the query is skipped, since an empty "in ()" is not valid SQL, and read still
    // counts as successful. ChooseParent then gets an empty list and tells the user so.
    const bool read = types.isEmpty() || attempt([&] {
        TAstaClientDataSet query(nullptr, adsMaster->Connection());
        // The first arg call replaces all three places of %1 with the representative's id, the
        // second fills %2 with the joined type numbers.
        query.SetSQL(QStringLiteral(
            "select O.id,concat(OT.name,': ',O.name,', ',concat_ws(' ',O.address1,O.city,O.state,O.zip)) as name from pl_orgbox O, "
            "pl_orgbox_type OT where O.id<>%1 and OT.id=O.type and O.type in (%2) and O.id not in (select ORS.parent_orgbox_id "
            "from pl_orgbox_relationship ORS where ORS.child_orgbox_id=%1) and O.id in (select T.id from pl_orgbox T where "
            "T.company_id = (select T.company_id from pl_orgbox T where T.id=%1)) order by OT.is_vendor_orgbox,upper(O.name)")
                         .arg(representative)
                         .arg(types.join(QLatin1Char(','))));
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            candidates.append({query.FieldByName(QStringLiteral("id"))->AsInteger(), query.FieldByName(QStringLiteral("name"))->AsString()});
    });
    if (!read)
        return;
    const qint64 parent = ChooseParent(candidates);
    if (parent <= 0)
        return;
    // Both values are ids held as numbers, never typed text. No column of the grid shows the link,
    // so the list is not read again; the next call leaves this parent out through the "not in"
    // part of the query.
    if (!DataModule()->ExecSQL(QStringLiteral("Insert into PL_ORGBOX_RELATIONSHIP (PARENT_ORGBOX_ID,CHILD_ORGBOX_ID) values (%1,%2)")
                                   .arg(parent)
                                   .arg(representative)))
        refuse(QStringLiteral("The Report To link was not stored: ") + DataModule()->LastSQLError());
}

// Only offices and representatives have an editor here. The row is re-read when the editor answers
// true, and stays untouched otherwise.
void TfrmAdjusterVendorSelect::EditOrgbox()
{
    const qint64 type = rowNumber("type");
    if (type != kOffice && type != kRepresentative)
        return;
    if (DataModule()
        && TSeam<TPartiesContract>::Get().EditVendorEntity({*DataModule(), this}, int(type), rowNumber("vendor_id"), rowNumber("id"),
                                                           true))
        rereadRow(rowNumber("id"));
}

// Scans from the top on every edit, ignoring case and skipping rows the filter hides. Without a
// match, or with an empty text, the current row stays. Typing "sm" with "Smith" in grid row 7 sets
// RecNo 8, since records count from 1.
void TfrmAdjusterVendorSelect::Search(const QString &text)
{
    if (!adsMaster->Active() || text.isEmpty())
        return;
    const TField *name = adsMaster->FindField(QStringLiteral("name"));
    if (!name)
        return;
    for (int row = 0; row < adsMaster->RecordCount(); ++row) {
        if (!Grid->isRowHidden(row)
            && adsMaster->CellValue(row, name->Index()).toString().startsWith(text, Qt::CaseInsensitive)) {
            adsMaster->SetRecNo(row + 1);
            return;
        }
    }
}

// The single place that decides which actions fit the current row. The group actions depend on the
// pool instead, and are enabled when it names a company in their column.
void TfrmAdjusterVendorSelect::updateActions()
{
    const qint64 type = rowNumber("type");
    actAddAdjusterAsCopy->setEnabled(type == kRepresentative);
    actSetReportTo->setEnabled(type == kRepresentative);
    actEditOrgbox->setText(type == kOffice           ? QStringLiteral("Edit Office...")
                           : type == kRepresentative ? QStringLiteral("Edit Representative...")
                                                     : QStringLiteral("Edit Orgbox..."));
    actEditOrgbox->setEnabled(type == kOffice || type == kRepresentative);
    for (const auto &[action, poolColumn] : std::as_const(m_groupActions))
        action->setEnabled(poolGroup(poolColumn) > 0);
}
