/*
 * Shows the report catalogue as menus and runs the chosen entry into a preview embedded in the
 * window. FirstTabChangeAfterLogin loads the rows, SetCatalog sorts them, and addEntry builds
 * submenus, items and shared actions. A chosen item reaches runEntry, which passes a layout to
 * runReport, a window action to the export object, or triggers another item. runReport fills
 * Filter, asks the dialog, checks and binds the answers, and starts the runner, whose Preview
 * callback loads the pages. Filter, m_runTitle and m_lastItem carry the run between these methods,
 * so the order in which they are set matters.
 */
#include "reports/catalog/reportswindow.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/security/security.h"
#include "frame/ucl/ucl.h"
#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"
#include "printing/preview/frpreview.h"
#include "printing/runner/reportrunner.h"
#include "reports/catalog/exportmenu.h"
#include "frame/interaction/interaction.h"

#include <algorithm>
#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The hint serves as tooltip, status text and accessible name, so that screen readers announce the
// full wording instead of the short caption.
QToolButton *toolButton(const char *name, const QString &text, const QString &hint)
{
    auto *button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TfrmReports::TfrmReports(QWidget *parent)
    : TfrmMDIChildBase(parent)
{
    SetNames("frmReports", QStringLiteral("Reports"));

    frPreview = new TfrmFRPreview(this);
    frPreview->setObjectName(QStringLiteral("frPreview"));
    frPreview->SetEmbedded(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frPreview);

    // The preview's own export and e-mail buttons are the window's; Clear and Run Last join them.
    btnCSV = frPreview->ExportButton();
    btnEMail = frPreview->EMailButton();
    btnClear = toolButton("btnClear", QStringLiteral("Clear"), QStringLiteral("Clear Report Area..."));
    btnRunLastReport = toolButton("btnRunLastReport", QStringLiteral("Run Last"), QStringLiteral("Run Last Report..."));
    frPreview->AddToolButton(btnClear);
    frPreview->AddToolButton(btnRunLastReport);
    connect(btnClear, &QToolButton::clicked, this, &TfrmReports::btnClearClick);
    connect(btnRunLastReport, &QToolButton::clicked, this, &TfrmReports::btnRunLastReportClick);

    actRepeatLastReport = new QAction(QStringLiteral("Run Last Report"), this);
    actRepeatLastReport->setObjectName(QStringLiteral("actRepeatLastReport"));
    connect(actRepeatLastReport, &QAction::triggered, this, &TfrmReports::actRepeatLastReportExecute);

    // The loop runs over the addresses of the two members, so both menus are made alike. They
    // share one caption, as ChooseMenu shows only one of them at a time.
    for (QMenu **top : {&itmReports, &itmWholeCarAuctionReports}) {
        *top = new QMenu(QStringLiteral("&Reports"), this);
        (*top)->setToolTipsVisible(true);
    }
    itmReports->setObjectName(QStringLiteral("itmReports"));
    itmWholeCarAuctionReports->setObjectName(QStringLiteral("itmWholeCarAuctionReports"));
    connect(itmReports, &QMenu::aboutToShow, this, &TfrmReports::itmReportsClick);
    connect(itmWholeCarAuctionReports, &QMenu::aboutToShow, this, &TfrmReports::itmWholeCarAuctionReportsClick);
    // The regular menu stands until FirstTabChangeAfterLogin knows which kind of auction the
    // session has.
    ChooseMenu(false);

    // The dialog sits behind a function member, so it can be replaced without touching runReport;
    // a replacement must return 1 for an accepted dialog. The data module is looked up at each
    // call, not when the window is built.
    SelectFilters = [this](TVendorDateSelection &selection) { return SelectVendorAndDateRange(dm(), selection, this); };
    m_exports = std::make_unique<TReportExportMenu>(this, [this] { return dm(); });
    // With no last item yet, this turns the repeat action and its button off.
    updateRepeat();
}

// Defaulted here, where the headers of the runner and the export menu are included, because a
// std::unique_ptr needs the complete type to delete what it owns.
TfrmReports::~TfrmReports() = default;

TdmMain *TfrmReports::dm() const
{
    // The cast gives null when there is no data module or it is of another class, so callers test
    // the result before they use it.
    return qobject_cast<TdmMain *>(DataModule());
}

void TfrmReports::SetReportHost(TfrmFRList *host)
{
    m_host = host;
    // A runner receives its host when it is built, so the old one is dropped and the next call of
    // Runner() makes one for the new host.
    m_runner.reset();
    m_exports->SetReportHost(host);
}

// Built on first use rather than in the constructor, so that SetReportHost can still choose the
// host; without one the shared frmFRList() is taken.
TReportRunner &TfrmReports::Runner()
{
    if (!m_runner) {
        TfrmFRList *host = m_host ? m_host.data() : frmFRList();
        m_runner = std::make_unique<TReportRunner>(host, dm());
        // The preview fills this window, under the title of the run.
        m_runner->Preview = [this](const QList<RenderedPage> &pages, const QString &) { frPreview->Load(pages, m_runTitle); };
    }
    return *m_runner;
}

QList<QMenu *> TfrmReports::ActionMenus() const
{
    return {itmReports, itmWholeCarAuctionReports};
}

void TfrmReports::showEvent(QShowEvent *event)
{
    TfrmMDIChildBase::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimized window is
    // restored; the report on view survives that. A show from within the program starts with an
    // empty preview.
    if (!event->spontaneous())
        btnClearClick();
}

// ---- The catalogue's menus ------------------------------------------------------------------

bool TfrmReports::LoadCatalog()
{
    // Each failure returns before SetCatalog, so the menus stay as they were and m_catalogLoaded
    // is not set. FirstTabChangeAfterLogin therefore tries again the next time it is called.
    TdmMain *d = dm();
    if (!d || !d->DataConnection())
        return false;
    TAstaClientDataSet rows(nullptr, d->DataConnection());
    rows.setObjectName(QStringLiteral("adsCatalog"));
    rows.SetSQL(ReportCatalogSql());
    try {
        rows.Open();
    } catch (const std::exception &error) {
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("The report catalogue could not be read:\n") + QString::fromUtf8(error.what()));
        return false;
    }
    QList<TReportCatalogEntry> entries;
    for (int row = 0; row < rows.RecordCount(); ++row) {
        entries << ReportCatalogEntryOf([&rows, row](const char *name) {
            const TField *field = rows.FindField(QLatin1String(name));
            // A column the result lacks reads as an empty text, which ReportCatalogEntryOf turns
            // into an empty or zero member.
            return field ? TField::ValueText(rows.CellValue(row, field->Index())) : QString();
        });
    }
    SetCatalog(entries);
    return true;
}

QMenu *TfrmReports::topMenu(const QString &menu) const
{
    if (menu == u"REGULAR")
        return itmReports;
    if (menu == u"WHOLECAR")
        return itmWholeCarAuctionReports;
    return nullptr;
}

// Finds or makes the submenu for the first depth captions of path, making missing parents by
// recursion. For the path Sales, Monthly, By Yard and depth 2 it returns Monthly, inside Sales.
// depth must be from 1 to the length of path.
QMenu *TfrmReports::subMenu(QMenu *top, const QStringList &path, int depth)
{
    // The key starts with the top menu's name, so equal captions in the two menus stay apart:
    // "itmReports|Sales|Monthly". Object names would not do as keys, because addEntry may rename a
    // submenu later.
    const QString key = top->objectName() + u'|' + path.mid(0, depth).join(u'|');
    if (QMenu *existing = m_subMenus.value(key))
        return existing;
    QMenu *parent = depth <= 1 ? top : subMenu(top, path, depth - 1);
    // The window is the parent, not the enclosing menu, so qDeleteAll in SetCatalog can delete
    // each submenu on its own without a parent deleting it first.
    auto *menu = new QMenu(path.at(depth - 1), this);
    menu->setToolTipsVisible(true);
    QStringList taken = m_items.keys();
    for (const QMenu *other : std::as_const(m_subMenus))
        taken << other->objectName();
    menu->setObjectName(UniqueComponentName(QStringLiteral("itm") + path.at(depth - 1), taken));
    parent->addMenu(menu);
    m_subMenus.insert(key, menu);
    return menu;
}

// Replaces the whole catalogue and can be called again. The menus are emptied first, then the
// objects in the maps are deleted and the maps cleared, so that addEntry finds no stale submenu or
// action to reuse. Deleting the items also ends their connections, which hold indexes into the old
// entries.
void TfrmReports::SetCatalog(const QList<TReportCatalogEntry> &entries)
{
    for (QMenu *top : {itmReports, itmWholeCarAuctionReports})
        top->clear();
    qDeleteAll(m_subMenus);
    m_subMenus.clear();
    qDeleteAll(m_items);
    m_items.clear();
    qDeleteAll(Actions);
    Actions.clear();
    m_lastItem = nullptr;
    m_xlsMenuPending = true;
    XlsExportActions.clear();

    m_entries = entries;
    // Sorting must come before addEntry, because each item captures its index in the sorted list.
    // Rows of equal menu and position keep the order in which they came.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const TReportCatalogEntry &a, const TReportCatalogEntry &b) {
        return a.Menu != b.Menu ? a.Menu < b.Menu : a.Position < b.Position;
    });
    for (int i = 0; i < m_entries.size(); ++i)
        addEntry(i);
    m_catalogLoaded = true;
    updateRepeat();
}

// True when another entry of the same menu lies anywhere below this path: Sales holds items if
// Sales, Monthly, By Yard exists, even without a row for Monthly.
bool TfrmReports::holdsItems(const TReportCatalogEntry &entry) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [&entry](const TReportCatalogEntry &other) {
        return other.Menu == entry.Menu && other.Path.size() > entry.Path.size()
            && other.Path.mid(0, entry.Path.size()) == entry.Path;
    });
}

void TfrmReports::addEntry(int index)
{
    const TReportCatalogEntry &entry = m_entries.at(index);
    QMenu *top = topMenu(entry.Menu);
    // A row with an unknown menu, no component name or only blank captions is passed over, since
    // it could be neither placed nor found again.
    if (!top || entry.ComponentName.isEmpty() || entry.Path.join(QString()).trimmed().isEmpty())
        return;
    if (entry.kind() == TReportCatalogEntry::Kind::SubMenu && holdsItems(entry)) {
        // The submenu may already exist because a row below it came first. It is then reused, and
        // the row's own name replaces the generated one.
        QMenu *menu = subMenu(top, entry.Path, int(entry.Path.size()));
        menu->setObjectName(entry.ComponentName);
        menu->menuAction()->setObjectName(entry.ComponentName + QStringLiteral("Item"));
        menu->menuAction()->setEnabled(entry.Enabled);
        menu->menuAction()->setToolTip(entry.Hint);
        menu->menuAction()->setStatusTip(entry.Hint);
        return;
    }
    QMenu *parent = entry.Path.size() > 1 ? subMenu(top, entry.Path, int(entry.Path.size()) - 1) : top;
    auto *item = new QAction(entry.Caption(), this);
    item->setObjectName(entry.ComponentName);
    item->setToolTip(entry.Hint.isEmpty() ? item->text() : entry.Hint);
    item->setStatusTip(entry.Hint);
    item->setEnabled(entry.Enabled);
    parent->addAction(item);
    m_items.insert(entry.ComponentName, item);
    // A row that names nothing to run and holds no items is an entry still waiting for its
    // report: it stands where it belongs, disabled, with its hint.
    if (entry.kind() == TReportCatalogEntry::Kind::SubMenu)
        return;

    // An ActionItem only follows an action that another row defines; the other kinds that get this
    // far run something themselves.
    const bool runs = entry.kind() != TReportCatalogEntry::Kind::ActionItem;
    if (entry.ActionName.isEmpty()) {
        connect(item, &QAction::triggered, this, [this, index, item] { runEntry(index, item); });
        return;
    }
    // Rows may come in either order. An ActionItem row that comes first creates the action under
    // its own caption, and the defining row later finds it here and sets its own text and hints.
    QAction *action = Actions.value(entry.ActionName);
    if (!action) {
        action = new QAction(entry.Caption(), this);
        action->setObjectName(entry.ActionName);
        // Enabled exactly while visible, so that hiding it for a user also stops it.
        connect(action, &QAction::visibleChanged, action, [action] { action->setEnabled(action->isVisible()); });
        Actions.insert(entry.ActionName, action);
    }
    if (runs) {
        // The entry that defines the action: running it records this entry's own item.
        action->setText(entry.Caption());
        action->setToolTip(item->toolTip());
        action->setStatusTip(entry.Hint);
        connect(action, &QAction::triggered, this, [this, index, item] { runEntry(index, item); });
    }
    // The item reaches runEntry only through the action. A direct connection besides this one
    // would run the entry twice for one click.
    bindToAction(item, action);
}

void TfrmReports::bindToAction(QAction *item, QAction *action)
{
    // The click goes from item to action, while visibility and enabled state go the other way, so
    // hiding one action hides each item bound to it. The last call copies the present state, as
    // changed is emitted only for later changes.
    connect(item, &QAction::triggered, action, &QAction::trigger);
    const auto follow = [item, action] {
        item->setVisible(action->isVisible());
        item->setEnabled(action->isEnabled());
    };
    connect(action, &QAction::changed, item, follow);
    follow();
}

void TfrmReports::ChooseMenu(bool wholeCar)
{
    // Hiding the menu's action removes its title from the menu bar but leaves its items alive, so
    // entries can still trigger them.
    itmWholeCarAuctionReports->menuAction()->setVisible(wholeCar);
    itmReports->menuAction()->setVisible(!wholeCar);
}

QAction *TfrmReports::FindItem(const QString &componentName) const
{
    if (QAction *item = m_items.value(componentName))
        return item;
    // Submenus are keyed by path, so a component name has to be searched for among their object
    // names.
    for (const QMenu *menu : std::as_const(m_subMenus)) {
        if (menu->objectName() == componentName)
            return menu->menuAction();
    }
    return nullptr;
}

void TfrmReports::FirstTabChangeAfterLogin()
{
    // The catalogue is loaded once. Security comes last because it can only restrict items that
    // already exist; without a data module the regular menu is chosen.
    if (!m_catalogLoaded)
        LoadCatalog();
    TdmMain *d = dm();
    ChooseMenu(d && d->Session.WholeCarAuction);
    applySecurity();
}

void TfrmReports::applySecurity()
{
    // The catalogue's items and the exports are made after the login applied the user's
    // restrictions, so they are applied to this window again.
    auto *frame = qobject_cast<TfrmMain *>(window());
    TdmMain *d = dm();
    // Nothing is applied outside the main window or before a user is logged in with a security
    // key.
    if (frame && d && d->Session.UserId > 0 && !frame->Security.UserKey().isEmpty())
        ApplyWindowSecurity(frame->Security, this);
}

// ---- One catalogue entry ----------------------------------------------------------------------

void TfrmReports::runEntry(int index, QAction *item)
{
    if (index < 0 || index >= m_entries.size())
        return;
    // A copy, not a reference: the dialog of a run processes events, and a SetCatalog call during
    // that time would replace m_entries while runReport still uses the entry.
    const TReportCatalogEntry entry = m_entries.at(index);
    if (entry.kind() == TReportCatalogEntry::Kind::Report) {
        runReport(entry, item);
    } else if (entry.kind() == TReportCatalogEntry::Kind::WindowAction) {
        m_exports->Run(entry);
    } else if (entry.kind() == TReportCatalogEntry::Kind::ClickThrough) {
        // The clicked item runs as if the user had chosen it (also in the menu not shown), and
        // only while it is enabled.
        if (QAction *target = m_items.value(entry.ClickTarget))
            target->trigger();
    }
}

// Each missing link, from the data module to the field, gives an empty text. For the id that
// becomes a NULL pool_id, and for an extra parameter the default steps in.
QString TfrmReports::poolField(const QString &name) const
{
    TdmMain *d = dm();
    if (!d || !d->qryPool || !d->qryPool->Active() || d->qryPool->IsEmpty())
        return QString();
    const TField *field = d->qryPool->FindField(name);
    return field ? field->AsString() : QString();
}

void TfrmReports::runReport(const TReportCatalogEntry &entry, QAction *item)
{
    // Recorded before the dialog opens, so a run that the user cancels can still be repeated.
    m_lastItem = item;
    updateRepeat();
    m_runTitle.clear();
    Filter = ReportFilterInputs(entry, poolField(QStringLiteral("id")), QDate::currentDate(), ReportPoolDate(dm(), "next_auction_date"),
                                ReportPoolDate(dm(), "last_auction_date"));
    // 1 means accepted; any other result ends the run before parameters are built or the preview
    // is cleared.
    if (SelectFilters(Filter.Selection) != 1)
        return;
    // Whatever happens to the run, an entry that asked the parties leaves nothing behind.
    const auto reset = qScopeGuard([this, &entry] {
        if (entry.Parties)
            ResetReportFilters();
    });
    // Checked before the parameters are built, because BuildReportParams would empty such a value
    // and the report would run without that filter.
    const QString rejected = RejectedReportParam(Filter);
    if (!rejected.isEmpty()) {
        TExportDesktop::ShowError(QStringLiteral("The report \"%1\" cannot run: the value of its parameter %2 is not one it accepts.")
                                    .arg(entry.Caption(), rejected));
        return;
    }
    ParamList params = BuildReportParams();
    appendExtraParams(entry, params);
    // Set before RunReport, since the Preview callback reads it, and before the memos, which show
    // the same title.
    m_runTitle = ReportTitle(entry, Filter);
    const TReportPoolTexts pool{poolField(QStringLiteral("name")), poolField(QStringLiteral("phone")),
                                poolField(QStringLiteral("fax")), poolField(QStringLiteral("web_site"))};
    const QString memos = ReportMemos(entry.MemoStyle, pool, m_runTitle, Filter.Selection.SortValue);
    Runner().RunReport(entry.ReportFile, params, memos, entry.DetailQuery, Filter.Selection.OutputKind,
                       Filter.Selection.TotalsOnly);
}

void TfrmReports::appendExtraParams(const TReportCatalogEntry &entry, ParamList &params) const
{
    // A fixed value has an empty Source, meets none of the branches and goes on with an empty
    // text; AppendReportExtraParam then takes its Value. mid(5) cuts off "pool.", so "pool.phone"
    // reads the field "phone".
    for (const TReportExtraParam &extra : entry.ExtraParams) {
        QString value;
        if (extra.Source == u"sort")
            value = Filter.Selection.SortValue;
        else if (extra.Source == u"user.buyer_domain_id")
            value = dm() ? QString::number(dm()->Session.BuyerDomainId) : QString();
        else if (extra.Source.startsWith(u"pool."))
            value = poolField(extra.Source.mid(5));
        AppendReportExtraParam(params, extra, value);
    }
}

ParamList TfrmReports::BuildReportParams()
{
    // The old report is removed before the new run. repaint() draws at once, where update() would
    // wait for the event loop and leave the old pages on view meanwhile.
    btnClearClick();
    repaint();
    // The leading "::" picks the free function; without it the name would find this member, which
    // takes no argument.
    return ::BuildReportParams(Filter);
}

void TfrmReports::ResetReportFilters()
{
    // The next runReport replaces Filter as a whole, so these values matter only to code that
    // reads it between runs.
    Filter = TReportFilterState();
    TVendorDateSelection &s = Filter.Selection;
    s.Caption.clear();
    s.SortLabel.clear();
    s.YardId = -1;
}

// ---- Preview toolbar ----------------------------------------------------------------------------

void TfrmReports::btnClearClick()
{
    // Only the pages go: m_lastItem stays, so the report can be run again after clearing.
    frPreview->Load({}, QString());
}

void TfrmReports::btnRunLastReportClick()
{
    // Going through the action keeps button and action alike, as trigger() does nothing while the
    // action is disabled.
    actRepeatLastReport->trigger();
}

void TfrmReports::actRepeatLastReportExecute()
{
    // Runs the entry again from its start: its own defaults, a fresh dialog.
    if (m_lastItem)
        m_lastItem->trigger();
}

// Has to be called after each change of m_lastItem, as the constructor, SetCatalog and runReport
// do. PlainCaption removes the accelerator mark, which a tooltip would show as a plain "&".
void TfrmReports::updateRepeat()
{
    actRepeatLastReport->setEnabled(!m_lastItem.isNull());
    btnRunLastReport->setEnabled(!m_lastItem.isNull());
    const QString hint = m_lastItem ? QStringLiteral("Run: ") + PlainCaption(m_lastItem->text()) : QStringLiteral("Run Last Report...");
    btnRunLastReport->setToolTip(hint);
    btnRunLastReport->setStatusTip(hint);
    btnRunLastReport->setAccessibleName(hint);
}

// ---- Exit -------------------------------------------------------------------------------------

bool TfrmReports::FormCloseQuery()
{
    // Closing this window is put to the main window as a question about leaving the program;
    // outside a main window it closes unasked.
    auto *frame = qobject_cast<TfrmMain *>(window());
    return !frame || frame->ConfirmExit();
}
