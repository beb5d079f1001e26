#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QListWidget;
class QPushButton;
class TSecurity;
class TzrTabSet;

// The tabs each role sees, in their order ("Tab Security"). Changes go into the roles' tab
// texts in memory; the caller saves them with the rules.
class TfrmTabSecurity : public QDialog
{
    Q_OBJECT

public:
    TfrmTabSecurity(TSecurity &security, const QString &allTabs, QWidget *parent = nullptr);

    // Modal result 1 (OK) or 2 (Cancel); without roles the message and 2, the dialog unshown.
    static int EditRoleTabs(TSecurity &security, const QString &allTabs, QWidget *parent = nullptr);

    QComboBox *cboRoles;
    QListWidget *lstAllTabs;
    QListWidget *lstVisibleTabs;
    QPushButton *btnAdd;
    QPushButton *btnRemove;
    QPushButton *btnUp;
    QPushButton *btnDown;
    TzrTabSet *tabPreview;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    void cboRolesChange();
    void btnAddClick();
    void btnRemoveClick();
    void btnUpClick();
    void btnDownClick();

private:
    void moveVisible(int from, int to);
    void visibleTabsChanged();

    TSecurity &m_security;
    int m_role = -1;
};
