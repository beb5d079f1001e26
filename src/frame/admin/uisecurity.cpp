/*
 * Edits the access rules of one control on one form in a modal dialog. The first showing fills the
 * role and user lists from the TSecurity object, and refresh() then turns the rules of the
 * selected role and user into ticks. A click on a box goes the other way: its handler packs the
 * ticks into bit values and puts them into the TSecurity object at once, so closing the dialog has
 * nothing left to apply. Form name, control name and the two list selections together decide which
 * rule is read or written.
 */
#include "frame/admin/uisecurity.h"

#include "frame/controls/formbuilder.h"
#include "frame/admin/securityedit.h"
#include "frame/security/security.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Every list item carries its record's ID and its parent's ID, so the handlers find rules and the
// owning role without going back to the records.
constexpr int kIdRole = Qt::UserRole;
constexpr int kParentRole = Qt::UserRole + 1;

void addEntries(QListWidget *list, const QList<TUserRecord> &records)
{
    for (const TUserRecord &record : records) {
        auto *item = new QListWidgetItem(SecurityKindIcon(record.Kind), record.Name, list);
        item->setData(kIdRole, record.ID);
        item->setData(kParentRole, record.Parent);
    }
}

// The object name alone is not enough: only windows and MDI child forms count, so a nested widget
// that bears the same name is not taken for the form. Null when there is no such form.
QWidget *findForm(const QString &formName)
{
    const QList<QWidget *> widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (widget->objectName() == formName && (widget->isWindow() || DescendsFrom(widget, TSecurity::kMDIChildDataClass)))
            return widget;
    }
    return nullptr;
}

} // namespace

TfrmUISecurity::TfrmUISecurity(TSecurity *security, const QString &formName, const QString &controlName, QWidget *parent)
    : QDialog(parent)
    , m_security(security)
    , m_form(formName)
    , m_control(controlName)
{
    setObjectName(QStringLiteral("frmUISecurity"));
    setWindowTitle(QStringLiteral("UI Security"));
    auto *group = new QGroupBox(QStringLiteral("Control Security"), this);
    edtControl = Named("edtControl", new QLineEdit(group));
    edtControl->setReadOnly(true);
    lblRoles = new QLabel(QStringLiteral("Roles"), group);
    lstRoles = Named("lstRoles", new QListWidget(group));
    lblUsers = new QLabel(QStringLiteral("Sub-Roles/Users"), group);
    lstUsers = Named("lstUsers", new QListWidget(group));
    chkDisabled = Named("chkDisabled", new QCheckBox(QStringLiteral("Disabled"), group));
    chkHidden = Named("chkHidden", new QCheckBox(QStringLiteral("Hidden"), group));
    chkEditMode = Named("chkEditMode", new QCheckBox(QStringLiteral("Edit Mode"), group));
    chkInsertMode = Named("chkInsertMode", new QCheckBox(QStringLiteral("Insert Mode"), group));
    chkEnabled = Named("chkEnabled", new QCheckBox(QStringLiteral("Enabled"), group));
    chkVisible = Named("chkVisible", new QCheckBox(QStringLiteral("Visible"), group));
    btnParent = NamedButton(this, "btnParent", QStringLiteral("Parent"));
    btnClose = NamedButton(this, "btnClose", QStringLiteral("&Close"));

    auto *grid = new QGridLayout(group);
    grid->addWidget(edtControl, 0, 0, 1, 2);
    grid->addWidget(lblRoles, 1, 0);
    grid->addWidget(lblUsers, 1, 1);
    grid->addWidget(lstRoles, 2, 0);
    grid->addWidget(lstUsers, 2, 1);
    auto *roleBoxes = new QVBoxLayout;
    for (QCheckBox *box : {chkDisabled, chkHidden, chkEditMode, chkInsertMode})
        roleBoxes->addWidget(box);
    auto *userBoxes = new QVBoxLayout;
    for (QCheckBox *box : {chkEnabled, chkVisible})
        userBoxes->addWidget(box);
    userBoxes->addStretch();
    grid->addLayout(roleBoxes, 3, 0);
    grid->addLayout(userBoxes, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnParent);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(lstRoles, &QListWidget::itemClicked, this, [this] { lstRolesClick(true); });
    connect(lstUsers, &QListWidget::itemClicked, this, &TfrmUISecurity::lstUsersClick);
    // Bound to clicked, which Qt emits for a click but not for setChecked(), so refresh() can set
    // ticks without writing rules back.
    for (QCheckBox *box : {chkDisabled, chkHidden})
        connect(box, &QCheckBox::clicked, this, &TfrmUISecurity::RoleRuleClick);
    for (QCheckBox *box : {chkEditMode, chkInsertMode})
        connect(box, &QCheckBox::clicked, this, &TfrmUISecurity::ModeClick);
    for (QCheckBox *box : {chkEnabled, chkVisible})
        connect(box, &QCheckBox::clicked, this, &TfrmUISecurity::ExemptionClick);
    connect(btnParent, &QPushButton::clicked, this, &TfrmUISecurity::btnParentClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    lstRoles->installEventFilter(this);
    lstUsers->installEventFilter(this);
}

// exec() blocks until the dialog is closed. Its result is ignored because the handlers have
// already stored each change.
void TfrmUISecurity::EditControlSecurity(const QString &formName, const QString &controlName, TSecurity *security,
                                         QWidget *parent)
{
    TfrmUISecurity dialog(security, formName, controlName, parent);
    dialog.exec();
}

void TfrmUISecurity::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can get more than one show event; the flag keeps a later one from refilling the
    // lists and throwing the selection back to the first role.
    if (!m_filled) {
        m_filled = true;
        fill();
    }
}

// Runs again after btnParentClick() has changed m_control, hence the clearing of both lists before
// they are filled. Without a TSecurity object it stops after the warning.
void TfrmUISecurity::fill()
{
    edtControl->setText(QStringLiteral("%1.%2").arg(m_form, m_control));
    if (!m_security) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("Security object is not assigned"));
        return;
    }
    {
        const QSignalBlocker roles(lstRoles);
        const QSignalBlocker users(lstUsers);
        lstRoles->clear();
        lstUsers->clear();
        addEntries(lstRoles, m_security->Roles);
        // Sub-roles and users share one list, sub-roles first; from here on both are treated
        // alike, by ID.
        addEntries(lstUsers, m_security->SubRoles);
        addEntries(lstUsers, m_security->Users);
    }
    // The first role is selected so that the boxes have a rule to show. With no roles refresh()
    // still has to run, to disable the boxes.
    if (lstRoles->count() > 0) {
        lstRoles->setCurrentRow(0);
        lstRolesClick(false);
    } else {
        refresh();
    }
}

QString TfrmUISecurity::roleKey() const
{
    const QListWidgetItem *item = lstRoles->currentItem();
    return item && item->isSelected() ? item->data(kIdRole).toString() : QString();
}

// clearSelection() leaves the current item in place, so the isSelected() test is what makes the
// key empty after a role was clicked. Without it the boxes would still act on the user just
// dropped.
QString TfrmUISecurity::userKey() const
{
    const QListWidgetItem *item = lstUsers->currentItem();
    return item && item->isSelected() ? item->data(kIdRole).toString() : QString();
}

// Edit mode is bit 1 and insert mode bit 2: neither gives 0, both give 3. refresh() takes the
// value apart the same way.
int TfrmUISecurity::formMode() const
{
    return (chkEditMode->isChecked() ? 1 : 0) + (chkInsertMode->isChecked() ? 2 : 0);
}

void TfrmUISecurity::lstRolesClick(bool byUser)
{
    if (byUser)
        lstUsers->clearSelection();
    refresh();
}

// An exemption is shown against the rule of the parent role, so that role is selected along with
// the user. If the parent is the third role, row 2 becomes current; if no role matches, the role
// selection stays as it was.
void TfrmUISecurity::lstUsersClick()
{
    const QListWidgetItem *user = lstUsers->currentItem();
    if (!user)
        return;
    const QString parent = user->data(kParentRole).toString();
    for (int i = 0; i < lstRoles->count(); ++i) {
        if (lstRoles->item(i)->data(kIdRole).toString() == parent) {
            const QSignalBlocker block(lstRoles);
            lstRoles->setCurrentRow(i);
            break;
        }
    }
    refresh();
}

void TfrmUISecurity::refresh()
{
    const QList<QCheckBox *> boxes{chkDisabled, chkHidden, chkEditMode, chkInsertMode, chkEnabled, chkVisible};
    for (QCheckBox *box : boxes)
        box->blockSignals(true);
    const TRestriction *roleRule = m_security ? FindRule(*m_security, roleKey(), m_form, m_control) : nullptr;
    const bool hasUser = !userKey().isEmpty();
    const TRestriction *userRule = m_security && hasUser ? FindRule(*m_security, userKey(), m_form, m_control) : nullptr;
    // A missing rule counts as 0 and leaves the boxes empty. Bit 1 disables and bit 2 hides, so a
    // role value of 2 ticks just chkHidden and 3 ticks both.
    const int roleValue = roleRule ? roleRule->Value : 0;
    const int mode = roleRule ? roleRule->FormMode : 0;
    const int userValue = userRule ? userRule->Value : 0;
    chkDisabled->setChecked(roleValue & 1);
    chkHidden->setChecked(roleValue & 2);
    chkEditMode->setChecked(mode & 1);
    chkInsertMode->setChecked(mode & 2);
    // Read from the ticks set above, so this must follow them. The modes only qualify a
    // restriction and are locked without one.
    const bool restricted = chkDisabled->isChecked() || chkHidden->isChecked();
    chkEditMode->setEnabled(restricted);
    chkInsertMode->setEnabled(restricted);
    // A user can be exempted only from what the role's rule imposes: with a role value of 1,
    // chkEnabled opens and chkVisible stays locked.
    chkEnabled->setEnabled(hasUser && chkDisabled->isChecked());
    chkVisible->setEnabled(hasUser && chkHidden->isChecked());
    chkEnabled->setChecked(hasUser && (userValue & 1));
    chkVisible->setChecked(hasUser && (userValue & 2));
    const bool ready = m_security && !roleKey().isEmpty();
    chkDisabled->setEnabled(ready);
    chkHidden->setEnabled(ready);
    for (QCheckBox *box : boxes)
        box->blockSignals(false);
}

void TfrmUISecurity::RoleRuleClick()
{
    if (!m_security)
        return;
    // Packs the bits refresh() unpacks. The refresh afterwards is needed because the new value
    // decides which mode and exemption boxes are open.
    const int value = (chkDisabled->isChecked() ? 1 : 0) + (chkHidden->isChecked() ? 2 : 0);
    SetRoleRule(*m_security, roleKey(), m_form, m_control, value, formMode());
    refresh();
}

void TfrmUISecurity::ModeClick()
{
    if (!m_security)
        return;
    // The modes are changed inside an existing rule; without one nothing is stored. No other box
    // depends on them, so no refresh follows.
    if (TRestriction *rule = FindRule(*m_security, roleKey(), m_form, m_control))
        rule->FormMode = formMode();
}

void TfrmUISecurity::ExemptionClick()
{
    if (!m_security)
        return;
    // Both exemptions ticked under a rule that disables and hides give the user the control
    // back entirely, as any exemption does; the rule is kept, not withdrawn.
    const int value = (chkEnabled->isChecked() ? 1 : 0) + (chkVisible->isChecked() ? 2 : 0);
    SetExemption(*m_security, userKey(), m_form, m_control, value, formMode());
    refresh();
}

// Climbs one level, from a button to its named group box for instance, and loads the rules of that
// parent. It stops at the form itself and at a parent without an object name, since rules are
// looked up by name.
void TfrmUISecurity::btnParentClick()
{
    QWidget *form = findForm(m_form);
    QWidget *control = form ? form->findChild<QWidget *>(m_control) : nullptr;
    QWidget *parent = control ? control->parentWidget() : nullptr;
    if (!parent || parent == form || parent->objectName().isEmpty())
        return;
    m_control = parent->objectName();
    fill();
}

// Sets both lists each time, so the one that had the marking loses it. Only FocusIn leads here, so
// the marking stays while the focus is on a check box.
void TfrmUISecurity::highlight(QListWidget *active)
{
    for (auto [label, list] : {std::pair{lblRoles, lstRoles}, std::pair{lblUsers, lstUsers}}) {
        const bool on = list == active;
        QFont font = label->font();
        font.setBold(on);
        label->setFont(font);
        label->setStyleSheet(on ? QStringLiteral("color: navy") : QStringLiteral("color: black"));
        list->setStyleSheet(on ? QStringLiteral("QListWidget { background: aqua }") : QStringLiteral("QListWidget { background: white }"));
    }
}

bool TfrmUISecurity::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == lstRoles || watched == lstUsers))
        highlight(static_cast<QListWidget *>(watched));
    return QDialog::eventFilter(watched, event);
}
