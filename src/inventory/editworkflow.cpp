/*
 * Edits a pool's searches in an upper grid and, in a lower one, picks which of them a user may
 * use. Both grids read the same qx_string rows through separate datasets. Choosing a user runs
 * txtUserChange, which reads the user's setting and selects the matching rows. Each change of the
 * selection updates m_selectionOrder, and saving sorts the selected ids by it and writes them back
 * as one comma-separated setting. PoolCode has to be set before Execute, which passes it to the
 * query as its key.
 */
#include "inventory/editworkflow.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "inventory/savedsearches.h"
#include "frame/interaction/interaction.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The application of the users who work in the vehicle lists.
constexpr int kWorkflowAppId = 4;
// The one name under which the ids are read in txtUserChange and written in
// btnSaveUserSearchesClick; both must use the same one.
const QString kAllowedSearches = QStringLiteral("ALLOWED_USER_SEARCHES");

} // namespace

TfrmEditWorkflow::TfrmEditWorkflow(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , adsAppUsers(new TAstaClientDataSet(this))
    , adsUserSearches(new TAstaClientDataSet(this))
{
    setObjectName(QStringLiteral("frmEditWorkflow"));
    setWindowTitle(QStringLiteral("Edit Workflow"));
    resize(820, 620);
    // The id is compared with 0 and not with a column, so it switches the whole list: 0 makes 0=0
    // true for every row of the pool, while 5 makes 0=5 false and returns none.
    adsMaster->SetSQL(QStringList{QStringLiteral("select *"), QStringLiteral("from qx_string"), QStringLiteral("where stringtype=34"),
                                  QStringLiteral("and upper(skey)=upper(:key)"), QStringLiteral("and 0=:id"),
                                  QStringLiteral("order by svalue1,svalue2")});
    adsMaster->UpdateTableName = QStringLiteral("QX_STRING");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    SequenceName = QStringLiteral("seq_qx_string");
    SetColumns({{QStringLiteral("svalue1"), QStringLiteral("Group Name/#")}, {QStringLiteral("sdesc"), QStringLiteral("User Items Name")},
                {QStringLiteral("svalue"), QStringLiteral("Value")}, {QStringLiteral("svalue2"), QStringLiteral("Order #")}});
    // The searches are written in the grid itself: caption, group and order as the user types.
    Grid->SetEditable(true);
    Grid->SetTypingEdits(true);
    // These two columns are not shown in the grid, yet the query selects by them. Without them a
    // row added here would be missing the next time the list is opened.
    connect(adsMaster, &TAstaClientDataSet::newRecord, this, [this] {
        adsMaster->FieldByName(QStringLiteral("stringtype"))->SetValue(34);
        adsMaster->FieldByName(QStringLiteral("skey"))->SetValue(PoolCode.trimmed().toUpper());
    });

    // Long conditions are written in the memo below the grid.
    auto *memoLayout = new QVBoxLayout(pnlEdit);
    txtSValue = Named("txtSValue", new TDBMemo(pnlEdit));
    // The memo is bound to the same field as the grid's Value column, so both edit one value of
    // the current row.
    txtSValue->SetDataSource(adsMaster, QStringLiteral("svalue"));
    // Without wrapping, each line break the user sees is really in the text.
    txtSValue->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoLayout->addWidget(txtSValue);

    adsAppUsers->setObjectName(QStringLiteral("adsAppUsers"));
    adsAppUsers->SetSQL(QStringList{QStringLiteral("Select distinct U.id,U.username,U.fullname "),
                                    QStringLiteral("from vw_tn_application_users U"), QStringLiteral("where U.appid = :appid "),
                                    QStringLiteral("and U.enabled = 1 "),
                                    QStringLiteral("and upper(U.logindomain) = upper(:logindomain)"),
                                    QStringLiteral("order by U.username,U.fullname")});
    adsUserSearches->setObjectName(QStringLiteral("adsUserSearches"));
    // "selected" is only the place of the column that ticks the rows the grid has selected.
    adsUserSearches->SetSQL(QStringList{QStringLiteral("select 0 as selected, qx_string.*"), QStringLiteral("from qx_string"),
                                        QStringLiteral("where stringtype=34"), QStringLiteral("and upper(skey)=upper(:key)"),
                                        QStringLiteral("order by svalue1,svalue2")});
    // Without a data module the two datasets are left without a connection; txtUserChange then
    // stops before it tries to open the searches.
    if (dataModule) {
        adsAppUsers->SetConnection(dataModule->DataConnection());
        adsUserSearches->SetConnection(dataModule->DataConnection());
    }

    auto *box = Named("grpUserSearches", new QGroupBox(QStringLiteral("User Searches"), pnlCenter));
    auto *boxLayout = new QVBoxLayout(box);
    auto *userLine = new QHBoxLayout;
    userLine->addWidget(new QLabel(QStringLiteral("User Name:"), box));
    txtUser = Named("txtUser", new QComboBox(box));
    userLine->addWidget(txtUser, 1);
    btnSaveUserSearches = NamedButton(box, "btnSaveUserSearches", QStringLiteral("Save User Searches"));
    btnSelectAll = NamedButton(box, "btnSelectAll", QStringLiteral("Select ALL"));
    btnUnselectAll = NamedButton(box, "btnUnselectAll", QStringLiteral("UnSelect ALL"));
    userLine->addWidget(btnSaveUserSearches);
    userLine->addWidget(btnSelectAll);
    userLine->addWidget(btnUnselectAll);
    boxLayout->addLayout(userLine);
    gridUserSearches = Named("gridUserSearches", new TDBGrid(box));
    gridUserSearches->SetDataSet(adsUserSearches);
    // The lower grid is for choosing and not for typing: its state is the selection, which is why
    // several rows may be selected at once.
    gridUserSearches->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridUserSearches->SetMultiSelect(true);
    boxLayout->addWidget(gridUserSearches, 1);
    pnlCenter->layout()->addWidget(box);
    // txtUserChange closes and reopens the dataset for every user chosen, and the columns are
    // applied again after each opening.
    connect(adsUserSearches, &TAstaClientDataSet::afterOpen, this, [this] {
        ApplyListColumns(adsUserSearches, gridUserSearches,
                         {{QStringLiteral("selected"), QStringLiteral("Selected")},
                          {QStringLiteral("svalue1"), QStringLiteral("Group Name/#")},
                          {QStringLiteral("sdesc"), QStringLiteral("User Items Name")},
                          {QStringLiteral("svalue"), QStringLiteral("Value")},
                          {QStringLiteral("svalue2"), QStringLiteral("Order #")}});
    });
    // The tick is worked out from the selection whenever it is asked for. The constant 0 that the
    // query returns as "selected" is never changed, so there is no second state to keep in step.
    gridUserSearches->Model()->SetRowChecks(QStringLiteral("selected"), [this](int row) {
        return gridUserSearches->selectionModel() && gridUserSearches->selectionModel()->isRowSelected(row, {});
    });
    // The connection belongs to the selection model the grid has at this moment. Qt makes a new
    // selection model when a view is given another model, so replacing the model later would
    // silently end this tracking.
    connect(gridUserSearches->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &deselected) {
                gridUserSearches->Model()->RowChecksChanged();
                // The order of selecting is the order the user's searches are stored in. It is
                // kept by id: a title sort moves the rows under the selection.
                for (const QModelIndex &index : deselected.indexes())
                    m_selectionOrder.removeAll(searchIdAt(index.row()));
                // A selected row arrives as one index per column, so the same id turns up several
                // times; the test keeps it once. Selecting 7 and 3, then dropping 7 and selecting
                // it again, gives 7,3, then 3, then 3,7.
                for (const QModelIndex &index : selected.indexes()) {
                    const qint64 id = searchIdAt(index.row());
                    if (!m_selectionOrder.contains(id))
                        m_selectionOrder.append(id);
                }
            });

    connect(txtUser, &QComboBox::currentIndexChanged, this, &TfrmEditWorkflow::txtUserChange);
    connect(btnSaveUserSearches, &QPushButton::clicked, this, &TfrmEditWorkflow::btnSaveUserSearchesClick);
    connect(btnSelectAll, &QPushButton::clicked, this, [this] {
        if (adsUserSearches->Active())
            gridUserSearches->selectAll();
    });
    connect(btnUnselectAll, &QPushButton::clicked, this, [this] {
        if (adsUserSearches->Active())
            gridUserSearches->clearSelection();
    });
}

// Closes the list first so that it is opened again with the key set here. The key is trimmed and
// put in upper case just as new rows get it.
int TfrmEditWorkflow::Execute(int id)
{
    adsMaster->Close();
    adsMaster->ParamByName(QStringLiteral("key"))->SetValue(PoolCode.trimmed().toUpper());
    return TfrmEditGrid::Execute(id);
}

void TfrmEditWorkflow::InitOnFirstShow()
{
    TfrmEditGrid::InitOnFirstShow();
    // Clearing and filling the box changes its current index. The signals stay blocked until the
    // method returns, so txtUserChange does not run for a half-filled list.
    const QSignalBlocker quiet(txtUser);
    txtUser->clear();
    // This first entry carries no user name, and choosing it makes txtUserChange close the lower
    // grid.
    txtUser->addItem(QString());
    adsUserSearches->Close();
    attempt([this] {
        adsAppUsers->Close();
        adsAppUsers->ParamByName(QStringLiteral("appid"))->SetValue(kWorkflowAppId);
        // The users are those of the session's pool; PoolCode is the fallback when there is no
        // data module.
        adsAppUsers->ParamByName(QStringLiteral("logindomain"))->SetValue(DataModule() ? DataModule()->Session.PoolCode.toUpper()
                                                                                       : PoolCode.toUpper());
        adsAppUsers->Open();
        for (adsAppUsers->First(); !adsAppUsers->Eof(); adsAppUsers->Next()) {
            const QString name = adsAppUsers->FieldByName(QStringLiteral("username"))->AsString();
            // The entry shows both names but keeps the user name alone as its data, for example
            // "clerk1 - Front Desk" with clerk1. The other methods read the data, so the caption
            // can change freely.
            txtUser->addItem(name + QStringLiteral(" - ") + adsAppUsers->FieldByName(QStringLiteral("fullname"))->AsString(), name);
        }
    });
}

void TfrmEditWorkflow::txtUserChange()
{
    const QString user = txtUser->currentData().toString();
    m_selectionOrder.clear();
    if (user.isEmpty() || !DataModule()) {
        adsUserSearches->Close();
        return;
    }
    // Only whole numbers count; anything else in the setting selects nothing.
    const QList<qint64> allowed = ParseAllowedSearchIds(DataModule()->GetUserSetting(kAllowedSearches, user));
    attempt([this] {
        adsUserSearches->Close();
        adsUserSearches->ParamByName(QStringLiteral("key"))->SetValue(PoolCode.trimmed().toUpper());
        adsUserSearches->Open();
    });
    // When the opening did not succeed there are no rows to select, and the calls below need an
    // open dataset.
    if (!adsUserSearches->Active())
        return;
    gridUserSearches->clearSelection();
    // Clearing the grid's selection is not enough: while the dataset is closed searchIdAt returns
    // 0, so a deselection at that time cannot take the old ids out. The list must start empty for
    // the new user.
    m_selectionOrder.clear();
    const int idColumn = adsUserSearches->FieldByName(QStringLiteral("id"))->Index();
    // The flag Rows widens the index in column 0 to the whole row. That is needed because
    // isRowSelected, behind the tick, and selectedRows, used when saving, count a row when all its
    // columns are selected.
    for (int row = 0; row < adsUserSearches->RecordCount(); ++row) {
        if (allowed.contains(adsUserSearches->CellValue(row, idColumn).toLongLong()))
            gridUserSearches->selectionModel()->select(gridUserSearches->model()->index(row, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    adsUserSearches->First();
}

// The checks matter because selection signals can arrive while the dataset is closed or being
// reopened; 0 then stands for no search.
qint64 TfrmEditWorkflow::searchIdAt(int row) const
{
    if (!adsUserSearches->Active() || row < 0 || row >= adsUserSearches->RecordCount())
        return 0;
    return adsUserSearches->CellValue(row, adsUserSearches->FieldByName(QStringLiteral("id"))->Index()).toLongLong();
}

// Returns false without a message when no user is chosen or the list is closed; a message appears
// when the write itself fails.
bool TfrmEditWorkflow::btnSaveUserSearchesClick()
{
    const QString user = txtUser->currentData().toString();
    if (!adsUserSearches->Active() || user.isEmpty() || !DataModule())
        return false;
    // What the grid shows selected is stored, in the order it was selected (the grid's own
    // selected rows would name the current row when none is selected).
    QList<qint64> selected;
    for (const QModelIndex &index : gridUserSearches->selectionModel()->selectedRows())
        selected << searchIdAt(index.row());
    // Ids are ordered by their place in m_selectionOrder, and an id missing there gets the list's
    // size and so goes last. With the order 7,3 and the selected rows 3,5,7 the places are 1,2,0,
    // which gives 7,3,5. The stable sort keeps several unknown ids in the order they came.
    std::stable_sort(selected.begin(), selected.end(), [this](qint64 a, qint64 b) {
        const auto place = [this](qint64 id) {
            const qsizetype at = m_selectionOrder.indexOf(id);
            return at < 0 ? m_selectionOrder.size() : at;
        };
        return place(a) < place(b);
    });
    QStringList ids;
    for (const qint64 id : std::as_const(selected))
        ids << QString::number(id);
    // A result of exactly 1 counts as saved; with any other the database's last error is shown.
    if (DataModule()->SetUserSetting(kAllowedSearches, ids.join(QLatin1Char(',')), user) == 1)
        return true;
    Interaction().Error(this, windowTitle(),
                        QStringLiteral("The searches of %1 were not saved:\r\n%2").arg(user, DataModule()->LastSQLError()));
    return false;
}
