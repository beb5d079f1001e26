#pragma once

#include "frame/admin/users/usereditors.h"

#include "frame/bases/editdata.h"

class QPushButton;
class TDBGrid;
class TDBNavigator;

// "Application Users": the users of the pool logged in to (the key is its code), with their
// names, enabled flag, e-mail and yard; adding and editing users, one-time passwords and the
// export of the list. Password hashes are never read.
class TfrmEditAppUsers : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditAppUsers(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TDBGrid *gridUsers;
    TDBNavigator *navUsers;
    // The pool's own yards, whose names the list shows for the users' yard ids.
    TAstaClientDataSet *adsYards;
    QPushButton *btnAddUser;
    QPushButton *btnEditUser;
    QPushButton *btnResetPassword;
    QPushButton *btnSetYard;
    QPushButton *btnRefresh;

    // The server's reset unless a test gives its own.
    TResetPassword ResetPassword;
    // Opens the new-user dialog; returns the new id (0 when cancelled). Replaced by tests.
    std::function<qint64()> AskNewUser;

    // Gives every selected user the yard, all in one transaction; false after the message.
    bool SetYard(qint64 yardId);

    void btnAddUserClick();
    void btnEditUserClick();
    void btnResetPasswordClick();
    void btnSetYardClick();
    void btnRefreshClick();

    void LoadData() override;
    void AnnounceChanges() override;

private:
    qint64 currentId() const;
    void refreshAndLocate(qint64 id);
    void updateButtons();
};

// Adds "Application Users..." to the Admin menu of the main window.
class TfrmMain;
void AddUserAdministration(TfrmMain &window, TdmMain *dataModule);
