#pragma once

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TAstaClientDataSet;
class TDataConnection;

// One rule: on form Form, component Control is disabled (Value bit 1) and/or hidden (bit 2),
// in the editor modes of FormMode (1 edit, 2 insert, 0 always). ID and Version identify the
// stored row it was read from (ID 0: not stored yet), so that a save changes only that row.
struct TRestriction
{
    TRestriction() = default;
    TRestriction(int value, QString form, QString control, int formMode)
        : Value(value), Form(std::move(form)), Control(std::move(control)), FormMode(formMode)
    {
    }

    int Value = 0;
    QString Form;
    QString Control;
    int FormMode = 0;
    qint64 ID = 0;
    int Version = 0;
};

// The rules of one key (the decimal text of a role, sub-role or user id), owned by the list.
class TRestrictionList
{
public:
    explicit TRestrictionList(QString userId) : UserID(std::move(userId)) {}

    QString UserID;

    int Count() const { return int(m_items.size()); }
    TRestriction *Item(int index) const { return m_items.at(size_t(index)).get(); }
    TRestriction *Add(const TRestriction &restriction);
    // Removes and frees the rule; the editors withdraw an exemption this way.
    void Remove(TRestriction *restriction);
    void Clear();
    // The last rule whose form and control equal the arguments ignoring case: rows are read
    // in the order form, control, value, so of duplicates the highest value wins.
    TRestriction *FindRestriction(const QString &form, const QString &control) const;

private:
    std::vector<std::unique_ptr<TRestriction>> m_items;
};

// A role (Kind 0), sub-role (1) or user (2) as the editors list them. Parent: for a user its
// role id, for a sub-role its parent role id, for a role its tabs as comma text.
struct TUserRecord
{
    enum Kinds : quint8 { kRole = 0, kSubRole = 1, kUser = 2 };

    QString ID;
    QString Name;
    quint8 Kind = kRole;
    QString Parent;
};

// The outcome of writing the rule set.
struct TSecuritySaveResult
{
    enum Status { Saved, Conflict, Refused, Failed };

    Status status = Failed;
    QString message;
    bool ok() const { return status == Saved; }
};

// One statement of a save, with its bound values. CheckOne: the statement must touch exactly
// one row, or the row changed since it was loaded and the whole save is refused.
struct TSecurityStatement
{
    QString sql;
    QList<QPair<QString, QVariant>> params;
    bool CheckOne = true;
};

// The security model: the rules of one user (to apply them to forms) or of everybody (for the
// editors), held in memory and written back as one transaction. It knows forms and their
// components only by name.
class TSecurity
{
public:
    // The form name whose rules hold on every vehicle-list window, and that window's base class.
    static const QString kChildCarDataForm;
    static const char *const kChildCarDataClass;
    static const char *const kMDIChildDataClass;

    TSecurity();
    ~TSecurity();
    TSecurity(const TSecurity &) = delete;
    TSecurity &operator=(const TSecurity &) = delete;

    // The window and caption of the model's warnings (none and none unless the administration
    // window sets its own).
    QWidget *MessageParent = nullptr;
    QString MessageCaption;
    // The configuration mode's right click: form name and control name.
    std::function<void(const QString &formName, const QString &controlName)> OnConfigure;

    const QString &UserKey() const { return m_userKey; }
    const QString &RoleKey() const { return m_roleKey; }
    const std::vector<std::unique_ptr<TRestrictionList>> &Restrictions() const { return m_restrictions; }
    QList<TUserRecord> Users;
    QList<TUserRecord> SubRoles;
    QList<TUserRecord> Roles;
    bool ConfigurationMode() const { return m_configurationMode; }

    // Loading. The datasets are open; fields as the loading queries name them.
    void LoadUserSecurity(TAstaClientDataSet &restrictions, const QString &userKey, const QString &roleKey);
    void LoadAllSecurity(TAstaClientDataSet &restrictions, TAstaClientDataSet &users, TAstaClientDataSet &roles,
                         TAstaClientDataSet &subRoles);
    void LoadRestrictions(TAstaClientDataSet &restrictions);
    // Back to the empty state: no rules, no keys, no tables.
    void Clear();
    void ClearRestrictionLists();

    TRestrictionList *FindRestrictionList(const QString &key) const;
    // The list of the key, made and appended when it has none.
    TRestrictionList &RestrictionListFor(const QString &key);
    bool IsRole(const QString &id) const;
    bool IsSubRole(const QString &id) const;
    QString GetParentID(const QString &id) const;

    // Applying the one user's rules to a form's components (by the form's objectName, or by
    // the given name). False, after the message, when no user's rules are loaded.
    bool ApplySecurity(QObject *form, int formMode = 0);
    bool ApplySecurityByName(QObject *form, const QString &formName, int formMode = 0);
    void ApplyToComponent(QObject *component, const QString &formName, int formMode);

    // Configuration mode over the given forms: a right click on any of their widgets reports
    // the form and the widget through OnConfigure instead of its own context menu. Needs the
    // full load; false after the message otherwise.
    bool SetConfigurationMode(bool on, const QList<QWidget *> &forms);
    // A form that comes while configuration mode is on (a window made on use) joins it;
    // nothing outside the mode or for a form already in it.
    void AddConfigurationForm(QWidget *form);

    // The statements that bring the stored rules and role tabs to what is in memory: only
    // the rows that changed, each guarded by the version it was loaded with.
    QList<TSecurityStatement> SaveStatements(int appId) const;
    // Writes them in one transaction; refused without a full load, and rolled back as a
    // whole when another administrator changed any of those rows since the load. A save
    // needs a fresh load before the next one, since the stored versions have moved on.
    TSecuritySaveResult SaveAllSecurity(TDataConnection &connection, int appId);

private:
    struct LoadedRow
    {
        QString key;
        QString form;
        QString control;
        int value = 0;
        int formMode = 0;
        int version = 0;
    };

    void message(const QString &text) const;
    void readTable(TAstaClientDataSet &data, const char *parentField, quint8 kind, QList<TUserRecord> &into);

    QString m_userKey;
    QString m_roleKey;
    std::vector<std::unique_ptr<TRestrictionList>> m_restrictions;
    bool m_configurationMode = false;
    bool m_fullLoad = false;
    bool m_saved = false;
    QHash<qint64, LoadedRow> m_loadedRows;
    QHash<QString, QString> m_loadedTabs; // role id -> tabs as loaded
    QList<QPair<QPointer<QWidget>, int>> m_savedPolicies;
    // The right-click handlers of configuration mode, one per control.
    QList<QPointer<QObject>> m_configFilters;
    // The forms in configuration mode.
    QList<QPointer<QWidget>> m_configForms;
};

// The name of the property a disable rule sets on a menu item: the item's own enabling rule
// may not enable it again.
inline constexpr const char *kSecurityDisabledProperty = "zeltoSecurityDisabled";
// Whether a rule disabled the menu item.
bool SecurityDisabled(const QObject *action);

// Applies the one user's rules to every window of the application as it is shown: editors,
// dialogs and forms created after the login obey their rules as the tab windows do. Lives
// as long as the rules it applies.
class TSecurityGuard : public QObject
{
public:
    explicit TSecurityGuard(TSecurity &security, QObject *parent = nullptr);
    ~TSecurityGuard() override;

    // Applies the rules to every window that exists already.
    void ApplyToOpenWindows();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply(QWidget *window);

    TSecurity &m_security;
};

// The rules of one window as the login applies them: the vehicle-list rules when the window
// descends from the vehicle-list base, then its own, then its top panel laid out again so
// that hidden buttons leave no gap.
void ApplyWindowSecurity(TSecurity &security, QWidget *window);
// Whether the object's class is or descends from the class of that name (namespaces aside).
bool DescendsFrom(const QObject *object, const char *className);
