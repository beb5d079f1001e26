/*
 * Restricts what a user can see and use in the application's windows, by rules stored per role,
 * user, form and control. A load fills one TRestrictionList per key; with a user and role key set,
 * the rules are applied to named components, while a full load of all keys serves configuration
 * mode and saving instead. SaveAllSecurity compares the lists in memory with the snapshot taken at
 * load and runs the differences in one transaction. TSecurityGuard watches the application's Show
 * events and applies the loaded user's rules to each named window as it opens.
 */
#include "frame/security/security.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>

#include <functional>

// Windows descending from kChildCarDataClass also obey the rules stored under this form name,
// whatever their own object name is. The two class names below are compared as text in
// DescendsFrom, so they must change together with the classes.
const QString TSecurity::kChildCarDataForm = QStringLiteral("frmChildCarData");
const char *const TSecurity::kChildCarDataClass = "TfrmChildCarData";
const char *const TSecurity::kMDIChildDataClass = "TfrmMDIChildData";

namespace {

const QString kApplyRefused =
    QStringLiteral("Can not apply security. Please load security settings for particular user");
const QString kConfigRefused =
    QStringLiteral("Can not go into configuration mode. Please load all security settings");

// Another window inside this one (a dialog it owns, an MDI child of the main window) has
// components and rules of its own. Popup menus are windows too, but belong to the form.
bool isOtherForm(const QObject *object)
{
    // Tested on its own because an MDI child inside its area is not a window to Qt: isWindow()
    // would return false and its controls would be taken for the outer form's.
    if (qobject_cast<const QMdiSubWindow *>(object))
        return true;
    const auto *widget = qobject_cast<const QWidget *>(object);
    return widget && widget->isWindow() && !qobject_cast<const QMenu *>(widget);
}

// The components of a form: its descendants, without those of other forms inside it.
void collectComponents(QObject *parent, QList<QObject *> &into)
{
    // Parents go into the list before their children, and skipping another form skips its whole
    // subtree. The starting object itself is not added, so a rule cannot hide or disable the form
    // as a whole.
    const QObjectList children = parent->children();
    for (QObject *child : children) {
        if (isOtherForm(child))
            continue;
        into << child;
        collectComponents(child, into);
    }
}

// A page of a tab widget is hidden and disabled through its tab, or its tab would stay.
QTabWidget *tabWidgetOfPage(QWidget *page, int *index)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent, not its parent. A stack used without a tab widget gives null here, and its
    // pages are treated as ordinary widgets.
    auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    if (!tabs)
        return nullptr;
    *index = tabs->indexOf(page);
    return *index >= 0 ? tabs : nullptr;
}

// The forms' actions carry their "act" names (the frame's standard data-set and edit actions
// their own); a rule on one of them hides it at most: its update rule decides whether it is
// enabled, also where a menu shows it.
bool isFormAction(const QAction *action)
{
    static const QStringList standard{QStringLiteral("DataSetFirst1"), QStringLiteral("DataSetLast1"),
                                      QStringLiteral("DataSetNext1"), QStringLiteral("DataSetPrior1"),
                                      QStringLiteral("EditCopy1"), QStringLiteral("EditCut1"), QStringLiteral("EditPaste1")};
    // The match is case-sensitive and looks at the prefix alone: "actSave" is a form action,
    // "mnuSave" is not.
    const QString name = action->objectName();
    return name.startsWith(QLatin1String("act")) || standard.contains(name);
}

// In configuration mode a right click on a control (on a grid's cells too) opens the control's
// security and nothing else: the control's own popup is held back.
class TConfigureOnRightClick final : public QObject
{
public:
    TConfigureOnRightClick(QWidget *control, std::function<void()> configure)
        : QObject(control)
        , m_configure(std::move(configure))
    {
        // A scroll area, such as a grid, gets the mouse on its viewport, so both objects need the
        // filter. The filter is a child of the control and dies with it.
        control->installEventFilter(this);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
            area->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ContextMenu)
            return false;
        // Returning true stops the event here, so the control never sees it; accepting it marks it
        // as handled.
        event->accept();
        m_configure();
        return true;
    }

private:
    std::function<void()> m_configure;
};

// Decides whether ApplyToComponent may change an action's enabled state. The name test comes
// first, so a form action placed in a menu is still not a menu item here; any other action counts
// when a menu owns it or shows it.
bool isMenuItem(const QAction *action)
{
    if (isFormAction(action))
        return false;
    if (qobject_cast<const QMenu *>(action->parent()))
        return true;
    const QObjectList places = action->associatedObjects();
    return std::any_of(places.begin(), places.end(), [](const QObject *place) { return qobject_cast<const QMenu *>(place); });
}

// A missing column reads as empty text, so the loaders accept a select that leaves a column out.
QString fieldText(TAstaClientDataSet &data, const char *name)
{
    const TField *field = data.FindField(QLatin1String(name));
    return field ? field->AsString() : QString();
}

// A missing column and a null both give 0. For FormMode that means a rule for every mode, for ID a
// row that is not tracked as loaded.
qint64 fieldInteger(TAstaClientDataSet &data, const char *name)
{
    const TField *field = data.FindField(QLatin1String(name));
    return field && !field->IsNull() ? field->AsInteger() : 0;
}

// SaveStatements binds keys with toLongLong(), which turns text that is no number into 0;
// SaveAllSecurity uses this test first so that no rule is written under key 0.
bool isIntegerKey(const QString &key)
{
    bool ok = false;
    key.toLongLong(&ok);
    return ok;
}

} // namespace

// ---- TRestrictionList -----------------------------------------------------------------------

TRestriction *TRestrictionList::Add(const TRestriction &restriction)
{
    // The list owns its own copy. Each rule has its own allocation, so the returned pointer stays
    // valid while others are added, until Remove or Clear destroys this one.
    m_items.push_back(std::make_unique<TRestriction>(restriction));
    return m_items.back().get();
}

// Finds the rule by address, not by content, so an equal copy is not removed and a pointer from
// another list is ignored. The caller's pointer dangles afterwards.
void TRestrictionList::Remove(TRestriction *restriction)
{
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [restriction](const auto &item) { return item.get() == restriction; });
    if (it != m_items.end())
        m_items.erase(it);
}

void TRestrictionList::Clear()
{
    while (!m_items.empty())
        m_items.pop_back();
}

// Searches from the end, so the rule added last wins when a form and control occur twice. Names
// match without regard to case, and null means there is no rule.
TRestriction *TRestrictionList::FindRestriction(const QString &form, const QString &control) const
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        TRestriction *r = it->get();
        if (r->Form.compare(form, Qt::CaseInsensitive) == 0 && r->Control.compare(control, Qt::CaseInsensitive) == 0)
            return r;
    }
    return nullptr;
}

// ---- TSecurity: loading -----------------------------------------------------------------------

TSecurity::TSecurity() = default;

// The right-click filters capture this object, and the controls they sit on may live longer.
// Leaving configuration mode deletes them and gives the controls their menu policies back.
TSecurity::~TSecurity()
{
    if (m_configurationMode)
        SetConfigurationMode(false, {});
}

void TSecurity::message(const QString &text) const
{
    Interaction().Warn(MessageParent, MessageCaption, text);
}

// The keys must be set between Clear, which empties them, and LoadRestrictions, which needs both
// to sort the rows. m_fullLoad stays false, so SaveAllSecurity refuses after this load.
void TSecurity::LoadUserSecurity(TAstaClientDataSet &restrictions, const QString &userKey, const QString &roleKey)
{
    Clear();
    m_userKey = userKey;
    m_roleKey = roleKey;
    LoadRestrictions(restrictions);
}

// Clear leaves both keys empty, so every row stays under its own UserID and is remembered for
// saving. The same emptiness makes ApplySecurity refuse after this load. m_loadedTabs keeps each
// role's Tabs text as it was read, for SaveStatements to compare with.
void TSecurity::LoadAllSecurity(TAstaClientDataSet &restrictions, TAstaClientDataSet &users,
                                TAstaClientDataSet &roles, TAstaClientDataSet &subRoles)
{
    Clear();
    LoadRestrictions(restrictions);
    readTable(users, "RoleID", TUserRecord::kUser, Users);
    readTable(roles, "Tabs", TUserRecord::kRole, Roles);
    readTable(subRoles, "Parent_Role", TUserRecord::kSubRole, SubRoles);
    for (const TUserRecord &role : std::as_const(Roles))
        m_loadedTabs.insert(role.ID, role.Parent);
    m_fullLoad = true;
}

// One record type serves three tables: Parent holds a user's RoleID, a role's Tabs text or a
// sub-role's Parent_Role, depending on parentField. Rows are appended, so the target list must
// have been cleared.
void TSecurity::readTable(TAstaClientDataSet &data, const char *parentField, quint8 kind, QList<TUserRecord> &into)
{
    for (data.First(); !data.Eof(); data.Next())
        into << TUserRecord{fieldText(data, "ID"), fieldText(data, "Name"), kind, fieldText(data, parentField)};
}

void TSecurity::LoadRestrictions(TAstaClientDataSet &restrictions)
{
    ClearRestrictionLists();
    // Example with user 12 and role 3: a row with UserID 3 goes to list 3, a row with 12 to list
    // 12, and a row with 7 also to list 12. ApplyToComponent then needs to look in two lists only.
    const bool oneUser = !m_userKey.isEmpty() && !m_roleKey.isEmpty();
    for (restrictions.First(); !restrictions.Eof(); restrictions.Next()) {
        QString key = fieldText(restrictions, "UserID");
        TRestrictionList *list = FindRestrictionList(key);
        // One user's load: whatever is not the role's rule is an exemption of the user, also
        // the rows of the other roles and sub-roles the user holds.
        if (!list && oneUser && key != m_roleKey) {
            key = m_userKey;
            list = FindRestrictionList(key);
        }
        if (!list) {
            m_restrictions.push_back(std::make_unique<TRestrictionList>(key));
            list = m_restrictions.back().get();
        }
        TRestriction r(int(fieldInteger(restrictions, "Value")), fieldText(restrictions, "Form"),
                       fieldText(restrictions, "Control"), int(fieldInteger(restrictions, "FormMode")));
        r.ID = fieldInteger(restrictions, "ID");
        r.Version = int(fieldInteger(restrictions, "Version"));
        list->Add(r);
        // The snapshot holds the values as loaded, apart from the rules the editors change. One
        // user's load takes none, since its rows may have been put under another key; rows without
        // a positive ID cannot be addressed by a later Update or Delete.
        if (r.ID > 0 && !oneUser)
            m_loadedRows.insert(r.ID, LoadedRow{key, r.Form, r.Control, r.Value, r.FormMode, r.Version});
    }
}

void TSecurity::Clear()
{
    ClearRestrictionLists();
    m_userKey.clear();
    m_roleKey.clear();
    Users.clear();
    SubRoles.clear();
    Roles.clear();
    m_loadedTabs.clear();
    m_fullLoad = false;
}

// Destroys every list, so pointers and references to lists or rules obtained earlier become
// invalid. Resetting m_saved allows saving again, because the snapshot is emptied together with
// the lists.
void TSecurity::ClearRestrictionLists()
{
    while (!m_restrictions.empty())
        m_restrictions.pop_back();
    m_loadedRows.clear();
    m_saved = false;
}

TRestrictionList *TSecurity::FindRestrictionList(const QString &key) const
{
    for (const auto &list : m_restrictions) {
        if (list->UserID.compare(key, Qt::CaseInsensitive) == 0)
            return list.get();
    }
    return nullptr;
}

// Unlike FindRestrictionList it never returns nothing: an unknown key gets a new, empty list. An
// empty list adds no statements when saving, but its key must still be an integer or
// SaveAllSecurity refuses.
TRestrictionList &TSecurity::RestrictionListFor(const QString &key)
{
    if (TRestrictionList *list = FindRestrictionList(key))
        return *list;
    m_restrictions.push_back(std::make_unique<TRestrictionList>(key));
    return *m_restrictions.back();
}

bool TSecurity::IsRole(const QString &id) const
{
    return std::any_of(Roles.cbegin(), Roles.cend(), [&](const TUserRecord &r) { return r.ID == id; });
}

bool TSecurity::IsSubRole(const QString &id) const
{
    return std::any_of(SubRoles.cbegin(), SubRoles.cend(), [&](const TUserRecord &r) { return r.ID == id; });
}

// Users are searched before sub-roles, so a user wins if both have the id. For a user the result
// is the RoleID, for a sub-role its Parent_Role; a role's own id is not looked up, and an unknown
// id gives an empty string.
QString TSecurity::GetParentID(const QString &id) const
{
    for (const TUserRecord &u : Users) {
        if (u.ID == id)
            return u.Parent;
    }
    for (const TUserRecord &s : SubRoles) {
        if (s.ID == id)
            return s.Parent;
    }
    return {};
}

// ---- TSecurity: applying ----------------------------------------------------------------------

bool TSecurity::ApplySecurity(QObject *form, int formMode)
{
    return ApplySecurityByName(form, form ? form->objectName() : QString(), formMode);
}

// Returns false only when no user is loaded, and that test comes before the one for a null form.
// True means the rules were gone through, not that one matched. The separate form name lets a
// window obey rules stored under another name.
bool TSecurity::ApplySecurityByName(QObject *form, const QString &formName, int formMode)
{
    if (m_userKey.isEmpty()) {
        message(kApplyRefused);
        return false;
    }
    if (!form)
        return true;
    QList<QObject *> components;
    collectComponents(form, components);
    for (QObject *component : std::as_const(components))
        ApplyToComponent(component, formName, formMode);
    return true;
}

// The role's rule restricts, and a row in the user's list lifts it. Without a role rule the
// component is left exactly as the form set it up.
void TSecurity::ApplyToComponent(QObject *component, const QString &formName, int formMode)
{
    const QString name = component->objectName();
    if (name.isEmpty())
        return;
    const TRestrictionList *roleList = FindRestrictionList(m_roleKey);
    const TRestriction *rule = roleList ? roleList->FindRestriction(formName, name) : nullptr;
    if (!rule)
        return;
    // Any row of the user's own (or of a sub-role the user holds) exempts, whatever its value.
    const TRestrictionList *userList = FindRestrictionList(m_userKey);
    if (userList && userList->FindRestriction(formName, name))
        return;

    // Bit 1 of Value disables and bit 2 hides: 1 gives a disabled but visible control, 2 a hidden
    // one, 3 both. A clear bit is applied too, so a rule of 0 enables and shows the component.
    const bool enabled = !(rule->Value & 1);
    const bool visible = !(rule->Value & 2);
    if (auto *menu = qobject_cast<QMenu *>(component)) {
        menu->menuAction()->setEnabled(enabled);
        menu->menuAction()->setVisible(visible);
    } else if (auto *action = qobject_cast<QAction *>(component)) {
        // An action in a menu is a menu item; the others are actions of the form, whose
        // enabling their own update rules decide.
        if (isMenuItem(action)) {
            // The property records the rule's decision apart from the enabled state, which other
            // code may change later. SecurityDisabled reads it back.
            action->setProperty(kSecurityDisabledProperty, !enabled);
            action->setEnabled(enabled);
        }
        action->setVisible(visible);
    } else if (auto *widget = qobject_cast<QWidget *>(component)) {
        // A rule of FormMode 0 holds in every mode.
        if (formMode != 0 && rule->FormMode != 0 && !(formMode & rule->FormMode))
            return;
        // The modes are bit masks that need one bit in common: a form opened in mode 2 skips a
        // rule for mode 4, while one for mode 6 applies, as 2 & 6 is 2.
        int index = -1;
        if (QTabWidget *tabs = tabWidgetOfPage(widget, &index)) {
            tabs->setTabEnabled(index, enabled);
            tabs->setTabVisible(index, visible);
        } else {
            widget->setEnabled(enabled);
            widget->setVisible(visible);
        }
    }
}

// ---- TSecurity: configuration mode ------------------------------------------------------------

bool TSecurity::SetConfigurationMode(bool on, const QList<QWidget *> &forms)
{
    // Configuration needs the full load: a user key means that only one user's rules are in
    // memory, and without users and roles there is nobody to configure. A refusal returns before
    // anything is changed, so a mode already on stays on.
    if (on && (!m_userKey.isEmpty() || (Users.isEmpty() && Roles.isEmpty()))) {
        message(kConfigRefused);
        return false;
    }
    // The teardown runs for on and off alike, so switching on again starts afresh with the new
    // forms and no control ends up with two filters. A filter that died with its control has left
    // a null pointer, and deleting null does nothing.
    for (const QPointer<QObject> &filter : std::as_const(m_configFilters))
        delete filter.data();
    m_configFilters.clear();
    // Backwards: a widget of two forms was saved twice, the first time with its own policy.
    for (auto it = m_savedPolicies.crbegin(); it != m_savedPolicies.crend(); ++it) {
        if (it->first)
            it->first->setContextMenuPolicy(Qt::ContextMenuPolicy(it->second));
    }
    m_savedPolicies.clear();
    m_configForms.clear();

    // Must be set before the loop, because AddConfigurationForm does nothing while the mode is
    // off.
    m_configurationMode = on;
    if (on) {
        for (QWidget *form : forms)
            AddConfigurationForm(form);
    }
    return true;
}

// Also takes forms opened after the mode was switched on. A form already in m_configForms is
// ignored; adding it twice would stack a second filter on each control and save the changed policy
// as if it were the control's own.
void TSecurity::AddConfigurationForm(QWidget *form)
{
    if (!m_configurationMode || !form || m_configForms.contains(form))
        return;
    m_configForms << form;
    QList<QObject *> components;
    collectComponents(form, components);
    const QString formName = form->objectName();
    for (QObject *component : std::as_const(components)) {
        auto *widget = qobject_cast<QWidget *>(component);
        // Qt's own parts of a control (a grid's cell area) belong to the control.
        if (!widget || qobject_cast<QMenu *>(widget) || widget->objectName().isEmpty()
            || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Every control takes the right click, in place of any popup of its own.
        m_savedPolicies.append({widget, int(widget->contextMenuPolicy())});
        widget->setContextMenuPolicy(Qt::DefaultContextMenu);
        const QString controlName = widget->objectName();
        // Names are copied into the handler, so it reports those the control had when it was
        // added. OnConfigure is looked up at each click and may be set or replaced while the mode
        // is on.
        m_configFilters << new TConfigureOnRightClick(widget, [this, formName, controlName] {
            if (OnConfigure)
                OnConfigure(formName, controlName);
        });
    }
}

// ---- TSecurity: saving ------------------------------------------------------------------------

QList<TSecurityStatement> TSecurity::SaveStatements(int appId) const
{
    // Deletes run before updates and inserts. If only the case of a control's name changed, the
    // rule is deleted and inserted anew, and the insert's Not Exists test would still find the old
    // row if it ran first.
    QList<TSecurityStatement> deletes;
    QList<TSecurityStatement> updates;
    QList<TSecurityStatement> inserts;
    QList<TSecurityStatement> tabs;

    const auto remove = [&](qint64 id, int version) {
        deletes << TSecurityStatement{QStringLiteral("Delete From App_Security Where ID = :ID And Version = :Version"),
                                      {{QStringLiteral("ID"), id}, {QStringLiteral("Version"), version}}};
    };
    // Of two new rules for one key, form and control the later wins, as it does in memory.
    QHash<QString, qsizetype> insertAt;
    const auto insert = [&](const QString &key, const TRestriction &r) {
        // The line breaks keep the three parts apart, so that "ab" with "c" and "a" with "bc" do
        // not share a slot. Upper case matches the SQL comparison and FindRestriction. A later
        // rule overwrites the statement at the index already reserved instead of adding another.
        const QString slot = key + QLatin1Char('\n') + r.Form.toUpper() + QLatin1Char('\n') + r.Control.toUpper();
        if (!insertAt.contains(slot)) {
            insertAt.insert(slot, inserts.size());
            inserts << TSecurityStatement{};
        }
        // Not Exists makes the insert touch no row when the table already has a rule for this
        // application, key, form and control, for instance one added by someone else since the
        // load.
        inserts[insertAt.value(slot)] = TSecurityStatement{
            QStringLiteral("Insert Into App_Security (AppID, UserID, Form, Control, Value, FormMode) "
                           "Select CAST(:AppID AS integer), CAST(:UserID AS integer), CAST(:Form AS varchar), "
                           "CAST(:Control AS varchar), CAST(:Value AS integer), CAST(:FormMode AS integer) "
                           "Where Not Exists (Select 1 From App_Security Where AppID = :AppID And UserID = :UserID "
                           "And upper(Form) = upper(:Form) And upper(Control) = upper(:Control))"),
            {{QStringLiteral("AppID"), appId},
             {QStringLiteral("UserID"), key.toLongLong()},
             {QStringLiteral("Form"), r.Form},
             {QStringLiteral("Control"), r.Control},
             {QStringLiteral("Value"), r.Value},
             {QStringLiteral("FormMode"), r.FormMode}}};
    };

    QSet<qint64> kept;
    for (const auto &list : m_restrictions) {
        for (int i = 0; i < list->Count(); ++i) {
            const TRestriction &r = *list->Item(i);
            // A rule counts as loaded only if its ID is in the snapshot and has not been met
            // before. A second rule carrying the same ID is therefore treated as new, so one row
            // never gets two statements from this loop. New rules of value 0 restrict nothing and
            // are not written.
            const auto loaded = r.ID > 0 ? m_loadedRows.constFind(r.ID) : m_loadedRows.cend();
            if (loaded == m_loadedRows.cend() || kept.contains(r.ID)) {
                if (r.Value != 0)
                    insert(list->UserID, r);
                continue;
            }
            kept.insert(r.ID);
            // An example: row 40 moved from "btnA" to "btnB" becomes a delete of 40 and an insert
            // for "btnB", while a change of Value from 1 to 3 on the same control is an update.
            // Setting Value to 0 leaves just the delete.
            const bool sameRow = loaded->key == list->UserID && loaded->form == r.Form && loaded->control == r.Control;
            if (!sameRow || r.Value == 0) {
                remove(r.ID, loaded->version);
                if (r.Value != 0)
                    insert(list->UserID, r);
            } else if (r.Value != loaded->value || r.FormMode != loaded->formMode) {
                // The version comes from the snapshot, not from the rule. If the row was loaded at
                // version 4, this update raises it to 5, and another save still holding 4 then
                // matches no row.
                updates << TSecurityStatement{
                    QStringLiteral("Update App_Security Set Value = :Value, FormMode = :FormMode, Version = Version + 1 "
                                   "Where ID = :ID And Version = :Version"),
                    {{QStringLiteral("Value"), r.Value},
                     {QStringLiteral("FormMode"), r.FormMode},
                     {QStringLiteral("ID"), r.ID},
                     {QStringLiteral("Version"), loaded->version}}};
            }
        }
    }
    // Rules the editors removed from their lists.
    QList<qint64> gone;
    for (auto it = m_loadedRows.cbegin(); it != m_loadedRows.cend(); ++it) {
        if (!kept.contains(it.key()))
            gone << it.key();
    }
    // Sorting by ID gives these deletes a fixed order, independent of how the snapshot is
    // iterated.
    std::sort(gone.begin(), gone.end());
    for (qint64 id : std::as_const(gone))
        remove(id, m_loadedRows.value(id).version);

    // A role's Tabs are guarded by their loaded text in place of a version number: the update
    // matches only while the column still holds it. Roles missing from the snapshot, or with the
    // same text as before, produce no statement.
    for (const TUserRecord &role : Roles) {
        const auto loaded = m_loadedTabs.constFind(role.ID);
        if (loaded == m_loadedTabs.cend() || *loaded == role.Parent)
            continue;
        tabs << TSecurityStatement{
            QStringLiteral("Update App_Roles Set Tabs = nullif(:Tabs, '') "
                           "Where AppID = :AppID And ID = :ID And coalesce(Tabs, '') = :OldTabs"),
            {{QStringLiteral("Tabs"), role.Parent},
             {QStringLiteral("AppID"), appId},
             {QStringLiteral("ID"), role.ID.toLongLong()},
             {QStringLiteral("OldTabs"), *loaded}}};
    }
    return deletes + updates + inserts + tabs;
}

// Checks everything it can before opening the transaction, so a refusal never reaches the
// database. The outcome is returned as a status with a text for the user; database errors are
// caught here and come back as Failed.
TSecuritySaveResult TSecurity::SaveAllSecurity(TDataConnection &connection, int appId)
{
    if (!m_fullLoad || !m_userKey.isEmpty())
        return {TSecuritySaveResult::Refused,
                QStringLiteral("Can not save security. Please load all security settings")};
    // After a save the snapshot still has the old versions, and the new rules in memory have no ID
    // from the database. A second save would send outdated versions and the same inserts again, so
    // a reload is required.
    if (m_saved)
        return {TSecuritySaveResult::Refused,
                QStringLiteral("The security settings were saved already. Please load them again before saving "
                               "further changes")};
    for (const auto &list : m_restrictions) {
        if (!isIntegerKey(list->UserID))
            return {TSecuritySaveResult::Refused,
                    QStringLiteral("Can not save security: \"%1\" is not a role, sub-role or user id").arg(list->UserID)};
    }
    for (const TUserRecord &role : std::as_const(Roles)) {
        if (!isIntegerKey(role.ID))
            return {TSecuritySaveResult::Refused,
                    QStringLiteral("Can not save security: \"%1\" is not a role id").arg(role.ID)};
    }

    const QList<TSecurityStatement> statements = SaveStatements(appId);
    try {
        TScopedTransaction transaction(connection);
        for (const TSecurityStatement &s : statements) {
            ParamList params;
            for (const auto &[name, value] : s.params)
                params.add(name, value);
            const qint64 rows = connection.ExecSQL(s.sql, params);
            // For statements marked CheckOne, any row count but one means the table no longer
            // matches the snapshot. Returning here leaves the block without commit(), for the
            // statements already run as well.
            if (s.CheckOne && rows != 1)
                return {TSecuritySaveResult::Conflict,
                        QStringLiteral("Another administrator changed the security settings since they were loaded. "
                                       "Nothing was saved; load them again and repeat your changes.")};
        }
        transaction.commit();
    } catch (const ZException &e) {
        return {TSecuritySaveResult::Failed, e.message()};
    } catch (const std::exception &e) {
        return {TSecuritySaveResult::Failed, QString::fromUtf8(e.what())};
    }
    // Reached only after the commit. A conflict or failure leaves it false, and the edited rules
    // stay in memory.
    m_saved = true;
    return {TSecuritySaveResult::Saved, {}};
}

// ---- Windows ----------------------------------------------------------------------------------

bool DescendsFrom(const QObject *object, const char *className)
{
    // By the name without its namespace, so that a window is recognised by its bases' names
    // wherever those classes are declared.
    const QLatin1StringView wanted(className);
    // Walks from the object's own class up through its bases; a null object gives false. Classes
    // declared without Q_OBJECT have no entry of their own in this chain and cannot be found by
    // name.
    for (const QMetaObject *m = object ? object->metaObject() : nullptr; m; m = m->superClass()) {
        QLatin1StringView name(m->className());
        // For "ui::TfrmChildCarData" the last "::" is at 2, so the text from 4 on,
        // "TfrmChildCarData", is compared. A name without a namespace is used whole.
        if (const qsizetype colons = name.lastIndexOf(QLatin1StringView("::")); colons >= 0)
            name = name.sliced(colons + 2);
        if (name == wanted)
            return true;
    }
    return false;
}

void ApplyWindowSecurity(TSecurity &security, QWidget *window)
{
    if (security.UserKey().isEmpty()) {
        security.ApplySecurity(window, 0); // refused, with its message
        return;
    }
    // The shared rules go first and the window's own second, so where both name the same control,
    // the window's own rule has the last word.
    if (DescendsFrom(window, TSecurity::kChildCarDataClass))
        security.ApplySecurityByName(window, TSecurity::kChildCarDataForm, 0);
    security.ApplySecurity(window, 0);
    // The panel is arranged after the rules, when it is settled which of its controls are hidden.
    if (DescendsFrom(window, TSecurity::kMDIChildDataClass)) {
        if (auto *panel = window->findChild<QWidget *>(QStringLiteral("pnlTopInside")))
            ArrangePanelControls(panel, true, 5);
    }
}

bool SecurityDisabled(const QObject *action)
{
    return action && action->property(kSecurityDisabledProperty).toBool();
}

// ---- TSecurityGuard ---------------------------------------------------------------------------

TSecurityGuard::TSecurityGuard(TSecurity &security, QObject *parent)
    : QObject(parent)
    , m_security(security)
{
    // A filter on the application object sees the events of every object in the main thread, so
    // windows need no call of their own. The guard uses the security object at each Show, which
    // must therefore outlive it.
    QCoreApplication::instance()->installEventFilter(this);
}

TSecurityGuard::~TSecurityGuard()
{
    // The application object may already be gone when the guard is destroyed at exit; instance()
    // is then null and there is nothing to remove the filter from.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

// For windows that were already open when the rules were loaded: they get no new Show event, so
// the filter alone would miss them until they are next shown.
void TSecurityGuard::ApplyToOpenWindows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        apply(window);
}

bool TSecurityGuard::eventFilter(QObject *watched, QEvent *event)
{
    // Show reaches the window before its own show handling, and again at every showing, so a
    // single-instance editor obeys its rules every time it opens.
    if (event->type() == QEvent::Show && watched->isWidgetType())
        apply(static_cast<QWidget *>(watched));
    // Never consumes the event; the window goes on to handle its Show as usual, with the rules
    // already in place.
    return false;
}

// Show also arrives for every child widget, and the isWindow() test drops those. The check for a
// loaded user keeps ApplyWindowSecurity from putting up its refusal message for each window shown
// before a user's rules are loaded.
void TSecurityGuard::apply(QWidget *window)
{
    // Menus and tips are parts of their forms; windows without a name have no rules.
    if (!window->isWindow() || qobject_cast<QMenu *>(window) || window->objectName().isEmpty()
        || window->windowType() == Qt::ToolTip || m_security.UserKey().isEmpty())
        return;
    ApplyWindowSecurity(m_security, window);
}
