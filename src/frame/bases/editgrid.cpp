#include "frame/bases/editgrid.h"

#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/slidepanel.h"
#include "frame/controls/windowplacement.h"
#include "frame/bases/editdata.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "contracts/printing.h"
#include "frame/interaction/interaction.h"
#include "frame/tabs/seam.h"
#include "common/zexception.h"
#include "frame/ucl/ucl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// A value of a local filter condition: single quotes around it are dropped, doubled quotes
// inside become one.
QString unquoted(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(u'\'') && trimmed.endsWith(u'\''))
        return trimmed.mid(1, trimmed.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return trimmed;
}

} // namespace

TfrmEditGrid::TfrmEditGrid(QWidget *parent, TdmMain *dataModule)
    : QDialog(parent)
    , pnlTop(new QWidget(this))
    , cmbFilter(new QComboBox(pnlTop))
    , dbNavigator(new TDBNavigator(pnlTop))
    , btnPrintGrid(new QToolButton(pnlTop))
    , pnlCenter(new QWidget(this))
    , Grid(new TDBGrid(pnlCenter))
    , pnlEdit(new TSlidePanel(pnlCenter))
    , pnlBottom(new QWidget(this))
    , btnOk(new QPushButton(QStringLiteral("Ok"), pnlBottom))
    , adsMaster(new TAstaClientDataSet(this))
    , adsTemp(new TAstaClientDataSet(this))
    , actRefreshGrid(new QAction(QStringLiteral("Refresh"), this))
{
    setObjectName(QStringLiteral("frmEditGrid"));
    setWindowTitle(QStringLiteral("frmEditGrid"));
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    resize(640, 421);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFixedHeight(33);
    cmbFilter->setObjectName(QStringLiteral("cmbFilter"));
    cmbFilter->setFixedWidth(177);
    dbNavigator->setObjectName(QStringLiteral("dbNavigator"));
    btnPrintGrid->setObjectName(QStringLiteral("btnPrintGrid"));
    btnPrintGrid->setText(QStringLiteral("Print"));
    pnlCenter->setObjectName(QStringLiteral("pnlCenter"));
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSet(adsMaster);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setWordWrap(true);
    pnlEdit->setObjectName(QStringLiteral("pnlEdit"));
    pnlEdit->SetAlign(TSlidePanel::alBottom);
    pnlEdit->SetHandlePosition(TSlidePanel::hpTop);
    pnlEdit->SetMinSize(6);
    pnlEdit->resize(pnlEdit->width(), 92);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(32);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    adsMaster->setObjectName(QStringLiteral("adsMaster"));
    adsTemp->setObjectName(QStringLiteral("adsTemp"));
    actRefreshGrid->setObjectName(QStringLiteral("actRefreshGrid"));
    actRefreshGrid->setShortcut(Qt::Key_F5);
    addAction(actRefreshGrid);

    // The window's own insert, delete and post (sequence ids, in-use checks) behind the buttons.
    auto *navigator = static_cast<TDBNavigator *>(dbNavigator);
    navigator->SetDataSet(adsMaster);
    navigator->InsertStep = [this] { InsertRow(); };
    navigator->DeleteStep = [this] { DeleteRow(); };
    navigator->PostStep = [this] { PostRow(); };
    navigator->RefreshStep = [this] {
        // The navigator's refresh re-reads and goes back to the kept row; a failed read is
        // shown, since the grid is left closed.
        try {
            SaveBookmark();
            RefreshDataSet(adsMaster);
            RestoreBookmark();
        } catch (const ZException &error) {
            refuse(error.message());
        }
    };
    nbFirst = navigator->nbFirst;
    nbPrior = navigator->nbPrior;
    nbNext = navigator->nbNext;
    nbLast = navigator->nbLast;
    nbInsert = navigator->nbInsert;
    nbDelete = navigator->nbDelete;
    nbPost = navigator->nbPost;
    nbCancel = navigator->nbCancel;
    nbRefresh = navigator->nbRefresh;

    auto *top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(4, 2, 4, 2);
    top->addWidget(cmbFilter);
    top->addWidget(dbNavigator);
    top->addWidget(btnPrintGrid);
    top->addStretch();
    auto *center = new QVBoxLayout(pnlCenter);
    center->setContentsMargins(0, 0, 0, 0);
    center->addWidget(Grid, 1);
    center->addWidget(pnlEdit);
    auto *bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(4, 2, ButtonSpacing, 2);
    bottom->addStretch();
    bottom->addWidget(btnOk);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTop);
    layout->addWidget(pnlCenter, 1);
    layout->addWidget(pnlBottom);

    connect(cmbFilter, &QComboBox::activated, this, &TfrmEditGrid::cmbFilterChange);
    connect(btnOk, &QPushButton::clicked, this, &TfrmEditGrid::btnOkClick);
    connect(btnPrintGrid, &QToolButton::clicked, this, &TfrmEditGrid::btnPrintGridClick);
    connect(actRefreshGrid, &QAction::triggered, this, &TfrmEditGrid::actRefreshGridExecute);
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditGrid::applyColumns);
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmEditGrid::applyLocalFilter);
    connect(adsMaster, &TAstaClientDataSet::reset, this, &TfrmEditGrid::applyLocalFilter);
    // Every read of the rows (a show, F5, the navigator's refresh, a filter through the query)
    // comes back in the order of the titles' sort.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, [this] {
        if (Grid->SortFields().isEmpty())
            return;
        Grid->ApplyGridSort();
        adsMaster->First();
    });
    connect(adsMaster, &TAstaClientDataSet::stateChanged, this, &TfrmEditGrid::updateNavigator);
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmEditGrid::updateNavigator);
    connect(Grid, &TDBGrid::TitleButtonClicked, this, &TfrmEditGrid::applyLocalFilter);

    // Both mouse buttons down on the panels or the grid show the audit text.
    auto *hint = new TWhyStringHint(this, SavedHint, [this] { return m_dataModule ? m_dataModule->WhyString : QString(); });
    for (QWidget *control : {pnlBottom, pnlCenter, static_cast<QWidget *>(Grid)})
        hint->Bind(control);

    // The window's row checks hold for every post: the Post button, OK, and a move to another
    // row in the grid.
    adsMaster->CheckBeforePost = [this] {
        const QString refusal = PostRefusal();
        if (refusal.isEmpty())
            return true;
        refuse(refusal);
        return false;
    };

    adsMaster->DeclareMacro(FilterMacro);
    adsMaster->SetMacro(FilterMacro, NoFilter);
    SetDataModule(dataModule);
    // Only the base's AddFilters can run here; a descendant with its own filters calls
    // ReloadFilters at the end of its constructor.
    AddFilters();
    updateNavigator();
    // Opens fitted to its content and centred on the screen each time; the place is not kept.
    TWindowPlacement::FitCentred(this, TWindowPlacement::Centre::OnScreen);
}

TfrmEditGrid::~TfrmEditGrid() = default;

void TfrmEditGrid::SetDataModule(TdmMain *dataModule)
{
    m_dataModule = dataModule;
    if (m_dataModule) {
        adsMaster->SetConnection(m_dataModule->DataConnection());
        adsTemp->SetConnection(m_dataModule->DataConnection());
    }
}

void TfrmEditGrid::InitOnFirstShow()
{
    FirstShow = false;
    RefreshOnShow = !KeepData;
}

QString TfrmEditGrid::GetPrintTitle(const QString &title) const
{
    return title.isEmpty() ? windowTitle() : title;
}

void TfrmEditGrid::AddFilters()
{
    AddFilter(QStringLiteral("All"), QString(), QString());
}

int TfrmEditGrid::Execute(int id)
{
    DebugLog(QStringLiteral("Entered TfrmEditGrid.Execute"));
    Id = id;
    const int result = exec();
    m_whySaved = false;
    if (m_dataModule)
        m_dataModule->SendWhyString(SavedWhyString);
    return result;
}

void TfrmEditGrid::ExecuteDefault()
{
    Execute(-1);
}

void TfrmEditGrid::AddFilter(const QString &caption, const QString &filterText, const QString &extra)
{
    FilterCaptions << caption;
    FilterTexts << filterText;
    FilterExtras << extra;
    cmbFilter->addItem(caption);
}

void TfrmEditGrid::ReloadFilters()
{
    FilterCaptions.clear();
    FilterTexts.clear();
    FilterExtras.clear();
    cmbFilter->clear();
    AddFilters();
}

QStringList TfrmEditGrid::GetGridFieldList() const
{
    QStringList fields;
    for (int column = 0; column < Grid->model()->columnCount(); ++column)
        if (!Grid->isColumnHidden(column))
            fields << Grid->FieldNameAt(column) + QStringLiteral("=1");
    return fields;
}

void TfrmEditGrid::SaveBookmark()
{
    SavedBookmark = QVariant();
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    if (adsMaster->FindField(IdFieldName))
        SavedBookmark = adsMaster->FieldByName(IdFieldName)->Value();
    else
        SavedBookmark = adsMaster->RecNo();
}

void TfrmEditGrid::RestoreBookmark()
{
    if (!SavedBookmark.isValid() || !adsMaster->Active() || adsMaster->IsEmpty())
        return;
    if (!adsMaster->FindField(IdFieldName))
        adsMaster->SetRecNo(qMin(SavedBookmark.toInt(), adsMaster->RecordCount()));
    else if (!adsMaster->Locate(IdFieldName, SavedBookmark))
        adsMaster->First();
}

QString TfrmEditGrid::InUseMessage(qint64 count) const
{
    return QStringLiteral("You cannot delete this record, as it is used by %1 record(s)!!!").arg(count);
}

void TfrmEditGrid::refuse(const QString &message)
{
    m_lastMessage = message;
    QApplication::beep();
    Interaction().Error(this, QStringLiteral("Error"), message);
}

qint64 TfrmEditGrid::nextSequenceValue()
{
    return NextSequenceValue(SequenceName);
}

qint64 TfrmEditGrid::NextSequenceValue(const QString &sequenceName)
{
    return TdmMain::DrawKey(adsTemp->Connection(), sequenceName);
}

bool TfrmEditGrid::InsertRow()
{
    m_lastMessage.clear();
    return attempt([this] {
        // The id is taken first: a row that cannot get one is never started.
        const QVariant id = SequenceName.isEmpty() ? QVariant() : QVariant(nextSequenceValue());
        adsMaster->Append();
        if (id.isValid())
            adsMaster->FieldByName(IdFieldName)->SetValue(id);
    });
}

bool TfrmEditGrid::attempt(const std::function<void()> &step)
{
    try {
        step();
    } catch (const EAbort &) {
        return false;
    } catch (const ZException &error) {
        refuse(error.message());
        return false;
    }
    return true;
}

bool TfrmEditGrid::PostRow()
{
    m_lastMessage.clear();
    if (!adsMaster->isEditing())
        return true;
    return attempt([this] { adsMaster->Post(); });
}

void TfrmEditGrid::SetColumns(const QList<TListColumn> &columns)
{
    m_columns = columns;
    applyColumns();
}

void TfrmEditGrid::applyColumns()
{
    if (adsMaster->Active())
        ApplyListColumns(adsMaster, Grid, m_columns);
}

bool TfrmEditGrid::DeleteRow()
{
    m_lastMessage.clear();
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return false;
    if (const QString refusal = DeleteRefusal(); !refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    const QString countSql = InUseCountSQL();
    if (!countSql.isEmpty()) {
        // Only a count that reads 0 lets the row go: a failed or unreadable count refuses.
        qint64 count = -1;
        try {
            adsTemp->Close();
            adsTemp->ClearParams();
            adsTemp->SetSQL(countSql);
            adsTemp->ParamByName(QStringLiteral("id"))->SetValue(adsMaster->FieldByName(IdFieldName)->Value());
            adsTemp->Open();
            bool ok = false;
            const QVariant value = adsTemp->IsEmpty() || adsTemp->FieldCount() == 0 ? QVariant() : adsTemp->CellValue(0, 0);
            if (!value.isNull())
                count = value.toLongLong(&ok);
            adsTemp->Close();
            if (!ok)
                count = -1;
        } catch (const ZException &error) {
            refuse(QStringLiteral("The record was not deleted: its use could not be counted.\n") + error.message());
            return false;
        }
        if (count < 0) {
            refuse(QStringLiteral("The record was not deleted: its use could not be counted."));
            return false;
        }
        if (count > 0) {
            refuse(InUseMessage(count));
            return false;
        }
    }
    if (ConfirmDelete && !Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Delete record?")))
        return false;
    return attempt([this] { adsMaster->Delete(); });
}

namespace {

// One "FIELD=value", "FIELD<>value" or "FIELD is [not] null" condition of a local filter, its
// field found once.
struct TLocalCondition
{
    int column = -1;
    QString value;
    bool negated = false;
    bool nullTest = false;
};

// A filter text: alternatives joined by "or", each conditions joined by "and".
using TLocalFilter = QList<QList<TLocalCondition>>;

// Drops the parentheses that enclose the whole text, as often as they do.
QString unwrapped(QString text)
{
    for (text = text.trimmed(); text.startsWith(u'(') && text.endsWith(u')');) {
        int depth = 0;
        bool whole = true;
        for (qsizetype i = 0; i < text.size() - 1 && whole; ++i) {
            depth += text.at(i) == u'(' ? 1 : text.at(i) == u')' ? -1 : 0;
            whole = depth > 0;
        }
        if (!whole)
            break;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    return text;
}

// The parts of the text between the word (and, or) where it stands outside parentheses and
// quotes, with a blank or a parenthesis on either side.
QStringList splitTopLevel(const QString &text, const QString &word)
{
    QStringList parts;
    int depth = 0;
    bool quoted = false;
    qsizetype from = 0;
    const auto boundary = [&text](qsizetype at) {
        return at < 0 || at >= text.size() || text.at(at).isSpace() || text.at(at) == u'(' || text.at(at) == u')';
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted)
            continue;
        depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
        if (depth == 0 && boundary(i - 1) && text.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0
            && boundary(i + word.size())) {
            parts << text.mid(from, i - from);
            from = i + word.size();
            i = from - 1;
        }
    }
    parts << text.mid(from);
    return parts;
}

// The conditions of a filter text; nullopt when one names no field or has no operator (such a
// filter passes no row).
std::optional<TLocalFilter> parseLocalFilter(const TAstaClientDataSet *dataSet, const QString &filterText)
{
    static const QRegularExpression nullTest(QStringLiteral("^(\\w+)\\s+is\\s+(not\\s+)?null$"), QRegularExpression::CaseInsensitiveOption);
    TLocalFilter alternatives;
    for (const QString &alternative : splitTopLevel(unwrapped(filterText), QStringLiteral("or"))) {
        QList<TLocalCondition> conditions;
        for (const QString &part : splitTopLevel(unwrapped(alternative), QStringLiteral("and"))) {
            const QString condition = unwrapped(part);
            if (condition.isEmpty())
                continue;
            if (const QRegularExpressionMatch match = nullTest.match(condition); match.hasMatch()) {
                const TField *field = dataSet->FindField(match.captured(1));
                if (!field)
                    return std::nullopt;
                conditions.append({field->Index(), QString(), !match.captured(2).isEmpty(), true});
                continue;
            }
            const bool negated = condition.contains(QStringLiteral("<>"));
            const QString op = negated ? QStringLiteral("<>") : QStringLiteral("=");
            const int at = condition.indexOf(op);
            const TField *field = at < 0 ? nullptr : dataSet->FindField(condition.left(at).trimmed());
            if (!field)
                return std::nullopt;
            conditions.append({field->Index(), unquoted(condition.mid(at + op.size())), negated, false});
        }
        alternatives.append(conditions);
    }
    return alternatives;
}

bool rowPasses(const TAstaClientDataSet *dataSet, int row, const std::optional<TLocalFilter> &filter)
{
    if (!filter)
        return false;
    for (const QList<TLocalCondition> &conditions : *filter) {
        bool passes = true;
        for (const TLocalCondition &condition : conditions) {
            const QVariant cellValue = dataSet->CellValue(row, condition.column);
            if (condition.nullTest) {
                passes = (!cellValue.isValid() || cellValue.isNull()) != condition.negated;
            } else {
                const QString cell = TField::ValueText(cellValue);
                passes = (cell.compare(condition.value, Qt::CaseInsensitive) == 0) != condition.negated;
            }
            if (!passes)
                break;
        }
        if (passes)
            return true;
    }
    return false;
}

} // namespace

bool TfrmEditGrid::RowPassesLocalFilter(int row, const QString &filterText) const
{
    return rowPasses(adsMaster, row, parseLocalFilter(adsMaster, filterText));
}

void TfrmEditGrid::applyLocalFilter()
{
    if (!adsMaster->Active())
        return;
    const std::optional<TLocalFilter> conditions = parseLocalFilter(adsMaster, m_localFilter);
    Grid->FilterRows([this, &conditions](int row) { return m_localFilter.isEmpty() || rowPasses(adsMaster, row, conditions); });
    // The current row is one the grid shows: a row the filter hides gives its place to the
    // first row it keeps, so that what the window works on is what the user sees.
    if (!adsMaster->IsEmpty() && adsMaster->RecNo() >= 1 && Grid->isRowHidden(adsMaster->RecNo() - 1)) {
        for (int row = 0; row < adsMaster->RecordCount(); ++row) {
            if (!Grid->isRowHidden(row)) {
                adsMaster->SetRecNo(row + 1);
                break;
            }
        }
    }
}

void TfrmEditGrid::cmbFilterChange()
{
    const int index = cmbFilter->currentIndex();
    const QString text = index >= 0 && index < FilterTexts.size() ? FilterTexts.at(index) : QString();
    const WaitCursor wait;
    if (LocalFilters) {
        m_localFilter = text;
        applyLocalFilter();
    } else {
        adsMaster->SetMacro(FilterMacro, text.isEmpty() ? NoFilter : text);
        adsMaster->Close();
        adsMaster->Open();
    }
}

void TfrmEditGrid::FormShow()
{
    bool idChanged = false;
    if (Id != -1) {
        if (TParam *param = adsMaster->FindParam(QStringLiteral("id"))) {
            idChanged = param->IsNull() || param->Value().toLongLong() != Id;
            param->SetValue(Id);
        }
    }
    if (LocalFilters && (RefreshOnShow || idChanged || !adsMaster->Active())) {
        adsMaster->Close();
        adsMaster->Open();
    }
    if (cmbFilter->count() > 0)
        cmbFilter->setCurrentIndex(0);
    cmbFilterChange();
    if (FirstShow)
        InitOnFirstShow();
}

void TfrmEditGrid::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        try {
            FormShow();
        } catch (const ZException &error) {
            refuse(error.message());
        }
    }
}

void TfrmEditGrid::btnOkClick()
{
    if (!PostRow())
        return;
    done(ModalResult::Ok);
}

void TfrmEditGrid::btnPrintGridClick()
{
    TSeam<TPrintingContract>::Get().PrintGrid(this, Grid, windowTitle(), GetPrintTitle(QString()),
                                        m_dataModule ? m_dataModule->Session.LoginName : QString());
}

void TfrmEditGrid::actRefreshGridExecute()
{
    const bool hasId = adsMaster->FindField(IdFieldName) != nullptr;
    const QVariant id = hasId && adsMaster->Active() && !adsMaster->IsEmpty()
                            ? adsMaster->FieldByName(IdFieldName)->Value()
                            : QVariant();
    adsMaster->Close();
    adsMaster->Open();
    if (hasId && id.isValid())
        adsMaster->Locate(IdFieldName, id);
    Grid->setFocus();
}

void TfrmEditGrid::FormActivate()
{
    ActivateWhyString(m_dataModule, windowTitle(), SavedWhyString, m_whySaved);
}

bool TfrmEditGrid::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TfrmEditGrid::updateNavigator()
{
    // The navigator's buttons follow adsMaster by themselves.
    btnPrintGrid->setToolTip(QStringLiteral("Print Grid"));
}
