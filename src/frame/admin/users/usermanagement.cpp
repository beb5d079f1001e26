/*
 * Shows and edits users, their access, the applications with their roles and security rules, and
 * the filters, in three tabs of linked grids. The constructor builds a data set for each table, a
 * grid on top of it, and the links by which moving in a master rebinds and reopens its details.
 * LoadData opens the top tables, and the details follow through those links. New rows get their
 * master's keys just before they are posted, and a posted row's table is read again. The chosen
 * domain and the last clicked users' title are kept in m_domain and m_searchField, which also
 * shape the export.
 */
#include "frame/admin/users/usermanagement.h"
#include "frame/connection/qxapplication.h"

#include "frame/controls/dbgrid.h"
#include "frame/admin/users/usereditors.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridsearch.h"
#include "frame/controls/gridlookup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/datasetmodel.h"
#include "common/zexception.h"
#include "frame/bases/gridpopup.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Used both as the select list and, split at ", ", as the list of columns ExportSQL may sort by.
// Keep a comma and one blank between the names, also where the two literals meet, or a name will
// no longer match in the split list.
const QString kUserColumns = QStringLiteral(
    "id, username, logindomain, qx_userid, fullname, email, enabled, external, restrictdomain, restrictuser, pool_id, "
    "location_id");
void showError(QWidget *parent, const QString &text)
{
    Interaction().Error(parent, QStringLiteral("All Application User Management"), text);
}

} // namespace

// The order of the steps matters: data sets come first because grids take their names from them,
// the lookup tables precede the lookups, and the popups are filled after addGrid has given the
// grids their row actions.
TdlgAppUserManagement::TdlgAppUserManagement(TDataConnection *connection, QWidget *parent)
    : TfrmEditBase(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("dlgAppUserManagement"));
    setWindowTitle(QStringLiteral("All Application User Management"));
    resize(1000, 700);
    SetDataConnection(connection);
    btnCancel->hide();

    adsUsers = table("adsUsers", QStringLiteral("select %1 from App_Users order by id").arg(kUserColumns), QStringLiteral("app_users"));
    // The role's id and description show beside its name; the copies are never written (a post
    // sends only the fields that changed, a new row only those given).
    adsAccess = table("adsAccess",
                      QStringLiteral("select A.*, A.RoleID as role_id, A.RoleID as role_description from App_Access A "
                                     "where A.UserId = :UserId order by A.AppID, A.RoleID"),
                      QStringLiteral("app_access"));
    // App_Security holds its owner in UserID, whether that is a user, a role or a sub-role. The
    // three rule tables read the same database table and differ in whose id they bind to that
    // column.
    adsUserRules = table("adsUserRules", QStringLiteral("select * from App_Security where AppId = :AppId and UserID = :UserID"),
                         QStringLiteral("app_security"));
    adsApps = table("adsApps", QStringLiteral("select * from Apps order by id"), QStringLiteral("apps"));
    adsRoles = table("adsRoles", QStringLiteral("select * from App_Roles where AppId = :AppId order by id"), QStringLiteral("app_roles"));
    adsRoleRules = table("adsRoleRules", QStringLiteral("select * from App_Security where AppId = :AppId and UserID = :RoleID"),
                         QStringLiteral("app_security"));
    adsSubRoles = table("adsSubRoles", QStringLiteral("select * from App_SubRoles where parent_role = :RoleID order by id"),
                        QStringLiteral("app_subroles"));
    // Unlike the other two rule queries, this one selects by the owner alone and not by
    // application.
    adsSubRoleRules = table("adsSubRoleRules", QStringLiteral("select * from App_Security where UserID = :SubRoleID"),
                            QStringLiteral("app_security"));
    adsFilters = table("adsFilters", QStringLiteral("select * from App_Filters order by id"), QStringLiteral("app_filters"));
    adsFilterAddresses = table("adsFilterAddresses", QStringLiteral("select * from App_Filters_IP where app_filters_id = :key order by id"),
                               QStringLiteral("app_filters_ip"));

    pgcMain = Named("pgcMain", new QTabWidget(pnlClient));
    auto *layout = new QVBoxLayout(pnlClient);
    layout->addWidget(pgcMain);

    auto *users = new QWidget(pgcMain);
    auto *usersLayout = new QVBoxLayout(users);
    edtSearch = Named("edtSearch", new QLineEdit(users));
    chkCurrentDomain = Named("chkCurrentDomain", new QCheckBox(QStringLiteral("Current Domain only"), users));
    auto *btnExport = NamedButton(users, "btnExport", QStringLiteral("Export to Excel"));
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Search:"), users));
    searchRow->addWidget(edtSearch);
    searchRow->addWidget(chkCurrentDomain);
    searchRow->addStretch();
    searchRow->addWidget(btnExport);
    usersLayout->addLayout(searchRow);
    auto *usersSplit = new QSplitter(Qt::Vertical, users);
    usersLayout->addWidget(usersSplit, 1);
    const QList<std::pair<QString, QString>> ruleColumns{
        {"id", "ID"}, {"form", "Form"}, {"control", "Control"}, {"value", "Value"}, {"formmode", "Form Mode"}};
    gridUsers = addGrid(usersSplit, adsUsers,
                        {{"id", "ID"}, {"username", "User Name"}, {"logindomain", "Login Domain"}, {"qx_userid", "QX User ID"},
                         {"fullname", "Full Name"}, {"email", "E-mail"}, {"enabled", "Enabled?"}, {"external", "External?"},
                         {"restrictdomain", "Restrict Domain?"}, {"restrictuser", "Restrict User?"}},
                        true);
    // Three of the columns carry the same RoleID: role_id shows the number, roleid its name and
    // role_description its description. For RoleID 7 the row shows 7, then the name and the
    // description found for id 7.
    gridAccess = addGrid(usersSplit, adsAccess,
                         {{"id", "ID"}, {"appid", "Application"}, {"role_id", "Role ID"}, {"roleid", "Role"}, {"role_description", "Description"}},
                         false);
    // Tied to afterOpen so that the flags are set again each time the access rows are reopened,
    // which happens at every move to another user.
    connect(adsAccess, &TAstaClientDataSet::afterOpen, gridAccess, [this] {
        for (const char *copy : {"role_id", "role_description"})
            adsAccess->FieldByName(QLatin1String(copy))->ReadOnly = true;
    });
    gridUserRules = addGrid(usersSplit, adsUserRules, ruleColumns, true);
    pgcMain->addTab(users, QStringLiteral("Users"));

    auto *roles = new QSplitter(Qt::Vertical, pgcMain);
    // The applications every pool shares are the operator's.
    gridApps = addGrid(roles, adsApps, {{"id", "ID"}, {"appname", "Application"}, {"description", "Description"}, {"exename", "Exe Name"}},
                       false, Rows::Shown);
    gridRoles = addGrid(roles, adsRoles,
                        {{"id", "ID"}, {"role", "Role"}, {"description", "Description"}, {"external", "External?"},
                         {"is_admin", "Administrator?"}, {"tabs", "Tabs"}},
                        true);
    gridRoleRules = addGrid(roles, adsRoleRules, ruleColumns, true);
    // CopySecurityItems works on the selected rows, so several rules can be taken at once.
    gridRoleRules->SetMultiSelect(true);
    gridSubRoles = addGrid(roles, adsSubRoles, {{"id", "ID"}, {"role", "Sub-Role"}, {"description", "Description"}}, false);
    gridSubRoleRules = addGrid(roles, adsSubRoleRules, ruleColumns, true);
    pgcMain->addTab(roles, QStringLiteral("Apps/Roles/Security"));

    auto *filters = new QSplitter(Qt::Vertical, pgcMain);
    gridFilters = addGrid(filters, adsFilters, {{"id", "ID"}, {"appname", "Application"}, {"domainname", "Domain"}, {"username", "User Name"}},
                          false);
    gridFilterAddresses = addGrid(filters, adsFilterAddresses, {{"id", "ID"}, {"type", "Type"}, {"value", "Address"}, {"notes", "Notes"}},
                                  false);
    pgcMain->addTab(filters, QStringLiteral("Filters"));

    // Names in place of ids: the older user of a login, the application and the role of an
    // access row.
    adsUserNames = table("adsUserNames", QStringLiteral("select UserId, Upper(UserName) as UserName from Users order by Upper(UserName)"),
                         QString());
    // Roles and sub-roles are joined into one list, so an access row can name either. A sub-role
    // Clerk under the role Sales reads "Clerk (->Sales)". The order by 1, 3 sorts by application
    // and then by name.
    adsRoleNames = table("adsRoleNames",
                         QStringLiteral("select AppID, Id, Role as Name, Description from App_Roles "
                                        "union all select R.AppID, S.ID, S.Role || ' (->' || R.Role || ')', S.Description "
                                        "from App_Roles R, App_SubRoles S "
                                        "where S.parent_role = R.id order by 1, 3"),
                         QString());
    SetGridCheckBoxes(gridUsers, {QStringLiteral("enabled"), QStringLiteral("external"), QStringLiteral("restrictdomain"),
                                  QStringLiteral("restrictuser")});
    SetGridCheckBoxes(gridRoles, {QStringLiteral("external"), QStringLiteral("is_admin")});
    SetGridLookup(gridUsers, QStringLiteral("qx_userid"), adsUserNames, QStringLiteral("userid"), QStringLiteral("username"));
    SetGridLookup(gridAccess, QStringLiteral("appid"), adsApps, QStringLiteral("id"), QStringLiteral("appname"));
    SetGridLookup(gridAccess, QStringLiteral("roleid"), adsRoleNames, QStringLiteral("id"), QStringLiteral("name"))->Offer =
        [this](int row) {
            // A role is offered when its AppID equals the application of the current access row.
            // With application 3 in the row, the list holds the roles and sub-roles of application
            // 3. Without an appid field nothing is offered.
            const TField *app = adsRoleNames->FindField(QStringLiteral("appid"));
            return app && adsRoleNames->CellValue(row, app->Index()).toString() == value(adsAccess, "appid").toString();
        };
    SetGridLookup(gridAccess, QStringLiteral("role_description"), adsRoleNames, QStringLiteral("id"), QStringLiteral("description"));
    // New or renamed roles and sub-roles show at once in the access rows.
    for (TAstaClientDataSet *roleTable : {adsRoles, adsSubRoles})
        connect(roleTable, &TAstaClientDataSet::afterPost, this, [this] { reopen(adsRoleNames); });

    // Details follow their masters; a new row takes its keys from them.
    detail(adsUsers, adsAccess, [this] { adsAccess->ParamByName(QStringLiteral("UserId"))->SetValue(value(adsUsers, "id")); });
    // The rules need keys from two levels: the application from the access row and the id from the
    // user row. Moving to another user reopens adsAccess, and its afterOpen then brings the rules
    // along.
    detail(adsAccess, adsUserRules, [this] {
        adsUserRules->ParamByName(QStringLiteral("AppId"))->SetValue(value(adsAccess, "appid"));
        adsUserRules->ParamByName(QStringLiteral("UserID"))->SetValue(value(adsUsers, "id"));
    });
    detail(adsApps, adsRoles, [this] { adsRoles->ParamByName(QStringLiteral("AppId"))->SetValue(value(adsApps, "id")); });
    // adsRoles is the master of two tables, its rules and its sub-roles, so one move in the roles
    // grid reopens both.
    detail(adsRoles, adsRoleRules, [this] {
        adsRoleRules->ParamByName(QStringLiteral("AppId"))->SetValue(value(adsApps, "id"));
        adsRoleRules->ParamByName(QStringLiteral("RoleID"))->SetValue(value(adsRoles, "id"));
    });
    detail(adsRoles, adsSubRoles, [this] { adsSubRoles->ParamByName(QStringLiteral("RoleID"))->SetValue(value(adsRoles, "id")); });
    detail(adsSubRoles, adsSubRoleRules,
           [this] { adsSubRoleRules->ParamByName(QStringLiteral("SubRoleID"))->SetValue(value(adsSubRoles, "id")); });
    detail(adsFilters, adsFilterAddresses,
           [this] { adsFilterAddresses->ParamByName(QStringLiteral("key"))->SetValue(value(adsFilters, "id")); });
    // Each entry pairs a table with the function that copies its master's keys into the new row.
    // The keys match the parameters the detail queries select by, so a posted row shows up again
    // under the same master.
    const QList<std::pair<TAstaClientDataSet *, std::function<void()>>> newRowKeys{
        {adsAccess, [this] { adsAccess->FieldByName(QStringLiteral("userid"))->SetValue(value(adsUsers, "id")); }},
        {adsUserRules,
         [this] {
             adsUserRules->FieldByName(QStringLiteral("appid"))->SetValue(value(adsAccess, "appid"));
             adsUserRules->FieldByName(QStringLiteral("userid"))->SetValue(value(adsUsers, "id"));
         }},
        {adsRoles, [this] { adsRoles->FieldByName(QStringLiteral("appid"))->SetValue(value(adsApps, "id")); }},
        {adsRoleRules,
         [this] {
             adsRoleRules->FieldByName(QStringLiteral("appid"))->SetValue(value(adsApps, "id"));
             adsRoleRules->FieldByName(QStringLiteral("userid"))->SetValue(value(adsRoles, "id"));
         }},
        {adsSubRoles, [this] { adsSubRoles->FieldByName(QStringLiteral("parent_role"))->SetValue(value(adsRoles, "id")); }},
        {adsSubRoleRules,
         [this] {
             // The sub-role query does not ask for the application, but the row still stores the
             // one that is current in adsApps.
             adsSubRoleRules->FieldByName(QStringLiteral("appid"))->SetValue(value(adsApps, "id"));
             adsSubRoleRules->FieldByName(QStringLiteral("userid"))->SetValue(value(adsSubRoles, "id"));
         }},
        {adsFilterAddresses,
         [this] { adsFilterAddresses->FieldByName(QStringLiteral("app_filters_id"))->SetValue(value(adsFilters, "id")); }},
    };
    for (const auto &[dataSet, setKeys] : newRowKeys) {
        // The init captures copy the pair into the lambda, which outlives the local list. The
        // state check limits this to inserted rows, so editing an existing row never moves it to
        // another master.
        connect(dataSet, &TAstaClientDataSet::beforePost, this, [dataSet = dataSet, setKeys = setKeys] {
            if (dataSet->state() == TDataSet::dsInsert)
                setKeys();
        });
    }

    popRoles = Named("popRoles", new QMenu(this));
    connect(popRoles->addAction(QStringLiteral("Copy Selected Role")), &QAction::triggered, this,
            &TdlgAppUserManagement::CopySelectedRole);
    connect(popRoles->addAction(QStringLiteral("Delete Selected Role")), &QAction::triggered, this,
            &TdlgAppUserManagement::DeleteSelectedRole);
    AttachGridPopup(gridRoles, popRoles);
    addRowActions(gridRoles, popRoles);
    popRoleRules = Named("popRoleRules", new QMenu(this));
    QAction *copyRules = popRoleRules->addAction(QStringLiteral("Copy Security Items"));
    QAction *pasteRules = popRoleRules->addAction(QStringLiteral("Paste Security Items"));
    connect(copyRules, &QAction::triggered, this, &TdlgAppUserManagement::CopySecurityItems);
    connect(pasteRules, &QAction::triggered, this, &TdlgAppUserManagement::PasteSecurityItems);
    // Whether the entries can be used is worked out each time the menu opens: copying needs at
    // least one rule in the grid, pasting needs rules copied earlier.
    connect(popRoleRules, &QMenu::aboutToShow, this, [this, copyRules, pasteRules] {
        copyRules->setEnabled(adsRoleRules->Active() && !adsRoleRules->IsEmpty());
        pasteRules->setEnabled(!m_copiedRules.isEmpty());
    });
    AttachGridPopup(gridRoleRules, popRoleRules);
    addRowActions(gridRoleRules, popRoleRules);

    connect(edtSearch, &QLineEdit::textChanged, this, [this](const QString &text) { SearchGridFor(*gridUsers, text); });
    // This finds the grids that exist at this point, so a grid added to the dialog must be created
    // above this loop to have its titles connected.
    for (TDBGrid *grid : findChildren<TDBGrid *>())
        connect(grid, &TDBGrid::TitleButtonClicked, this, [this, grid](const QString &field) { titleClicked(grid, field); });
    // Uses clicked, which Qt sends when the user operates the box but not when code calls
    // setChecked, so a change made by code does not run the filter.
    connect(chkCurrentDomain, &QCheckBox::clicked, this, &TdlgAppUserManagement::CurrentDomainClick);
    connect(btnExport, &QPushButton::clicked, this, &TdlgAppUserManagement::ExportClick);

    // runRoleProcedure calls the database through this member and catches what it throws. The
    // connection is read when the call is made.
    CallRoleProcedure = [this](const QString &procedure, qint64 roleId) {
        ParamList params;
        params.add(QStringLiteral("ROLEID"), roleId);
        m_connection->CallProc(procedure, params);
    };
}

// The dialog owns the data set, which lets CloseAll find it through findChildren. The name must
// start with a prefix of three letters, because addGrid cuts that off. An empty updateTable marks
// a plain lookup list, which gets none of the handling after a post.
TAstaClientDataSet *TdlgAppUserManagement::table(const char *name, const QString &sql, const QString &updateTable)
{
    auto *dataSet = new TAstaClientDataSet(this, m_connection);
    dataSet->setObjectName(QLatin1String(name));
    dataSet->SetSQL(sql);
    dataSet->UpdateTableName = updateTable;
    dataSet->PrimeFields = {QStringLiteral("id")};
    if (updateTable.isEmpty())
        return dataSet;
    // After a post the row is read back, with the id the database gave a new one; the user goes
    // on in the grid and column they edited the row in (noted as the edit starts: the move that
    // posts the row may leave the grid without its current cell).
    auto place = std::make_shared<std::pair<QPointer<TDBGrid>, QString>>();
    connect(dataSet, &TAstaClientDataSet::stateChanged, this, [this, dataSet, place] {
        // States other than edit and insert are ignored, so the place noted at the start of the
        // edit is still there when the row is posted.
        if (dataSet->state() != TDataSet::dsEdit && dataSet->state() != TDataSet::dsInsert)
            return;
        TDBGrid *focused = nullptr;
        // While a cell is edited the focus lies in an editor inside the grid, so the search climbs
        // from the focused widget through its parents until it meets a grid. Widgets that are not
        // inside this dialog do not count.
        for (QWidget *w = focusWidget(); w && !focused; w = w->parentWidget())
            focused = isAncestorOf(w) ? qobject_cast<TDBGrid *>(w) : nullptr;
        place->first = focused;
        place->second = focused && focused->currentIndex().isValid() ? focused->FieldNameAt(focused->currentIndex().column())
                                                                      : QString();
    });
    connect(dataSet, &TAstaClientDataSet::afterPost, this, [this, dataSet, place] {
        // The id has to be read before reopen, which closes the set and loses the current row. A
        // null id means the row is new and its id is not known here, so the last row is taken
        // instead.
        const QVariant id = value(dataSet, "id");
        reopen(dataSet);
        if (!id.isNull())
            dataSet->Locate(QStringLiteral("id"), id);
        else
            dataSet->Last();
        TDBGrid *focused = place->first;
        const QString column = place->second;
        if (!focused || column.isEmpty())
            return;
        // Once the move that posted the row is done: the grid has then found its row again.
        QTimer::singleShot(0, focused, [focused, column] {
            TAstaClientDataSet *rows = focused->DataSet();
            // Record numbers start at 1 and model rows at 0, so record 5 is row 4.
            if (rows && rows->Active() && !rows->IsEmpty())
                focused->setCurrentIndex(focused->model()->index(rows->RecNo() - 1, focused->ColumnOfField(column)));
        });
    });
    return dataSet;
}

TDBGrid *TdlgAppUserManagement::addGrid(QWidget *page, TAstaClientDataSet *dataSet,
                                        const QList<std::pair<QString, QString>> &columns, bool readOnlyId, Rows rows)
{
    auto *grid = new TDBGrid(page);
    // The three letters "ads" are cut off, so adsUsers gets the grid name gridUsers.
    grid->setObjectName(QStringLiteral("grid") + dataSet->objectName().mid(3));
    grid->SetDataSet(dataSet);
    grid->SetEditable(rows == Rows::Written);
    grid->ShowColumns(columns);
    grid->SetLayoutFormName(objectName());
    // A grid that is only shown leaves here, without the actions that add and delete rows.
    if (rows == Rows::Shown)
        return grid;
    if (readOnlyId) {
        // The flag is set after each open, so it also holds after the reopen that follows a post.
        connect(dataSet, &TAstaClientDataSet::afterOpen, grid, [dataSet] {
            if (TField *id = dataSet->FindField(QStringLiteral("id")))
                id->ReadOnly = true;
        });
    }
    // Every grid of a table sessions write adds and removes its rows.
    auto *add = new QAction(QStringLiteral("Add Row"), grid);
    // The new row is still without its master's keys at this point; the beforePost handler fills
    // them in.
    connect(add, &QAction::triggered, this, [dataSet] {
        if (dataSet->Active())
            dataSet->Append();
    });
    auto *remove = new QAction(QStringLiteral("Delete Row"), grid);
    connect(remove, &QAction::triggered, this, [this, dataSet] {
        // The conditions are tested from left to right, so the question is asked when there is a
        // row to delete and not otherwise.
        if (!dataSet->Active() || dataSet->IsEmpty() || !Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Do you want to delete this row?")))
            return;
        try {
            dataSet->Delete();
        } catch (const ZException &e) {
            showError(this, e.message());
        }
    });
    grid->addAction(add);
    grid->addAction(remove);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    return grid;
}

// Call this after addGrid, which creates the actions. The popup receives the same QAction objects
// as the grid, so both menus run the same handlers.
void TdlgAppUserManagement::addRowActions(TDBGrid *grid, QMenu *popup)
{
    popup->addSeparator();
    popup->addActions(grid->actions());
}

// A title sorts its grid; the users' title also gives the search box its column, and a title of
// another grid leaves the box nothing to search.
void TdlgAppUserManagement::titleClicked(TDBGrid *grid, const QString &field)
{
    if (grid != gridUsers) {
        edtSearch->setEnabled(false);
        return;
    }
    // The field is remembered for ExportSQL too, so the export is sorted by the users' title
    // clicked last.
    m_searchField = field;
    edtSearch->clear();
    edtSearch->setEnabled(true);
}

// Both signals are needed: afterScroll covers a move within the master, afterOpen covers a master
// that was itself reopened, which carries a change down through several levels. The values are
// bound before the reopen because the query runs with them. When the master has no row, value
// gives null, and a comparison with null in SQL matches no rows, so the detail is empty.
void TdlgAppUserManagement::detail(TAstaClientDataSet *master, TAstaClientDataSet *detailSet, std::function<void()> bind)
{
    const auto follow = [this, detailSet, bind] {
        bind();
        reopen(detailSet);
    };
    connect(master, &TAstaClientDataSet::afterScroll, this, follow);
    connect(master, &TAstaClientDataSet::afterOpen, this, follow);
}

// An error is shown and not passed on, so the caller continues and the data set may be left
// closed. That is why value checks Active before it reads a field.
void TdlgAppUserManagement::reopen(TAstaClientDataSet *dataSet)
{
    try {
        dataSet->Close();
        dataSet->Open();
    } catch (const ZException &e) {
        showError(this, e.message());
    }
}

// Without a current row the result is a null that still has the type qint64, so a query parameter
// keeps its number type. Read with toLongLong it gives 0, with toString an empty text.
QVariant TdlgAppUserManagement::value(TAstaClientDataSet *dataSet, const char *field)
{
    if (!dataSet->Active() || dataSet->IsEmpty())
        return QVariant(QMetaType::fromType<qint64>());
    return dataSet->FieldByName(QLatin1String(field))->Value();
}

// The two name lists are opened first, so their names are there when the users and access rows
// appear. After them come the three tables that have no master; the detail tables are opened by
// the links set up in detail.
void TdlgAppUserManagement::LoadData()
{
    reopen(adsUserNames);
    reopen(adsRoleNames);
    reopen(adsUsers);
    reopen(adsApps);
    reopen(adsFilters);
}

// Rows still being edited or inserted are posted, not dropped, before the base class closes the
// tables. An exception from Post leaves this method before that happens.
void TdlgAppUserManagement::CloseAll()
{
    for (TAstaClientDataSet *dataSet : findChildren<TAstaClientDataSet *>()) {
        if (dataSet->state() == TDataSet::dsEdit || dataSet->state() == TDataSet::dsInsert)
            dataSet->Post();
    }
    TfrmEditBase::CloseAll();
}

void TdlgAppUserManagement::CopySelectedRole()
{
    // The role must be in browse state because the procedure works in the database from the role's
    // id, where changes not yet posted would be missing.
    if (!adsRoles->Active() || adsRoles->IsEmpty() || adsRoles->state() != TDataSet::dsBrowse) {
        showError(this, QStringLiteral("Cannot copy this Role"));
        return;
    }
    runRoleProcedure(QStringLiteral("COPY_ROLE"));
    // The roles are sorted by id, so this goes to the one with the highest id in the reopened
    // list.
    adsRoles->Last();
}

void TdlgAppUserManagement::DeleteSelectedRole()
{
    if (!adsRoles->Active() || adsRoles->IsEmpty() || !Interaction().AskYesNo(this, qxApplication().Title, QStringLiteral("Do you want to delete this Role?")))
        return;
    runRoleProcedure(QStringLiteral("DELETE_ROLE"));
}

// The roles are read again whether or not the procedure succeeded, so the grid shows what the
// database holds. The reopen also refreshes the rules and sub-roles through their links.
void TdlgAppUserManagement::runRoleProcedure(const QString &procedure)
{
    try {
        CallRoleProcedure(procedure, value(adsRoles, "id").toLongLong());
    } catch (const ZException &e) {
        showError(this, e.message());
    }
    reopen(adsRoles);
}

void TdlgAppUserManagement::CopySecurityItems()
{
    // The earlier copy is thrown away first, so copying with no row selected leaves nothing to
    // paste. The field names are stored once, and each copied row holds its values in that same
    // order.
    m_copiedRules.clear();
    m_copiedFields.clear();
    for (int i = 0; i < adsRoleRules->FieldCount(); ++i)
        m_copiedFields << adsRoleRules->Field(i)->FieldName();
    // The selection is read once before the loop, since SetRecNo moves the current row while the
    // rows are gathered.
    const QList<int> rows = gridRoleRules->SelectedRows();
    for (int row : rows) {
        // Grid rows count from 0 and records from 1, so the selected row 0 is record 1.
        adsRoleRules->SetRecNo(row + 1);
        QVariantList values;
        for (int i = 0; i < adsRoleRules->FieldCount(); ++i)
            values << adsRoleRules->Field(i)->Value();
        m_copiedRules << values;
    }
}

// Adds the copied rules to the current role, which may differ from the one they came from. The
// values were stored apart from the data set, so moving to another role in between does not lose
// them.
void TdlgAppUserManagement::PasteSecurityItems()
{
    if (!adsRoles->Active() || adsRoles->IsEmpty())
        return;
    // The keys of the new rows are the current role's (set as each row is posted); the version
    // starts afresh.
    static const QStringList kOwnFields{QStringLiteral("id"), QStringLiteral("appid"), QStringLiteral("userid"),
                                        QStringLiteral("version")};
    // All the rows or none: a role left with half of a copied rule set grants or denies
    // something nobody chose.
    QString failure;
    bool pasted = false;
    try {
        // Declared inside the try block, so on an exception the transaction is ended before the
        // catch block runs, and the reopen below reads the rows as they were before the paste.
        TScopedTransaction transaction(*m_connection);
        for (const QVariantList &values : std::as_const(m_copiedRules)) {
            // Each turn needs its own Append, because the Post at its end makes the afterPost
            // handler close and reopen this table.
            adsRoleRules->Append();
            for (int i = 0; i < m_copiedFields.size(); ++i) {
                if (!kOwnFields.contains(m_copiedFields.at(i), Qt::CaseInsensitive))
                    adsRoleRules->FieldByName(m_copiedFields.at(i))->SetValue(values.value(i));
            }
            // The post fires beforePost, which fills in appid and userid from the current
            // application and role. That is why both are left out of the copied values.
            adsRoleRules->Post();
        }
        transaction.commit();
        pasted = true;
    } catch (const ZException &e) {
        // An error may come without words; it is a failure all the same.
        failure = e.message();
    }
    if (pasted)
        return;
    // The row that failed is still being inserted, so it is discarded before the table is closed
    // and read again.
    adsRoleRules->Cancel();
    // The rows posted before the failure went back with the transaction; the grid shows what
    // the role holds.
    reopen(adsRoleRules);
    showError(this, QStringLiteral("No security item was pasted.\n") + failure);
}

// The filter follows the user row that is current when the box is ticked.
void TdlgAppUserManagement::CurrentDomainClick()
{
    // The domain is kept in a member because the reopen can change the current user row, and the
    // export must use the same filter. If the box is unticked, or the user has no login domain,
    // the text is empty and all users are listed.
    m_domain = chkCurrentDomain->isChecked() ? value(adsUsers, "logindomain").toString() : QString();
    if (m_domain.isEmpty()) {
        adsUsers->SetSQL(QStringLiteral("select %1 from App_Users order by id").arg(kUserColumns));
    } else {
        // The domain is bound as a parameter, so a quote in it cannot break the statement. SetSQL
        // comes first because the parameter belongs to the new text.
        adsUsers->SetSQL(QStringLiteral("select %1 from App_Users where LoginDomain = :Domain order by id").arg(kUserColumns));
        adsUsers->ParamByName(QStringLiteral("Domain"))->SetValue(m_domain);
    }
    reopen(adsUsers);
}

QString TdlgAppUserManagement::ExportSQL(QList<std::pair<QString, QVariant>> *params) const
{
    // With m_domain "CORP" and m_searchField "email" the select is followed by "where LoginDomain
    // = :Domain" and "order by A.email", and "CORP" goes into params. An empty field, or one that
    // is not among kUserColumns, sorts by ID instead.
    QString sql = UserExportSelect();
    if (!m_domain.isEmpty()) {
        sql += QStringLiteral("\n where LoginDomain = :Domain");
        params->append({QStringLiteral("Domain"), m_domain});
    }
    // The sort column comes from the grid's own field list, never from typed text.
    sql += !kUserColumns.split(QStringLiteral(", ")).contains(m_searchField, Qt::CaseInsensitive) || m_searchField.isEmpty()
        ? QStringLiteral("\n order by ID")
        : QStringLiteral("\norder by A.") + m_searchField;
    return sql;
}

// The export runs a query of its own and does not read the grid. It follows the same domain
// filter, adds the roles, and includes posted data, not an edit still open in the grid.
bool TdlgAppUserManagement::ExportUsers(const QString &fileName, QString *error)
{
    QList<std::pair<QString, QVariant>> params;
    const QString sql = ExportSQL(&params);
    return ExportUsersToXls(m_connection, sql, params, fileName, error);
}

void TdlgAppUserManagement::ExportClick()
{
    // The lambda may capture this because ExportUsersWithDialog calls it before it returns and
    // does not keep it.
    ExportUsersWithDialog(this, [this](const QString &fileName, QString *error) { return ExportUsers(fileName, error); });
}
