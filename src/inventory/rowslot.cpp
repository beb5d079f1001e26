/*
 * Runs two dialogs for yard positions: one edits the row and slot of a single inventory record,
 * the other takes down a walk in a grid. The walk's rows sit in a client-side table behind
 * adsTempInventory, which the grid, the navigator, pasting and scanner keys share. Validation
 * reads the table into a list of entries, has them checked against pool lookups and stores the
 * results back by row position. Renumbering turns the same list into one request and pairs the
 * answers with the rows it sent. Editing a row clears its results, so it needs validating again.
 */
#include "inventory/rowslot.h"

#include "common/zexception.h"
#include "frame/bases/mdichilddata.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/localtable.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTimer>

// ---- TfrmSetRowSlot ----------------------------------------------------------------------------

TfrmSetRowSlot::TfrmSetRowSlot(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmSetRowSlot"));
    setWindowTitle(QStringLiteral("Set Row and Slot"));
    adsMaster->SetSQL(QStringLiteral("select * from pl_inventory where id = :key"));
    adsMaster->UpdateTableName = QStringLiteral("PL_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    auto *rows = new TFormRows(pnlClient);
    pnlClient->setLayout(rows);
    edtRow = rows->AddField<TDBEdit>(QStringLiteral("Row"), "edtRow", adsMaster, QStringLiteral("lot_row"));
    edtSlot = rows->AddField<TDBEdit>(QStringLiteral("Slot"), "edtSlot", adsMaster, QStringLiteral("lot_slot"));
    for (TDBEdit *edit : {edtRow, edtSlot}) {
        edit->setMaxLength(3);
        // Positions are upper case, as the scanners print them.
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
            // setText puts the cursor at the end, so its place is kept and restored for typing in
            // the middle of a value. It does not emit textEdited, so this handler does not call
            // itself.
            const int at = edit->cursorPosition();
            edit->setText(text.toUpper());
            edit->setCursorPosition(at);
        });
    }
    resize(260, 130);
}

void TfrmSetRowSlot::LoadData()
{
    // The base class loads the record first; the presets then go over the loaded values.
    TfrmEditData::LoadData();
    // One preset with text in it is enough to apply both: row "A" with an empty slot also
    // overwrites the stored slot. When both are blank the stored position stays.
    if (!QString(PresetRow + PresetSlot).trimmed().isEmpty() && adsMaster->Active() && !adsMaster->IsEmpty()) {
        adsMaster->FieldByName(QStringLiteral("lot_row"))->SetValue(PresetRow);
        adsMaster->FieldByName(QStringLiteral("lot_slot"))->SetValue(PresetSlot);
    }
    edtRow->setFocus();
    edtRow->selectAll();
}

int TfrmSetRowSlot::SetRowSlot(TdmMain &dataModule, qint64 inventoryId, const QString &row, const QString &slot, QWidget *parent)
{
    TfrmSetRowSlot dialog(parent, &dataModule);
    // LoadData reads both presets, so they have to be set before Execute runs the dialog.
    dialog.PresetRow = row;
    dialog.PresetSlot = slot;
    return dialog.Execute(inventoryId, false);
}

// ---- The walk's table: it lives on the client only, nothing written anywhere ----------------

namespace {

const QString kStock = QStringLiteral("ctrl_num");
const QString kRow = QStringLiteral("row");
const QString kSlot = QStringLiteral("slot");
const QString kNewStock = QStringLiteral("new_ctrl_num");
const QString kValidDone = QStringLiteral("valid_done");
const QString kValidDesc = QStringLiteral("valid_desc");
const QString kReady = QStringLiteral("ready_insert");
const QString kDone = QStringLiteral("done");
const QString kDoneDesc = QStringLiteral("done_desc");

// The three entry columns come first and the result columns after them; rowEdited tells the two
// groups apart by comparing with the index of the slot column, so a new result column belongs
// behind slot. The stock column is an integer, which is what makes AddEntry refuse text that is no
// number. The flags are integers too: 1 is yes, and 0 or null is no.
QList<ColumnDesc> walkColumns()
{
    return {{kStock, ColumnType::Integer, 0},    {kRow, ColumnType::String, 3},         {kSlot, ColumnType::String, 3},
            {kNewStock, ColumnType::Integer, 0}, {kValidDone, ColumnType::Integer, 0},  {kValidDesc, ColumnType::String, 256},
            {kReady, ColumnType::Integer, 0},    {kDone, ColumnType::Integer, 0},       {kDoneDesc, ColumnType::String, 256}};
}

bool isMoveKey(const QEvent *event)
{
    // The type is checked before the cast, which is valid for key events alone. Return and Enter
    // below are the main and the keypad key.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

// The walk's cells: Tab, Enter and Space typed into a cell's editor keep what was typed and
// move on as they do on the grid itself, instead of closing the editor where it is.
class TWalkCellDelegate : public TDBGridDelegate
{
public:
    TWalkCellDelegate(QObject *parent, std::function<void()> moveOn)
        : TDBGridDelegate(parent)
        , m_moveOn(std::move(moveOn))
    {
    }

protected:
    // Handles the move keys while a cell's editor has the focus; the form's own eventFilter
    // handles them when the grid has it. Other events keep the base class's treatment.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (!editor || !isMoveKey(event))
            return TDBGridDelegate::eventFilter(object, event);
        // The typed value is committed before the editor closes, or it would be lost. NoHint keeps
        // the view from choosing a next cell itself, as m_moveOn does that.
        Q_EMIT commitData(editor);
        Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
        // After the editor is gone, so the move starts from the grid.
        QTimer::singleShot(0, this, m_moveOn);
        return true;
    }

private:
    std::function<void()> m_moveOn;
};

} // namespace

// ---- TfrmRenumberInventory ------------------------------------------------------------------------

TfrmRenumberInventory::TfrmRenumberInventory(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsTempInventory(Named("adsTempInventory", new TAstaClientDataSet(this)))
    , m_table(std::make_unique<TLocalTable>(walkColumns()))
{
    setObjectName(QStringLiteral("frmRenumberInventory"));
    setWindowTitle(QStringLiteral("Renumber Inventory"));
    adsTempInventory->SetConnection(m_table.get());
    adsTempInventory->SetSQL(QStringLiteral("local walk"));
    grdInventory = Named("grdInventory", new TDBGrid(pnlClient));
    grdInventory->SetDataSet(adsTempInventory);
    grdInventory->SetEditable(true);
    grdInventory->SetTypingEdits(true);
    // The same move serves the open editor and the bare grid, so a scan ends in the same cell
    // either way.
    grdInventory->setItemDelegate(new TWalkCellDelegate(grdInventory, [this] { moveToNextCell(); }));
    grdInventory->installEventFilter(this);
    // The walk keeps the order it was entered in (the last position of a vehicle wins): a title
    // copies its column instead of sorting.
    grdInventory->SetTitleSortEnabled(false);
    connect(grdInventory, &TDBGrid::TitleButtonClicked, this, &TfrmRenumberInventory::copyColumn);
    dbNavigator = Named("dbNavigator", new TDBNavigator(pnlClient));
    dbNavigator->SetDataSet(adsTempInventory);
    for (QAction *move : {dbNavigator->nbFirst, dbNavigator->nbPrior, dbNavigator->nbNext, dbNavigator->nbLast, dbNavigator->nbCancel,
                          dbNavigator->nbRefresh})
        move->setVisible(false);
    // Written rows green, rows ready to be written light green, the result columns silver; a
    // highlighted cell shows the colour in its text instead.
    {
        const QColor green(189, 255, 149);
        const QColor lightGreen(227, 255, 221);
        const QColor silver(192, 192, 192);
        // Each upper-case name gets a dash in front and the rule below adds the last one, giving
        // -NEW_CTRL_NUM-VALID_DONE-VALID_DESC-READY_INSERT-DONE-DONE_DESC-. With a dash on both
        // sides, DONE stays distinct from VALID_DONE and DONE_DESC.
        QString results;
        for (const QString &result : {kNewStock, kValidDone, kValidDesc, kReady, kDone, kDoneDesc})
            results += u'-' + result.toUpper();
        // Renumbering leaves ready_insert at 1, so a written row meets both of the first two
        // rules; the one for done is listed first.
        grdInventory->SetHighlightRules({TksGridHighLight(kDone, 1, 0, green, QColor(), QColor(), green),
                                         TksGridHighLight(kReady, 1, 0, lightGreen, QColor(), QColor(), lightGreen),
                                         TksGridHighLight(QString(), QVariant(results + u'-'), 4, silver, QColor(), QColor(), silver)});
    }
    btnClearData = NamedButton(pnlClient, "btnClearData", QStringLiteral("Clear Data"));
    btnValidate = NamedButton(pnlClient, "btnValidate", QStringLiteral("Validate Vehicles"));
    btnRenumber = NamedButton(pnlClient, "btnRenumber", QStringLiteral("Renumber Inventory"));
    btnClose = NamedButton(pnlClient, "btnClose", QStringLiteral("Close"));
    actCopyData = Named("actCopyData", new QAction(QStringLiteral("Copy data (Stock #, Row, Slot) to clipboard..."), this));
    actPasteData = Named("actPasteData", new QAction(QStringLiteral("Paste data (Stock #, Row, Slot) from clipboard..."), this));
    grdInventory->setContextMenuPolicy(Qt::ActionsContextMenu);
    grdInventory->addActions({actCopyData, actPasteData});
    auto *layout = new QVBoxLayout(pnlClient);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {btnClearData, btnValidate, btnRenumber})
        buttons->addWidget(button);
    buttons->addWidget(dbNavigator);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    layout->addWidget(grdInventory, 1);
    // The walk ends with Close; nothing of it is an edit to keep or drop.
    btnOk->hide();
    btnCancel->hide();
    resize(760, 520);

    connect(btnClearData, &QPushButton::clicked, this, &TfrmRenumberInventory::btnClearDataClick);
    connect(btnValidate, &QPushButton::clicked, this, &TfrmRenumberInventory::btnValidateClick);
    connect(btnRenumber, &QPushButton::clicked, this, &TfrmRenumberInventory::btnRenumberClick);
    connect(btnClose, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
    connect(actCopyData, &QAction::triggered, this, &TfrmRenumberInventory::actCopyDataExecute);
    connect(actPasteData, &QAction::triggered, this, &TfrmRenumberInventory::actPasteDataExecute);
    connect(adsTempInventory, &TAstaClientDataSet::fieldChanged, this, &TfrmRenumberInventory::rowEdited);
}

// Defined here because the header only forward-declares TLocalTable, and unique_ptr needs the
// complete type to delete it.
TfrmRenumberInventory::~TfrmRenumberInventory() = default;

// The walk has no record of its own: it is run with key 0 and reads nothing by it.
void TfrmRenumberInventory::PrepareData()
{
    // Names TfrmEditBase directly, so anything TfrmEditData would do at this step is bypassed.
    TfrmEditBase::PrepareData();
}

void TfrmRenumberInventory::LoadData()
{
    // The base class's LoadData is not called: loading this form means starting an empty walk.
    btnClearDataClick();
}

void TfrmRenumberInventory::btnClearDataClick()
{
    adsTempInventory->Close();
    adsTempInventory->Open();
    showResultColumns(false, false);
    grdInventory->setFocus();
}

// Builds the column list anew on each call: the three entry columns, then the validation and done
// groups as asked. A caller that wants to keep a group on show has to ask for it again, as
// btnValidateClick does for the done columns.
void TfrmRenumberInventory::showResultColumns(bool validation, bool done)
{
    QList<TListColumn> columns{{kStock, QStringLiteral("Stock #")}, {kRow, QStringLiteral("Row")}, {kSlot, QStringLiteral("Slot")}};
    if (validation)
        columns << TListColumn{kNewStock, QStringLiteral("Real Stock #")} << TListColumn{kValidDone, QStringLiteral("Validated")}
                << TListColumn{kValidDesc, QStringLiteral("Validation Message"), 30} << TListColumn{kReady, QStringLiteral("Ready")};
    if (done)
        columns << TListColumn{kDone, QStringLiteral("Done")} << TListColumn{kDoneDesc, QStringLiteral("Resulting Message"), 30};
    ApplyListColumns(adsTempInventory, grdInventory, columns);
    // Set again after each column change, for hidden result columns as well. It is meant for
    // typing in the grid; storeEntries and btnRenumberClick still fill these fields through
    // SetValue.
    for (const QString &result : {kNewStock, kValidDone, kValidDesc, kReady, kDone, kDoneDesc})
        adsTempInventory->FieldByName(result)->ReadOnly = true;
}

// Entry n of the list is table row n, counted from 0, and blank rows are not skipped. storeEntries
// and btnRenumberClick depend on this to find the row again. Cells are read by position, so the
// current record does not move.
QList<TRenumberEntry> TfrmRenumberInventory::Entries() const
{
    QList<TRenumberEntry> entries;
    const auto cell = [this](int row, const QString &field) {
        return adsTempInventory->CellValue(row, adsTempInventory->FieldByName(field)->Index());
    };
    for (int row = 0; row < adsTempInventory->RecordCount(); ++row) {
        TRenumberEntry entry;
        entry.Entry = cell(row, kStock).toString();
        entry.Row = cell(row, kRow).toString();
        entry.Slot = cell(row, kSlot).toString();
        // A null cell leaves NewStock empty instead of turning it into stock number 0.
        if (!cell(row, kNewStock).isNull() && cell(row, kNewStock).isValid())
            entry.NewStock = cell(row, kNewStock).toLongLong();
        entry.Validated = cell(row, kValidDone).toInt() == 1;
        entry.Message = cell(row, kValidDesc).toString();
        entry.Ready = cell(row, kReady).toInt() == 1;
        entry.Done = cell(row, kDone).toInt() == 1;
        entries << entry;
    }
    return entries;
}

void TfrmRenumberInventory::storeEntries(const QList<TRenumberEntry> &entries)
{
    // While the flag is set, rowEdited ignores the changes made here. The rollback restores it on
    // every way out, an exception included.
    const QScopedValueRollback running(m_running, true);
    for (int row = 0; row < entries.size() && row < adsTempInventory->RecordCount(); ++row) {
        const TRenumberEntry &entry = entries.at(row);
        // Record numbers start at 1, list positions at 0: entry 0 goes to record 1.
        adsTempInventory->SetRecNo(row + 1);
        // An entry without a resolved number is stored as null, which Entries reads back as empty.
        // The done columns are left alone, so validating again does not erase what the server
        // answered.
        adsTempInventory->FieldByName(kNewStock)->SetValue(entry.NewStock ? QVariant(*entry.NewStock) : QVariant());
        adsTempInventory->FieldByName(kValidDone)->SetValue(entry.Validated ? 1 : 0);
        adsTempInventory->FieldByName(kValidDesc)->SetValue(entry.Message);
        adsTempInventory->FieldByName(kReady)->SetValue(entry.Ready ? 1 : 0);
        adsTempInventory->Post();
    }
}

bool TfrmRenumberInventory::AddEntry(const QString &stock, const QString &row, const QString &slot)
{
    adsTempInventory->Append();
    try {
        // The stock number goes in first because it is the value that can be refused: "12A4" does
        // not fit the integer column and raises EConvertError. Cancel then takes back the row just
        // appended, and row and slot are never set.
        adsTempInventory->FieldByName(kStock)->SetValue(stock.trimmed());
    } catch (const EConvertError &error) {
        adsTempInventory->Cancel();
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        return false;
    }
    adsTempInventory->FieldByName(kRow)->SetValue(row.toUpper());
    adsTempInventory->FieldByName(kSlot)->SetValue(slot.toUpper());
    adsTempInventory->Post();
    return true;
}

// Runs on a click on a column title and copies that column for all rows, each value followed by a
// line break, the last one too. An unknown field name leaves the clipboard as it was.
void TfrmRenumberInventory::copyColumn(const QString &fieldName)
{
    const TField *field = adsTempInventory->FindField(fieldName);
    if (!field)
        return;
    QString text;
    for (int row = 0; row < adsTempInventory->RecordCount(); ++row)
        text += TField::ValueText(adsTempInventory->CellValue(row, field->Index())) + QStringLiteral("\r\n");
    QGuiApplication::clipboard()->setText(text);
    Interaction().Inform(this, windowTitle(),
                         QStringLiteral("This \"%1\" Column Values Are Copied into Clipboard!!!").arg(field->FieldName().toUpper()));
}

// A change of an entry outside a run: a written row stays as it was; any other row must be
// validated again.
void TfrmRenumberInventory::rowEdited(int column)
{
    // Two kinds of change are passed over: those made by the form's own runs, and those in a
    // column behind slot, which are results and not entries.
    if (m_running || column > adsTempInventory->FieldByName(kSlot)->Index())
        return;
    if (adsTempInventory->FieldByName(kDone)->AsInteger() == 1) {
        // The cancel waits for the event loop because this slot runs inside the very field change
        // it has to undo. With the form as context, the call is dropped if the form is destroyed
        // first.
        QTimer::singleShot(0, this, [this] {
            adsTempInventory->Cancel();
            Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("Vehicle You try to EDIT was DONE!!!"));
        });
        return;
    }
    const QScopedValueRollback running(m_running, true);
    // With these four null, Entries reports the row as not validated, not ready and without a
    // resolved number. If row 1234 was ready and its slot changes from 12 to 13, it therefore
    // drops out of the next request until it is validated again.
    for (const QString &field : {kNewStock, kValidDone, kValidDesc, kReady})
        adsTempInventory->FieldByName(field)->SetValue(QVariant());
}

// Builds the three lookups over one query helper. Each call runs its own query, limited to the
// session's pool, and an empty answer counts as no. Without a data module each answer is empty, so
// no vehicle is found.
TRenumberLookups TfrmRenumberInventory::poolLookups()
{
    TdmMain *dm = DataModule();
    const int pool = dm ? dm->Session.PoolId : 0;
    const auto value = [dm, pool](const QString &sql, qint64 number) {
        ParamList params;
        params.add(QStringLiteral("pool"), pool);
        params.add(QStringLiteral("n"), number);
        return dm ? dm->GetSQLValue(sql, params).trimmed() : QString();
    };
    TRenumberLookups lookups;
    // The helper is captured by value, because the lookups are used after this method has returned
    // and its locals are gone.
    lookups.StockOfId = [value](qint64 id) {
        return value(QStringLiteral("select ctrl_num from pl_inventory where id=:n and pool_id=:pool"), id);
    };
    lookups.StockExists = [value](qint64 stock) {
        return !value(QStringLiteral("select id from pl_inventory where pool_id=:pool and ctrl_num=:n"), stock).isEmpty();
    };
    lookups.DpvPaid = [value](qint64 stock) {
        return !value(QStringLiteral("select dpv_paid_date from pl_inventory where pool_id=:pool and ctrl_num=:n"), stock).isEmpty();
    };
    return lookups;
}

void TfrmRenumberInventory::btnValidateClick()
{
    // The row still being edited has to be posted or dropped first, so that the entries read below
    // match the rows storeEntries writes to.
    postPending();
    if (adsTempInventory->IsEmpty()) {
        Interaction().Inform(this, windowTitle(), QStringLiteral("There are no records to Validate!!!"));
        return;
    }
    // The done columns stay on show if an earlier renumbering brought them up.
    showResultColumns(true, adsTempInventory->FieldByName(kDone)->Visible);
    QList<TRenumberEntry> entries = Entries();
    ValidateRenumberEntries(entries, poolLookups());
    storeEntries(entries);
}

void TfrmRenumberInventory::btnRenumberClick()
{
    postPending();
    if (!Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Are you sure you want to RENUMBER the Validated Vehicles?")))
        return;
    if (adsTempInventory->IsEmpty()) {
        Interaction().Inform(this, windowTitle(), QStringLiteral("There are no records for Renumbering!!!"));
        return;
    }
    showResultColumns(true, true);
    const QList<TRenumberEntry> entries = Entries();
    // Only rows that are ready and not done go into the request. After a run in which all were
    // written, a second click finds nothing to send and stops here.
    const QString request = RenumberRequest(entries);
    if (request.isEmpty()) {
        Interaction().Inform(this, windowTitle(), QStringLiteral("There are no vehicles to be RENUMBER."));
        return;
    }
    // One server call writes the walk; each line answers for itself, so a refused one stays
    // not done with the server's reason and the others are marked done.
    // The answers come in the order of the request's lines.
    QList<QPair<bool, QString>> answers;
    // The answers are collected in full before a row is marked. If the call fails, the error is
    // shown and the grid keeps its state.
    try {
        TAstaClientDataSet call(nullptr, DataModule()->DataConnection());
        call.SetSQL(QStringLiteral("select stock, done, message from pl_renumber_inventory(:positions)"));
        call.ParamByName(QStringLiteral("positions"))->SetValue(request);
        call.Open();
        for (int row = 0; row < call.RecordCount(); ++row)
            answers.append({call.CellValue(row, 1).toInt() == 1, call.CellValue(row, 2).toString()});
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        return;
    }
    const QScopedValueRollback running(m_running, true);
    // Counts answers, not rows: it advances only for rows that were sent. With rows 0 and 2 sent
    // and row 1 not ready, answer 0 goes to row 0 and answer 1 to row 2. Should there be fewer
    // answers than rows sent, the remaining rows stay unmarked.
    int answer = 0;
    for (int row = 0; row < entries.size() && answer < answers.size(); ++row) {
        const TRenumberEntry &entry = entries.at(row);
        // This test has to pick the same rows as RenumberRequest does. If one of them changes
        // alone, the messages land on the wrong vehicles.
        if (!entry.Ready || entry.Done || !entry.NewStock)
            continue;
        const auto [written, message] = answers.at(answer++);
        adsTempInventory->SetRecNo(row + 1);
        adsTempInventory->FieldByName(kDone)->SetValue(written ? 1 : 0);
        adsTempInventory->FieldByName(kDoneDesc)->SetValue(message);
        adsTempInventory->Post();
    }
}

void TfrmRenumberInventory::actCopyDataExecute()
{
    QString text;
    for (const TRenumberEntry &entry : Entries())
        text += entry.Entry + QLatin1Char('\t') + entry.Row + QLatin1Char('\t') + entry.Slot + QStringLiteral("\r\n");
    QGuiApplication::clipboard()->setText(text);
}

void TfrmRenumberInventory::actPasteDataExecute()
{
    const QStringList lines = QGuiApplication::clipboard()->text().split(QRegularExpression(QStringLiteral("\r?\n")));
    for (const QString &raw : lines) {
        // Trimming also takes off tabs at either end, so "1234" followed by two tabs is handled as
        // a stock number alone.
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const int tab = int(line.indexOf(QLatin1Char('\t')));
        // A line whose stock # is no number stops the paste where it is.
        if (tab < 0) {
            if (!AddEntry(line, QString(), QString()))
                return;
            continue;
        }
        const QString rest = line.mid(tab + 1);
        // With two tabs the parts are stock number, row and slot: 1234, A, 12. With a single tab
        // the second part is taken as the slot and the row stays empty.
        const int second = int(rest.indexOf(QLatin1Char('\t')));
        if (!AddEntry(line.left(tab), second < 0 ? QString() : rest.left(second), second < 0 ? rest : rest.mid(second + 1)))
            return;
    }
}

// Scanners end each code with Enter: Tab, Enter and Space go from Stock # to Row to Slot, and
// from Slot to the next row's Stock # (a new row at the end).
bool TfrmRenumberInventory::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the key from the grid, which would otherwise act on it a second time.
    if (watched == grdInventory && isMoveKey(event)) {
        moveToNextCell();
        return true;
    }
    // The first code typed into an empty walk starts its first row.
    if (watched == grdInventory && event->type() == QEvent::KeyPress && adsTempInventory->Active()
        && adsTempInventory->RecordCount() == 0 && !adsTempInventory->isEditing()) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Arrow and function keys carry no printable text, so they do not start a row.
        if (!text.isEmpty() && text.at(0).isPrint()) {
            // The row has to exist before its stock cell can become the current one.
            adsTempInventory->Append();
            grdInventory->setCurrentIndex(grdInventory->model()->index(0, grdInventory->ColumnOfField(kStock)));
        }
    }
    // The key that started the first row is passed on as well, so the first character of the code
    // is not swallowed.
    return TfrmEditData::eventFilter(watched, event);
}

// A new row left blank (the one the last Enter started) is dropped, not written as an entry.
void TfrmRenumberInventory::postPending()
{
    if (!adsTempInventory->isEditing())
        return;
    // Only a newly inserted row can count as blank. An existing row whose three cells were emptied
    // is posted like any other edit.
    bool blank = adsTempInventory->state() == TDataSet::dsInsert;
    for (const QString &field : {kStock, kRow, kSlot})
        blank = blank && adsTempInventory->FieldByName(field)->AsString().trimmed().isEmpty();
    if (blank)
        adsTempInventory->Cancel();
    else
        adsTempInventory->Post();
}

// Moves within the row from Stock # to Row to Slot. From any other cell, or with no current cell,
// it finishes the row and goes to the next one.
void TfrmRenumberInventory::moveToNextCell()
{
    const QModelIndex current = grdInventory->currentIndex();
    const QString field = grdInventory->FieldNameAt(current.column());
    if (current.isValid() && (field.compare(kStock, Qt::CaseInsensitive) == 0 || field.compare(kRow, Qt::CaseInsensitive) == 0)) {
        grdInventory->setCurrentIndex(current.siblingAtColumn(grdInventory->ColumnOfField(field == kStock ? kRow : kSlot)));
        return;
    }
    // Finishing the row comes before the position is compared with the count, so pressing Enter
    // repeatedly in a blank last row does not pile up blank rows. On record 2 of 3 the move goes
    // to record 3; on record 3 a new one is appended.
    postPending();
    if (adsTempInventory->RecNo() >= adsTempInventory->RecordCount())
        adsTempInventory->Append();
    else
        adsTempInventory->SetRecNo(adsTempInventory->RecNo() + 1);
    // The record number starts at 1 and the grid model's rows at 0.
    grdInventory->setCurrentIndex(grdInventory->model()->index(adsTempInventory->RecNo() - 1, grdInventory->ColumnOfField(kStock)));
}
