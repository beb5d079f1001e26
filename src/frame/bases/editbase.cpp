#include "frame/bases/editbase.h"

#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/refusedtext.h"
#include "frame/controls/windowplacement.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/interaction/interaction.h"
#include "common/zexception.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonTop = 4;

constexpr const char *kAnchoredRight = "anchoredRight";

// Keeps the bottom buttons of the right side at their distance from the panel's right edge.
class RightAnchor : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            auto *resize = static_cast<QResizeEvent *>(event);
            const int delta = resize->size().width() - resize->oldSize().width();
            if (resize->oldSize().width() >= 0 && delta != 0) {
                const QList<QPushButton *> buttons = watched->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
                for (QPushButton *button : buttons) {
                    // A button keeps the side it was placed on: those in the right half follow
                    // the right edge, those in the left half (Apply, Comments) stay put.
                    QVariant right = button->property(kAnchoredRight);
                    if (!right.isValid()) {
                        right = button->x() + button->width() / 2 > resize->oldSize().width() / 2;
                        button->setProperty(kAnchoredRight, right);
                    }
                    if (right.toBool())
                        button->move(button->x() + delta, button->y());
                }
            }
        }
        return false;
    }
};

QPushButton *bottomButton(QWidget *panel, const char *name, const QString &caption, int left)
{
    auto *button = new QPushButton(caption, panel);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, kButtonTop, kButtonWidth, kButtonHeight);
    return button;
}

// What a client dataset held before the post, so that a rolled-back post can give the user's
// edits back: the dataset itself believes them stored once its own Post returned.
struct EditSnapshot
{
    TAstaClientDataSet *dataSet;
    TDataSet::State state;
    QVariantList original;
    QVariantList values;
};

std::vector<EditSnapshot> takeSnapshots(const TksArrayOfDataSet &dataSets)
{
    std::vector<EditSnapshot> snapshots;
    for (TDataSet *dataSet : dataSets) {
        auto *client = qobject_cast<TAstaClientDataSet *>(dataSet);
        if (!client || !client->isEditing())
            continue;
        EditSnapshot snapshot{client, client->state(), {}, {}};
        for (int c = 0; c < client->FieldCount(); ++c) {
            snapshot.original << client->OriginalValue(c);
            snapshot.values << client->CurrentValue(c);
        }
        snapshots.push_back(std::move(snapshot));
    }
    return snapshots;
}

void restoreEdits(const std::vector<EditSnapshot> &snapshots)
{
    for (const EditSnapshot &snapshot : snapshots) {
        TAstaClientDataSet *ds = snapshot.dataSet;
        if (ds->state() != TDataSet::dsBrowse || snapshot.values.size() != ds->FieldCount())
            continue; // not posted (the failing one keeps its edit by itself) or reopened since
        if (snapshot.state == TDataSet::dsEdit) {
            ds->ReplaceCurrentRow(snapshot.original);
            ds->Edit();
        } else {
            // The row the rolled-back insert left on the client goes without a statement (no
            // update table), and the insert starts again.
            const QString table = ds->UpdateTableName;
            ds->UpdateTableName.clear();
            try {
                ds->Delete();
            } catch (...) {
                ds->UpdateTableName = table;
                throw;
            }
            ds->UpdateTableName = table;
            ds->Append();
        }
        for (int c = 0; c < snapshot.values.size(); ++c)
            ds->SetCurrentValue(c, snapshot.values.at(c));
    }
}

} // namespace

TfrmEditBase::TfrmEditBase(QWidget *parent)
    : QDialog(parent)
    , pnlBottom(new QWidget(this))
    , btnOk(nullptr)
    , btnCancel(nullptr)
    , btnAnother(nullptr)
    , pnlClient(new QWidget(this))
    , dsMaster(new TEditDataSource(this))
{
    setObjectName(QStringLiteral("frmEditBase"));
    setWindowTitle(QStringLiteral("Edit"));
    resize(412, 198);

    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(33);
    dsMaster->setObjectName(QStringLiteral("dsMaster"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The content scrolls where the screen is smaller than the editor; the buttons stay in view.
    auto *scroll = new TFitScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbxClient"));
    scroll->setWidget(pnlClient);
    layout->addWidget(scroll, 1);
    layout->addWidget(pnlBottom);

    const int right = width();
    btnAnother = bottomButton(pnlBottom, "btnAnother", QStringLiteral("&All"), right - 3 * (kButtonWidth + ButtonSpacing));
    btnOk = bottomButton(pnlBottom, "btnOk", QStringLiteral("OK"), right - 2 * (kButtonWidth + ButtonSpacing));
    btnCancel = bottomButton(pnlBottom, "btnCancel", QStringLiteral("Cancel"), right - (kButtonWidth + ButtonSpacing));
    btnAnother->hide();
    btnOk->setDefault(true);
    pnlBottom->resize(right, 33);
    pnlBottom->installEventFilter(new RightAnchor(pnlBottom));

    connect(btnOk, &QPushButton::clicked, this, &TfrmEditBase::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmEditBase::btnCancelClick);
    connect(btnAnother, &QPushButton::clicked, this, &TfrmEditBase::btnAnotherClick);
    // Opens fitted to its content and centred on the main window each time; the place is not kept.
    TWindowPlacement::FitCentred(this, TWindowPlacement::Centre::OnMainWindow);
}

TfrmEditBase::~TfrmEditBase()
{
    FormDestroy();
}

void TfrmEditBase::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    ValidationMessages.clear();
    CleanUpOnDestroy();
}

TDataConnection *TfrmEditBase::DataConnection() const
{
    if (m_connection)
        return m_connection;
    for (TDataSet *dataSet : DataSets) {
        if (auto *client = qobject_cast<TAstaClientDataSet *>(dataSet); client && client->Connection())
            return client->Connection();
    }
    return nullptr;
}

void TfrmEditBase::InitOnFirstShow() {}

void TfrmEditBase::CleanUpOnDestroy() {}

void TfrmEditBase::SaveGridColumns(TDBGrid *Grid)
{
    if (Grid)
        SaveGridColumnWidths(objectName(), Grid->objectName(), Grid->ColumnWidthsInChars());
}

void TfrmEditBase::LoadGridColumns(TDBGrid *Grid)
{
    if (Grid)
        Grid->SetColumnWidthsInChars(LoadGridColumnWidths(objectName(), Grid->objectName()));
}

void TfrmEditBase::PrepareData() {}

void TfrmEditBase::LoadData()
{
    RefreshAll();
}

void TfrmEditBase::SetNewRecordDefaults() {}

void TfrmEditBase::FinishEdit(int modalResult)
{
    if (modalResult != ModalResult::Cancel) {
        PostAll();
        return;
    }
    // The record an insert stored before the editor opened goes again; a failure reaches the
    // caller, who shows it.
    TAstaClientDataSet *master = dsMaster->DataSet();
    if (InsertMode && master && master->Active() && !master->IsEmpty())
        master->Delete();
}

void TfrmEditBase::AfterFinishEdit() {}

bool TfrmEditBase::ValidateData()
{
    return true;
}

void TfrmEditBase::ShowValidationMessages()
{
    Interaction().Box(this, QMessageBox::NoIcon, windowTitle(), ValidationMessages.join(QLatin1Char('\n')), QMessageBox::Ok);
}

void TfrmEditBase::RefreshAll()
{
    RefreshDataSets(DataSets);
}

void TfrmEditBase::CancelAll()
{
    CancelDataSets(DataSets);
}

void TfrmEditBase::PostAll()
{
    PostDataSets(DataSets);
}

void TfrmEditBase::CloseAll()
{
    CloseDataSets(DataSets);
}

void TfrmEditBase::setUpRun(const QVariant &key, bool insert)
{
    m_edited = m_watchingEdits = false;
    AllChosen = false;
    Key = key;
    InsertMode = insert;
    m_finished = false;
}

int TfrmEditBase::Execute(const QVariant &Key, bool Insert)
{
    setUpRun(Key, Insert);
    PrepareData();
    LoadData();
    m_modal = true;
    m_running = true;
    const int result = exec();
    m_running = false;
    m_modal = false;
    if (!m_finished) {
        if (result == ModalResult::Cancel || result == ModalResult::None) {
            finishCancelled();
        } else if (finishInTransaction(result)) {
            // Ended by a descendant's own done() rather than the buttons: finish it the same way.
            m_finished = true;
            AfterFinishEdit();
        }
    }
    return result;
}

void TfrmEditBase::ExecuteModeless(const QVariant &Key, bool Insert)
{
    setUpRun(Key, Insert);
    PrepareData();
    LoadData();
    if (FirstShow) {
        FirstShow = false;
        InitOnFirstShow();
    }
    m_modal = false;
    m_running = true;
    show();
}

int TfrmEditBase::RegisterDataSet(TDataSet *dataSet)
{
    DataSets.append(dataSet);
    if (auto *client = qobject_cast<TAstaClientDataSet *>(dataSet)) {
        connect(client, &TAstaClientDataSet::fieldChanged, this, [this] {
            if (m_watchingEdits && m_running)
                m_edited = true;
        });
    }
    return int(DataSets.size()) - 1;
}

void TfrmEditBase::AddValidationMessage(const QString &text)
{
    ValidationMessages.append(text);
}

void TfrmEditBase::AlignBottomButton(QWidget *control, int offset)
{
    // Placed from the right edge, it follows that edge when the editor is resized.
    control->setProperty(kAnchoredRight, true);
    control->move(pnlBottom->width() - control->width() - offset - ButtonSpacing, control->y());
}

void TfrmEditBase::FormShow()
{
    if (FirstShow) {
        FirstShow = false;
        InitOnFirstShow();
    }
    AlignBottomButton(btnCancel, 0);
    AlignBottomButton(btnOk, btnCancel->isHidden() ? 0 : btnCancel->width() + ButtonSpacing);
}

void TfrmEditBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        // An editor shown again opens at its top, not where it was scrolled to last time.
        if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("sbxClient"), Qt::FindDirectChildrenOnly)) {
            scroll->verticalScrollBar()->setValue(0);
            scroll->horizontalScrollBar()->setValue(0);
        }
        FormShow();
        // What the editor fills in as it shows is not the user's; from the next turn of the
        // event loop on, every change of a registered dataset is.
        m_edited = false;
        QTimer::singleShot(0, this, [this] { m_watchingEdits = m_running; });
    }
}

bool TfrmEditBase::event(QEvent *event)
{
    if (event->type() == QEvent::DeferredDelete)
        FormDestroy();
    // Esc and the title bar's close decide on what the user typed, the field being typed in
    // included: it is written first, as Tab would write it.
    if ((event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        || event->type() == QEvent::Close)
        CommitFocusedEdit();
    return QDialog::event(event);
}

void TfrmEditBase::CommitFocusedEdit()
{
    QWidget *focused = QApplication::focusWidget();
    if (!m_running || !focused || !isAncestorOf(focused))
        return;
    // Leaving the control is what makes every kind of control write (a line edit's editing
    // finished, a memo's or a combo's focus out); the focus comes straight back.
    focused->clearFocus();
    if (focused->isVisible() && focused->isEnabled())
        focused->setFocus(Qt::OtherFocusReason);
}

void TfrmEditBase::btnOkClick()
{
    validateAndClose(ModalResult::Ok);
}

void TfrmEditBase::btnAnotherClick()
{
    validateAndClose(mrAll);
}

void TfrmEditBase::btnCancelClick()
{
    if (!m_running) {
        QDialog::reject();
        return;
    }
    if (m_modal) {
        done(ModalResult::Cancel);
        CancelAll();
        return;
    }
    CancelAll();
    finishCancelled();
    release();
}

void TfrmEditBase::reject()
{
    if (m_running && (m_edited || HoldsRefusedText(*this)) && !DiscardQuestion.isEmpty() &&
        !Interaction().AskYesNo(this, windowTitle(), DiscardQuestion))
        return;
    if (m_running)
        btnCancelClick();
    else
        QDialog::reject();
}

bool TfrmEditBase::ValidatedOrShown()
{
    ValidationMessages.clear();
    ValidationMessages.append(QStringLiteral("Record Not Validated Because: "));
    // A box still holding text its field refused was never stored: the record is not what the
    // user sees, so it is not saved as if it were.
    bool refused = false;
    const QList<QWidget *> controls = findChildren<QWidget *>();
    for (QWidget *control : controls) {
        const QString text = RefusedText(control);
        if (!text.isEmpty() && control->isVisible()) {
            AddValidationMessage(text);
            refused = true;
        }
    }
    if (refused) {
        ShowValidationMessages();
        return false;
    }
    if (ValidateData())
        return true;
    ShowValidationMessages();
    return false;
}

void TfrmEditBase::validateAndClose(int result)
{
    if (!m_running || !ValidatedOrShown())
        return;
    if (!finishInTransaction(result))
        return;
    m_finished = true;
    AnnounceChanges();
    AfterFinishEdit();
    if (result == mrAll)
        AllChosen = true;
    if (m_modal)
        done(result);
    else
        release();
}

bool TfrmEditBase::finishInTransaction(int result)
{
    const std::vector<EditSnapshot> snapshots = takeSnapshots(DataSets);
    QString failure;
    try {
        TDataConnection *connection = DataConnection();
        if (connection) {
            TScopedTransaction transaction(*connection);
            FinishEdit(result);
            transaction.commit();
        } else {
            FinishEdit(result);
        }
        return true;
    } catch (const EAbort &) {
        // A check has told the user why; only the edits are given back.
    } catch (const ZException &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    try {
        restoreEdits(snapshots);
    } catch (const ZException &e) {
        failure += QLatin1Char('\n') + e.message();
    }
    if (!failure.isEmpty())
        Interaction().Error(this, windowTitle(), FailureText(failure));
    return false;
}

QString TfrmEditBase::FailureText(const QString &failure) const
{
    static const QRegularExpression notNull(QStringLiteral("null value in column \"([^\"]+)\""));
    const QRegularExpressionMatch m = notNull.match(failure);
    if (!m.hasMatch())
        return failure;
    const QString column = m.captured(1);
    QString caption;
    const QList<TFieldDataLink *> links = findChildren<TFieldDataLink *>();
    for (const TFieldDataLink *link : links) {
        if (link->FieldName().compare(column, Qt::CaseInsensitive) != 0)
            continue;
        const QList<QLabel *> labels = findChildren<QLabel *>();
        for (const QLabel *label : labels) {
            if (label->buddy() && label->buddy() == link->parent())
                caption = label->text();
        }
    }
    caption.remove(QLatin1Char('&'));
    if (caption.endsWith(QLatin1String(" *")))
        caption.chop(2);
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    if (caption.trimmed().isEmpty())
        caption = TDataSetModel::ReadableTitle(column);
    return QStringLiteral("\"%1\" must be filled in.").arg(caption.trimmed());
}

void TfrmEditBase::finishCancelled()
{
    m_finished = true;
    try {
        FinishEdit(ModalResult::Cancel);
        AfterFinishEdit();
    } catch (const ZException &e) {
        Interaction().Error(this, windowTitle(), e.message());
    } catch (const std::exception &e) {
        Interaction().Error(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmEditBase::release()
{
    m_running = false;
    hide();
    deleteLater();
}

void TfrmEditBase::AnnounceChanges()
{
}
