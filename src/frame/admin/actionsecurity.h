#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QTreeWidget;
class TSecurity;

// Which actions of the main window and of the tab windows each role may see, and the
// sub-roles and users that see them anyway ("Action Security"). Rules change in memory only.
class TfrmActionSecurity : public QDialog
{
    Q_OBJECT

public:
    // forms: the main window first, then the tab windows.
    TfrmActionSecurity(TSecurity &security, const QList<QWidget *> &forms, QWidget *parent = nullptr);

    static int EditActionSecurity(TSecurity &security, const QList<QWidget *> &forms, QWidget *parent = nullptr);

    QComboBox *cboUsers;
    QTreeWidget *tvActions;
    QCheckBox *chkHiddenFromRole;
    QCheckBox *chkVisibleForUser;
    // The same for the rule every vehicle-list window shares.
    QCheckBox *chkHiddenFromRoleAncestor;
    QCheckBox *chkVisibleForUserAncestor;

    // The selected action and the form that owns it; null when a root is selected.
    QAction *SelectedAction() const;
    QWidget *SelectedForm() const;

    void cboUsersChange();
    void ShowNodeRestrictions();

private:
    void addRoot(QWidget *form, const QString &caption);
    void showRules(const QString &formName, QCheckBox *role, QCheckBox *user, bool available);
    void hiddenClick(const QString &formName, bool checked);
    void visibleClick(const QString &formName, bool checked);
    QString formName() const;

    TSecurity &m_security;
    QString m_key;
};
