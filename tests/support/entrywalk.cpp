/*
 * Works the entries of a tab or window as a user would and notes what came of each. collect()
 * lists menu entries, tool buttons, push buttons, popup menus and hot keys; walkEntries() passes
 * them one by one to runEntry(), which looks at the program, runs the entry, looks again and lets
 * judge() add to faults or noOps. While an entry runs, its Record stands in m_records, and since
 * entries can nest, several may stand there at once. WalkTab() goes over a tab twice, first with
 * its rows and then on a list emptied by a find, and puts the list back between entries.
 */
#include "entrywalkparts.h"

#include "frame/bases/childcardata.h"

#include <QGuiApplication>
#include <QWindow>

using namespace EntryWalking;

namespace {

// An exception that escaped an event handler: the program shows it; the walker also notes it.
class ExceptionGuard : public QObject
{
public:
    // The handler set here captures this object, so another handler has to take its place before
    // the guard's memory is reused; ~EntryWalker() sees to that. Without a TZeltoApplication
    // nothing is set.
    explicit ExceptionGuard(std::function<void(const QString &)> note) : m_note(std::move(note))
    {
        if (auto *app = qobject_cast<TZeltoApplication *>(QCoreApplication::instance()))
            app->SetExceptionHandler([this](const QString &message) {
                // Noted before the error is shown, so the record already holds the message while
                // the error window is being answered.
                m_note(message);
                Interaction().Error(QApplication::activeWindow(), QStringLiteral("Zelto"), message);
            });
    }

private:
    std::function<void(const QString &)> m_note;
};

// Counts the afterOpen signals of the datasets in the window being walked. walkEntries() raises it
// and look() copies it, so a query that opened again counts as an effect even when it brought the
// same rows to the same picture.
int g_opens = 0;

} // namespace

EntryWalker::EntryWalker(ProgramClient &program, const AppServerProcess *server)
    : m_program(program)
    , m_server(server)
{
    // A blinking text cursor would make two pictures of an unchanged window differ, and judge()
    // would then miss an entry that does nothing.
    QApplication::setCursorFlashTime(0);
    user.answerWith(QString(), [this] { return reply(); });
    user.whileAsked = [this](const QString &line) { told(line); };
    // An exception goes into each record standing in m_records, because an entry run in an opened
    // window is also part of the entry that opened it.
    m_exceptionGuard = std::make_unique<ExceptionGuard>([this](const QString &message) {
        for (Record *record : std::as_const(m_records))
            record->exceptions << message;
    });
    // The log is read from its present end, so statements refused before the walker existed are
    // not blamed on its first entry.
    if (m_server)
        m_logRead = m_server->log().size();
    QCoreApplication::instance()->installEventFilter(this);
}

// The program is held by reference and used here, so it must outlive the walker. The guard goes
// before the data module installs its handler, which then takes the place of the one that captured
// the guard.
EntryWalker::~EntryWalker()
{
    QCoreApplication::instance()->removeEventFilter(this);
    m_exceptionGuard.reset();
    if (m_program.dm)
        m_program.dm->InstallApplicationExceptionHandler();
}

// ---- Entries -------------------------------------------------------------------------------

void EntryWalker::collectMenu(QList<Entry> &entries, QSet<QAction *> &seen, QMenu *menu, const QString &prefix,
                              QList<QPointer<QMenu>> chain)
{
    if (!menu)
        return;
    // The chain is a copy for each level, so a submenu adds itself without its siblings seeing it.
    // It runs from the outermost menu inwards, the order in which run() announces the menus again
    // before it triggers the entry.
    chain << menu;
    // A menu fills itself and brings its entries up to date as it opens.
    Q_EMIT menu->aboutToShow();
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        // An entry without a text goes by its object name, so its path is not left blank. The path
        // grows by level: prefix "Action > " and caption "Select All" give "Action > Select All",
        // the form in which the reviewed tables name it.
        const QString caption = plain(action->text()).isEmpty() ? action->objectName() : plain(action->text());
        if (action->menu()) {
            collectMenu(entries, seen, action->menu(), prefix + caption + QStringLiteral(" > "), chain);
            continue;
        }
        // The set is shared by the whole of collect(), so an action that stands in a menu and on a
        // toolbar is listed once, under the path met first.
        if (seen.contains(action))
            continue;
        seen << action;
        Entry entry;
        entry.kind = Entry::Action;
        entry.path = prefix + caption;
        entry.action = action;
        entry.menus = chain;
        entries << entry;
    }
}

// Called after menus and buttons, so it adds just the actions not yet seen there. A widget with
// the actions policy is read from its action list; one with the custom policy builds its menu in a
// handler, so the menu has to be really opened to be read.
void EntryWalker::collectPopups(QList<Entry> &entries, QSet<QAction *> &seen, QWidget *root, const QString &where)
{
    Q_UNUSED(where)
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!inWindow(widget, root) || !reachable(widget, root))
            continue;
        if (widget->contextMenuPolicy() == Qt::ActionsContextMenu) {
            const QList<QAction *> actions = widget->actions();
            for (QAction *action : actions) {
                if (action->isSeparator() || !action->isVisible() || action->menu() || seen.contains(action))
                    continue;
                seen << action;
                Entry entry;
                entry.kind = Entry::Action;
                entry.path = QStringLiteral("popup %1 > %2").arg(widget->objectName(), plain(action->text()));
                entry.action = action;
                entries << entry;
            }
            continue;
        }
        if (widget->contextMenuPolicy() != Qt::CustomContextMenu)
            continue;
        showPages(widget, root);
        QWidget *target = widget;
        // A scroll area gets its mouse and context menu events through its viewport, so the event
        // is sent there and the position is one of the viewport's.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
            target = area->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), target->mapToGlobal(QPoint(4, 4)));
        m_collecting = true;
        QApplication::sendEvent(target, &event);
        m_collecting = false;
        // The event is handled by the time sendEvent() returns, so a menu the handler popped up is
        // the active popup now. A handler that opened none adds no entries.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            continue;
        QList<Entry> found;
        collectMenu(found, seen, menu, QStringLiteral("popup %1 > ").arg(widget->objectName()), {});
        menu->hide();
        for (Entry &entry : found) {
            // collectMenu() made these as plain actions with a chain of menus. As Popup entries
            // they keep the owner instead, and run() sends the context menu event again, so the
            // handler prepares the menu for the row then current.
            entry.kind = Entry::Popup;
            entry.popupOwner = widget;
            entry.menus.clear();
        }
        entries << found;
    }
}

// The order of the steps decides the path an action gets, since the first one to meet it wins: the
// tab's action menus, menu bars, toolbars and buttons, popup menus. The tables name entries by
// these paths, so another order would leave their keys without a match.
QList<EntryWalker::Entry> EntryWalker::collect(QWidget *root, const QString &where)
{
    QList<Entry> entries;
    QSet<QAction *> seen;
    if (auto *tab = qobject_cast<TfrmMDIChildBase *>(root)) {
        const QList<QMenu *> menus = tab->ActionMenus();
        for (QMenu *menu : menus)
            collectMenu(entries, seen, menu, plain(menu->title()) + QStringLiteral(" > "), {});
    }
    const QList<QMenuBar *> bars = root->findChildren<QMenuBar *>();
    for (QMenuBar *bar : bars) {
        if (!inWindow(bar, root))
            continue;
        const QList<QAction *> menus = bar->actions();
        for (QAction *menu : menus) {
            if (menu->menu() && menu->isVisible())
                collectMenu(entries, seen, menu->menu(), plain(menu->text()) + QStringLiteral(" > "), {});
        }
    }
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!inWindow(widget, root) || !reachable(widget, root))
            continue;
        if (auto *bar = qobject_cast<QToolBar *>(widget)) {
            const QList<QAction *> actions = bar->actions();
            for (QAction *action : actions) {
                // Only what the toolbar shows as a tool button is taken here; a control placed in
                // the bar has another widget and is met by this loop on its own.
                if (action->isSeparator() || !action->isVisible() || seen.contains(action) || !bar->widgetForAction(action)
                    || !qobject_cast<QToolButton *>(bar->widgetForAction(action)))
                    continue;
                if (action->menu()) {
                    collectMenu(entries, seen, action->menu(), QStringLiteral("[%1] > ").arg(plain(action->text())), {});
                    continue;
                }
                seen << action;
                Entry entry;
                entry.kind = Entry::Action;
                const QString caption = plain(action->text()).isEmpty() ? action->objectName() : plain(action->text());
                entry.path = QStringLiteral("%1 > %2").arg(bar->objectName(), caption);
                entry.action = action;
                entries << entry;
            }
            continue;
        }
        // Check boxes and radio buttons are left out, as are buttons that are parts of another
        // control and those that close the window, which would end the walk before the entries
        // after them.
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (!button || qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button) || insideControl(button, root)
            || isClosing(button))
            continue;
        const QString caption = buttonName(button);
        auto *tool = qobject_cast<QToolButton *>(button);
        QMenu *menu = tool ? tool->menu() : nullptr;
        if (auto *push = qobject_cast<QPushButton *>(button))
            menu = push->menu();
        if (menu) {
            const qsizetype first = entries.size();
            collectMenu(entries, seen, menu, QStringLiteral("[%1] > ").arg(caption), {});
            // The menu's entries are reached through the button: its page comes to the front first.
            for (qsizetype i = first; i < entries.size(); ++i)
                entries[i].owner = button;
            // A click on a push button with a menu, or on an instant popup button, does no more
            // than open the menu, and its entries are listed already. In the other popup modes the
            // button itself has an action too, so it goes on below.
            if (!tool || tool->popupMode() == QToolButton::InstantPopup)
                continue;
        }
        // The button of a toolbar action also comes by here as a widget of its own; its action is
        // in the set by then and is not listed twice.
        if (tool && tool->defaultAction()) {
            QAction *action = tool->defaultAction();
            if (seen.contains(action) || action->isSeparator())
                continue;
            seen << action;
            Entry entry;
            entry.kind = Entry::Action;
            entry.path = QStringLiteral("[%1]").arg(caption);
            entry.action = action;
            entries << entry;
            continue;
        }
        Entry entry;
        entry.kind = Entry::Button;
        entry.path = QStringLiteral("[%1]").arg(caption);
        entry.button = button;
        entries << entry;
    }
    collectPopups(entries, seen, root, where);
    // Marks the entries reached through the list's find and subfilter menus. judge() checks that
    // these filter on the value given, and WalkTab() restores the list differently before them and
    // leaves them out on the empty list. Popup entries have no menus left in their chain, so they
    // are not marked.
    if (auto *list = qobject_cast<TfrmNotCarData *>(root)) {
        for (Entry &entry : entries) {
            for (const QPointer<QMenu> &menu : std::as_const(entry.menus))
                entry.find = entry.find || menu == list->PopMenu || menu == list->popSubFilter;
        }
    }
    // The hot keys: each action that has one is run once more by its key.
    QList<QAction *> keyed = root->actions();
    for (QAction *action : std::as_const(seen))
        keyed << action;
    QSet<QAction *> keyedSeen;
    // The count is taken before the loop, which appends to the same list, so key entries are not
    // gone through again. Each is a copy with another kind and path: "Action > Select All" with
    // Ctrl+A also gives "key Ctrl+A (Action > Select All)".
    const qsizetype count = entries.size();
    for (qsizetype i = 0; i < count; ++i) {
        QAction *action = entries.at(i).action;
        if (!action || action->shortcut().isEmpty() || keyedSeen.contains(action))
            continue;
        keyedSeen << action;
        Entry entry = entries.at(i);
        entry.kind = Entry::Key;
        entry.key = action->shortcut();
        entry.path = QStringLiteral("key %1 (%2)").arg(action->shortcut().toString(), entries.at(i).path);
        entries << entry;
    }
    return entries;
}

// Returns why the entry is not to be run, or an empty text when it is. The last part of where is
// used, so "Cars > TfrmFRPreview" gives "TfrmFRPreview", and a window class shares its rules and
// its first runs whichever tab opened it.
QString EntryWalker::skipReason(const QString &where, const QString &path) const
{
    // The window the entry is in: the tab, or the class of a window it opened.
    const QString window = where.section(QStringLiteral(" > "), -1);
    // A firstOnly key is the start of a path. It bars entries once walkEntries() has marked the
    // same window and key in m_firstRun, so the first of the group still runs.
    for (auto it = firstOnly.constBegin(); it != firstOnly.constEnd(); ++it) {
        if (path.startsWith(it.key()) && m_firstRun.contains(window + u'|' + it.key()))
            return it.value();
    }
    // A notRun key has one of three forms: "<window>: <path>" names one entry exactly, ">text"
    // fits a path that ends with the text, and "*text" one that contains it. The blanks around the
    // text are ignored in the last two.
    for (auto it = notRun.constBegin(); it != notRun.constEnd(); ++it) {
        const QString &key = it.key();
        if (key == window + QStringLiteral(": ") + path || (key.startsWith(u'>') && path.endsWith(key.mid(1).trimmed()))
            || (key.startsWith(u'*') && path.contains(key.mid(1).trimmed())))
            return it.value();
    }
    return QString();
}

// Makes the first shown row the current and only selected one, so an entry does not depend on what
// the one before it left selected. Nothing is done when the grid is hidden, its dataset closed or
// empty, or no row or column shows.
void EntryWalker::toFirstRow(QWidget *root)
{
    TDBGrid *grid = mainGrid(root);
    if (!grid || !grid->isVisible() || !grid->DataSet() || !grid->DataSet()->Active() || grid->DataSet()->IsEmpty())
        return;
    int row = 0;
    while (row < grid->model()->rowCount() && grid->isRowHidden(row))
        ++row;
    if (row >= grid->model()->rowCount())
        return;
    int column = -1;
    // Goes by the order on the screen, as the user may have moved columns and the first logical
    // one may be hidden.
    for (int visual = 0; visual < grid->horizontalHeader()->count() && column < 0; ++visual) {
        const int logical = grid->horizontalHeader()->logicalIndex(visual);
        if (!grid->isColumnHidden(logical))
            column = logical;
    }
    if (column < 0)
        return;
    const QModelIndex cell = grid->model()->index(row, column);
    // RecNo counts from 1 and the model's rows from 0, so row 0 is record 1. With that row current
    // and alone selected there is no need to click.
    if (grid->DataSet()->RecNo() == row + 1 && grid->SelectedRows() == QList<int>{row})
        return;
    // Scrolled to first, because the click goes to the cell's place in the viewport, and a cell
    // out of sight has none there.
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QCoreApplication::processEvents();
}

// Counts the rows the user can see, leaving out hidden ones. A tab without a grid or with a closed
// dataset also gives 0, so callers cannot tell that from an empty list.
int EntryWalker::shownRows(QWidget *root) const
{
    TDBGrid *grid = nullptr;
    if (auto *list = qobject_cast<TfrmMDIChildData *>(root))
        grid = list->gridMain;
    if (!grid || !grid->DataSet() || !grid->DataSet()->Active())
        return 0;
    int shown = 0;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        if (!grid->isRowHidden(row))
            ++shown;
    }
    return shown;
}

namespace {

// The time spent in look() over all walks so far, written to the trace at the start of each tab.
qint64 g_lookMs = 0;

// With ZELTO_ENTRY_ONLY set (a regular expression), only the tabs' entries it matches run: one
// entry looked at alone.
bool chosen(const QString &where)
{
    // Static, so the variable is read at the first call and a later change to it has no effect.
    static const QString only = qEnvironmentVariable("ZELTO_ENTRY_ONLY");
    return only.isEmpty() || where.contains(QLatin1String(" > T")) || QRegularExpression(only).match(where).hasMatch();
}

} // namespace

// Takes down what an entry could change: the picture, the current tab and status panels, and for a
// list its record count, current record, SQL and selection. A null root gives an empty look.
EntryWalker::Look EntryWalker::look(QWidget *root) const
{
    Look seen;
    if (!root)
        return seen;
    QElapsedTimer timing;
    timing.start();
    const auto counted = qScopeGuard([&] { g_lookMs += timing.elapsed(); });
    seen.image = root->grab().toImage();
    QStringList state;
    TfrmMain &window = *m_program.window;
    state << window.GetCurrentTab();
    for (int panel = 0; panel < window.PanelCount(); ++panel)
        state << window.PanelText(panel);
    if (auto *list = qobject_cast<TfrmMDIChildData *>(root)) {
        state << QString::number(list->adsMaster->RecordCount()) << QString::number(list->adsMaster->RecNo())
              << list->adsMaster->ExpandedSQL() << QString::number(list->gridMain->SelectedRows().size());
    }
    seen.state = state.join(u'|');
    // These effects need not show in the window's picture: a query opened again, a print job, a
    // mail or a new text on the clipboard.
    seen.opens = g_opens;
    seen.jobs = m_program.printJobs();
    seen.mails = m_program.mails();
    seen.clipboard = QApplication::clipboard()->text();
    return seen;
}

// Called while the record still stands in m_records, so what the left open windows say and do
// counts for the entry that opened them. A window in m_handling is being worked already and is not
// taken up a second time.
void EntryWalker::settleShown(const Record &record)
{
    // A window the entry left open (not modal) is worked and closed now; a menu it popped up is
    // closed.
    for (const QPointer<QWidget> &window : std::as_const(record.shownWindows)) {
        if (auto *menu = qobject_cast<QMenu *>(window.data()))
            menu->hide();
        else if (window && window->isVisible() && !m_handling.contains(window))
            handle(window);
    }
}

void EntryWalker::bringUp(const Entry &entry, QWidget *root)
{
    // The page the entry's button, grid or menu button is on comes to the front, as the user
    // clicks its tab before using it.
    QWidget *widget = entry.button ? entry.button.data() : entry.popupOwner ? entry.popupOwner.data() : entry.owner.data();
    // An action has no widget of its own, so the first widget of this window that carries it
    // stands in. Menus are passed over, since they lie on no page.
    if (!widget && entry.action) {
        const QList<QObject *> owners = entry.action->associatedObjects();
        for (QObject *owner : owners) {
            auto *candidate = qobject_cast<QWidget *>(owner);
            if (candidate && !qobject_cast<QMenu *>(candidate) && inWindow(candidate, root)) {
                widget = candidate;
                break;
            }
        }
    }
    if (widget && inWindow(widget, root))
        showPages(widget, root);
}

// Returns false when the entry is gone, disabled or hidden at this moment, and the caller then
// neither counts nor judges it. The state is looked at again here because it may have changed
// since collect() listed the entry.
bool EntryWalker::run(const Entry &entry, QWidget *root)
{
    switch (entry.kind) {
    case Entry::Action:
    case Entry::Key: {
        // The menus are announced and the list's actions updated before the check below, as when
        // the user opens the menu. Otherwise the entry would be judged by the state it had for an
        // earlier row. The announcement may also delete the action, hence the test for null.
        for (const QPointer<QMenu> &menu : entry.menus) {
            if (menu)
                Q_EMIT menu->aboutToShow();
        }
        if (auto *list = qobject_cast<TfrmMDIChildData *>(root))
            list->UpdateActions();
        if (!entry.action || !entry.action->isEnabled() || !entry.action->isVisible())
            return false;
        if (entry.kind == Entry::Action) {
            entry.action->trigger();
            return true;
        }
        // A key a window hands to another entry while a page shows is that entry's then.
        if (entry.action->shortcut() != entry.key)
            return false;
        int triggered = 0;
        // Counts whether the key press really reached the action. The connection refers to the
        // local counter and is cut before the direct trigger below.
        const QMetaObject::Connection counting =
            QObject::connect(entry.action, &QAction::triggered, entry.action, [&triggered] { ++triggered; });
        QWidget *target = root->focusWidget() ? root->focusWidget() : root;
        if (auto *list = qobject_cast<TfrmMDIChildData *>(root)) {
            list->gridMain->setFocus();
            target = list->gridMain;
        }
        // A key of one control (a grid's Del) is pressed in that control, as the user clicks
        // into it first.
        if (entry.action->shortcutContext() == Qt::WidgetShortcut || entry.action->shortcutContext() == Qt::WidgetWithChildrenShortcut) {
            const QList<QObject *> owners = entry.action->associatedObjects();
            for (QObject *owner : owners) {
                auto *widget = qobject_cast<QWidget *>(owner);
                if (widget && !qobject_cast<QMenu *>(widget) && inWindow(widget, root) && widget->isVisible()) {
                    target = widget;
                    break;
                }
            }
        }
        // The key goes to the window the user works in, as its focus window.
        if (QWindow *handle = root->window()->windowHandle(); handle && QGuiApplication::focusWindow() != handle) {
            handle->requestActivate();
            // A window that does not get the focus is noted as a fault, but the key is still sent.
            if (!WaitUntil([handle] { return QGuiApplication::focusWindow() == handle; }))
                faults << QStringLiteral("%1: the window does not take the focus").arg(m_records.last()->where);
        }
        target->setFocus();
        const QKeyCombination keys = entry.key[0];
        QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
        QObject::disconnect(counting);
        // A key that ran nothing is a fault. The entry is then triggered directly, so the rest of
        // runEntry() still has an effect to judge.
        if (triggered == 0 && entry.action) {
            faults << QStringLiteral("%1: %2 does not run its entry").arg(m_records.last()->where, entry.key.toString());
            entry.action->trigger();
        }
        return true;
    }
    case Entry::Button:
        if (!entry.button || !entry.button->isEnabled() || !entry.button->isVisible())
            return false;
        click(entry.button);
        return true;
    case Entry::Popup: {
        if (!entry.popupOwner || !entry.action)
            return false;
        QWidget *target = entry.popupOwner;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(target))
            target = area->viewport();
        // The menu is asked for over the current row's cell when a grid has one, so that the event
        // does not point at another row. Elsewhere a spot just inside the corner will do.
        QPoint at(4, 4);
        if (auto *grid = qobject_cast<TDBGrid *>(entry.popupOwner.data()); grid && grid->DataSet() && grid->DataSet()->RecNo() > 0) {
            const QModelIndex current = grid->currentIndex();
            if (current.isValid())
                at = grid->visualRect(current).center();
        }
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        m_collecting = true;
        QApplication::sendEvent(target, &event);
        m_collecting = false;
        QWidget *popup = QApplication::activePopupWidget();
        // The menu was opened to have its handler prepare the entries; it is shut before the
        // action runs, so it does not stay open over what the action shows. The handler may have
        // rebuilt or disabled the action, so that is checked again below.
        if (popup)
            popup->hide();
        if (!entry.action || !entry.action->isEnabled() || !entry.action->isVisible())
            return false;
        entry.action->trigger();
        return true;
    }
    }
    return false;
}

// Runs one entry and judges it; false when it could not be run. The record lives on this stack
// frame while m_records points to it, so it has to be taken out before the return.
bool EntryWalker::runEntry(QWidget *root, const QString &where, const Entry &entry, bool emptyList)
{
    Record record;
    record.where = where + QStringLiteral(": ") + entry.path + (emptyList ? QStringLiteral(" (empty list)") : QString());
    record.find = entry.find;
    // The entry may close and delete its own window. The pointer turns null then, and judge() gets
    // an empty look and a null root.
    QPointer<QWidget> guard = root;
    bringUp(entry, root);
    // Taken after the entry's page came to the front, so that switching the page does not pass for
    // an effect of the entry.
    const Look before = look(root);
    m_records << &record;
    trace(QStringLiteral("run %1").arg(record.where));
    // An entry that holds the user up past the hang limit fails, and its windows are shut.
    QTimer hang;
    // The timer fires in whatever event loop is running, such as that of a modal window the entry
    // waits in. Code that blocks without an event loop is not interrupted.
    hang.setSingleShot(true);
    QObject::connect(&hang, &QTimer::timeout, &hang, [this, &record] {
        faults << QStringLiteral("%1: hangs (still running after %2 s)").arg(record.where).arg(kHangMs / 1000);
        // A modal window ended during its own show runs its loop unseen: shown again, it ends.
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            auto *dialog = qobject_cast<QDialog *>(window);
            if (dialog && dialog->testAttribute(Qt::WA_ShowModal) && !qobject_cast<QMenu *>(window)) {
                dialog->show();
                dialog->done(QDialog::Rejected);
            }
        }
    });
    hang.start(kHangMs);
    bool didRun = false;
    try {
        didRun = run(entry, root);
    } catch (const ZException &error) {
        record.exceptions << error.message();
        // An entry that threw did run, so it is counted and judged, and the message becomes a
        // fault there.
        didRun = true;
    } catch (const std::exception &error) {
        record.exceptions << QString::fromUtf8(error.what());
        didRun = true;
    }
    // Delivers what the entry left queued, so windows and texts that come up late are still noted
    // in its record.
    QCoreApplication::processEvents();
    settleShown(record);
    // Taken out before judging, so that nothing judge() causes itself, such as its query to the
    // server, is noted for this entry.
    m_records.removeAll(&record);
    if (!didRun)
        return false;
    ran << record.where;
    judge(record, before, guard ? look(guard) : Look(), guard, emptyList);
    return true;
}

// Turns one record and two looks into lines of faults and noOps. An entry can get several faults,
// one for each rule it breaks; it goes into noOps when nothing at all differs.
void EntryWalker::judge(const Record &record, const Look &before, const Look &after, QWidget *root, bool emptyList)
{
    Q_UNUSED(emptyList)
    QStringList seen = record.texts;
    // Each text gives at most one fault of the first kind, hence the break, but may give one of
    // the other two as well.
    for (const QString &text : std::as_const(seen)) {
        for (const QString &waiting : kNoWindowYet) {
            if (text.contains(waiting)) {
                faults << QStringLiteral("%1: says \"%2\"").arg(record.where, text.simplified());
                break;
            }
        }
        if (databaseText().match(text).hasMatch())
            faults << QStringLiteral("%1: shows a database error \"%2\"").arg(record.where, text.simplified().left(200));
        if (text.contains(QLatin1String("nothing was printed")))
            faults << QStringLiteral("%1: the document refused its caller's arguments: \"%2\"").arg(record.where, text.simplified());
    }
    for (const QString &message : record.exceptions)
        faults << QStringLiteral("%1: an exception escaped: \"%2\"").arg(record.where, message.simplified().left(200));
    // A statement the database refused while the user was told nothing: the entry failed in
    // silence. (A refusal the user was told of is judged by its text above: a routine's own
    // message is its answer, the database's own text is not.)
    if (m_server) {
        // A round trip after the entry: the session's requests are handled in order, so every
        // statement the entry sent (one that expects no answer too) has been logged before it.
        try {
            TAstaClientDataSet ping(nullptr, m_program.dm->DataConnection());
            ping.SetSQL(QStringLiteral("select 1 as answered"));
            ping.Open();
        } catch (const std::exception &) {
        }
        const QString log = m_server->log();
        const QStringList lines = log.mid(m_logRead).split(u'\n', Qt::SkipEmptyParts);
        // Each judgement moves the reading position on, so a log line is blamed on one entry. When
        // entries nest, the inner one is judged first and takes its lines; the outer one gets
        // those written after that.
        m_logRead = log.size();
        const bool told = std::any_of(record.lines.cbegin(), record.lines.cend(), [](const QString &line) {
            return line.startsWith(QLatin1String("warn")) || line.startsWith(QLatin1String("error"))
                   || line.startsWith(QLatin1String("inform")) || line.startsWith(QLatin1String("notice"));
        });
        // Only the part from "database error SQLSTATE" on is quoted, cut to 200 characters; what
        // stands before it in the log line is dropped.
        for (const QString &line : lines) {
            const int at = int(line.indexOf(QLatin1String("database error SQLSTATE ")));
            if (at >= 0 && !told)
                faults << QStringLiteral("%1: the server logged a %2 the user was not told of").arg(record.where, line.mid(at).left(200));
        }
    }
    // A find that asked for a value filters on it.
    auto *list = qobject_cast<TfrmNotCarData *>(root);
    // Checked just for a find that was given a value or a date, threw nothing and whose list is
    // still there; with nothing given there is nothing to look for in the filter.
    if (record.find && list && (!record.given.isEmpty() || !record.dates.isEmpty()) && record.exceptions.isEmpty()) {
        // The value may end up in different places depending on the find: the filter label, the
        // SQL, the filter values, the vehicle lists' filter records or the query's parameters. All
        // are joined into one text, and being in one of them is enough.
        QStringList filter{list->lblFilter->text(), list->adsMaster->ExpandedSQL(), list->FilterValue, list->FilterValue2};
        if (auto *vehicles = qobject_cast<TfrmChildCarData *>(list)) {
            for (const CarFilter::TFilterRec &rec : std::as_const(vehicles->FilterRecords))
                filter << rec.Value << rec.Value2;
        }
        const QList<TParam *> params = list->adsMaster->Params();
        for (const TParam *param : params)
            filter << param->AsString();
        const QString text = filter.join(u'\n');
        // One value, date or key found is enough. A key has to stand alone: 656 is found in
        // "TITLE_CODE_ID = 656" but not in 1656 or A_656.
        bool found = false;
        for (const QString &value : record.given)
            found = found || holds(text, value);
        for (const QDate &date : record.dates)
            found = found || holdsDate(text, date);
        // A key stands whole in the filter: "TITLE_CODE_ID = 656".
        for (const QString &key : record.keys)
            found = found || text.contains(QRegularExpression(QStringLiteral("(^|[^A-Za-z0-9_])%1($|[^A-Za-z0-9_])").arg(QRegularExpression::escape(key))));
        // A list that told the user something instead of filtering has answered the find, so the
        // missing value is no fault then.
        const bool refused = std::any_of(record.lines.cbegin(), record.lines.cend(), [](const QString &line) {
            return line.startsWith(QLatin1String("warn")) || line.startsWith(QLatin1String("error")) || line.startsWith(QLatin1String("inform"));
        });
        if (!found && !refused)
            faults << QStringLiteral("%1: asked for \"%2\" and filtered on \"%3\"")
                          .arg(record.where, (record.given + QStringList(record.dates.isEmpty() ? QString() : record.dates.first().toString(Qt::ISODate))).join(QStringLiteral(", ")),
                               list->lblFilter->text());
    }
    // Each of these has to be unchanged for an entry to count as doing nothing. The picture comes
    // last, so its pixels are compared only when all else is equal.
    const bool nothing = record.lines.isEmpty() && record.windows.isEmpty() && before.jobs == after.jobs && before.mails == after.mails
                         && before.clipboard == after.clipboard && before.opens == after.opens && before.state == after.state
                         && before.image == after.image;
    // A null root means the entry closed its window, which the user does see, so it is not noted.
    if (nothing && root)
        noOps << record.where;
}

// Runs the entries in turn. prepare, when given, brings the list back before each one; otherwise
// the first row is selected. done, when given, collects the paths gone through, those skipped
// included.
void EntryWalker::walkEntries(QWidget *root, const QString &where, const QList<Entry> &entries, bool emptyList, QSet<QString> *done,
                              const std::function<void(const Entry &entry)> &prepare)
{
    QPointer<QWidget> guard = root;
    auto *tab = qobject_cast<TfrmMDIChildBase *>(root);
    QList<QMetaObject::Connection> counting;
    const QList<TAstaClientDataSet *> datasets = root->findChildren<TAstaClientDataSet *>();
    // The datasets are those in the window when the walk starts, and the connections last for this
    // walk. Left in place, they would count an opening twice on the next walk of the same tab.
    for (TAstaClientDataSet *dataset : datasets)
        counting << QObject::connect(dataset, &TAstaClientDataSet::afterOpen, dataset, [] { ++g_opens; });
    for (const Entry &entry : entries) {
        // A window that has closed ends the walk. A tab that is merely not visible does not: an
        // entry may have brought another tab to the front, and the tab is selected again below.
        if (!guard || (!guard->isVisible() && !tab))
            break;
        if (done)
            *done << entry.path;
        if (!skipReason(where, entry.path).isEmpty() || !chosen(where + QStringLiteral(": ") + entry.path)
            || alreadyRun.contains(where + QStringLiteral(": ") + entry.path))
            continue;
        // Marked after skipReason() was asked and before the run, so the first entry of a group
        // runs and the following ones are skipped, also when that first one opens a window of the
        // same kind.
        for (auto it = firstOnly.constBegin(); it != firstOnly.constEnd(); ++it) {
            if (entry.path.startsWith(it.key()))
                m_firstRun << where.section(QStringLiteral(" > "), -1) + u'|' + it.key();
        }
        if (tab && m_program.window->ActiveMDIChild() != tab)
            m_program.window->SelectTab(tab->Caption().trimmed());
        if (prepare)
            prepare(entry);
        else
            toFirstRow(root);
        runEntry(root, where, entry, emptyList);
    }
    for (const QMetaObject::Connection &connection : std::as_const(counting))
        QObject::disconnect(connection);
}

// Runs an entry as a step of preparing the list: it is not added to ran and not judged, and
// exceptions caught here are dropped. True when the entry ran and, if a text was to be typed, a
// prompt for a line came up to take it.
bool EntryWalker::quietly(const Entry &entry, QWidget *root, const QString &typed)
{
    // Only what was asked from here on is searched for a prompt; the recorder keeps the questions
    // of the whole walk.
    const qsizetype asked = user.asked.size();
    m_typed = typed;
    Record record;
    record.where = QStringLiteral("%1: %2 (setting up the list)").arg(m_tab, entry.path);
    m_records << &record;
    bool ran = false;
    try {
        ran = run(entry, root);
    } catch (const ZException &) {
    } catch (const std::exception &) {
    }
    QCoreApplication::processEvents();
    settleShown(record);
    m_records.removeAll(&record);
    // Cleared so that the text is not left over for prompts of later entries.
    m_typed.clear();
    bool prompted = false;
    for (qsizetype i = asked; i < user.asked.size(); ++i)
        prompted = prompted || user.asked.at(i).startsWith(QLatin1String("line"));
    return ran && (prompted || typed.isEmpty());
}

// Tries the list's finds with a text that matches nothing until one leaves no row showing. On
// success that find stays in force; on failure the list may be left as the last find tried made
// it.
bool EntryWalker::emptyTheList(TfrmMDIChildBase *tab, const QList<Entry> &entries)
{
    if (!qobject_cast<TfrmNotCarData *>(tab))
        return false;
    for (const Entry &entry : entries) {
        if (!entry.path.startsWith(QLatin1String("[Find")) || entry.kind != Entry::Action || !skipReason(m_tab, entry.path).isEmpty())
            continue;
        if (quietly(entry, tab, noMatchText) && shownRows(tab) == 0)
            return true;
    }
    return false;
}

// The filter label and the subfilter button's text joined by a bar, so WalkTab() can tell whether
// a find changed the list and take the label's part back out. Empty for tabs that are not such
// lists.
QString EntryWalker::listState(TfrmMDIChildBase *tab) const
{
    auto *list = qobject_cast<TfrmNotCarData *>(tab);
    return list ? list->lblFilter->text() + u'|' + list->btnSubFilter->text() : QString();
}

void EntryWalker::WalkTab(const QString &caption)
{
    TfrmMain &window = *m_program.window;
    window.SelectTab(caption);
    QCoreApplication::processEvents();
    TfrmMDIChildBase *tab = window.ActiveMDIChild();
    // SelectTab() gives no answer here, so the active tab's caption is compared; otherwise the
    // entries of another tab would be walked under this name.
    if (!tab || tab->Caption().trimmed() != caption) {
        faults << QStringLiteral("%1: no such tab").arg(caption);
        return;
    }
    if (m_server)
        m_logRead = m_server->log().size();
    m_tab = caption;
    trace(QStringLiteral("looking took %1 ms so far").arg(g_lookMs));
    for (const QString &waiting : WaitingEntries(*tab))
        faults << waiting + QStringLiteral(": waits for a window");
    const QList<Entry> entries = collect(tab, caption);
    // With ZELTO_ENTRY_LIST set, the entries are written out and none is run.
    if (qEnvironmentVariableIsSet("ZELTO_ENTRY_LIST")) {
        for (const Entry &entry : entries)
            qInfo().noquote() << "entry:" << caption << "|" << entry.path << (entry.find ? "(find)" : "");
        return;
    }
    // A list that opens empty is filled as its user fills it first.
    const Entry *filling = nullptr;
    // A tab without a line in fill gives two empty texts; filling then stays null and the list is
    // taken as it opened.
    const QString fillPath = fill.value(caption).first;
    const QString fillText = fill.value(caption).second;
    for (const Entry &entry : entries) {
        if (!fillPath.isEmpty() && entry.path == fillPath)
            filling = &entry;
    }
    if (!fillPath.isEmpty() && !filling)
        faults << QStringLiteral("%1: no entry \"%2\" fills the list").arg(caption, fillPath);
    if (filling && !quietly(*filling, tab, fillText))
        faults << QStringLiteral("%1: \"%2\" did not fill the list").arg(caption, fillPath);
    // The state every entry starts from, taken after the filling. prepare compares the list with
    // these two values.
    const QString state = listState(tab);
    const int rows = shownRows(tab);
    trace(QStringLiteral("tab %1: %2 rows shown (%3), %4 entries").arg(caption).arg(rows).arg(state).arg(entries.size()));
    auto *list = qobject_cast<TfrmNotCarData *>(tab);
    // Each entry starts from the list as filled, on its first row; a find replaces the find
    // before it, and needs the rows back only when that one emptied the list.
    const auto prepare = [&](const Entry &entry) {
        // With 12 rows at the start, an entry that is no find gets the list restored when the
        // count or the filter differs. A find runs on as long as rows are left, say 3, and has the
        // list restored first only at 0.
        if ((!entry.find && (listState(tab) != state || shownRows(tab) != rows)) || (entry.find && rows > 0 && shownRows(tab) == 0)) {
            if (list && list->lblFilter->text() != state.section(u'|', 0, 0))
                QTest::mouseClick(list->lblFilter, Qt::LeftButton);
            // When taking the filter off was not enough, the filling entry is run again, since the
            // list's rows came from it.
            if (filling && listState(tab) != state)
                quietly(*filling, tab, fillText);
        }
        toFirstRow(tab);
    };
    walkEntries(tab, caption, entries, false, nullptr, prepare);
    // The same entries on the list a find emptied: an entry its rule leaves enabled there must
    // still do something the user sees.
    window.SelectTab(caption);
    if (list && list->lblFilter->text() != state.section(u'|', 0, 0))
        QTest::mouseClick(list->lblFilter, Qt::LeftButton);
    // With no rows at the start the first pass already ran on an empty list; otherwise no find
    // could empty it. Either way the tab is noted and there is no second pass.
    if (rows == 0 || !emptyTheList(tab, entries)) {
        notEmptied << caption;
        return;
    }
    // The finds are left out: finding is what an empty list is for.
    const QString emptied = listState(tab);
    for (const Entry &entry : entries) {
        // runEntry() records this pass with "(empty list)" at the end, so an earlier login's runs
        // are looked up under that name. Groups in firstOnly were marked in the first pass and are
        // skipped here whole.
        if (entry.find || !skipReason(caption, entry.path).isEmpty() || alreadyRun.contains(caption + QStringLiteral(": ") + entry.path + QStringLiteral(" (empty list)")))
            continue;
        if (window.ActiveMDIChild() != tab)
            window.SelectTab(caption);
        // An entry may have brought rows back or changed the filter, so the list is emptied again
        // before the next. If that no longer works the pass ends, as the entries left would not
        // run on an empty list.
        if ((shownRows(tab) > 0 || listState(tab) != emptied) && !emptyTheList(tab, entries))
            break;
        runEntry(tab, caption, entry, true);
    }
}

// Lists the entries of an opened window, works them and closes the window. m_depth is raised while
// the entries run, so windows they open count as one level deeper.
void EntryWalker::WalkWindow(QWidget *window, const QString &where)
{
    const QList<Entry> entries = collect(window, where);
    ++m_depth;
    walkEntries(window, where, entries, false, nullptr, {});
    --m_depth;
    closeWindow(window, where);
}

// Runs a test's own step under the same record, looks and rules as an entry, but with no limit on
// its time. It is counted and judged in any case, also after an exception, and typed is held as
// the text to type while the step runs.
EntryWalker::StepResult EntryWalker::RunStep(const QString &where, QWidget *root, const std::function<void()> &step, const QString &typed)
{
    Record record;
    record.where = where;
    QPointer<QWidget> guard = root;
    const Look before = look(root);
    m_records << &record;
    m_typed = typed;
    try {
        step();
    } catch (const ZException &error) {
        record.exceptions << error.message();
    } catch (const std::exception &error) {
        record.exceptions << QString::fromUtf8(error.what());
    }
    m_typed.clear();
    QCoreApplication::processEvents();
    settleShown(record);
    m_records.removeAll(&record);
    ran << record.where;
    // judge() adds to noOps when nothing changed, so an unchanged size means the step had an
    // effect; that is the first value of the result.
    const qsizetype noOpsBefore = noOps.size();
    judge(record, before, guard ? look(guard) : Look(), guard, false);
    return {noOps.size() == noOpsBefore, record.windows, record.lines};
}
