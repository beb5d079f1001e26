#include "mdichilddata.h"

#include "connection/modalresult.h"
#include "controls/dbgrid.h"
#include "datamodule/astaclientdataset.h"
#include "datamodule/dmmain.h"
#include "paramlist.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QFrame *panel(const char *name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

QAction *action(QWidget *owner, const char *name, const QString &caption, const QKeySequence &shortcut)
{
    auto *a = new QAction(caption, owner);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(shortcut);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(a);
    return a;
}

} // namespace

TfrmMDIChildData::TfrmMDIChildData(QWidget *parent)
    : TfrmMDIChildBase(parent)
    , pnlTop(panel("pnlTop", this))
    , pnlTopInside(panel("pnlTopInside", pnlTop))
    , pnlTopRight(panel("pnlTopRight", pnlTop))
    , pnlClient(panel("pnlClient", this))
    , gridMain(new TDBGrid(pnlClient))
    , adsMaster(new TAstaClientDataSet(this))
    , adsDetail(new TAstaClientDataSet(this))
    , tmrRefresh(new QTimer(this))
{
    setObjectName(QStringLiteral("frmMDIChildData"));
    setWindowTitle(QStringLiteral("CaptionData"));
    adsMaster->setObjectName(QStringLiteral("adsMaster"));
    adsDetail->setObjectName(QStringLiteral("adsDetail"));
    gridMain->setObjectName(QStringLiteral("gridMain"));
    tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));

    pnlTop->setFixedHeight(32);
    auto *topLayout = new QHBoxLayout(pnlTop);
    topLayout->setContentsMargins(0, 0, 5, 0);
    topLayout->addWidget(pnlTopInside, 1);
    topLayout->addWidget(pnlTopRight);
    auto *clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(gridMain);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTop);
    layout->addWidget(pnlClient, 1);

    gridMain->SetDataSet(adsMaster);
    gridMain->SetLayoutStorageEnabled(true);

    tmrRefresh->setInterval(RefreshIntervalMs);
    tmrRefresh->setSingleShot(true);
    connect(tmrRefresh, &QTimer::timeout, this, &TfrmMDIChildData::tmrRefreshTimer);

    actAdd = action(this, "actAdd", QStringLiteral("Add..."), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    actEdit = action(this, "actEdit", QStringLiteral("Edit..."), QKeySequence(Qt::Key_F2));
    actDelete = action(this, "actDelete", QStringLiteral("Delete..."), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    actRefreshData = action(this, "actRefreshData", QStringLiteral("&Refresh"), QKeySequence(Qt::Key_F5));
    actRefreshData->setToolTip(QStringLiteral("Refresh"));
    actClearGridLayout = action(this, "actClearGridLayout", QStringLiteral("Clear Grid Layout..."), QKeySequence());
    actRepeatLastAction = action(this, "actRepeatLastAction", QStringLiteral("Not Available"), QKeySequence(Qt::Key_F11));
    actRepeatLastAction->setToolTip(QStringLiteral("Repeat Last Action"));
    actRepeatAllActions = action(this, "actRepeatAllActions", QStringLiteral("[0]"), QKeySequence());
    actRepeatClear = action(this, "actRepeatClear", QStringLiteral("Clear History"), QKeySequence());
    for (QAction *a : {actRepeatLastAction, actRepeatAllActions, actRepeatClear})
        a->setProperty("Category", QStringLiteral("Repeat"));
    connect(actRepeatLastAction, &QAction::triggered, this, &TfrmMDIChildData::actRepeatLastActionExecute);
    connect(actRepeatAllActions, &QAction::triggered, this, &TfrmMDIChildData::actRepeatAllActionsExecute);
    connect(actRepeatClear, &QAction::triggered, this, &TfrmMDIChildData::actRepeatClearExecute);
    // Lists show the actions they support.
    actAdd->setVisible(false);
    actEdit->setVisible(false);
    actDelete->setVisible(false);

    connect(actEdit, &QAction::triggered, this, &TfrmMDIChildData::actEditExecute);
    connect(actAdd, &QAction::triggered, this, &TfrmMDIChildData::actAddExecute);
    connect(actDelete, &QAction::triggered, this, &TfrmMDIChildData::actDeleteExecute);
    connect(actRefreshData, &QAction::triggered, this, &TfrmMDIChildData::actRefreshDataExecute);
    connect(actClearGridLayout, &QAction::triggered, this, &TfrmMDIChildData::actClearGridLayoutExecute);
    connect(gridMain, &QAbstractItemView::doubleClicked, this, [this] {
        UpdateActions();
        actEdit->trigger();
    });
    connect(gridMain, &TDBGrid::ColumnMoved, this, [this] { SaveGridLayout(gridMain); });
    connect(gridMain, &TDBGrid::ColWidthChanged, this, [this] { SaveGridLayout(gridMain); });
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmMDIChildData::UpdateActions);
    connect(adsMaster, &TAstaClientDataSet::afterClose, this, &TfrmMDIChildData::UpdateActions);
    if (QItemSelectionModel *selection = gridMain->selectionModel())
        connect(selection, &QItemSelectionModel::selectionChanged, this, &TfrmMDIChildData::UpdateActions);
    UpdateActions();
    showRepeatCaptions();
}

TfrmMDIChildData::~TfrmMDIChildData() = default;

void TfrmMDIChildData::actionEvent(QActionEvent *event)
{
    TfrmMDIChildBase::actionEvent(event);
    QAction *added = event->action();
    // An action removed and added again must not be recorded twice per run.
    if (event->type() == QEvent::ActionAdded && !added->property("repeatRecorded").toBool()) {
        added->setProperty("repeatRecorded", true);
        connect(added, &QAction::triggered, this, [this, added] { actionRan(added); });
    }
}

void TfrmMDIChildData::actionRan(QAction *action)
{
    if (Repeating || action->property("Tag").toInt() <= 0
        || action->property("Category").toString().compare(QLatin1String("Repeat"), Qt::CaseInsensitive) == 0)
        return;
    RepeatList.prepend(action);
    showRepeatCaptions();
}

void TfrmMDIChildData::showRepeatCaptions()
{
    const bool any = !RepeatList.isEmpty();
    actRepeatLastAction->setText(any ? RepeatList.first()->text() : QStringLiteral("Not Available"));
    actRepeatAllActions->setText(QStringLiteral("[%1]").arg(RepeatList.size()));
    QString group = QStringLiteral("Repeat last actions:");
    for (const QAction *a : std::as_const(RepeatList))
        group += QLatin1Char('\n') + QString(a->text()).remove(QLatin1Char('&'));
    actRepeatLastAction->setToolTip(any ? QStringLiteral("Repeat last action:\n")
                                              + QString(RepeatList.first()->text()).remove(QLatin1Char('&'))
                                        : QStringLiteral("Repeat Last Action"));
    actRepeatAllActions->setToolTip(group);
    actRepeatLastAction->setEnabled(any);
    actRepeatAllActions->setEnabled(any);
    actRepeatClear->setEnabled(any);
}

void TfrmMDIChildData::repeat(const QList<QAction *> &actions)
{
    UpdateActions();
    for (QAction *a : actions) {
        if (!a->isEnabled() || !a->isVisible()) {
            QMessageBox::critical(this, QApplication::applicationName(),
                                  QStringLiteral("Action ") + a->text() + QStringLiteral(" is disabled!"));
            return;
        }
    }
    Repeating = true;
    try {
        for (QAction *a : actions)
            a->trigger();
    } catch (...) {
        Repeating = false;
        throw;
    }
    Repeating = false;
}

void TfrmMDIChildData::actRepeatLastActionExecute()
{
    if (!RepeatList.isEmpty())
        repeat({RepeatList.first()});
}

void TfrmMDIChildData::actRepeatAllActionsExecute()
{
    if (!RepeatList.isEmpty())
        repeat(RepeatList);
}

void TfrmMDIChildData::actRepeatClearExecute()
{
    RepeatList.clear();
    showRepeatCaptions();
}

void TfrmMDIChildData::SetDataModule(TdmMainBASE *dataModule)
{
    m_dataModule = dataModule;
    TDataConnection *connection = dataModule ? dataModule->DataConnection() : nullptr;
    adsMaster->SetConnection(connection);
    adsDetail->SetConnection(connection);
}

bool TfrmMDIChildData::DataAccessEnabled() const
{
    return m_dataModule && m_dataModule->DataAccessEnabled;
}

QVariant TfrmMDIChildData::CurrentKey() const
{
    if (KeyFieldName.isEmpty() || !adsMaster->Active() || adsMaster->IsEmpty())
        return QVariant();
    TField *field = adsMaster->FindField(KeyFieldName);
    return field ? field->Value() : QVariant();
}

void TfrmMDIChildData::SaveCurrentKey()
{
    if (!KeyFieldName.isEmpty())
        SavedKey = CurrentKey();
}

void TfrmMDIChildData::LocateSavedKey()
{
    if (!KeyFieldName.isEmpty() && adsMaster->Active() && SavedKey.isValid() && adsMaster->FindField(KeyFieldName))
        adsMaster->Locate(KeyFieldName, SavedKey);
}

void TfrmMDIChildData::InitAfterFirstOpen()
{
    LoadGridLayout(gridMain);
}

void TfrmMDIChildData::SaveGridLayouts()
{
    SaveGridLayout(gridMain);
}

void TfrmMDIChildData::SaveGridLayout(TDBGrid *grid)
{
    if (grid && grid->LayoutStorageEnabled())
        grid->SaveGridLayout();
}

void TfrmMDIChildData::LoadGridLayout(TDBGrid *grid)
{
    if (grid)
        grid->LoadGridLayout();
}

void TfrmMDIChildData::OpenMaster()
{
    // A tab window whose list is not part of the program yet has nothing to read.
    if (adsMaster->SQL().trimmed().isEmpty())
        return;
    adsMasterBeforeOpen();
    {
        WaitCursor wait;
        adsMaster->Open();
    }
    adsMasterAfterOpen();
}

void TfrmMDIChildData::adsMasterAfterOpen()
{
    if (!FirstOpenDone && adsMaster->FieldCount() > 0) {
        FirstOpenDone = true;
        InitAfterFirstOpen();
    }
    LoadGridLayout(gridMain);
    UpdateActions();
}

void TfrmMDIChildData::RefreshList(bool keepSort)
{
    if (!keepSort)
        gridMain->ClearSort();
    SaveCurrentKey();
    RefreshPending = false;
    if (!adsMaster->Active())
        return;
    {
        WaitCursor wait;
        adsMaster->Close();
        adsMaster->Open();
    }
    ApplyGridSort();
    LocateSavedKey();
    gridMain->clearSelection();
    if (adsMaster->RecordCount() > 0)
        gridMain->selectRow(adsMaster->RecNo() - 1);
    UpdateActions();
}

void TfrmMDIChildData::ApplyGridSort()
{
    // The grid's sort moves the current row with its data, so the key saved by RefreshList
    // stays the one to locate.
    gridMain->ApplyGridSort();
}

QStringList TfrmMDIChildData::GetGridFieldList() const
{
    QStringList fields;
    const QHeaderView *header = gridMain->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            fields << gridMain->FieldNameAt(logical);
    }
    return fields;
}

void TfrmMDIChildData::RefreshDetail()
{
    if (adsDetail->Active())
        RefreshDataSet(adsDetail);
}

void TfrmMDIChildData::FormActivate()
{
    tmrRefresh->stop();
    if (!DataAccessEnabled())
        return;
    if (adsMaster->Active()) {
        if (RefreshPending)
            RefreshList(true);
    } else {
        BeforeFirstOpen();
        OpenMaster();
    }
    SavedWhyString = m_dataModule->WhyString;
    m_dataModule->SendWhyString(Caption());
}

void TfrmMDIChildData::FormDeactivate()
{
    if (DataAccessEnabled())
        tmrRefresh->start();
    if (m_dataModule && !SavedWhyString.isEmpty())
        m_dataModule->SendWhyString(SavedWhyString);
}

void TfrmMDIChildData::tmrRefreshTimer()
{
    // Only marks the list: reading rows for a window nobody looks at would load the server.
    tmrRefresh->stop();
    RefreshPending = true;
}

bool TfrmMDIChildData::FormCloseQuery()
{
    if (m_dataModule)
        m_dataModule->DataAccessEnabled = false;
    if (adsMaster->Active())
        SaveGridLayouts();
    adsDetail->Close();
    adsMaster->Close();
    return true;
}

void TfrmMDIChildData::UpdateActions()
{
    const bool open = adsMaster->Active();
    const int selected = open && !adsMaster->IsEmpty() ? int(gridMain->SelectedRows().size()) : 0;
    actAdd->setEnabled(actAdd->isVisible() && open);
    actEdit->setEnabled(actEdit->isVisible() && selected == 1);
    actDelete->setEnabled(actDelete->isVisible() && selected >= 1);
    actRefreshData->setEnabled(actRefreshData->isVisible() && open);
}

bool TfrmMDIChildData::ForEachSelectedRow(const QString &statusFormat, const std::function<void()> &procedure)
{
    const QList<int> rows = gridMain->SelectedRows();
    bool ok = true;
    try {
        for (int i = 0; i < rows.size(); ++i) {
            if (!statusFormat.isEmpty())
                Q_EMIT statusPanelText(0, QString(statusFormat).arg(i + 1).arg(rows.size()));
            adsMaster->SetRecNo(rows.at(i) + 1);
            procedure();
        }
    } catch (...) {
        // The caller decides what to tell.
        ok = false;
    }
    Q_EMIT statusPanelText(0, QString());
    return ok;
}

void TfrmMDIChildData::actEditExecute()
{
    if (!EditForm || !actEdit->isVisible())
        return;
    const int result = EditForm->Execute(CurrentKey(), false);
    if (EditForm->AllChosen())
        actRefreshDataExecute();
    else if (result != ModalResult::Cancel)
        RefreshEditedRecord();
}

void TfrmMDIChildData::actAddExecute()
{
    if (!EditForm || !actAdd->isVisible())
        return;
    if (EditForm->Execute(QVariant(), true) == ModalResult::Ok)
        actRefreshDataExecute();
}

void TfrmMDIChildData::actDeleteExecute()
{
    if (!actDelete->isVisible() || !adsMaster->Active() || adsMaster->IsEmpty() || !m_dataModule)
        return;
    if (QMessageBox::question(this, QStringLiteral("Really Delete?"), QStringLiteral("Delete?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const QString table = GetTableName();
    const QString keyField = GetKeyFieldName();
    // Table and key field come from the list's code; anything else is a programming error.
    if (!TdmMain::IsPlainIdentifier(table) || !TdmMain::IsPlainIdentifier(keyField))
        return;
    const QVariant key = CurrentKey();
    BeforeDeleteRecord(key.toString());
    ParamList params;
    params.add(QStringLiteral("key"), key);
    if (!m_dataModule->ExecSQL(QStringLiteral("Delete From %1 Where %2=:key").arg(table, keyField), params)) {
        // The row stays on the screen: it is still in the database.
        QMessageBox::warning(this, QStringLiteral("Really Delete?"), m_dataModule->LastSQLError());
        return;
    }
    adsMaster->Delete();
    UpdateActions();
}

void TfrmMDIChildData::actRefreshDataExecute()
{
    RefreshList(false);
}

void TfrmMDIChildData::actClearGridLayoutExecute()
{
    if (QMessageBox::question(this, QApplication::applicationName(),
                              QStringLiteral("Do you want to remove previous Saved Grid Information?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    gridMain->ClearGridLayout();
    QMessageBox::information(this, QApplication::applicationName(),
                             QStringLiteral("The Default Grid Layout Will Be Applied When You Start This Application Again!"));
}
