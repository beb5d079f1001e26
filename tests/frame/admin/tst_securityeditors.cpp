// The security editors on a rule set in memory: the action editor's role rules, exemptions and
// rules shared by every vehicle list, and the control dialog's Parent.
#include "frame/admin/actionsecurity.h"
#include "frame/admin/securityedit.h"
#include "frame/admin/uisecurity.h"
#include "frame/bases/childcardata.h"
#include "frame/security/security.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace tst_securityeditors {

namespace {

// Role 1 with sub-role 3 and user 2.
void fillTables(TSecurity &security)
{
    security.Roles = {{QStringLiteral("1"), QStringLiteral("Clerk"), TUserRecord::kRole, QString()}};
    security.SubRoles = {{QStringLiteral("3"), QStringLiteral("Night Shift"), TUserRecord::kSubRole, QStringLiteral("1")}};
    security.Users = {{QStringLiteral("2"), QStringLiteral("jsmith"), TUserRecord::kUser, QStringLiteral("1")}};
}

QAction *addAction(QWidget *form, const char *name, const QString &caption, bool visible = true)
{
    auto *action = new QAction(caption, form);
    action->setObjectName(QLatin1String(name));
    action->setVisible(visible);
    return action;
}

QTreeWidgetItem *node(QTreeWidget *tree, const QString &root, const QString &startsWith)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = tree->topLevelItem(i);
        if (top->text(0) != root)
            continue;
        for (int j = 0; j < top->childCount(); ++j) {
            if (top->child(j)->text(0).startsWith(startsWith))
                return top->child(j);
        }
    }
    return nullptr;
}

} // namespace

class TestSecurityEditors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The tree lists what the user can see now; a tab window without actions is left out.
    void actionTree()
    {
        TSecurity security;
        fillTables(security);
        QWidget main;
        main.setObjectName(QStringLiteral("frmMain"));
        addAction(&main, "actAppUsers", QStringLiteral("&Application Users..."))->setStatusTip(QStringLiteral("Users"));
        addAction(&main, "actHidden", QStringLiteral("Hidden"), false);
        // A plain menu item of the form is no action.
        addAction(&main, "itmSecureTabs", QStringLiteral("Secure Tabs..."));
        // Not the main form's own: a sub-menu's title, and the action of a window inside it.
        auto *reports = new QMenu(QStringLiteral("Reports"), &main);
        reports->menuAction()->setObjectName(QStringLiteral("mnuReports"));
        auto *inner = new QWidget(&main, Qt::Dialog);
        inner->setObjectName(QStringLiteral("dlgInner"));
        addAction(inner, "actInner", QStringLiteral("Inner"));
        QWidget empty;
        empty.setObjectName(QStringLiteral("frmEmpty"));
        empty.setWindowTitle(QStringLiteral("Empty"));
        TfrmActionSecurity editor(security, {&main, &empty});
        QCOMPARE(editor.tvActions->topLevelItemCount(), 1);
        QTreeWidgetItem *root = editor.tvActions->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("Main Form"));
        QCOMPARE(root->childCount(), 1);
        QCOMPARE(root->child(0)->text(0), QStringLiteral("Application Users... (Users)"));
        QCOMPARE(editor.cboUsers->count(), 3);
        // A role, a sub-role and a user are drawn each with the image of its kind.
        QList<QImage> images;
        for (int i = 0; i < editor.cboUsers->count(); ++i) {
            QVERIFY(!editor.cboUsers->itemIcon(i).isNull());
            images << editor.cboUsers->itemIcon(i).pixmap(16, 16).toImage();
        }
        QVERIFY(images.at(0) != images.at(1) && images.at(1) != images.at(2) && images.at(0) != images.at(2));
    }

    // A role hides an action; a sub-role is exempt; unticking leaves a value-0 role rule for the
    // save to drop, and withdraws the exemption at once.
    void actionRulesAndExemptions()
    {
        TSecurity security;
        fillTables(security);
        QWidget main;
        main.setObjectName(QStringLiteral("frmMain"));
        addAction(&main, "actAppUsers", QStringLiteral("Application Users..."));
        TfrmActionSecurity editor(security, {&main});
        editor.tvActions->setCurrentItem(node(editor.tvActions, QStringLiteral("Main Form"), QStringLiteral("Application")));
        QVERIFY(editor.chkHiddenFromRole->isEnabled());
        QVERIFY(editor.chkVisibleForUser->isHidden()); // the role is chosen

        editor.chkHiddenFromRole->click();
        QCOMPARE(FindRule(security, QStringLiteral("1"), QStringLiteral("frmMain"), QStringLiteral("actAppUsers"))->Value, 2);

        editor.cboUsers->setCurrentIndex(1); // the sub-role
        QVERIFY(!editor.chkVisibleForUser->isHidden());
        QCOMPARE(editor.chkVisibleForUser->text(), QStringLiteral("Visible For Sub-Role"));
        QVERIFY(editor.chkHiddenFromRole->isChecked());
        editor.chkVisibleForUser->click();
        QCOMPARE(FindRule(security, QStringLiteral("3"), QStringLiteral("frmMain"), QStringLiteral("actAppUsers"))->Value, 2);
        editor.chkVisibleForUser->click();
        QVERIFY(!FindRule(security, QStringLiteral("3"), QStringLiteral("frmMain"), QStringLiteral("actAppUsers")));

        editor.cboUsers->setCurrentIndex(2); // the user
        QCOMPARE(editor.chkVisibleForUser->text(), QStringLiteral("Visible For User"));
        editor.chkHiddenFromRole->click(); // the user's role rule
        QCOMPARE(FindRule(security, QStringLiteral("1"), QStringLiteral("frmMain"), QStringLiteral("actAppUsers"))->Value, 0);
        QVERIFY(!editor.chkVisibleForUser->isEnabled());
    }

    // On a vehicle list the ancestor boxes set the rule every vehicle list shares.
    void ancestorRules()
    {
        TSecurity security;
        fillTables(security);
        QWidget main;
        main.setObjectName(QStringLiteral("frmMain"));
        TfrmChildCarData locate;
        locate.SetNames("frmLocate", QStringLiteral("Locate"));
        addAction(&locate, "actPrintList", QStringLiteral("Print List"));
        TfrmActionSecurity editor(security, {&main, &locate});
        editor.tvActions->setCurrentItem(node(editor.tvActions, QStringLiteral("Locate"), QStringLiteral("Print List")));
        QVERIFY(editor.chkHiddenFromRoleAncestor->isEnabled());
        editor.chkHiddenFromRoleAncestor->click();
        QCOMPARE(FindRule(security, QStringLiteral("1"), TSecurity::kChildCarDataForm, QStringLiteral("actPrintList"))->Value, 2);
        QVERIFY(!FindRule(security, QStringLiteral("1"), QStringLiteral("frmLocate"), QStringLiteral("actPrintList")));
        editor.tvActions->setCurrentItem(editor.tvActions->topLevelItem(0));
        QVERIFY(!editor.chkHiddenFromRoleAncestor->isEnabled());
    }

    // "Parent" moves to the control's panel; a control placed on the form itself stays.
    void controlParent()
    {
        TSecurity security;
        fillTables(security);
        QWidget form;
        form.setObjectName(QStringLiteral("frmTest"));
        auto *panel = new QWidget(&form);
        panel->setObjectName(QStringLiteral("pnlTop"));
        (new QPushButton(panel))->setObjectName(QStringLiteral("btnDelete"));
        (new QPushButton(&form))->setObjectName(QStringLiteral("btnOk"));
        form.show();

        TfrmUISecurity onPanel(&security, QStringLiteral("frmTest"), QStringLiteral("btnDelete"));
        onPanel.show();
        onPanel.btnParentClick();
        QCOMPARE(onPanel.edtControl->text(), QStringLiteral("frmTest.pnlTop"));
        TfrmUISecurity onForm(&security, QStringLiteral("frmTest"), QStringLiteral("btnOk"));
        onForm.show();
        onForm.btnParentClick();
        QCOMPARE(onForm.edtControl->text(), QStringLiteral("frmTest.btnOk"));
    }
};

} // namespace tst_securityeditors

QTEST_MAIN(tst_securityeditors::TestSecurityEditors)
#include "tst_securityeditors.moc"
