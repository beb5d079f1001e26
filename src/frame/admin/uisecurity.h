#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TSecurity;

// The rules of one control of one form for every role, sub-role and user ("UI Security"),
// opened by a right click in configuration mode. Rules change in memory only.
class TfrmUISecurity : public QDialog
{
    Q_OBJECT

public:
    TfrmUISecurity(TSecurity *security, const QString &formName, const QString &controlName, QWidget *parent = nullptr);

    // Shows the dialog modally for the control.
    static void EditControlSecurity(const QString &formName, const QString &controlName, TSecurity *security,
                                    QWidget *parent = nullptr);

    QLineEdit *edtControl;
    QLabel *lblRoles;
    QListWidget *lstRoles;
    QLabel *lblUsers;
    QListWidget *lstUsers;
    QCheckBox *chkDisabled;
    QCheckBox *chkHidden;
    QCheckBox *chkEditMode;
    QCheckBox *chkInsertMode;
    QCheckBox *chkEnabled;
    QCheckBox *chkVisible;
    QPushButton *btnParent;
    QPushButton *btnClose;

    const QString &ControlName() const { return m_control; }

    // The handlers, public so that tests drive them as the user does.
    void lstRolesClick(bool byUser = true);
    void lstUsersClick();
    void RoleRuleClick();
    void ModeClick();
    void ExemptionClick();
    void btnParentClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    void refresh();
    int formMode() const;
    QString roleKey() const;
    QString userKey() const;
    void highlight(QListWidget *active);

    TSecurity *m_security;
    QString m_form;
    QString m_control;
    bool m_filled = false;
};
