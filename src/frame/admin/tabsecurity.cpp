/*
 * Edits which tabs each role sees and in what order, with a live preview. A role's tabs are kept
 * as comma text in its record's Parent field: choosing a role parses that text into the visible
 * list, and each add, remove or move ends in visibleTabsChanged, which rebuilds the preview and
 * writes the text back. The security object is therefore changed at once, and the dialog's result
 * only tells the caller whether to save.
 */
#include "frame/admin/tabsecurity.h"

#include "frame/admin/securityedit.h"

#include "frame/connection/modalresult.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/tabset.h"
#include "frame/security/security.h"
#include "frame/ucl/commatext.h"
#include "frame/interaction/interaction.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTabSecurity::TfrmTabSecurity(TSecurity &security, const QString &allTabs, QWidget *parent)
    : QDialog(parent)
    , m_security(security)
{
    setObjectName(QStringLiteral("frmTabSecurity"));
    setWindowTitle(QStringLiteral("Tab Security"));
    auto *group = new QGroupBox(QStringLiteral("Application Tabs Security"), this);
    cboRoles = Named("cboRoles", new QComboBox(group));
    lstAllTabs = Named("lstAllTabs", new QListWidget(group));
    lstVisibleTabs = Named("lstVisibleTabs", new QListWidget(group));
    btnAdd = NamedButton(this, "btnAdd", QStringLiteral("->"));
    btnRemove = NamedButton(this, "btnRemove", QStringLiteral("<-"));
    btnUp = NamedButton(this, "btnUp", QStringLiteral("Up"));
    btnDown = NamedButton(this, "btnDown", QStringLiteral("Dn"));
    btnOk = NamedButton(this, "btnOk", QStringLiteral("OK"));
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("Cancel"));
    tabPreview = Named("tabPreview", new TzrTabSet(group));
    // As the main window's strip shows the tabs.
    tabPreview->SetAlignment(TzrTabSet::taRightJustify);

    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Roles"), group), 0, 0);
    grid->addWidget(cboRoles, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("All Tabs"), group), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Visible Tabs"), group), 1, 2);
    grid->addWidget(lstAllTabs, 2, 0);
    auto *moves = new QVBoxLayout;
    for (QPushButton *b : {btnAdd, btnRemove, btnUp, btnDown})
        moves->addWidget(b);
    moves->addStretch();
    grid->addLayout(moves, 2, 1);
    grid->addWidget(lstVisibleTabs, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Preview"), group), 3, 0);
    grid->addWidget(tabPreview, 4, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // Rows are added in the order of Roles, and the row number is later used as the index into it,
    // so Roles must not be reordered or shortened while the dialog is open.
    for (const TUserRecord &role : std::as_const(m_security.Roles))
        cboRoles->addItem(SecurityKindIcon(TUserRecord::kRole), role.Name);
    lstAllTabs->addItems(ParseCommaText(allTabs));

    connect(cboRoles, &QComboBox::currentIndexChanged, this, &TfrmTabSecurity::cboRolesChange);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmTabSecurity::btnAddClick);
    // The slot ignores which item was double-clicked and works on the current one, which the click
    // has just made the same.
    connect(lstAllTabs, &QListWidget::itemDoubleClicked, this, &TfrmTabSecurity::btnAddClick);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmTabSecurity::btnRemoveClick);
    connect(lstVisibleTabs, &QListWidget::itemDoubleClicked, this, &TfrmTabSecurity::btnRemoveClick);
    connect(btnUp, &QPushButton::clicked, this, &TfrmTabSecurity::btnUpClick);
    connect(btnDown, &QPushButton::clicked, this, &TfrmTabSecurity::btnDownClick);
    connect(btnOk, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
    if (cboRoles->count() > 0) {
        cboRoles->setCurrentIndex(0);
        // The first row became current while the box was being filled, before the connection, so
        // no signal arrives and the lists must be loaded by hand.
        cboRolesChange();
    }
}

// With no roles there is nothing to choose, so the user is warned and the caller gets Cancel, the
// same as for a dismissed dialog.
int TfrmTabSecurity::EditRoleTabs(TSecurity &security, const QString &allTabs, QWidget *parent)
{
    if (security.Roles.isEmpty()) {
        Interaction().Warn(parent, QStringLiteral("Tab Security"), QStringLiteral("No Roles defined in the security object"));
        return ModalResult::Cancel;
    }
    TfrmTabSecurity dialog(security, allTabs, parent);
    return dialog.exec();
}

void TfrmTabSecurity::cboRolesChange()
{
    // Must be set before visibleTabsChanged runs, since that writes the list into Roles[m_role].
    // With the old index, going from role 0 to role 1 would store role 1's tabs in role 0.
    m_role = cboRoles->currentIndex();
    lstVisibleTabs->clear();
    // The index is -1 when nothing is selected; the list then stays empty and nothing is written
    // back.
    if (m_role >= 0 && m_role < m_security.Roles.size())
        lstVisibleTabs->addItems(ParseCommaText(m_security.Roles.at(m_role).Parent));
    visibleTabsChanged();
}

void TfrmTabSecurity::btnAddClick()
{
    const QListWidgetItem *item = lstAllTabs->currentItem();
    // A tab can be added only once: an exact, whole-text match in the visible list makes the click
    // do nothing.
    if (!item || !lstVisibleTabs->findItems(item->text(), Qt::MatchExactly).isEmpty())
        return;
    lstVisibleTabs->addItem(item->text());
    visibleTabsChanged();
}

void TfrmTabSecurity::btnRemoveClick()
{
    const int row = lstVisibleTabs->currentRow();
    if (row < 0)
        return;
    // takeItem hands ownership to the caller, so the item has to be deleted here.
    delete lstVisibleTabs->takeItem(row);
    visibleTabsChanged();
}

void TfrmTabSecurity::btnUpClick()
{
    const int row = lstVisibleTabs->currentRow();
    // Row 0 is already at the top, and -1 means no selection; neither moves.
    if (row > 0)
        moveVisible(row, row - 1);
}

void TfrmTabSecurity::btnDownClick()
{
    const int row = lstVisibleTabs->currentRow();
    // The last row stays put: of three tabs, row 1 can move to 2, but row 2 cannot move. The first
    // test keeps out -1, which would otherwise pass in a non-empty list.
    if (row >= 0 && row < lstVisibleTabs->count() - 1)
        moveVisible(row, row + 1);
}

// The target is the row after the item has been taken out. Moving A in A, B, C from 0 to 1 first
// leaves B, C, and inserting at 1 gives B, A, C.
void TfrmTabSecurity::moveVisible(int from, int to)
{
    QListWidgetItem *item = lstVisibleTabs->takeItem(from);
    lstVisibleTabs->insertItem(to, item);
    // The moved tab is selected again, so repeated clicks on Up or Down carry the same tab along.
    lstVisibleTabs->setCurrentRow(to);
    visibleTabsChanged();
}

// The list's order is the order of the role's tabs.
void TfrmTabSecurity::visibleTabsChanged()
{
    QStringList tabs;
    for (int i = 0; i < lstVisibleTabs->count(); ++i)
        tabs << lstVisibleTabs->item(i)->text();
    // The preview is rebuilt from scratch, so it cannot keep a removed tab or an old order.
    tabPreview->Tabs().Clear();
    tabPreview->Tabs().AddStrings(tabs);
    // The range test covers the case of no selected role, where only the preview is refreshed. An
    // empty list is written back too, which is how a role loses its last tab.
    if (m_role >= 0 && m_role < m_security.Roles.size())
        m_security.Roles[m_role].Parent = MakeCommaText(tabs);
}
