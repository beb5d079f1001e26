/*
 * Runs a list window: a master grid with field filters, a sub-filter menu, and a sliding panel
 * with the comments of the current row. A field filter goes in through SetFieldFilter, which
 * checks and stores it, and applyFilter then either rewrites the master query, when ServerSQL is
 * set, or hides rows in the grid. The sub-filter and the security condition travel apart from it,
 * as macros of the master dataset that adsMasterBeforeOpen has to fill before a read. Dataset
 * signals connected in the constructor keep hidden rows, counts and comments in step with the
 * master. The other methods act on rows or the whole list: mail, fax, history, document download
 * and printing.
 */
#include "frame/bases/notcardata.h"
#include "frame/bases/notavailable.h"
#include "frame/bases/editdata.h"

#include "frame/connection/qxapplication.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/flowlayout.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/bases/gridprinthook.h"
#include "contracts/printing.h"
#include "frame/tabs/seam.h"
#include "frame/bases/listfilter.h"
#include "frame/bases/listprompts.h"
#include "frame/bases/vehiclemail.h"
#include "frame/capture/documentdownload.h"
#include "frame/datamodule/filestore.h"
#include "frame/history/loghistory.h"
#include "frame/ucl/mailclient.h"
#include "frame/ucl/ucl.h"

#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QUrl>
#include <QToolButton>

namespace {

const QString SecurityMacro = QStringLiteral("Security");
const QString SubFilterMacro = QStringLiteral("SubFilter");
// True for every row: the value of a macro that is not meant to restrict anything.
const QString NoCondition = QStringLiteral("(1=1)");

// The time the open and fetch trace lines carry: an error report ends with the last of them.
QString traceTime()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss zzz"));
}

} // namespace

// The label and buttons are created on pnlTopInside already in the initializer list, which works
// only because the base constructor has run by then and made that panel.
TfrmNotCarData::TfrmNotCarData(QWidget *parent)
    : TfrmMDIChildData(parent)
    , lblFilter(new QLabel(QStringLiteral("All"), pnlTopInside))
    , btnFilter(new QToolButton(pnlTopInside))
    , btnSubFilter(new QToolButton(pnlTopInside))
    , PopMenu(new QMenu(this))
    , popSubFilter(new QMenu(this))
{
    setObjectName(QStringLiteral("frmNotCarData"));
    setWindowTitle(QStringLiteral("NotCarData"));
    KeyFieldName = QStringLiteral("ID");

    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    lblFilter->setWordWrap(true);
    // A QLabel has no click signal, so eventFilter watches it: a left press on the filter text
    // removes the filter.
    lblFilter->installEventFilter(this);
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    btnFilter->setText(QStringLiteral("Find..."));
    btnFilter->setMenu(PopMenu);
    btnFilter->setPopupMode(QToolButton::InstantPopup);
    btnSubFilter->setObjectName(QStringLiteral("btnSubFilter"));
    btnSubFilter->setText(QStringLiteral("Sub Filter..."));
    btnSubFilter->setToolTip(QStringLiteral("Category Filter"));
    btnSubFilter->setStatusTip(
        QStringLiteral("This combo lets you filter the items on this page according to preset categories"));
    btnSubFilter->setMenu(popSubFilter);
    btnSubFilter->setPopupMode(QToolButton::InstantPopup);
    PopMenu->setObjectName(QStringLiteral("PopMenu"));
    popSubFilter->setObjectName(QStringLiteral("popSubFilter"));
    pnlTopInside->layout()->addWidget(btnFilter);
    pnlTopInside->layout()->addWidget(lblFilter);
    // The cast is unchecked, so the layout of pnlTopInside has to be a TFlowLayout.
    static_cast<TFlowLayout *>(pnlTopInside->layout())->SetStretchWidget(lblFilter);

    QAction *all = PopMenu->addAction(QStringLiteral("&All"));
    connect(all, &QAction::triggered, this, [this] { SetFieldFilter(QString(), QString(), QString(), 0); });
    PopMenu->addSeparator();

    actEdit->setVisible(true);
    using R = TActionRule;
    const QList<QAction *> actions = AddListActions({
        TListAction("actSendEmail", QStringLiteral("Send Email"), R::AtLeastOne, [this] { actSendEmailExecute(); })
            .Hint(QStringLiteral("Address an Email"))
            .Button("btnEMail")
            .NotInMenu(),
        TListAction("actEditComments", QStringLiteral("Edit Comments..."), R::Custom, [this] { EditComments(); })
            // The comments of one row: with several selected, which one would be edited is no choice of the user's.
            .Test([this] { return CommentsEditable() && RuleHolds(TActionRule::OnlyOne, {}); })
            .Button("btnComments")
            .NotInMenu(),
        TListAction("actFAX", QStringLiteral("Send FAX"), R::AtLeastOne, [this] { actFAXExecute(); })
            .Hint(QStringLiteral("Send Fax"))
            .Button("btnFAX")
            .NotInMenu(),
        TListAction("actPrintGrid", QStringLiteral("Print Grid"), R::DataSetOpen,
                    [this] {
                        // The title is read when the user prints, so a list that changes its
                        // window title prints under the new one.
                        TSeam<TPrintingContract>::Get().PrintGrid(this, gridMain, windowTitle(), QString(),
                                                            Session().LoginName);
                    })
            .Hint(QStringLiteral("Print the Grid"))
            .Button("btnPrintGrid")
            .NotInMenu(),
        TListAction("actSelectAll", QStringLiteral("Select All"), R::DataSetOpen, [this] { gridMain->selectAll(); })
            .Key(Qt::CTRL | Qt::Key_A),
        TListAction("actUnselectAll", QStringLiteral("Unselect All"), R::DataSetOpen,
                    [this] {
                        // Goes back to the current row alone instead of to no selection. RecNo
                        // counts from 1 and grid rows from 0, so record 1 is row 0.
                        gridMain->clearSelection();
                        if (adsMaster->Active() && !adsMaster->IsEmpty())
                            gridMain->selectRow(adsMaster->RecNo() - 1);
                    })
            .Key(Qt::CTRL | Qt::Key_U),
        TListAction::Separator(),
        TListAction("actDownloadCompanyDocs", QStringLiteral("Download All Companies Documents"), R::Custom,
                    [this] { DownloadOwnerDocuments(false); })
            .Test([this] { return Session().IsAdmin; })
            .Menu(QStringLiteral("Download Documents")),
        TListAction("actDownloadOrgboxDocs", QStringLiteral("Download All Orgboxes Documents"), R::Custom,
                    [this] { DownloadOwnerDocuments(true); })
            .Test([this] { return Session().IsAdmin; })
            .Menu(QStringLiteral("Download Documents")),
        TListAction::Separator(),
        TListAction("actLogHistory", QStringLiteral("Change History..."), R::OnlyOne, [this] { actLogHistoryExecute(); })
            .Key(Qt::CTRL | Qt::Key_H)
            .Menu(QStringLiteral("Reports|Special")),
    });
    // The positions count the separators as well: 6 and 9 are separators and are skipped here. An
    // entry put into the list above shifts every index after it.
    actSendEmail = actions.at(0);
    actEditComments = actions.at(1);
    actFAX = actions.at(2);
    actPrintGrid = actions.at(3);
    actSelectAll = actions.at(4);
    actUnselectAll = actions.at(5);
    actDownloadCompanyDocs = actions.at(7);
    actDownloadOrgboxDocs = actions.at(8);
    actLogHistory = actions.at(10);
    pnlTopInside->layout()->addWidget(btnSubFilter);
    // Sending goes through a callable member, so assigning another function changes how mail
    // leaves this window.
    SendMailMessage = [](const TMailMessage &message, QString *error) { return SendMail(message, error); };
    // This default prompt takes a single start value and ignores the fourth argument.
    PromptSubFilter = [this](int kind, const QString &caption, const QString &value, const QString &) {
        return PromptFilterValue(this, kind, caption, value);
    };

    // The comments of the current row, in a panel the user slides open under the list.
    pnlBottom = new TSlidePanel(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->SetAlign(TSlidePanel::alBottom);
    pnlBottom->SetMinSize(17);
    pnlBottom->resize(pnlBottom->width(), 150);
    PageControl1 = new QTabWidget(pnlBottom);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tshDetail = new QWidget(PageControl1);
    tshDetail->setObjectName(QStringLiteral("tshDetail"));
    PageControl1->addTab(tshDetail, QStringLiteral("Details"));
    // Gets no SQL here. Until it is given some, openTracking returns at once and no comments are
    // read.
    adsTracking = new TAstaClientDataSet(this);
    adsTracking->setObjectName(QStringLiteral("adsTracking"));
    gridDetail = new TDBGrid(pnlBottom);
    gridDetail->setObjectName(QStringLiteral("gridDetail"));
    gridDetail->SetDataSet(adsTracking);
    gridDetail->SetCheckBoxFields({QStringLiteral("PRIVATE")});
    gridDetail->SetLayoutStorageEnabled(true);
    auto *bottomLayout = new QHBoxLayout(pnlBottom);
    // The top margin keeps the grid and the pages off the strip of the panel.
    bottomLayout->setContentsMargins(0, pnlBottom->StripWidth(), 0, 0);
    // Stretch 3 against 1: the comments grid gets about three quarters of the width, the pages the
    // rest.
    bottomLayout->addWidget(gridDetail, 3);
    bottomLayout->addWidget(PageControl1, 1);
    layout()->addWidget(pnlBottom);
    connect(gridDetail, &QAbstractItemView::doubleClicked, this, [this] {
        // Triggering a disabled action does nothing, so the enabled state is brought up to date
        // for the current selection before the action is triggered.
        UpdateActions();
        actEditComments->trigger();
    });
    // The layout is stored at each column move and width change, not only when SaveGridLayouts
    // runs.
    connect(gridDetail, &TDBGrid::ColumnMoved, this, [this] { SaveGridLayout(gridDetail); });
    connect(gridDetail, &TDBGrid::ColWidthChanged, this, [this] { SaveGridLayout(gridDetail); });
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmNotCarData::openTracking);
    // After a reset the current key may be the same as before while its comments have changed. The
    // flag makes the next openTracking read them again in spite of the equal key.
    connect(adsMaster, &TAstaClientDataSet::reset, this, [this] { m_trackingStale = true; });
    connect(adsTracking, &TAstaClientDataSet::afterOpen, this, &TfrmNotCarData::titleTracking);
    OfferDetailFieldsToPrint(adsTracking, QStringLiteral("ID"));

    // Both mouse buttons down on the grids, panels and pages show the audit text.
    auto *whyHint = new TWhyStringHint(this, SavedHint, [this] { return DataModule() ? DataModule()->WhyString : QString(); });
    // The casts give the list one common type, since the controls are of different classes. The
    // hint text itself is fetched by the lambda at the time it is needed, not now.
    for (QWidget *control : {static_cast<QWidget *>(gridMain), static_cast<QWidget *>(gridDetail),
                             static_cast<QWidget *>(pnlTop), static_cast<QWidget *>(pnlBottom),
                             static_cast<QWidget *>(PageControl1)})
        whyHint->Bind(control);

    gridMain->SetMultiSelect(true);
    // Rows hidden by a local filter must stay hidden after every re-read and re-sort.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmNotCarData::applyLocalFilter);
    // Row counts are sent again when rows are fetched, as the record count can have grown since
    // the open.
    connect(adsMaster, &TAstaClientDataSet::rowsFetched, this, &TfrmNotCarData::adsMasterAfterPopulate);
    connect(adsMaster, &TAstaClientDataSet::reset, this, &TfrmNotCarData::applyLocalFilter);
    connect(gridMain, &TDBGrid::TitleButtonClicked, this, &TfrmNotCarData::applyLocalFilter);

    // Both macros start without a restriction. adsMasterBeforeOpen puts the security condition and
    // the starting sub-filter in their place.
    adsMaster->DeclareMacro(SecurityMacro);
    adsMaster->DeclareMacro(SubFilterMacro);
    adsMaster->SetMacro(SecurityMacro, NoCondition);
    adsMaster->SetMacro(SubFilterMacro, NoCondition);
}

// Restricts the list to the pool of the session: pool 7 gives "(pool_id = 7)". The parentheses
// keep the condition whole when it is joined to others. It fills the Security macro before an
// open.
QString TfrmNotCarData::GetSecurityCondition() const
{
    return QStringLiteral("(pool_id = %1)").arg(SessionPoolId());
}

// Gives the same text as GetSecurityCondition but is used elsewhere: applyFilter appends it to
// ServerSQL. Changing one of the two leaves the other as it is, so a new restriction has to be
// considered for both.
QString TfrmNotCarData::GetServerFilterCondition() const
{
    return QStringLiteral("(pool_id = %1)").arg(SessionPoolId());
}

// Called once, before the first open. The first selectable entry at the top level of the menu
// becomes the starting sub-filter, so the order of adding matters.
void TfrmNotCarData::AddSubFilters()
{
    AddSubFilter(QStringLiteral("All"), NoCondition);
}

// A null parent puts the entry into the top menu. The caption "-" makes a separator, which gets
// neither a filter text nor a click handler. The item is returned so that the caller can set more
// on it, such as its StoredName.
TSubFilterMenuItem *TfrmNotCarData::AddSubFilter(const QString &caption, const QString &filterText, QMenu *parent,
                                                 const QString &hint)
{
    QMenu *menu = parent ? parent : popSubFilter;
    auto *item = new TSubFilterMenuItem(caption, menu);
    if (caption == QLatin1String("-")) {
        item->setSeparator(true);
    } else {
        item->FilterText = filterText;
        item->setToolTip(hint.isEmpty() ? caption : hint);
        connect(item, &QAction::triggered, this, [this, item] { SubFilterClick(item); });
    }
    menu->addAction(item);
    return item;
}

// Does nothing with its arguments, so a menu code that itmCarIDClick passes on changes no filter
// at this level.
void TfrmNotCarData::ApplyMenuFilter(int code, const QString &value, const QString &value2)
{
    Q_UNUSED(code)
    Q_UNUSED(value)
    Q_UNUSED(value2)
}

// Without choices the user types a value, with earlier entries kept under the section name; with
// choices one is picked from the list and the section is not used.
std::optional<QString> TfrmNotCarData::PromptValue(const QString &section, const QString &caption, const QString &label,
                                                   const QStringList &choices)
{
    return choices.isEmpty() ? PromptWithHistory(this, section, caption, label) : PromptFromList(this, caption, label, choices);
}

// Turns a menu code into a call of ApplyMenuFilter. Codes in the first two lists ask the user for
// a value, the others stand for a fixed "1" or "0". For example 203 asks for text, 204 offers four
// choices, 301 applies "1", 310 applies "0", and 318 is in no group and does nothing.
void TfrmNotCarData::itmCarIDClick(int code, const QString &caption)
{
    static const QList<int> prompted{201, 202, 203, 206, 207, 1202, 1203};
    static const QList<int> picked{204, 205};
    static const QList<int> withOne{301, 304, 305, 306};
    // The ampersand marks the shortcut letter of a menu caption and must not show in the prompt:
    // "&Code" asks "Enter Code".
    const QString plain = QString(caption).remove(QLatin1Char('&'));
    if (prompted.contains(code) || picked.contains(code)) {
        const QStringList choices = picked.contains(code)
                                      ? QStringList{QStringLiteral("EMail"), QStringLiteral("Mail"),
                                                    QStringLiteral("FAX"), QStringLiteral("None")}
                                      : QStringList();
        const std::optional<QString> value =
            PromptValue(QString::number(code), QStringLiteral("Enter ") + plain, plain, choices);
        // A cancelled prompt has no value and leaves the present filter alone. An empty answer
        // does count as a value and is passed on as an empty string.
        if (value)
            ApplyMenuFilter(code, value->trimmed());
    } else if (withOne.contains(code)) {
        ApplyMenuFilter(code, QStringLiteral("1"));
    } else if (code == 302 || code == 303 || (code >= 307 && code <= 317)) {
        ApplyMenuFilter(code, QStringLiteral("0"));
    }
}

// FilterFields is checked first, without regard to case, and works while the list is closed. Other
// names are known only while the master is open, because its fields are needed to look them up.
bool TfrmNotCarData::knownField(const QString &fieldName) const
{
    if (FilterFields.contains(fieldName, Qt::CaseInsensitive))
        return true;
    return adsMaster->Active() && adsMaster->FindField(fieldName) != nullptr;
}

// Returns false when the filter is refused. A refusal does not keep the previous filter: the kind
// falls back to All, so the list ends up unfiltered. The order inside counts: the checks may
// change the kind, then the fields are stored, and only then does applyFilter read them.
bool TfrmNotCarData::SetFieldFilter(const QString &fieldName, const QString &value, const QString &value2, int kind,
                                    int minLength, const QString &caption)
{
    // The selection belongs to the rows shown so far; row commands must not go on working with
    // rows the new filter hides.
    gridMain->clearSelection();
    bool accepted = true;
    // For the wild filter the searched text arrives in fieldName and the field names in value and
    // value2, so its length is tested too. With a minimum of 3, the value "ab" is refused.
    if (value.size() < minLength || (kind == ListFilter::Wild && fieldName.size() < minLength)) {
        Interaction().Warn(this, QStringLiteral("Filter"),
                           QStringLiteral("Filter String Too Short!  Minimum Size is %1").arg(minLength));
        kind = ListFilter::All;
        accepted = false;
    }
    QString v = value;
    // A leading tilde reverses a contains filter: "~red" becomes NotContains with the value "red".
    // For other kinds the tilde stays part of the value.
    if (kind == ListFilter::Contains && v.startsWith(QLatin1Char('~'))) {
        kind = ListFilter::NotContains;
        v.remove(0, 1);
    }
    // Names reach the SQL text, so they must be fields this list knows; the wild filter names
    // its fields in the values.
    const bool badField = (ListFilter::KindUsesFieldName(kind) && !knownField(fieldName))
                       || (kind == ListFilter::Wild && (!knownField(value) || !knownField(value2)));
    // These three kinds carry row ids in the value, so anything that is not an id list is refused.
    const bool badIds = (kind == ListFilter::SelectedRows || kind == ListFilter::SavedRows
                         || kind == ListFilter::NonSelectedRows)
                     && !ListFilter::IsIdList(v);
    if (badField || badIds) {
        DebugLog(QStringLiteral("Filter refused"), fieldName);
        kind = ListFilter::All;
        accepted = false;
    }
    FilterKind = kind;
    // With All the name and values are emptied, so nothing of an earlier or refused filter is left
    // for the caption or a later test.
    FilterFieldName = kind == ListFilter::All ? QString() : fieldName;
    FilterValue = kind == ListFilter::All ? QString() : v;
    FilterValue2 = kind == ListFilter::All ? QString() : value2;
    applyFilter(caption);
    // Has to follow applyFilter, which works out FilteredCount.
    showCounts();
    return accepted;
}

// Carries out the filter held in FilterKind, FilterFieldName and the two values. With ServerSQL
// set, the database does the filtering and the list is read again; without it, the query stays and
// rows are hidden in the grid. A caption passed in takes the place of the generated one.
void TfrmNotCarData::applyFilter(const QString &caption)
{
    FilterCaption = ListFilter::Caption(FilterKind, FilterFieldName, FilterValue, FilterValue2);
    if (!caption.isEmpty())
        FilterCaption = caption;
    const bool active = FilterKind != ListFilter::All;
    if (!ServerSQL.isEmpty()) {
        const ListFilter::TServerCondition condition =
            ListFilter::ServerCondition(FilterKind, FilterFieldName, FilterValue, FilterValue2);
        if (active && !condition.Sql.isEmpty()) {
            // Saved only when nothing is saved yet. A second filter set on top of a first would
            // otherwise store the filtered query as the list's own.
            if (m_unfilteredSQL.isEmpty())
                m_unfilteredSQL = adsMaster->SQL();
            // ServerSQL must end so that a condition can follow directly. For pool 7 the finished
            // text closes with " and (pool_id = 7)".
            adsMaster->SetSQL(ServerSQL + condition.Sql + QStringLiteral(" and ") + GetServerFilterCondition());
            // The values go in as parameters, not as text, and only after SetSQL, because the
            // parameters belong to the new query.
            for (auto it = condition.Params.cbegin(); it != condition.Params.cend(); ++it)
                adsMaster->ParamByName(it.key())->SetValue(it.value());
            // An open list is read again. A closed one is opened only where data access is
            // enabled; otherwise the new SQL waits for a later open.
            if (adsMaster->Active())
                RefreshList(true);
            else if (DataAccessEnabled())
                OpenMaster();
        } else if (!m_unfilteredSQL.isEmpty()) {
            // Back to the list's own query, read again.
            adsMaster->SetSQL(m_unfilteredSQL);
            // An empty text means that the list's own query is in place, so the next server filter
            // saves it afresh.
            m_unfilteredSQL.clear();
            RefreshList(true);
        }
    }
    // Needed for a server filter as well: it shows rows hidden earlier and sets FilteredCount.
    applyLocalFilter();
    lblFilter->setText(FilterCaption);
    lblFilter->setToolTip(FilterCaption);
    SettleCurrentRow();
}

// With ServerSQL set the query has already left out the rows that do not match, so each row passes
// here.
bool TfrmNotCarData::RowPassesFilter(int row) const
{
    if (FilterKind == ListFilter::All || !ServerSQL.isEmpty())
        return true;
    return ListFilter::LocalMatch(FilterKind, FilterFieldName, FilterValue, FilterValue2,
                                  [this, row](const QString &name) -> QVariant {
                                      TField *field = adsMaster->FindField(name);
                                      // A field the dataset does not have yields an invalid
                                      // QVariant instead of stopping the pass over the rows.
                                      return field ? adsMaster->CellValue(row, field->Index()) : QVariant();
                                  });
}

// Runs after every open, reset and title click as well as after a filter change, so it must give
// the same result when repeated. It leaves FilteredCount with the number of visible rows and
// m_rowsHidden telling whether the grid hides any.
void TfrmNotCarData::applyLocalFilter()
{
    if (!adsMaster->Active())
        return;
    FilteredCount = 0;
    // Without a filter on the client no row is tested; rows hidden before are shown again. A
    // list of a hundred thousand rows opens without a pass over its rows.
    if (!HasLocalFilter()) {
        FilteredCount = adsMaster->RecordCount();
        if (m_rowsHidden) {
            // An empty function removes the row filter. m_rowsHidden limits this to the case where
            // rows are in fact hidden.
            gridMain->FilterRows({});
            m_rowsHidden = false;
        }
        return;
    }
    // BeginRowTests and EndRowTests enclose the whole pass, not each row, so work common to all
    // rows can be done once around it.
    BeginRowTests();
    FilteredCount = gridMain->FilterRows([this](int row) { return RowPassesFilter(row); });
    EndRowTests();
    // 40 matches among 100 records set the flag. If all 100 match, nothing is hidden and removing
    // the filter later costs no pass through the grid.
    m_rowsHidden = FilteredCount < adsMaster->RecordCount();
}

bool TfrmNotCarData::HasLocalFilter() const
{
    return FilterKind != ListFilter::All && ServerSQL.isEmpty();
}

// A local filter that leaves 40 of 100 rows sends (40, 100); in all other cases the pair is (100,
// -1). FilteredCount has to be current, so applyLocalFilter comes first wherever both are called.
void TfrmNotCarData::showCounts()
{
    if (!adsMaster->Active())
        return;
    const bool local = FilterKind != ListFilter::All && ServerSQL.isEmpty();
    if (local)
        Q_EMIT rowCount(FilteredCount, adsMaster->RecordCount());
    else
        Q_EMIT rowCount(adsMaster->RecordCount(), -1);
}

// Makes a usable condition from the text of a menu entry: format marks are filled first, then the
// first prompt placeholder in the result is replaced by the user's answer. An empty result tells
// SubFilterClick to apply nothing; it comes from a cancelled prompt, a missing prompt function or
// an empty text.
QString TfrmNotCarData::ExpandSubFilter(const QString &text)
{
    QString result = text;
    if (result.contains(QLatin1String("%s")) || result.contains(QLatin1String("%d")))
        result = FormatSubFilter(result);
    const ListFilter::TPromptPlaceholder placeholder = ListFilter::FindPromptPlaceholder(result);
    if (!placeholder.Found)
        return result;
    // Kinds 4 and 5 ask for a date, and their prompt starts with today's; other kinds start empty.
    const bool dateKind = placeholder.Kind == 4 || placeholder.Kind == 5;
    const QString start = dateKind ? QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")) : QString();
    if (!PromptSubFilter)
        return QString();
    const std::optional<QString> answer = PromptSubFilter(placeholder.Kind, placeholder.Caption, start, start);
    if (!answer)
        return QString();
    // The answer is typed: it goes in as a quoted literal, never as SQL.
    return result.replace(placeholder.Start, placeholder.Length, QuoteString(*answer, QStringLiteral("'")));
}

void TfrmNotCarData::SubFilterClick(TSubFilterMenuItem *item)
{
    if (!item)
        return;
    btnSubFilter->setText(GetMenuItemPath(item));
    btnSubFilter->setToolTip(item->toolTip());
    const QString condition = ExpandSubFilter(item->FilterText);
    // With an empty condition the macro, the stored query name and the rows stay as they were.
    if (!condition.isEmpty()) {
        adsMaster->SetMacro(SubFilterMacro, condition);
        // Set together with the macro and before the refresh, so that the read sees both from the
        // same entry.
        adsMaster->StoredQueryName = item->StoredName;
        RefreshList(true);
        showCounts();
    }
    gridMain->setFocus();
}

void TfrmNotCarData::adsMasterBeforeOpen()
{
    // Built anew before each open, so a changed session pool takes effect with the next read.
    adsMaster->SetMacro(SecurityMacro, GetSecurityCondition());
    // The menu is built and the starting sub-filter chosen only once. On later opens the macro
    // keeps whatever the user has picked since.
    if (!m_beforeFirstOpenDone) {
        m_beforeFirstOpenDone = true;
        // Here rather than in the constructor, so that the lists' own sub-filters are the ones added.
        AddSubFilters();
        TSubFilterMenuItem *first = nullptr;
        const QList<QAction *> items = popSubFilter->actions();
        for (QAction *a : items) {
            // The action of a submenu is a plain QAction and fails the cast, so only entries at
            // the top level can become the starting filter.
            if (auto *candidate = qobject_cast<TSubFilterMenuItem *>(a); candidate && !candidate->isSeparator()) {
                first = candidate;
                break;
            }
        }
        if (first) {
            btnSubFilter->setText(GetMenuItemPath(first));
            btnSubFilter->setToolTip(first->toolTip());
            // The text goes in as it stands, without ExpandSubFilter, so the first entry must be
            // one that needs neither a prompt nor formatting.
            adsMaster->SetMacro(SubFilterMacro, first->FilterText);
            adsMaster->StoredQueryName = first->StoredName;
        } else {
            btnSubFilter->hide();
            adsMaster->SetMacro(SubFilterMacro, NoCondition);
        }
    }
    DebugLog(QStringLiteral("Before Open : ") + traceTime());
}

void TfrmNotCarData::adsMasterAfterOpen()
{
    TfrmMDIChildData::adsMasterAfterOpen();
    DebugLog(QStringLiteral("adsMasterAfterOpen"));
    // The detail dataset is opened only if it has a query and a connection; otherwise it is
    // closed, so no rows of an earlier read remain.
    if (!adsDetail->SQL().isEmpty() && adsDetail->Connection())
        adsDetail->Open();
    else
        adsDetail->Close();
    openTracking();
    // The filter comes before the last two steps: the current row can be settled only once the
    // hidden rows are known, and showCounts reports the FilteredCount set here.
    applyLocalFilter();
    SettleCurrentRow();
    showCounts();
    DebugLog(QStringLiteral("After Open : ") + traceTime());
}

void TfrmNotCarData::adsMasterAfterPopulate()
{
    showCounts();
    DebugLog(QStringLiteral("After populate : ") + traceTime());
}

// Costs nothing when the row has not changed, as openTracking then returns without a read.
void TfrmNotCarData::CurrentRowSettled()
{
    openTracking();
}

void TfrmNotCarData::FormActivate()
{
    TfrmMDIChildData::FormActivate();
    // The editor is bound by the list's own class, so the hint is settled once the list runs.
    const QString missing = HasCommentsEditor() ? QString() : NotAvailableHint(QStringLiteral("the comments editor"));
    // Without an editor both hints read "Not available yet: the comments editor is not part of
    // this version". With one, the tool tip is the plain caption and the status tip is empty.
    actEditComments->setToolTip(missing.isEmpty() ? QStringLiteral("Edit Comments") : missing);
    actEditComments->setStatusTip(missing);
    showCounts();
}

void TfrmNotCarData::RefreshDetail()
{
    TfrmMDIChildData::RefreshDetail();
    // Only comments already open are read again; this does not open them for the first time.
    if (adsTracking->Active())
        RefreshDataSet(adsTracking);
}

// Brings the list up to date after an edit. In a list with ServerSQL the whole dataset is read
// again and the key saved beforehand finds the row. In other lists a single row is reread, with a
// full refresh only if that fails and there is no key to go by. The detail follows last, when the
// current row is settled.
void TfrmNotCarData::RefreshEditedRecord()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    if (!ServerSQL.isEmpty()) {
        SaveCurrentKey();
        RefreshDataSet(adsMaster);
        LocateSavedKey();
    } else if (!RereadRow(CurrentKey())) {
        const QVariant key = CurrentKey();
        if (key.isNull() || key.toString().isEmpty())
            RefreshList(true);
    }
    RefreshDetail();
}

TArrayOfGridHighlights TfrmNotCarData::GridHighlightRules() const
{
    // Rows with comments the user has not read yet stand out after the list's own rules.
    TArrayOfGridHighlights rules = HighlightRules;
    rules.append(TksGridHighLight(QStringLiteral("new_notes"), 1, 0, QColor(0x00, 0xFF, 0xFF), QColor(0x00, 0xFF, 0xFF),
                                  QColor(Qt::black), QColor(Qt::black)));
    return rules;
}

void TfrmNotCarData::InitAfterFirstOpen()
{
    TfrmMDIChildData::InitAfterFirstOpen();
    // Drops the sizes the layout has cached, so the next pass measures the controls as they are
    // after the first open.
    pnlTopInside->layout()->invalidate();
}

void TfrmNotCarData::SaveGridLayouts()
{
    TfrmMDIChildData::SaveGridLayouts();
    SaveGridLayout(gridDetail);
}

// Reads the comments of the current master row. It is called from scrolling, from opening and from
// CurrentRowSettled, often for the same row, so it first checks whether a read is needed at all.
// The query has to have a parameter named ID; without one nothing is read.
void TfrmNotCarData::openTracking()
{
    if (adsTracking->SQL().trimmed().isEmpty() || !adsMaster->Connection())
        return;
    adsTracking->SetConnection(adsMaster->Connection());
    const QVariant key = CurrentKey();
    TParam *id = adsTracking->FindParam(QStringLiteral("ID"));
    // The same key in an open dataset needs no new read, unless a reset of the master has marked
    // the comments as stale.
    if (!id || (adsTracking->Active() && id->Value() == key && !m_trackingStale))
        return;
    m_trackingStale = false;
    // Closed before the key is tested, so that a list without a current row does not go on showing
    // the comments of the last one.
    adsTracking->Close();
    if (key.isNull())
        return;
    id->SetValue(key);
    adsTracking->Open();
}

void TfrmNotCarData::titleTracking()
{
    // The comments show under captions; the keys and flags the window works with (id,
    // assignment_id, user_id, orgbox_id, multi, parent_comment) stay out of sight. Every read
    // makes new fields, so the captions are set after each one; the layout the first time.
    const std::tuple<const char *, int, const char *> columns[] = {
        {"ADDED_DATE", 22, "Date"}, {"USERNAME", 8, "Username"}, {"COMMENT_STOCK_NUM", 12, "Stock #"},
        {"CMTS", 133, "Comments"}, {"PRIVATE", 7, "Private"}};
    // Everything is hidden first and the named columns are shown again, so a column added to the
    // query stays out of sight until it is listed above.
    for (int i = 0; i < adsTracking->FieldCount(); ++i)
        adsTracking->Field(i)->Visible = false;
    for (const auto &[name, width, title] : columns) {
        if (TField *field = adsTracking->FindField(QLatin1String(name))) {
            field->DisplayWidth = width;
            field->DisplayLabel = QLatin1String(title);
            field->Visible = true;
        }
    }
    // Done once, since the comments are read anew for each row and the user's column changes would
    // be lost each time. The defaults go first and the saved layout is laid over them.
    if (!m_trackingColumnsSet && adsTracking->FieldCount() > 0) {
        m_trackingColumnsSet = true;
        gridDetail->ApplyDefaultColumns();
        LoadGridLayout(gridDetail);
    }
}

bool TfrmNotCarData::FormCloseQuery()
{
    adsTracking->Close();
    return TfrmMDIChildData::FormCloseQuery();
}

// Each address is trimmed, encoded and followed by a semicolon, so A and B give "mailto:A;B;".
// Characters such as ";", "?" and "&" inside an address are encoded and cannot start another
// recipient or a mail header. Strict mode fits because the text is already encoded.
QUrl TfrmNotCarData::MailtoUrl(const QStringList &addresses)
{
    QString path;
    for (const QString &address : addresses)
        path += QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed(), "@.-_+")) + QLatin1Char(';');
    return QUrl(QStringLiteral("mailto:") + path, QUrl::StrictMode);
}

void TfrmNotCarData::actSendEmailExecute()
{
    TField *field = adsMaster->Active() ? adsMaster->FindField(EMailFieldName) : nullptr;
    if (!field) {
        Interaction().Warn(this, QStringLiteral("E-Mail"),
                           QStringLiteral("E-Mail address field is unknown for this Grid. You can not send email!!!"));
        return;
    }
    const int column = field->Index();
    QStringList addresses;
    // Takes all selected rows. Rows with a blank address are passed over, and if none has an
    // address no mail window opens.
    const QList<int> rows = gridMain->SelectedRows();
    for (const int row : rows) {
        const QString address = adsMaster->CellValue(row, column).toString().trimmed();
        if (!address.isEmpty())
            addresses << address;
    }
    if (!addresses.isEmpty())
        Interaction().OpenUrl(MailtoUrl(addresses));
    // The current row is selected again beside the others.
    if (!adsMaster->IsEmpty() && gridMain->model())
        gridMain->selectionModel()->select(gridMain->model()->index(adsMaster->RecNo() - 1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TfrmNotCarData::actFAXExecute()
{
    TField *field = adsMaster->Active() ? adsMaster->FindField(FaxFieldName) : nullptr;
    if (!field) {
        Interaction().Warn(this, QStringLiteral("FAX"), QStringLiteral("Fax # field is unknown. You can not send fax!!!"));
        return;
    }
    // The number comes from the current record, not from the selection. The fax goes out as mail:
    // the number and the session's fax suffix form the address.
    const QString number = field->Value().toString().trimmed();
    if (number.isEmpty()) {
        Interaction().Warn(this, QStringLiteral("FAX"), QStringLiteral("Fax # is empty. You can not send fax!!!"));
        return;
    }
    // The number's digits and decimal separators, as for a representative's fax.
    Interaction().OpenUrl(MailtoUrl({RepresentativeFaxAddress(number, Session().FaxSuffix)}));
}

void TfrmNotCarData::actLogHistoryExecute()
{
    TField *company = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("company_id")) : nullptr;
    // A missing field or an id of zero or less means there is no company whose history could be
    // shown.
    if (!company || company->AsInteger() <= 0)
        return;
    TfrmLogHistoryCompany viewer(this, qobject_cast<TdmMain *>(DataModule()));
    viewer.Execute(company->AsInteger(), false);
}

// Fetches the documents of all owners of one kind, companies or orgboxes, one after the other. It
// uses a dataset of its own, so the rows and filter of the list stay untouched.
void TfrmNotCarData::DownloadOwnerDocuments(bool orgboxes)
{
    TdmMainBASE *dm = DataModule();
    // The admin right is tested here again, apart from the test that enables the two menu actions.
    if (!dm || !Session().IsAdmin)
        return;
    const QString folder = DownloadFolderSetting();
    const QString whose = orgboxes ? QStringLiteral("Orgboxes (Bidders, Adjusters, Offices, etc.) ")
                                   : QStringLiteral("Companies (Vendors, Buyers)");
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                QStringLiteral("Are You Sure You Want To DOWNLOAD All ") + whose +
                                    QStringLiteral("\r\nDocuments into ") + QDir::toNativeSeparators(folder) +
                                    QStringLiteral("?")) ||
        folder.isEmpty())
        return;
    TAstaClientDataSet owners(nullptr, dm->DataConnection());
    // Both queries return an id and a code, so the loop below serves either kind. The two domain
    // ids of the session limit the companies, and for orgboxes the companies they belong to.
    owners.SetSQL(orgboxes ? QStringLiteral("select O.id,C.code from pl_orgbox O,pl_company C where O.company_id=C.id "
                                            "and C.domain_id in (%1,%2) order by C.id,O.id ")
                                 .arg(Session().VendorDomainId)
                                 .arg(Session().BuyerDomainId)
                           : QStringLiteral("select id,code from pl_company where domain_id in (%1,%2) order by id")
                                 .arg(Session().VendorDomainId)
                                 .arg(Session().BuyerDomainId));
    // If the owners cannot be read, the error is shown and nothing is downloaded.
    try {
        owners.Open();
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        return;
    }
    // OwnerDocumentStore, when set, takes the place of the data module's file store.
    TDocumentDownload download(OwnerDocumentStore ? *OwnerDocumentStore : dm->FileStore(),
                               orgboxes ? QStringLiteral("Zelto.People") : QStringLiteral("Zelto.Companies"), folder,
                               orgboxes ? QStringLiteral("people") : QStringLiteral("companies"));
    // The progress texts overwrite status panel 0, so its text is kept and put back after the
    // loop.
    const QString statusBefore = StatusPanel(0);
    download.Progress = [this](const QString &text) { Q_EMIT statusPanelText(0, text); };
    const int count = owners.RecordCount();
    const int idColumn = owners.FieldByName(QStringLiteral("id"))->Index();
    const int codeColumn = owners.FieldByName(QStringLiteral("code"))->Index();
    for (int row = 0; row < count; ++row) {
        const qint64 id = owners.CellValue(row, idColumn).toLongLong();
        const QString code = owners.CellValue(row, codeColumn).toString();
        // The row counts from 0 and the text from 1: the first of 25 companies reads "Company 1 of
        // 25:".
        const QString prefix = QStringLiteral("%1 %2 of %3:").arg(orgboxes ? QStringLiteral("Orgbox") : QStringLiteral("Company")).arg(row + 1).arg(count);
        download.DownloadOwner(id, code, (orgboxes ? QStringLiteral("Orgbox ") : QStringLiteral("Company ")) + code, prefix);
    }
    Q_EMIT statusPanelText(0, statusBefore);
    const TDownloadSummary &summary = download.Summary();
    const QString title = orgboxes ? QStringLiteral("Download All Orgboxes Documents") : QStringLiteral("Download All Companies Documents");
    // Failures are collected while the loop runs on and are reported once at the end, as a warning
    // instead of a plain message.
    if (summary.Failed.isEmpty())
        Interaction().Inform(this, title, summary.Text());
    else
        Interaction().Warn(this, title, summary.Text());
}

bool TfrmNotCarData::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblFilter && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        SetFieldFilter(QString(), QString(), QString(), ListFilter::All);
        // True ends the handling here, so the label itself does not see the press. Other buttons
        // and events go on to the base.
        return true;
    }
    return TfrmMDIChildData::eventFilter(watched, event);
}

// Lets the printed grid carry columns from a detail dataset. The two functions keep plain pointers
// to detail and to the print dataset, so both must live as long as the grid can be printed. The
// name in param is the query parameter that receives the key of the row.
void TfrmNotCarData::OfferDetailFieldsToPrint(TAstaClientDataSet *detail, const QString &param)
{
    // The detail of each printed row is read into a dataset of its own, once per row.
    auto *printDetail = new TAstaClientDataSet(this);
    printDetail->setObjectName(detail->objectName() + QStringLiteral("Print"));
    TGridPrintExtras extras;
    extras.Sources = [detail, printDetail] {
        // Asked once at the start of each print: the detail read for the last one is stale.
        printDetail->Close();
        QStringList sources;
        // The field names come from the detail on screen, so a closed detail offers no extra
        // columns.
        if (detail->Active()) {
            for (const QString &field : detail->FieldNames())
                sources << InfoPrefix + field;
        }
        return sources;
    };
    extras.Value = [this, detail, printDetail, param](int row, const QString &source) -> QVariant {
        // Sources without the prefix are not ours and get an empty value, as does a list that
        // lacks the key field.
        if (!source.startsWith(InfoPrefix) || !adsMaster->FindField(KeyFieldName))
            return QVariant();
        const QVariant key = adsMaster->CellValue(row, adsMaster->FieldByName(KeyFieldName)->Index());
        TParam *id = printDetail->FindParam(param);
        // Columns of one row share a read: for key 7 with three extra columns, the first opens the
        // dataset and the other two find it open with the same key.
        if (!printDetail->Active() || !id || id->Value() != key) {
            printDetail->Close();
            printDetail->SetConnection(detail->Connection());
            // Connection and SQL are copied from the detail at each read, so a query changed since
            // the last print is used. The parameter is set after the SQL that contains it.
            printDetail->SetSQL(detail->SQL());
            printDetail->ParamByName(param)->SetValue(key);
            try {
                printDetail->Open();
            } catch (const ZException &) {
                // A detail that cannot be read leaves its cell empty and lets the print go on.
                return QVariant();
            }
        }
        // Only one detail record supplies the values, the one the dataset stands on after opening;
        // further records for the same key are not printed. The prefix is cut off to get the field
        // name back.
        const TField *field = printDetail->IsEmpty() ? nullptr : printDetail->FindField(source.mid(InfoPrefix.size()));
        return field ? field->Value() : QVariant();
    };
    SetGridPrintExtras(gridMain, extras);
}
