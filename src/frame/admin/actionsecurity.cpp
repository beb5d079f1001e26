/*
 * Lets an administrator choose which actions a role loses and which sub-roles or users keep them
 * anyway. The tree is filled once from the live actions of the given forms, and the combo box
 * supplies the key being edited. A click on a check box writes a rule through SetRoleRule or
 * SetExemption, then ShowNodeRestrictions reads the rules back, so the boxes show what the
 * security object holds. Saving is left to the caller, which looks at the dialog's result.
 */
#include "frame/admin/actionsecurity.h"

#include "frame/bases/mdichildbase.h"

#include "frame/connection/modalresult.h"
#include "frame/controls/formbuilder.h"
#include "frame/admin/securityedit.h"
#include "frame/security/security.h"

#include <QAction>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Set on column 0 of the action nodes only; a root has neither value, which is how SelectedAction
// and SelectedForm come to return null for it.
constexpr int kActionRole = Qt::UserRole;
constexpr int kFormRole = Qt::UserRole + 1;

} // namespace

// The tree and the combo box are filled before their signals are connected, so no handler runs
// while the dialog is half built. The security object and the forms are used by reference and must
// outlive the dialog.
TfrmActionSecurity::TfrmActionSecurity(TSecurity &security, const QList<QWidget *> &forms, QWidget *parent)
    : QDialog(parent)
    , m_security(security)
{
    setObjectName(QStringLiteral("frmActionSec"));
    setWindowTitle(QStringLiteral("Action Security"));
    cboUsers = new QComboBox(this);
    cboUsers->setObjectName(QStringLiteral("cboUsers"));
    tvActions = new QTreeWidget(this);
    tvActions->setObjectName(QStringLiteral("tvActions"));
    tvActions->setHeaderHidden(true);
    chkHiddenFromRole = Named("chkHiddenFromRole", new QCheckBox(QStringLiteral("Hidden From Role"), this));
    chkVisibleForUser = Named("chkVisibleForUser", new QCheckBox(QStringLiteral("Visible For User"), this));
    chkHiddenFromRoleAncestor = Named("chkHiddenFromRoleAncestor", new QCheckBox(QStringLiteral("Hidden From Role in Ancestor"), this));
    chkVisibleForUserAncestor = Named("chkVisibleForUserAncestor", new QCheckBox(QStringLiteral("Visible For User in Ancestor"), this));
    chkVisibleForUser->hide();
    chkVisibleForUserAncestor->hide();
    auto *btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    auto *btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Role/User"), this));
    top->addWidget(cboUsers, 1);
    layout->addLayout(top);
    layout->addWidget(tvActions, 1);
    auto *boxes = new QGridLayout;
    boxes->addWidget(chkHiddenFromRole, 0, 0);
    boxes->addWidget(chkVisibleForUser, 0, 1);
    boxes->addWidget(chkHiddenFromRoleAncestor, 1, 0);
    boxes->addWidget(chkVisibleForUserAncestor, 1, 1);
    layout->addLayout(boxes);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    for (int i = 0; i < forms.size(); ++i)
        addRoot(forms.at(i), i == 0 ? QStringLiteral("Main Form") : forms.at(i)->windowTitle());
    // The record's ID travels as item data and becomes m_key, so entries that share a name still
    // edit their own rules.
    const auto addUsers = [this](const QList<TUserRecord> &records) {
        for (const TUserRecord &record : records)
            cboUsers->addItem(SecurityKindIcon(record.Kind), record.Name, record.ID);
    };
    addUsers(m_security.Roles);
    addUsers(m_security.SubRoles);
    addUsers(m_security.Users);

    connect(cboUsers, &QComboBox::currentIndexChanged, this, &TfrmActionSecurity::cboUsersChange);
    connect(tvActions, &QTreeWidget::currentItemChanged, this, &TfrmActionSecurity::ShowNodeRestrictions);
    // clicked comes only from the user, unlike toggled, so the setChecked calls in showRules
    // cannot write rules back.
    connect(chkHiddenFromRole, &QCheckBox::clicked, this, [this](bool on) { hiddenClick(formName(), on); });
    connect(chkVisibleForUser, &QCheckBox::clicked, this, [this](bool on) { visibleClick(formName(), on); });
    connect(chkHiddenFromRoleAncestor, &QCheckBox::clicked, this,
            [this](bool on) { hiddenClick(TSecurity::kChildCarDataForm, on); });
    connect(chkVisibleForUserAncestor, &QCheckBox::clicked, this,
            [this](bool on) { visibleClick(TSecurity::kChildCarDataForm, on); });
    connect(btnOk, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
    if (cboUsers->count() > 0)
        cboUsers->setCurrentIndex(0);
    // Called directly because the first entry added to an empty combo box is already current, so
    // setCurrentIndex(0) changes nothing and emits no signal.
    cboUsersChange();
}

// Returns the code given to done(). Rules are edited as the boxes are clicked, so Cancel does not
// undo them in memory; it only tells the caller not to save.
int TfrmActionSecurity::EditActionSecurity(TSecurity &security, const QList<QWidget *> &forms, QWidget *parent)
{
    TfrmActionSecurity dialog(security, forms, parent);
    return dialog.exec();
}

namespace {

// The form an action belongs to: the nearest window or tab window above it (a popup menu is
// the form's own).
const QWidget *owningForm(const QAction *action)
{
    for (const QObject *o = action->parent(); o; o = o->parent()) {
        const auto *widget = qobject_cast<const QWidget *>(o);
        // A QMenu counts as a window in Qt, so it is passed over and the walk goes on to the form
        // that owns the menu.
        if (widget && ((widget->isWindow() && !qobject_cast<const QMenu *>(widget)) || qobject_cast<const TfrmMDIChildBase *>(widget)))
            return widget;
    }
    return nullptr;
}

} // namespace

// Only the actions the user can see now are offered: one hidden by design stays out. Each form
// offers its own actions: not its plain menu items, not those of a tab window inside it, nor a
// sub-menu's title (a rule on one would be saved under a form it never applies to).
void TfrmActionSecurity::addRoot(QWidget *form, const QString &caption)
{
    auto *root = new QTreeWidgetItem(tvActions, {caption});
    // The search is recursive and also finds actions of tab windows nested in the form; the
    // owningForm test below leaves those to their own root.
    const QList<QAction *> actions = form->findChildren<QAction *>();
    for (QAction *action : actions) {
        // The object name is what a rule is stored under, so an action without one could not be
        // addressed.
        if (action->objectName().isEmpty() || !action->isVisible() || action->isSeparator() || action->menu()
            || !IsFormAction(action) || owningForm(action) != form)
            continue;
        QString text = action->text();
        // Drops the mnemonic marker: "&Print" with the status tip "Print the list" is shown as
        // "Print (Print the list)".
        text.remove(QLatin1Char('&'));
        auto *node = new QTreeWidgetItem(root, {text + QStringLiteral(" (") + action->statusTip() + QLatin1Char(')')});
        // Stored as a plain QObject pointer, the type the getters ask for before they cast back
        // with qobject_cast.
        node->setData(0, kActionRole, QVariant::fromValue(static_cast<QObject *>(action)));
        node->setData(0, kFormRole, QVariant::fromValue(static_cast<QObject *>(form)));
    }
    // The count includes this root, so the first one, the main form's, stays even when empty,
    // while later forms without actions vanish. Deleting the item also takes it out of the tree.
    if (root->childCount() == 0 && tvActions->topLevelItemCount() > 1)
        delete root;
}

QAction *TfrmActionSecurity::SelectedAction() const
{
    const QTreeWidgetItem *item = tvActions->currentItem();
    return item ? qobject_cast<QAction *>(item->data(0, kActionRole).value<QObject *>()) : nullptr;
}

QWidget *TfrmActionSecurity::SelectedForm() const
{
    const QTreeWidgetItem *item = tvActions->currentItem();
    return item ? qobject_cast<QWidget *>(item->data(0, kFormRole).value<QObject *>()) : nullptr;
}

QString TfrmActionSecurity::formName() const
{
    const QWidget *form = SelectedForm();
    return form ? form->objectName() : QString();
}

void TfrmActionSecurity::cboUsersChange()
{
    m_key = cboUsers->currentData().toString();
    ShowNodeRestrictions();
}

// Shows the rules of one form name in one pair of boxes. Bit 2 of a rule's value decides the tick:
// 2 and 3 tick the box, 0 and 1 leave it clear, and so does a missing rule.
void TfrmActionSecurity::showRules(const QString &form, QCheckBox *role, QCheckBox *user, bool available)
{
    const QSignalBlocker blockRole(role);
    const QSignalBlocker blockUser(user);
    const QAction *action = SelectedAction();
    // Without an action, a key or a matching form there is nothing to edit, so the pair is cleared
    // and cannot be clicked.
    if (!available || !action || m_key.isEmpty()) {
        role->setChecked(false);
        role->setEnabled(false);
        user->setChecked(false);
        user->hide();
        return;
    }
    const bool isRole = m_security.IsRole(m_key);
    // For a sub-role or user this is the parent role's rule, so ticking the role box there changes
    // the rule for the whole role.
    const TRestriction *roleRule = FindRule(m_security, RoleKeyOf(m_security, m_key), form, action->objectName());
    const TRestriction *userRule = isRole ? nullptr : FindRule(m_security, m_key, form, action->objectName());
    role->setEnabled(true);
    role->setChecked(roleRule && (roleRule->Value & 2));
    user->setChecked(userRule && (userRule->Value & 2));
    user->setVisible(!isRole);
    // An exemption can be edited only while the role's rule hides the action; an existing one is
    // kept when the role box is cleared.
    user->setEnabled(role->isChecked());
    const QString who = m_security.IsSubRole(m_key) ? QStringLiteral("Sub-Role") : QStringLiteral("User");
    const QString ancestor = form == TSecurity::kChildCarDataForm ? QStringLiteral(" in Ancestor") : QString();
    user->setText(QStringLiteral("Visible For ") + who + ancestor);
}

void TfrmActionSecurity::ShowNodeRestrictions()
{
    showRules(formName(), chkHiddenFromRole, chkVisibleForUser, true);
    const QWidget *form = SelectedForm();
    // The shared rule applies only to forms that descend from the common class, so the second pair
    // is disabled for the others.
    showRules(TSecurity::kChildCarDataForm, chkHiddenFromRoleAncestor, chkVisibleForUserAncestor,
              form && DescendsFrom(form, TSecurity::kChildCarDataClass));
}

void TfrmActionSecurity::hiddenClick(const QString &form, bool checked)
{
    // The control mode argument is 0 for action rules; clearing the box passes value 0, which
    // leaves an existing role rule in place with that value.
    if (const QAction *action = SelectedAction())
        SetRoleRule(m_security, RoleKeyOf(m_security, m_key), form, action->objectName(), checked ? 2 : 0, 0);
    ShowNodeRestrictions();
}

void TfrmActionSecurity::visibleClick(const QString &form, bool checked)
{
    if (const QAction *action = SelectedAction())
        SetExemption(m_security, m_key, form, action->objectName(), checked ? 2 : 0, 0);
    // Read back from the model, so the boxes follow the stored rule and not just the click.
    ShowNodeRestrictions();
}
