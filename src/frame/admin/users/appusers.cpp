/*
 * Shows and maintains the users of one pool in an editable grid, and hooks this list and the wider
 * user management into the main window's menus. LoadData() reads the yards, lets the base class
 * load the users and then opens or locks editing by the login's privilege. The button handlers
 * work on the current row, except for setting a yard, which takes the selected rows. After a
 * change they go through refreshAndLocate(), which reads the list again, returns to the user by id
 * and brings the buttons up to date.
 */
#include "frame/admin/users/appusers.h"

#include "frame/connection/qxapplication.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/bases/listprompts.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/gridlookup.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/admin/users/usermanagement.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEditAppUsers::TfrmEditAppUsers(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditAppUsers"));
    setWindowTitle(QStringLiteral("Application Users"));
    resize(800, 500);
    // The key is compared without regard to case or outer blanks, so " abc " finds the users of
    // "ABC". The column selected is a constant 0 that only gives the grid a field to draw its
    // ticks in.
    adsMaster->SetSQL(QStringLiteral(
        "select 0 as selected, a.id, a.username, a.fullname, a.enabled, a.logindomain, a.email, a.pool_id, a.location_id, "
        "a.must_change_password from app_users a where upper(trim(a.logindomain))=upper(trim(:Key)) order by a.username"));
    // Each row is written as it is posted; what the database or the server keeps is not typed over.
    adsMaster->UpdateTableName = QStringLiteral("app_users");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    // Done after each open, since the dataset is closed and opened again on every refresh.
    // Username, full name, enabled flag, e-mail and yard remain open to typing.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        for (const char *kept : {"selected", "id", "logindomain", "pool_id", "must_change_password"})
            adsMaster->FieldByName(QLatin1String(kept))->ReadOnly = true;
    });
    gridUsers = Named("gridUsers", new TDBGrid(pnlClient));
    gridUsers->SetDataSet(adsMaster);
    gridUsers->SetMultiSelect(true);
    gridUsers->ShowColumns({{"selected", "Select"}, {"id", "User Id"}, {"username", "Username"}, {"fullname", "Full Name"}, {"enabled", "Enabled"},
                            {"email", "E-Mail"}, {"location_id", "Yard Name"}});
    adsYards = Named("adsYards", new TAstaClientDataSet(this));
    // A null network_pool counts as 0, so yards without the flag are listed too. The pool id is
    // filled in by LoadData().
    adsYards->SetSQL(QStringLiteral("select id, name, short_name, network_pool from pl_location "
                                    "where pool_id = :pool_id and coalesce(network_pool, 0) = 0 order by upper(short_name), upper(name)"));
    SetGridCheckBoxes(gridUsers, {QStringLiteral("enabled")});
    // "Select" ticks the selected rows; its title selects every row when none is, else none.
    gridUsers->Model()->SetRowChecks(QStringLiteral("selected"), [this](int row) {
        return gridUsers->selectionModel() && gridUsers->selectionModel()->isRowSelected(row, {});
    });
    // The ticks come from the selection and not from the data, so the model must be told when the
    // selection changes.
    connect(gridUsers->selectionModel(), &QItemSelectionModel::selectionChanged, gridUsers,
            [this] { gridUsers->Model()->RowChecksChanged(); });
    connect(gridUsers, &TDBGrid::TitleButtonClicked, this, [this](const QString &field) {
        if (field.compare(QLatin1String("selected"), Qt::CaseInsensitive) != 0)
            return;
        if (gridUsers->selectionModel()->hasSelection())
            gridUsers->clearSelection();
        else
            gridUsers->selectAll();
    });
    // The drop-down shows each yard's code, name, network flag and id.
    TDBGridLookupDelegate *yards = SetGridLookup(gridUsers, QStringLiteral("location_id"), adsYards, QStringLiteral("id"),
                                                 QStringLiteral("name"));
    yards->ListColumns = {{QStringLiteral("name"), QStringLiteral("Yard Name")},
                          {QStringLiteral("short_name"), QStringLiteral("Code")},
                          {QStringLiteral("network_pool"), QStringLiteral("Network")},
                          {QStringLiteral("id"), QStringLiteral("ID")}};
    yards->DisplayPlace = 1;
    btnAddUser = NamedButton(pnlClient, "btnAddUser", QStringLiteral("Add User..."));
    btnEditUser = NamedButton(pnlClient, "btnEditUser", QStringLiteral("Edit User..."));
    btnResetPassword = NamedButton(pnlClient, "btnResetPassword", QStringLiteral("Reset Password..."),
                                   QStringLiteral("Gives the user a one-time password"));
    btnSetYard = NamedButton(pnlClient, "btnSetYard", QStringLiteral("Set Yard..."),
                             QStringLiteral("Gives the selected users a yard"));
    btnRefresh = NamedButton(pnlClient, "btnRefresh", QStringLiteral("Refresh"));
    // Users are added through "Add User...", which gives the login its password.
    navUsers = Named("navUsers", new TDBNavigator(pnlClient));
    navUsers->SetDataSet(adsMaster);
    navUsers->nbInsert->setVisible(false);
    navUsers->nbDelete->setVisible(false);
    // The navigator's refresh takes the same path as the Refresh button, so a pending edit is
    // posted and the current user is found again.
    navUsers->RefreshStep = [this] {
        try {
            btnRefreshClick();
        } catch (const ZException &) {
            // The list shows what could be read; a refresh that failed changes nothing else.
        }
    };
    auto *layout = new QVBoxLayout(pnlClient);
    layout->addLayout(ButtonRow({btnAddUser, btnEditUser, btnResetPassword, btnSetYard}, {btnRefresh}));
    layout->addWidget(navUsers);
    layout->addWidget(gridUsers, 1);

    // Both steps are replaceable functions, and the handlers test them before the call, so an
    // empty one is tolerated.
    ResetPassword = ServerPasswordReset(dataModule);
    // Data module and key are read when the button is clicked, not while the constructor runs.
    // Without a connection the result is 0, the same as a cancelled dialog, and btnAddUserClick()
    // then does nothing.
    AskNewUser = [this]() -> qint64 {
        TdmMain *dm = DataModule();
        if (!dm || !dm->DataConnection())
            return 0;
        TdlgNewAppUser dialog(*dm->DataConnection(), qxApplication().AppId, dm->Session.PoolId, Key.toString(), this);
        return dialog.exec() == QDialog::Accepted ? dialog.NewUserId() : 0;
    };
    connect(btnAddUser, &QPushButton::clicked, this, &TfrmEditAppUsers::btnAddUserClick);
    connect(btnEditUser, &QPushButton::clicked, this, &TfrmEditAppUsers::btnEditUserClick);
    connect(btnResetPassword, &QPushButton::clicked, this, &TfrmEditAppUsers::btnResetPasswordClick);
    connect(btnSetYard, &QPushButton::clicked, this, &TfrmEditAppUsers::btnSetYardClick);
    // Two triggers are needed: Set Yard depends on the selected rows, the edit and reset buttons
    // on whether the dataset has a row.
    connect(gridUsers->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmEditAppUsers::updateButtons);
    connect(btnRefresh, &QPushButton::clicked, this, &TfrmEditAppUsers::btnRefreshClick);
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmEditAppUsers::updateButtons);
}

void TfrmEditAppUsers::LoadData()
{
    // The yards are read again before the users, so a yard added since shows by its name.
    TdmMain *dm = DataModule();
    // A failure here is reported but not passed on, so the users are still loaded.
    try {
        adsYards->Close();
        adsYards->SetConnection(adsMaster->Connection());
        adsYards->ParamByName(QStringLiteral("pool_id"))->SetValue(dm ? dm->Session.PoolId : 0);
        adsYards->Open();
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    }
    TfrmEditData::LoadData();
    // Only administrators may write users; the others see the list as it is.
    gridUsers->SetEditable(dm && dm->IsPrivilegedUser());
    navUsers->setVisible(dm && dm->IsPrivilegedUser());
    updateButtons();
}

void TfrmEditAppUsers::AnnounceChanges()
{
    // The editor's key is the pool's code, no key of a user row: there is no one row to announce.
}

// Editing and resetting need a row in the list, setting a yard needs at least one selected row,
// and adding works on an empty list. All four also need a privileged login, so without a data
// module they are disabled.
void TfrmEditAppUsers::updateButtons()
{
    const bool hasRow = adsMaster->Active() && !adsMaster->IsEmpty();
    TdmMain *dm = DataModule();
    btnAddUser->setEnabled(dm && dm->IsPrivilegedUser());
    btnEditUser->setEnabled(hasRow && dm && dm->IsPrivilegedUser());
    btnResetPassword->setEnabled(hasRow && dm && dm->IsPrivilegedUser());
    btnSetYard->setEnabled(hasRow && !gridUsers->SelectedRows().isEmpty() && dm && dm->IsPrivilegedUser());
}

// Returns 0 when the list is closed or empty. The handlers treat 0 as nothing to do, and
// refreshAndLocate() then skips the search.
qint64 TfrmEditAppUsers::currentId() const
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return 0;
    return adsMaster->FieldByName(QStringLiteral("id"))->AsInteger();
}

// The order matters: a pending edit is posted before the close, so the rows read back include it.
// The row is found again by id because its position can shift, for example when a changed username
// sorts elsewhere. An exception from posting or opening goes on to the caller.
void TfrmEditAppUsers::refreshAndLocate(qint64 id)
{
    if (adsMaster->isEditing())
        adsMaster->Post();
    adsMaster->Close();
    adsMaster->Open();
    if (id > 0)
        adsMaster->Locate(QStringLiteral("id"), id);
    updateButtons();
}

void TfrmEditAppUsers::btnRefreshClick()
{
    refreshAndLocate(currentId());
}

void TfrmEditAppUsers::btnAddUserClick()
{
    const qint64 id = AskNewUser ? AskNewUser() : 0;
    if (id <= 0)
        return;
    // Reading the list before the password is made lets the new user appear even if that step
    // fails, and moves the dataset to the row whose username is shown below.
    refreshAndLocate(id);
    // A new user has no password yet: the one-time password lets the first login happen.
    QString error;
    const QString password = ResetPassword ? ResetPassword(id, &error) : QString();
    // An empty password is the sign of failure; the user stays in place, and a password can be
    // given later with Reset Password.
    if (password.isEmpty()) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("The user was added, but no password could be given: ") + error);
        return;
    }
    ShowOneTimePassword(this, adsMaster->FieldByName(QStringLiteral("username"))->AsString(), password);
    refreshAndLocate(id);
}

void TfrmEditAppUsers::btnEditUserClick()
{
    const qint64 id = currentId();
    if (id <= 0)
        return;
    TfrmEditAppUser editor(this, DataModule());
    // The list is read again only after the editor was accepted; a cancelled one leaves it as it
    // is.
    if (editor.Execute(id, false) == QDialog::Accepted)
        refreshAndLocate(id);
}

void TfrmEditAppUsers::btnResetPasswordClick()
{
    const qint64 id = currentId();
    if (id <= 0)
        return;
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                QStringLiteral("Do You Want To Reset Password OF the Selected User?")))
        return;
    // Taken before the reset, so the name shown with the password belongs to the user the question
    // was about.
    const QString userName = adsMaster->FieldByName(QStringLiteral("username"))->AsString();
    QString error;
    const QString password = ResetPassword ? ResetPassword(id, &error) : QString();
    if (password.isEmpty())
        Interaction().Error(this, windowTitle(), QStringLiteral("The password was not reset: ") + error);
    else
        ShowOneTimePassword(this, userName, password);
    // Runs after success and failure alike, so the list is read again either way and stays on the
    // same user.
    refreshAndLocate(id);
}

// Offers the pool's yards by code and name and hands the picked one to SetYard(). The local
// dataset leaves adsYards, which serves the grid's drop-down, untouched.
void TfrmEditAppUsers::btnSetYardClick()
{
    TdmMain *dm = DataModule();
    TAstaClientDataSet yards(nullptr, adsMaster->Connection());
    // The code is replaced by an empty text when it is null, so a yard "North" without one reads
    // ": North" instead of risking a null label.
    yards.SetSQL(QStringLiteral("select id, nvl(short_name, '') || ': ' || name as display from pl_location "
                                "where pool_id = :PoolID and coalesce(network_pool, 0) = 0 order by upper(short_name), upper(name)"));
    yards.ParamByName(QStringLiteral("PoolID"))->SetValue(dm ? dm->Session.PoolId : 0);
    // The two lists run in parallel: the position of a text in choices is the position of its id
    // in ids. With ids 7 and 9, picking the second text gives index 1 and so yard 9.
    QStringList choices;
    QList<qint64> ids;
    try {
        yards.Open();
        for (yards.First(); !yards.Eof(); yards.Next()) {
            choices << yards.FieldByName(QStringLiteral("display"))->AsString();
            ids << yards.FieldByName(QStringLiteral("id"))->AsInteger();
        }
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
        return;
    }
    const std::optional<QString> picked =
        PromptFromList(this, QStringLiteral("Select..."), QStringLiteral("Select Yard"), choices);
    // A cancelled prompt gives -1, which the range test below rejects.
    const int chosen = picked ? int(choices.indexOf(*picked)) : -1;
    if (chosen >= 0 && chosen < ids.size() && ids.at(chosen) > 0)
        SetYard(ids.at(chosen));
}

// Collects the ids of the selected rows first and writes afterwards, straight to the table and not
// through the grid's dataset. With nothing selected it returns false without a message.
bool TfrmEditAppUsers::SetYard(qint64 yardId)
{
    QList<qint64> users;
    const QList<int> rows = gridUsers->SelectedRows();
    for (int row : rows) {
        // Grid rows count from 0 and record numbers from 1, so row 4 is record 5. The move is what
        // makes currentId() return that row's user, and it leaves the dataset on the last selected
        // row.
        adsMaster->SetRecNo(row + 1);
        users << currentId();
    }
    if (users.isEmpty())
        return false;
    try {
        TScopedTransaction transaction(*adsMaster->Connection());
        for (qint64 user : std::as_const(users)) {
            ParamList params;
            params.add(QStringLiteral("Yard"), yardId);
            params.add(QStringLiteral("ID"), user);
            adsMaster->Connection()->ExecSQL(QStringLiteral("update app_users set location_id = :Yard where id = :ID"), params);
        }
        // Reached only when every update has run; an exception on any user skips the commit and
        // ends in the message below.
        transaction.commit();
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), QStringLiteral("The yard was not set: ") + e.message());
        return false;
    }
    // Reading again brings the new yards into the grid and puts the dataset on the first of the
    // users changed.
    refreshAndLocate(users.first());
    return true;
}

void AddUserAdministration(TfrmMain &window, TdmMain *dataModule)
{
    // Evaluated when called, not when the menu is built, so it reflects the login of that moment.
    // The lambdas hold the window by reference and the data module by pointer, so both must
    // outlive the menu entries.
    const auto privileged = [dataModule] { return dataModule && dataModule->IsPrivilegedUser(); };
    window.AddMenuEntries({
        {window.mnuTools->objectName(), QStringLiteral("actAppUsers"), QStringLiteral("Application Users..."),
         QStringLiteral("The users of the pool"), {}, {},
         [&window, dataModule] {
             // This entry has no privilege condition: other logins may open the list too, and
             // LoadData() and updateButtons() keep it read-only for them. The pool's code becomes
             // the key that the user query filters by.
             TfrmEditAppUsers users(&window, dataModule);
             users.Execute(dataModule->Session.PoolCode, false);
         }},
        {window.mnuAdmin->objectName(), QStringLiteral("ApplicationUsers1"), QStringLiteral("Application Users"),
         QStringLiteral("Users, roles, sub-roles, rules and login filters of every application"), {}, privileged,
         [&window, dataModule] {
             // Opened with an empty key, since this dialog is not tied to one pool's code.
             TdlgAppUserManagement management(dataModule->DataConnection(), &window);
             management.Execute(QVariant(), false);
         }},
    });
}
