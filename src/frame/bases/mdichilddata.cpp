/*
 * Runs a list window: a grid over the master dataset, a table of actions that feeds menu, tool bar
 * and enabling rules, a history of repeatable actions, and the reads, edits and deletes behind
 * them. SetDataModule has to come before FormActivate, whose first successful run opens the master
 * and sets up its columns. Record changes elsewhere arrive in RecordChanged; a window not in front
 * only sets RefreshPending and reads when it is activated again. A refresh saves the current key,
 * locates it afterwards and lets SettleCurrentRow bring dataset and grid selection onto the same
 * visible row.
 */
#include "frame/bases/mdichilddata.h"

#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/flowlayout.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/rowreread.h"
#include "frame/bases/listfilter.h"
#include "common/paramlist.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

QFrame *panel(const char *name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

// Key preview for every list window: the key goes to the list that holds the focus widget
// before the widget sees it. Editors and other windows above the list keep their keys.
class TKeyPreview : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter is installed on the application and sees the events of all its objects, so
        // anything but a key press on a widget leaves at once.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        for (auto *widget = static_cast<QWidget *>(watched); widget; widget = widget->parentWidget()) {
            if (auto *list = qobject_cast<TfrmMDIChildData *>(widget)) {
                const auto *key = static_cast<QKeyEvent *>(event);
                // A true result consumes the key, so the widget with the focus never receives it.
                return list->FormKeyDown(key->key(), key->modifiers());
            }
            // The walk ends at the first window. An editor opened over a list may have that list
            // as its parent, and without this stop Enter in the editor would repeat the list's
            // last action. The list test comes first, so a list that is itself a window still gets
            // its keys.
            if (widget->isWindow())
                break;
        }
        return false;
    }
};

void installKeyPreview()
{
    // One filter serves all lists and is owned by the application. Without an application object
    // nothing is made, and a later list tries again.
    static TKeyPreview *preview = nullptr;
    if (!preview && QCoreApplication::instance()) {
        preview = new TKeyPreview(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(preview);
    }
}

} // namespace

// pnlTop is the parent of two panels and pnlClient that of the grid, so these members have to be
// declared before their children: C++ initialises members in the order of declaration.
TfrmMDIChildData::TfrmMDIChildData(QWidget *parent)
    : TfrmMDIChildBase(parent)
    , pnlTop(panel("pnlTop", this))
    , pnlTopInside(panel("pnlTopInside", pnlTop))
    , pnlTopRight(panel("pnlTopRight", pnlTop))
    , pnlClient(panel("pnlClient", this))
    , gridMain(new TDBGrid(pnlClient))
    , adsMaster(new TAstaClientDataSet(this))
    , adsDetail(new TAstaClientDataSet(this))
    , tmrRefresh(new QTimer(this))
{
    setObjectName(QStringLiteral("frmMDIChildData"));
    setWindowTitle(QStringLiteral("CaptionData"));
    adsMaster->setObjectName(QStringLiteral("adsMaster"));
    adsDetail->setObjectName(QStringLiteral("adsDetail"));
    gridMain->setObjectName(QStringLiteral("gridMain"));
    tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));

    // At least one row of buttons high; more where the tool bar goes on in further rows.
    pnlTop->setMinimumHeight(32);
    auto *topLayout = new QHBoxLayout(pnlTop);
    topLayout->setContentsMargins(0, 0, 5, 0);
    topLayout->addWidget(pnlTopInside, 1);
    topLayout->addWidget(pnlTopRight);
    auto *clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(gridMain);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTop);
    layout->addWidget(pnlClient, 1);

    gridMain->SetDataSet(adsMaster);
    gridMain->SetLayoutStorageEnabled(true);

    tmrRefresh->setInterval(RefreshIntervalMs);
    // FormDeactivate starts the timer. One shot is enough, since its handler only marks the list
    // as due for a read.
    tmrRefresh->setSingleShot(true);
    connect(tmrRefresh, &QTimer::timeout, this, &TfrmMDIChildData::tmrRefreshTimer);

    MainMenu1 = new QMenu(QStringLiteral("&Action"), this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The states are worked out again as the menu opens, because a custom test may depend on
    // something no signal announces.
    connect(MainMenu1, &QMenu::aboutToShow, this, &TfrmMDIChildData::UpdateActions);
    using R = TActionRule;
    const QList<QAction *> actions = AddListActions({
        TListAction("actEdit", QStringLiteral("Edit..."), R::OnlyOne, [this] { actEditExecute(); }).Key(Qt::Key_F2),
        TListAction("actAdd", QStringLiteral("Add..."), R::DataSetOpen, [this] { actAddExecute(); })
            .Key(Qt::CTRL | Qt::Key_Insert),
        TListAction("actDelete", QStringLiteral("Delete..."), R::AtLeastOne, [this] { actDeleteExecute(); })
            .Key(Qt::CTRL | Qt::Key_Delete),
        TListAction::Separator(),
        TListAction("actRefreshData", QStringLiteral("&Refresh"), R::DataSetOpen, [this] { actRefreshDataExecute(); })
            .Hint(QStringLiteral("Refresh"))
            .Key(Qt::Key_F5),
        TListAction("actClearGridLayout", QStringLiteral("Clear Grid Layout..."), R::Always,
                    [this] { actClearGridLayoutExecute(); }),
        TListAction("actRepeatLastAction", QStringLiteral("Not Available"), R::RepeatHistory,
                    [this] { actRepeatLastActionExecute(); })
            .Hint(QStringLiteral("Repeat Last Action"))
            .Key(Qt::Key_F11)
            .NotInMenu(),
        TListAction("actRepeatAllActions", QStringLiteral("[0]"), R::RepeatHistory,
                    [this] { actRepeatAllActionsExecute(); })
            .NotInMenu(),
        TListAction("actRepeatGroup", QStringLiteral("Repeat Group"), R::RepeatHistory,
                    [this] { actRepeatAllActionsExecute(); })
            .NotInMenu(),
        TListAction("actRepeatClear", QStringLiteral("Clear History"), R::RepeatHistory,
                    [this] { actRepeatClearExecute(); })
            .NotInMenu(),
    });
    // The places follow the table above. The separator takes place 3 as a null entry, so an entry
    // inserted in the table shifts the numbers of those after it.
    actEdit = actions.at(0);
    actAdd = actions.at(1);
    actDelete = actions.at(2);
    actRefreshData = actions.at(4);
    actClearGridLayout = actions.at(5);
    actRepeatLastAction = actions.at(6);
    actRepeatAllActions = actions.at(7);
    actRepeatGroup = actions.at(8);
    actRepeatClear = actions.at(9);
    // actionRan skips this category, so repeating an action or clearing the history is not
    // recorded in the history itself.
    for (QAction *a : {actRepeatLastAction, actRepeatAllActions, actRepeatGroup, actRepeatClear})
        a->setProperty("Category", QStringLiteral("Repeat"));
    // Lists show the actions they support.
    actAdd->setVisible(false);
    actEdit->setVisible(false);
    actDelete->setVisible(false);

    popRepeat = new QMenu(this);
    popRepeat->setObjectName(QStringLiteral("popRepeat"));
    popRepeat->addAction(actRepeatGroup);
    popRepeat->addSeparator();
    popRepeat->addAction(actRepeatClear);
    btnRepeatLastAction = new QToolButton(pnlTopRight);
    btnRepeatLastAction->setObjectName(QStringLiteral("btnRepeatLastAction"));
    btnRepeatLastAction->setDefaultAction(actRepeatLastAction);
    btnRepeatAllActions = new QToolButton(pnlTopRight);
    btnRepeatAllActions->setObjectName(QStringLiteral("btnRepeatAllActions"));
    btnRepeatAllActions->setDefaultAction(actRepeatAllActions);
    btnRepeatAllActions->setMenu(popRepeat);
    btnRepeatAllActions->setPopupMode(QToolButton::MenuButtonPopup);
    auto *rightLayout = new QHBoxLayout(pnlTopRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(5);
    rightLayout->addWidget(btnRepeatLastAction);
    rightLayout->addWidget(btnRepeatAllActions);
    // The tool bar goes on in a second row where the screen is too narrow for it in one.
    auto *insideLayout = new TFlowLayout(pnlTopInside);
    insideLayout->setContentsMargins(2, 2, 2, 2);
    insideLayout->setSpacing(4);

    // QAction::trigger does nothing while the action is disabled, so the states are first brought
    // up to date with the row just clicked.
    connect(gridMain, &QAbstractItemView::doubleClicked, this, [this] {
        UpdateActions();
        actEdit->trigger();
    });
    connect(gridMain, &TDBGrid::ColumnMoved, this, [this] { SaveGridLayout(gridMain); });
    connect(gridMain, &TDBGrid::ColWidthChanged, this, [this] { SaveGridLayout(gridMain); });
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmMDIChildData::UpdateActions);
    connect(adsMaster, &TAstaClientDataSet::afterClose, this, &TfrmMDIChildData::UpdateActions);
    // Every read makes the fields anew: they take the list's titles again each time (the grid's
    // layout is set once, on the first read, and then stays as the user leaves it), as soon as
    // they are made, so that the rows shown while the rest stream in have them too.
    const auto titleFields = [this] {
        // Before the first open is finished, adsMasterAfterOpen sets the titles together with the
        // grid's columns.
        if (!FirstOpenDone || adsMaster->FieldCount() == 0)
            return;
        ApplyListFields(adsMaster, m_columns);
        // The titles are plain members of the fields, so the header is asked to repaint after they
        // change.
        gridMain->horizontalHeader()->viewport()->update();
    };
    connect(adsMaster, &TAstaClientDataSet::reset, this, titleFields);
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, titleFields);
    if (QItemSelectionModel *selection = gridMain->selectionModel())
        connect(selection, &QItemSelectionModel::selectionChanged, this, &TfrmMDIChildData::UpdateActions);
    // The change notice is shared by all lists; RecordChanged picks out the ones for its own
    // table.
    connect(&RecordChanges(), &TRecordChanges::Changed, this, &TfrmMDIChildData::RecordChanged);
    installKeyPreview();
    UpdateActions();
    showRepeatCaptions();
}

TfrmMDIChildData::~TfrmMDIChildData() = default;

// Makes an action for each named entry and stores its rule for UpdateActions. The result has the
// same length and order as the table, with null for a separator, so callers can pick by position
// but must expect nulls.
QList<QAction *> TfrmMDIChildData::AddListActions(const QList<TListAction> &table)
{
    QList<QAction *> made;
    for (const TListAction &entry : table) {
        if (!entry.name) {
            if (entry.inMenu)
                actionSubMenu(entry.subMenu)->addSeparator();
            made << nullptr;
            continue;
        }
        auto *a = new QAction(entry.caption, this);
        a->setObjectName(QLatin1String(entry.name));
        a->setShortcut(entry.shortcut);
        // The shortcut works only while the focus is inside this window. Many lists use the same
        // keys, such as F5, and a wider context would make them ambiguous.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The fallback tool tip drops the mnemonic sign, so "&Refresh" shows as "Refresh".
        a->setToolTip(entry.hint.isEmpty() ? QString(entry.caption).remove(QLatin1Char('&')) : entry.hint);
        a->setStatusTip(entry.hint);
        // Only a tag above 0 lets actionRan take the action into the repeat history.
        if (entry.repeatTag > 0)
            a->setProperty("Tag", entry.repeatTag);
        if (entry.handler)
            connect(a, &QAction::triggered, this, entry.handler);
        // This leads to actionEvent, which connects actionRan. The handler was connected before
        // it, so the action does its work first and is recorded afterwards.
        addAction(a);
        if (entry.inMenu)
            actionSubMenu(entry.subMenu)->addAction(a);
        if (entry.button) {
            auto *button = new QToolButton(pnlTopInside);
            button->setObjectName(QLatin1String(entry.button));
            button->setDefaultAction(a);
            // The layout of pnlTopInside is made late in the constructor, after the base table is
            // added, so entries with a button can only be added from then on.
            pnlTopInside->layout()->addWidget(button);
        }
        m_rules.append({a, entry.rule, entry.test});
        made << a;
    }
    UpdateActions();
    return made;
}

QMenu *TfrmMDIChildData::actionSubMenu(const QString &path)
{
    QMenu *menu = MainMenu1;
    // A path such as "Reports|Monthly" is walked title by title, and a missing submenu is made on
    // the way. An existing one with the same title is used again, so entries from separate tables
    // meet in one menu. An empty path means the action menu itself.
    const QStringList titles = path.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString &title : titles) {
        QMenu *found = nullptr;
        const QList<QAction *> items = menu->actions();
        for (QAction *item : items) {
            if (item->menu() && item->text() == title)
                found = item->menu();
        }
        menu = found ? found : menu->addMenu(title);
    }
    return menu;
}

void TfrmMDIChildData::SetColumns(const QList<TListColumn> &columns)
{
    // Only stored here. The fields take the titles at the next read, but the column order is
    // applied just once, at the first open, so the call belongs before that.
    m_columns = columns;
}

void ApplyListFields(TAstaClientDataSet *dataSet, const QList<TListColumn> &columns)
{
    // Without a table the fields stay as the dataset made them; going on would hide them all.
    if (columns.isEmpty())
        return;
    // Everything is hidden first, so a field the query reads but the table does not name, such as
    // a key, stays out of the grid.
    for (int i = 0; i < dataSet->FieldCount(); ++i)
        dataSet->Field(i)->Visible = false;
    for (const TListColumn &column : columns) {
        // A name the query does not return is passed over. An empty title or a width of 0 keeps
        // the field's own setting.
        if (TField *field = dataSet->FindField(column.field)) {
            field->Visible = true;
            if (!column.title.isEmpty())
                field->DisplayLabel = column.title;
            if (column.width > 0)
                field->DisplayWidth = column.width;
        }
    }
}

void ApplyListColumns(TAstaClientDataSet *dataSet, TDBGrid *grid, const QList<TListColumn> &columns)
{
    if (columns.isEmpty())
        return;
    ApplyListFields(dataSet, columns);
    QStringList order;
    for (const TListColumn &column : columns)
        order << column.field;
    grid->ApplyDefaultColumns(order);
}

void ArrangeMenu(QMenu *menu, const QStringList &order)
{
    // Captions are compared without the mnemonic sign, so order says "Refresh" for "&Refresh".
    const auto caption = [](const QAction *action) { return QString(action->text()).remove(QLatin1Char('&')); };
    const QList<QAction *> all = menu->actions();
    QList<QAction *> placed;
    QList<QAction *> arranged;
    for (const QString &name : order) {
        if (name == QLatin1String("-")) {
            // A null entry stands for a separator to be made when the menu is filled again.
            arranged << nullptr;
            continue;
        }
        for (QAction *action : all) {
            // An action already placed is not taken twice, so a name repeated in order picks the
            // next action with that caption. A name without an action is skipped.
            if (!action->isSeparator() && !placed.contains(action) && caption(action) == name) {
                placed << action;
                arranged << action;
                break;
            }
        }
    }
    // Removing an action from a menu does not delete it, so the same objects can be added back
    // below.
    for (QAction *action : all)
        menu->removeAction(action);
    for (QAction *action : std::as_const(arranged)) {
        if (action)
            menu->addAction(action);
        else
            menu->addSeparator();
    }
    // What order does not name follows at the end in its old sequence, old separators included. A
    // separator is put in front unless the rest already begins with one.
    bool first = true;
    for (QAction *action : all) {
        if (placed.contains(action))
            continue;
        if (first && !action->isSeparator())
            menu->addSeparator();
        first = false;
        menu->addAction(action);
    }
}

void TfrmMDIChildData::applyColumns()
{
    ApplyListColumns(adsMaster, gridMain, m_columns);
}

bool TfrmMDIChildData::RuleHolds(TActionRule rule, const std::function<bool()> &test) const
{
    const bool open = adsMaster->Active();
    // A closed or empty dataset counts as no selection, whatever the grid still has selected. As a
    // lambda, it counts rows only for the rules that need them.
    const auto selected = [this, open] {
        return open && !adsMaster->IsEmpty() ? int(gridMain->SelectedRows().size()) : 0;
    };
    switch (rule) {
    case TActionRule::Always:
        return true;
    case TActionRule::DataSetOpen:
        return open;
    case TActionRule::OnlyOne:
        return selected() == 1;
    case TActionRule::AtLeastOne:
        return selected() >= 1;
    case TActionRule::RepeatHistory:
        return !RepeatList.isEmpty();
    case TActionRule::Pending:
        return false;
    case TActionRule::Custom:
        // A custom rule without a test counts as not met, so its action stays disabled.
        return test && test();
    }
    return false;
}

bool TfrmMDIChildData::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Enter is consumed even when the history is empty, so the grid never acts on it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        actRepeatLastActionExecute();
        return true;
    }
    // Only the plus of the keypad repeats the whole group; the one on the main keyboard goes on to
    // the widget.
    if (key == Qt::Key_Plus && modifiers.testFlag(Qt::KeypadModifier)) {
        actRepeatAllActionsExecute();
        return true;
    }
    return false;
}

const TSession &TfrmMDIChildData::Session() const
{
    // The method returns a reference, so the empty session must outlive the call; all windows
    // without a TdmMain share this one.
    static const TSession kNoSession;
    auto *dm = qobject_cast<TdmMain *>(m_dataModule);
    return dm ? dm->Session : kNoSession;
}

// Reads one row again by its key and writes it over the old one. False tells the caller to refresh
// the whole list instead. The changed row becomes the current one, so a caller that wants the
// user's row back has to save its key before and locate it after.
bool TfrmMDIChildData::RereadRow(const QVariant &key)
{
    // KeyFieldName goes into the SQL as text and therefore has to be a plain identifier; the key
    // itself is bound as a parameter.
    if (!adsMaster->Active() || key.isNull() || key.toString().isEmpty()
        || !TdmMain::IsPlainIdentifier(KeyFieldName) || !adsMaster->FindField(KeyFieldName)
        || !adsMaster->Locate(KeyFieldName, key))
        return false;
    // Everything from the WHERE on is replaced: "select * from T", line break, "where A=1 order by
    // B" is read with "where ID=:key" instead. The list's own conditions therefore do not apply to
    // this read.
    const QString sql = ListFilter::SqlBeforeWhere(adsMaster->SQL());
    DebugLog(QStringLiteral("SQL"), sql);
    try {
        // A separate dataset on the same connection leaves the master open with its rows while the
        // single row is read.
        TAstaClientDataSet row(nullptr, adsMaster->Connection());
        row.SetSQL(sql + QStringLiteral("\nwhere ") + KeyFieldName + QStringLiteral("=:key"));
        // The part before the WHERE can still contain :pool_id, for example in a sub-select, and
        // then needs its value here too.
        if (TParam *pool = row.FindParam(QStringLiteral("pool_id")))
            pool->SetValue(SessionPoolId());
        row.ParamByName(QStringLiteral("key"))->SetValue(key);
        row.Open();
        // The record no longer exists; the false result leads RecordChanged to a full refresh.
        if (row.IsEmpty())
            return false;
        ReplaceCurrentRowFrom(*adsMaster, row);
        return true;
    } catch (...) {
        // The row keeps its old values; the next refresh corrects them.
        return false;
    }
}

void TfrmMDIChildData::RecordChanged(const QString &table, const QVariant &key)
{
    // While the list's own editor is open its changes are passed over, since actEditExecute and
    // actAddExecute do their refresh once it has closed.
    if (m_editing || table.isEmpty() || GetTableName().compare(table, Qt::CaseInsensitive) != 0
        || !adsMaster->Active())
        return;
    // A list that is not in front reads nothing now; FormActivate sees the mark and catches up.
    if (!m_active) {
        RefreshPending = true;
        return;
    }
    // RereadRow moves to the changed row, so the key of the user's row is kept to return to it.
    SaveCurrentKey();
    if (RereadRow(key))
        LocateSavedKey();
    else
        RefreshList(true);
    RefreshDetail();
}

// Watches the actions added to the window, whether through AddListActions or directly. Whether a
// run counts for the history is decided later, in actionRan.
void TfrmMDIChildData::actionEvent(QActionEvent *event)
{
    TfrmMDIChildBase::actionEvent(event);
    QAction *added = event->action();
    // An action removed and added again must not be recorded twice per run.
    if (event->type() == QEvent::ActionAdded && !added->property("repeatRecorded").toBool()) {
        added->setProperty("repeatRecorded", true);
        connect(added, &QAction::triggered, this, [this, added] { actionRan(added); });
    }
}

void TfrmMDIChildData::actionRan(QAction *action)
{
    // During a repeat nothing is recorded. Besides doubling the history, that would change
    // RepeatList while repeat is walking it, because the list is passed by reference.
    if (Repeating || action->property("Tag").toInt() <= 0
        || action->property("Category").toString().compare(QLatin1String("Repeat"), Qt::CaseInsensitive) == 0)
        return;
    // The newest action stands first, so first() is the one to repeat with Enter. An action run
    // twice stands in the list twice.
    RepeatList.prepend(action);
    showRepeatCaptions();
}

void TfrmMDIChildData::showRepeatCaptions()
{
    const bool any = !RepeatList.isEmpty();
    actRepeatLastAction->setText(any ? RepeatList.first()->text() : QStringLiteral("Not Available"));
    actRepeatAllActions->setText(QStringLiteral("[%1]").arg(RepeatList.size()));
    QString group = QStringLiteral("Repeat last actions:");
    for (const QAction *a : std::as_const(RepeatList))
        group += QLatin1Char('\n') + QString(a->text()).remove(QLatin1Char('&'));
    actRepeatLastAction->setToolTip(any ? QStringLiteral("Repeat last action:\n")
                                              + QString(RepeatList.first()->text()).remove(QLatin1Char('&'))
                                        : QStringLiteral("Repeat Last Action"));
    actRepeatAllActions->setToolTip(group);
    // The RepeatHistory rule depends on whether the list is empty, so the states have to follow
    // each change of it.
    UpdateActions();
}

void TfrmMDIChildData::repeat(const QList<QAction *> &actions)
{
    UpdateActions();
    // All actions are checked before the first one runs, so a group with a disabled member does
    // not start at all. Without the check trigger would silently skip that member.
    for (QAction *a : actions) {
        if (!a->isEnabled() || !a->isVisible()) {
            Interaction().Error(this, QApplication::applicationName(),
                                QStringLiteral("Action ") + a->text() + QStringLiteral(" is disabled!"));
            return;
        }
    }
    Repeating = true;
    try {
        for (QAction *a : actions)
            a->trigger();
    } catch (...) {
        // The flag has to fall on this way out too, or no later action would be recorded.
        Repeating = false;
        throw;
    }
    Repeating = false;
}

void TfrmMDIChildData::actRepeatLastActionExecute()
{
    if (!RepeatList.isEmpty())
        repeat({RepeatList.first()});
}

void TfrmMDIChildData::actRepeatAllActionsExecute()
{
    if (!RepeatList.isEmpty())
        repeat(RepeatList);
}

void TfrmMDIChildData::actRepeatClearExecute()
{
    RepeatList.clear();
    showRepeatCaptions();
}

void TfrmMDIChildData::SetDataModule(TdmMainBASE *dataModule)
{
    m_dataModule = dataModule;
    TDataConnection *connection = dataModule ? dataModule->DataConnection() : nullptr;
    adsMaster->SetConnection(connection);
    adsDetail->SetConnection(connection);
}

bool TfrmMDIChildData::DataAccessEnabled() const
{
    return m_dataModule && m_dataModule->DataAccessEnabled;
}

bool TfrmMDIChildData::HasShownCurrentRow() const
{
    // Record numbers start at 1 and grid rows at 0, so record 5 is row 4. A row hidden in the grid
    // does not count as current, which keeps the actions off rows the user cannot see.
    return adsMaster->Active() && !adsMaster->IsEmpty() && adsMaster->RecNo() >= 1
        && !gridMain->isRowHidden(adsMaster->RecNo() - 1);
}

void TfrmMDIChildData::SettleCurrentRow()
{
    if (adsMaster->Active() && !adsMaster->IsEmpty() && adsMaster->state() == TDataSet::dsBrowse) {
        const int count = adsMaster->RecordCount();
        // With no current record RecNo can lie outside the rows, so it is brought into the range 0
        // to count - 1.
        const int row = qBound(0, adsMaster->RecNo() - 1, count - 1);
        if (gridMain->isRowHidden(row)) {
            // The next shown row below is preferred, then the nearest above. With rows 0 to 4,
            // current row 2 and row 3 hidden, the choice is 4; if 4 is hidden too, it is 1.
            int shown = -1;
            for (int r = row + 1; r < count && shown < 0; ++r)
                shown = gridMain->isRowHidden(r) ? -1 : r;
            for (int r = row - 1; r >= 0 && shown < 0; --r)
                shown = gridMain->isRowHidden(r) ? -1 : r;
            if (shown >= 0)
                adsMaster->SetRecNo(shown + 1);
        }
        // Read again because SetRecNo may just have moved the record. If it is still hidden, no
        // row is shown at all.
        const int current = adsMaster->RecNo() - 1;
        if (gridMain->isRowHidden(current)) {
            // Nothing the user sees is current: F2 and every action on "the current row" have none.
            gridMain->clearSelection();
            gridMain->selectionModel()->clearCurrentIndex();
        } else if (!gridMain->selectionModel()->isRowSelected(current, {})) {
            // Reached only when the current row is not selected, so a selection of several rows
            // that includes it is kept.
            gridMain->clearSelection();
            gridMain->selectRow(current);
        }
    }
    // Runs for a closed or empty dataset as well, so whatever depends on the current row hears
    // that there is none.
    CurrentRowSettled();
    UpdateActions();
}

void TfrmMDIChildData::DropCurrentRow()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    gridMain->clearSelection();
    adsMaster->ForgetCurrentRow();
    SettleCurrentRow();
}

QVariant TfrmMDIChildData::CurrentKey() const
{
    // An invalid key is the answer for "no row": no key field, no shown current row, or a query
    // without that field.
    if (KeyFieldName.isEmpty() || !HasShownCurrentRow())
        return QVariant();
    TField *field = adsMaster->FindField(KeyFieldName);
    return field ? field->Value() : QVariant();
}

void TfrmMDIChildData::SaveCurrentKey()
{
    if (!KeyFieldName.isEmpty())
        SavedKey = CurrentKey();
}

void TfrmMDIChildData::LocateSavedKey()
{
    if (!KeyFieldName.isEmpty() && adsMaster->Active() && SavedKey.isValid() && adsMaster->FindField(KeyFieldName))
        adsMaster->Locate(KeyFieldName, SavedKey);
}

void TfrmMDIChildData::InitAfterFirstOpen()
{
    LoadGridLayout(gridMain);
}

void TfrmMDIChildData::SaveGridLayouts()
{
    SaveGridLayout(gridMain);
}

void TfrmMDIChildData::SaveGridLayout(TDBGrid *grid)
{
    if (grid && grid->LayoutStorageEnabled())
        grid->SaveGridLayout();
}

void TfrmMDIChildData::LoadGridLayout(TDBGrid *grid)
{
    if (grid)
        grid->LoadGridLayout();
}

void TfrmMDIChildData::OpenMaster()
{
    // A tab window whose list is not part of the program yet has nothing to read.
    if (adsMaster->SQL().trimmed().isEmpty())
        return;
    adsMasterBeforeOpen();
    {
        // The inner block ends the wait cursor with the read, before the work that follows the
        // open.
        WaitCursor wait;
        adsMaster->Open();
    }
    adsMasterAfterOpen();
}

void TfrmMDIChildData::adsMasterAfterOpen()
{
    // A read that yields no fields leaves the set-up for a later open, since columns and rules
    // need fields to work on.
    if (!FirstOpenDone && adsMaster->FieldCount() > 0) {
        FirstOpenDone = true;
        // The default columns come first, so that the layout InitAfterFirstOpen loads goes over
        // them and not the other way round.
        applyColumns();
        InitAfterFirstOpen();
        // After InitAfterFirstOpen, where lists may build their rules from the fields.
        gridMain->SetHighlightRules(GridHighlightRules());
    }
    LoadGridLayout(gridMain);
    UpdateActions();
}

void TfrmMDIChildData::RefreshList(bool keepSort)
{
    // Without its sort the grid shows the rows in the order the server sends them.
    if (!keepSort)
        gridMain->ClearSort();
    // The key has to be read before Close, while there is still a current row.
    SaveCurrentKey();
    // Cleared even if the list is closed: the later open reads fresh rows anyway.
    RefreshPending = false;
    if (!adsMaster->Active())
        return;
    {
        WaitCursor wait;
        adsMaster->Close();
        adsMaster->Open();
    }
    ApplyGridSort();
    LocateSavedKey();
    // The selection from before the read would stand for row positions that may now hold other
    // records. SettleCurrentRow selects the current row afresh.
    gridMain->clearSelection();
    SettleCurrentRow();
}

void TfrmMDIChildData::ApplyGridSort()
{
    // The grid's sort moves the current row with its data, so the key saved by RefreshList
    // stays the one to locate.
    gridMain->ApplyGridSort();
}

QStringList TfrmMDIChildData::GetGridFieldList() const
{
    QStringList fields;
    const QHeaderView *header = gridMain->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // The walk follows the places on the screen, so columns the user has moved come in the
        // order seen; hidden ones are left out.
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            fields << gridMain->FieldNameAt(logical);
    }
    return fields;
}

void TfrmMDIChildData::RefreshDetail()
{
    if (adsDetail->Active())
        RefreshDataSet(adsDetail);
}

void TfrmMDIChildData::FormActivate()
{
    m_active = true;
    // Coming back before the interval has passed stops the timer, so a short look at another tab
    // costs no new read.
    tmrRefresh->stop();
    if (!DataAccessEnabled())
        return;
    if (adsMaster->Active()) {
        // An open list is read again only when it was marked, and then keeps the user's sort.
        if (RefreshPending)
            RefreshList(true);
    } else {
        BeforeFirstOpen();
        OpenMaster();
    }
    // The former text is saved before it is replaced, and FormDeactivate sends it back.
    // DataAccessEnabled has already shown that the data module is set.
    SavedWhyString = m_dataModule->WhyString;
    m_dataModule->SendWhyString(Caption());
}

void TfrmMDIChildData::FormDeactivate()
{
    m_active = false;
    // The interval counts from leaving the window; if it runs out, the next activation reads the
    // list again.
    if (DataAccessEnabled())
        tmrRefresh->start();
    if (m_dataModule && !SavedWhyString.isEmpty())
        m_dataModule->SendWhyString(SavedWhyString);
}

void TfrmMDIChildData::tmrRefreshTimer()
{
    // Only marks the list: reading rows for a window nobody looks at would load the server.
    tmrRefresh->stop();
    RefreshPending = true;
}

bool TfrmMDIChildData::FormCloseQuery()
{
    // Switched off before anything closes, so that a window activated meanwhile does not open its
    // list again. The switch belongs to the data module and thus holds for every window using it.
    if (m_dataModule)
        m_dataModule->DataAccessEnabled = false;
    // The layouts are saved while the dataset is still open; a list that was never opened has none
    // to save.
    if (adsMaster->Active())
        SaveGridLayouts();
    adsDetail->Close();
    adsMaster->Close();
    return true;
}

void TfrmMDIChildData::UpdateActions()
{
    // A hidden action is disabled too, so showing one needs another call here before it can run.
    // This runs on each scroll and selection change, so a custom test should be quick and must not
    // move the current row.
    for (const Rule &rule : std::as_const(m_rules))
        rule.action->setEnabled(rule.action->isVisible() && RuleHolds(rule.rule, rule.test));
}

// Makes the selected rows current one after another and calls procedure for each, stopping at the
// first exception. The row numbers are taken before the run, so a procedure that deletes or sorts
// rows would make the later numbers point to other records. An empty selection counts as success.
bool TfrmMDIChildData::ForEachSelectedRow(const QString &statusFormat, const std::function<void()> &procedure)
{
    // In the order the user picked the rows.
    const QList<int> rows = gridMain->SelectedRowsInSelectionOrder();
    m_rowRunStop = TRowRunStop();
    // Declared outside the try so that it still tells the failed row afterwards: it stays at 2
    // when the third row fails and reaches rows.size() only when all went through.
    int i = 0;
    QString failure;
    {
        // The rollback resets the flag on an exception too, and the block ends before the error
        // message opens.
        const QScopedValueRollback running(m_inRowRun, true);
        try {
            for (; i < rows.size(); ++i) {
                if (!statusFormat.isEmpty())
                    Q_EMIT statusPanelText(0, QString(statusFormat).arg(i + 1).arg(rows.size()));
                adsMaster->SetRecNo(rows.at(i) + 1);
                procedure();
            }
        } catch (const ZException &e) {
            failure = e.message();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failure = QStringLiteral("Unknown error");
        }
    }
    // The progress text is cleared after success and failure alike.
    Q_EMIT statusPanelText(0, QString());
    if (i >= rows.size())
        return true;
    m_rowRunStop.Place = i + 1;
    m_rowRunStop.Count = int(rows.size());
    // RowRunName reads the current row, so this relies on the failed row still being the current
    // one.
    m_rowRunStop.Row = RowRunName();
    m_rowRunStop.Message = failure.isEmpty() ? QStringLiteral("Unknown error") : failure;
    Interaction().Error(this, QApplication::applicationName(), RowRunStopText(m_rowRunStop));
    return false;
}

QString TfrmMDIChildData::RowRunName() const
{
    const QVariant key = CurrentKey();
    return key.isValid() && !key.isNull() ? QStringLiteral("key %1").arg(key.toString()) : QString();
}

QString TfrmMDIChildData::RowRunStopText(const TRowRunStop &stop)
{
    // With Place 3 and Count 5, done is 2 and left is 2: "Stopped at row 3 of 5", the message,
    // then "2 rows done before it; the 2 after it were not processed." The row that failed is in
    // neither number.
    const int done = stop.Place - 1;
    const int left = stop.Count - stop.Place;
    QString text = QStringLiteral("Stopped at row %1 of %2").arg(stop.Place).arg(stop.Count);
    if (!stop.Row.isEmpty())
        text += QStringLiteral(" (%1)").arg(stop.Row);
    text += QStringLiteral(":\n%1\n\n%2 %3 done before it").arg(stop.Message).arg(done).arg(done == 1 ? "row" : "rows");
    if (left > 0)
        text += QStringLiteral("; the %1 after it %2 not processed").arg(left).arg(left == 1 ? "was" : "were");
    return text + QLatin1Char('.');
}

void TfrmMDIChildData::actEditExecute()
{
    if (!EditForm || !actEdit->isVisible())
        return;
    int result = ModalResult::Cancel;
    {
        // While the flag is set RecordChanged passes over the editor's own changes. It falls back
        // with the block, before the refresh below.
        const QScopedValueRollback editing(m_editing, true);
        result = EditForm->Execute(CurrentKey(), false);
    }
    // This is asked before the result, so the whole list is read even if the editor was then
    // cancelled. Otherwise only a result other than Cancel reads the edited record again.
    if (EditForm->EndedWithAll())
        actRefreshDataExecute();
    else if (result != ModalResult::Cancel)
        RefreshEditedRecord();
}

void TfrmMDIChildData::actAddExecute()
{
    if (!EditForm || !actAdd->isVisible())
        return;
    int result = ModalResult::Cancel;
    {
        const QScopedValueRollback editing(m_editing, true);
        result = EditForm->Execute(QVariant(), true);
    }
    // A new record is not among the rows already read, so the whole list is read again, and its
    // sort is dropped.
    if (result == ModalResult::Ok)
        actRefreshDataExecute();
}

void TfrmMDIChildData::actDeleteExecute()
{
    if (!actDelete->isVisible() || !adsMaster->Active() || adsMaster->IsEmpty() || !m_dataModule)
        return;
    if (!Interaction().AskYesNo(this, DeleteQuestionTitle, DeleteQuestionText))
        return;
    const QString table = GetTableName();
    const QString keyField = GetKeyFieldName();
    // Table and key field come from the list's code; anything else is a programming error.
    if (!TdmMain::IsPlainIdentifier(table) || !TdmMain::IsPlainIdentifier(keyField))
        return;
    // The key is read once, so the hooks and the statement all speak of the same row.
    const QVariant key = CurrentKey();
    // This stands before the transaction and outside the try: an exception from it leaves the
    // method with nothing deleted.
    BeforeDeleteRecord(key.toString());
    ParamList params;
    params.add(QStringLiteral("key"), key);
    QString failure;
    try {
        std::optional<TScopedTransaction> transaction;
        // Without a connection the optional stays empty and the statement runs without a
        // transaction of its own.
        if (TDataConnection *connection = m_dataModule->DataConnection())
            transaction.emplace(*connection);
        // ExecSQL reports a failure by its result. Throwing skips the commit and joins the path
        // that failures in AfterDeleteRecord take.
        if (!m_dataModule->ExecSQL(QStringLiteral("Delete From %1 Where %2=:key").arg(table, keyField), params))
            throw ZException(m_dataModule->LastSQLError());
        AfterDeleteRecord(key.toString());
        // The commit is inside the try, so a failure here is also reported and the row stays in
        // the list.
        if (transaction)
            transaction->commit();
    } catch (const ZException &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // The test is isNull, not isEmpty, so a failure whose message is empty but not null still
    // stops here.
    if (!failure.isNull()) {
        // The row stays on the screen: it is still in the database.
        Interaction().Warn(this, DeleteQuestionTitle, failure);
        return;
    }
    AfterDeleteCommitted(key.toString());
    // The row is taken off the list without a new read, which relies on it still being the current
    // one. SettleCurrentRow then finds the row to stand on.
    adsMaster->Delete();
    SettleCurrentRow();
}

void TfrmMDIChildData::actRefreshDataExecute()
{
    // A refresh the user asks for drops the sort, while the refreshes after a record change or a
    // pending mark keep it.
    RefreshList(false);
}

void TfrmMDIChildData::actClearGridLayoutExecute()
{
    if (!Interaction().AskYesNo(this, QApplication::applicationName(),
                                QStringLiteral("Do you want to remove previous Saved Grid Information?")))
        return;
    gridMain->ClearGridLayout();
    Interaction().Inform(this, QApplication::applicationName(),
                         QStringLiteral("The Default Grid Layout Will Be Applied When You Start This Application Again!"));
}
