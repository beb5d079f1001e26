#pragma once

#include "frame/bases/editbase.h"

#include <QList>
#include <QVariantList>

#include <functional>

class QCheckBox;
class QLineEdit;
class QMenu;
class QTabWidget;
class TAstaClientDataSet;
class TDBGrid;
class TDataConnection;

// "All Application User Management": every table of the user and role model, each grid
// editing its table row by row: users with their access rows and exemptions; applications,
// roles, their rules, sub-roles and their exemptions; the login filters with the addresses that
// pass them. Password hashes are never read; the server alone sets passwords.
class TdlgAppUserManagement : public TfrmEditBase
{
    Q_OBJECT

public:
    explicit TdlgAppUserManagement(TDataConnection *connection, QWidget *parent = nullptr);

    QTabWidget *pgcMain;
    QLineEdit *edtSearch;
    QCheckBox *chkCurrentDomain;
    TAstaClientDataSet *adsUsers, *adsAccess, *adsUserRules;
    TAstaClientDataSet *adsApps, *adsRoles, *adsRoleRules, *adsSubRoles, *adsSubRoleRules;
    TAstaClientDataSet *adsFilters, *adsFilterAddresses;
    TDBGrid *gridUsers, *gridAccess, *gridUserRules;
    TDBGrid *gridApps, *gridRoles, *gridRoleRules, *gridSubRoles, *gridSubRoleRules;
    TDBGrid *gridFilters, *gridFilterAddresses;
    // The lists the grids show names from: the older user list, and every role and sub-role
    // of every application (a drop-down offers those of the access row's application).
    TAstaClientDataSet *adsUserNames, *adsRoleNames;
    QMenu *popRoles;
    QMenu *popRoleRules;

    // Runs COPY_ROLE or DELETE_ROLE with ROLEID; the connection's procedure call unless a test
    // gives its own.
    std::function<void(const QString &procedure, qint64 roleId)> CallRoleProcedure;

    // The export's query: every user (of the current domain when that box is ticked) without
    // any password column, with the roles; the bound values it needs.
    QString ExportSQL(QList<std::pair<QString, QVariant>> *params) const;
    bool ExportUsers(const QString &fileName, QString *error);

    void LoadData() override;
    void CloseAll() override;

    void CopySelectedRole();
    void DeleteSelectedRole();
    void CopySecurityItems();
    void PasteSecurityItems();
    void CurrentDomainClick();
    void ExportClick();

private:
    // The grid of a table with its titles; a read-only id is given by the database. A table the
    // operator alone writes is only shown.
    enum class Rows { Written, Shown };
    TDBGrid *addGrid(QWidget *page, TAstaClientDataSet *dataSet, const QList<std::pair<QString, QString>> &columns,
                     bool readOnlyId, Rows rows = Rows::Written);
    // A grid with a popup of its own keeps its row actions there too.
    void addRowActions(TDBGrid *grid, QMenu *popup);
    void titleClicked(TDBGrid *grid, const QString &field);
    TAstaClientDataSet *table(const char *name, const QString &sql, const QString &updateTable);
    void detail(TAstaClientDataSet *master, TAstaClientDataSet *detailSet, std::function<void()> bind);
    void reopen(TAstaClientDataSet *dataSet);
    void runRoleProcedure(const QString &procedure);
    static QVariant value(TAstaClientDataSet *dataSet, const char *field);

    TDataConnection *m_connection;
    QString m_domain;
    // The users' column a title click chose for the search box and the export's order.
    QString m_searchField;
    QList<QVariantList> m_copiedRules;
    QStringList m_copiedFields;
};
