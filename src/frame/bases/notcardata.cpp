#include "notcardata.h"

#include "controls/dbgrid.h"
#include "datamodule/astaclientdataset.h"
#include "datamodule/dmmain.h"
#include "listfilter.h"

#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

namespace {

const QString SecurityMacro = QStringLiteral("Security");
const QString SubFilterMacro = QStringLiteral("SubFilter");
const QString NoCondition = QStringLiteral("(1=1)");

QAction *listAction(QWidget *owner, const char *name, const QString &caption, const QKeySequence &shortcut = {})
{
    auto *a = new QAction(caption, owner);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(shortcut);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(a);
    return a;
}

// The path of a menu item through its parent menus, as the sub-filter button shows it.
QString menuPath(const QAction *item)
{
    QString path = item->text();
    for (auto *menu = qobject_cast<QMenu *>(item->parent()); menu; menu = qobject_cast<QMenu *>(menu->parent())) {
        if (!menu->menuAction() || menu->title().isEmpty())
            break;
        path = menu->title() + QStringLiteral(" > ") + path;
    }
    return path;
}

} // namespace

TfrmNotCarData::TfrmNotCarData(QWidget *parent)
    : TfrmMDIChildData(parent)
    , lblFilter(new QLabel(QStringLiteral("All"), pnlTopInside))
    , btnFilter(new QToolButton(pnlTopInside))
    , btnSubFilter(new QToolButton(pnlTopInside))
    , PopMenu(new QMenu(this))
    , popSubFilter(new QMenu(this))
{
    setObjectName(QStringLiteral("frmNotCarData"));
    setWindowTitle(QStringLiteral("NotCarData"));
    KeyFieldName = QStringLiteral("ID");

    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    lblFilter->setWordWrap(true);
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    btnFilter->setText(QStringLiteral("Find..."));
    btnFilter->setMenu(PopMenu);
    btnFilter->setPopupMode(QToolButton::InstantPopup);
    btnSubFilter->setObjectName(QStringLiteral("btnSubFilter"));
    btnSubFilter->setText(QStringLiteral("Sub Filter..."));
    btnSubFilter->setToolTip(QStringLiteral(
        "Category Filter|This combo lets you filter the items on this page according to preset categories"));
    btnSubFilter->setMenu(popSubFilter);
    btnSubFilter->setPopupMode(QToolButton::InstantPopup);
    PopMenu->setObjectName(QStringLiteral("PopMenu"));
    popSubFilter->setObjectName(QStringLiteral("popSubFilter"));
    auto *topLayout = new QHBoxLayout(pnlTopInside);
    topLayout->setContentsMargins(2, 2, 2, 2);
    topLayout->addWidget(btnFilter);
    topLayout->addWidget(lblFilter, 1);
    topLayout->addWidget(btnSubFilter);

    QAction *all = PopMenu->addAction(QStringLiteral("&All"));
    connect(all, &QAction::triggered, this, [this] { SetFieldFilter(QString(), QString(), QString(), 0); });
    PopMenu->addSeparator();

    actEdit->setVisible(true);
    actSendEmail = listAction(this, "actSendEmail", QStringLiteral("Send Email"));
    actSendEmail->setToolTip(QStringLiteral("Address an Email"));
    actFAX = listAction(this, "actFAX", QStringLiteral("Send FAX"));
    actFAX->setToolTip(QStringLiteral("Send Fax"));
    actPrintGrid = listAction(this, "actPrintGrid", QStringLiteral("Print Grid"));
    actPrintGrid->setToolTip(QStringLiteral("Print the Grid"));
    actSelectAll = listAction(this, "actSelectAll", QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    actUnselectAll =
        listAction(this, "actUnselectAll", QStringLiteral("Unselect All"), QKeySequence(Qt::CTRL | Qt::Key_U));
    connect(actSendEmail, &QAction::triggered, this, &TfrmNotCarData::SendEmailToSelected);
    connect(actFAX, &QAction::triggered, this, &TfrmNotCarData::SendFaxToCurrent);
    connect(actPrintGrid, &QAction::triggered, this, &TfrmNotCarData::PrintGrid);
    connect(actSelectAll, &QAction::triggered, gridMain, &QAbstractItemView::selectAll);
    connect(actUnselectAll, &QAction::triggered, this, [this] {
        gridMain->clearSelection();
        if (adsMaster->Active() && !adsMaster->IsEmpty())
            gridMain->selectRow(adsMaster->RecNo() - 1);
    });

    gridMain->SetMultiSelect(true);
    // Rows hidden by a local filter must stay hidden after every re-read and re-sort.
    connect(adsMaster, &TAstaClientDataSet::afterOpen, this, &TfrmNotCarData::applyLocalFilter);
    connect(adsMaster, &TAstaClientDataSet::reset, this, &TfrmNotCarData::applyLocalFilter);
    connect(gridMain, &TDBGrid::TitleButtonClicked, this, &TfrmNotCarData::applyLocalFilter);

    adsMaster->DeclareMacro(SecurityMacro);
    adsMaster->DeclareMacro(SubFilterMacro);
    adsMaster->SetSQL(QStringLiteral("select * from PL_TOW_CALL where :Security and :SubFilter"));
    adsMaster->SetMacro(SecurityMacro, NoCondition);
    adsMaster->SetMacro(SubFilterMacro, NoCondition);
}

int TfrmNotCarData::poolId() const
{
    auto *dm = qobject_cast<TdmMain *>(DataModule());
    return dm ? dm->Session.PoolId : 0;
}

QString TfrmNotCarData::GetSecurityCondition() const
{
    return QStringLiteral("(pool_id = %1)").arg(poolId());
}

QString TfrmNotCarData::GetServerFilterCondition() const
{
    return QStringLiteral("(pool_id = %1)").arg(poolId());
}

void TfrmNotCarData::AddSubFilters()
{
    AddSubFilter(QStringLiteral("All"), NoCondition);
}

TSubFilterMenuItem *TfrmNotCarData::AddSubFilter(const QString &caption, const QString &filterText, QMenu *parent,
                                                 const QString &hint)
{
    QMenu *menu = parent ? parent : popSubFilter;
    auto *item = new TSubFilterMenuItem(caption, menu);
    if (caption == QLatin1String("-")) {
        item->setSeparator(true);
    } else {
        item->FilterText = filterText;
        item->setToolTip(hint.isEmpty() ? caption : hint);
        connect(item, &QAction::triggered, this, [this, item] { SubFilterClick(item); });
    }
    menu->addAction(item);
    return item;
}

void TfrmNotCarData::ApplyMenuFilter(int code, const QString &value, const QString &value2)
{
    Q_UNUSED(code)
    Q_UNUSED(value)
    Q_UNUSED(value2)
}

void TfrmNotCarData::itmCarIDClick(int code, const QString &caption)
{
    static const QList<int> prompted{201, 202, 203, 206, 207, 1202, 1203};
    static const QList<int> picked{204, 205};
    static const QList<int> withOne{301, 304, 305, 306};
    const QString plain = QString(caption).remove(QLatin1Char('&'));
    if (prompted.contains(code) || picked.contains(code)) {
        if (!PromptValue)
            return;
        const QStringList choices = picked.contains(code)
                                      ? QStringList{QStringLiteral("EMail"), QStringLiteral("Mail"),
                                                    QStringLiteral("FAX"), QStringLiteral("None")}
                                      : QStringList();
        const std::optional<QString> value =
            PromptValue(QString::number(code), QStringLiteral("Enter ") + plain, plain, choices);
        if (value)
            ApplyMenuFilter(code, value->trimmed());
    } else if (withOne.contains(code)) {
        ApplyMenuFilter(code, QStringLiteral("1"));
    } else if (code == 302 || code == 303 || (code >= 307 && code <= 317)) {
        ApplyMenuFilter(code, QStringLiteral("0"));
    }
}

bool TfrmNotCarData::knownField(const QString &fieldName) const
{
    if (FilterFields.contains(fieldName, Qt::CaseInsensitive))
        return true;
    return adsMaster->Active() && adsMaster->FindField(fieldName) != nullptr;
}

bool TfrmNotCarData::SetFieldFilter(const QString &fieldName, const QString &value, const QString &value2, int kind,
                                    int minLength, const QString &caption)
{
    gridMain->clearSelection();
    bool accepted = true;
    if (value.size() < minLength || (kind == ListFilter::Wild && fieldName.size() < minLength)) {
        QMessageBox::warning(this, QStringLiteral("Filter"),
                             QStringLiteral("Filter String Too Short!  Minimum Size is %1").arg(minLength));
        kind = ListFilter::All;
        accepted = false;
    }
    QString v = value;
    if (kind == ListFilter::Contains && v.startsWith(QLatin1Char('~'))) {
        kind = ListFilter::NotContains;
        v.remove(0, 1);
    }
    // Names reach the SQL text, so they must be fields this list knows; the wild filter names
    // its fields in the values.
    const bool badField = (ListFilter::KindUsesFieldName(kind) && !knownField(fieldName))
                       || (kind == ListFilter::Wild && (!knownField(value) || !knownField(value2)));
    const bool badIds = (kind == ListFilter::SelectedRows || kind == ListFilter::SavedRows
                         || kind == ListFilter::NonSelectedRows)
                     && !ListFilter::IsIdList(v);
    if (badField || badIds) {
        DebugLog(QStringLiteral("Filter refused"), fieldName);
        kind = ListFilter::All;
        accepted = false;
    }
    FilterKind = kind;
    FilterFieldName = kind == ListFilter::All ? QString() : fieldName;
    FilterValue = kind == ListFilter::All ? QString() : v;
    FilterValue2 = kind == ListFilter::All ? QString() : value2;
    applyFilter(caption);
    showCounts();
    return accepted;
}

void TfrmNotCarData::applyFilter(const QString &caption)
{
    FilterCaption = ListFilter::Caption(FilterKind, FilterFieldName, FilterValue, FilterValue2);
    if (!caption.isEmpty())
        FilterCaption = caption;
    const bool active = FilterKind != ListFilter::All;
    if (!ServerSQL.isEmpty()) {
        const ListFilter::TServerCondition condition =
            ListFilter::ServerCondition(FilterKind, FilterFieldName, FilterValue, FilterValue2);
        if (active && !condition.Sql.isEmpty()) {
            if (m_unfilteredSQL.isEmpty())
                m_unfilteredSQL = adsMaster->SQL();
            adsMaster->SetSQL(ServerSQL + condition.Sql + QStringLiteral(" and ") + GetServerFilterCondition());
            for (auto it = condition.Params.cbegin(); it != condition.Params.cend(); ++it)
                adsMaster->ParamByName(it.key())->SetValue(it.value());
            if (adsMaster->Active())
                RefreshList(true);
            else if (DataAccessEnabled())
                OpenMaster();
        } else if (!m_unfilteredSQL.isEmpty()) {
            // Back to the list's own query, read again.
            adsMaster->SetSQL(m_unfilteredSQL);
            m_unfilteredSQL.clear();
            RefreshList(true);
        }
    }
    applyLocalFilter();
    lblFilter->setText(FilterCaption);
    lblFilter->setToolTip(FilterCaption);
    if (adsMaster->Active() && !adsMaster->IsEmpty() && !gridMain->isRowHidden(adsMaster->RecNo() - 1))
        gridMain->selectRow(adsMaster->RecNo() - 1);
}

bool TfrmNotCarData::RowPassesFilter(int row) const
{
    if (FilterKind == ListFilter::All || !ServerSQL.isEmpty())
        return true;
    return ListFilter::LocalMatch(FilterKind, FilterFieldName, FilterValue, FilterValue2,
                                  [this, row](const QString &name) -> QVariant {
                                      TField *field = adsMaster->FindField(name);
                                      return field ? adsMaster->CellValue(row, field->Index()) : QVariant();
                                  });
}

void TfrmNotCarData::applyLocalFilter()
{
    if (!adsMaster->Active())
        return;
    FilteredCount = 0;
    for (int row = 0; row < adsMaster->RecordCount(); ++row) {
        const bool passes = RowPassesFilter(row);
        gridMain->setRowHidden(row, !passes);
        if (passes)
            ++FilteredCount;
    }
}

void TfrmNotCarData::showCounts()
{
    if (!adsMaster->Active())
        return;
    const bool local = FilterKind != ListFilter::All && ServerSQL.isEmpty();
    if (local)
        Q_EMIT rowCount(FilteredCount, adsMaster->RecordCount());
    else
        Q_EMIT rowCount(adsMaster->RecordCount(), -1);
}

QString TfrmNotCarData::ExpandSubFilter(const QString &text)
{
    QString result = text;
    if (result.contains(QLatin1String("%s")) || result.contains(QLatin1String("%d")))
        result = FormatSubFilter(result);
    const ListFilter::TPromptPlaceholder placeholder = ListFilter::FindPromptPlaceholder(result);
    if (!placeholder.Found)
        return result;
    const bool dateKind = placeholder.Kind == 4 || placeholder.Kind == 5;
    const QString start = dateKind ? QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")) : QString();
    if (!PromptSubFilter)
        return QString();
    const std::optional<QString> answer = PromptSubFilter(placeholder.Kind, placeholder.Caption, start, start);
    if (!answer)
        return QString();
    // The answer is typed: it goes in as a quoted literal, never as SQL.
    return result.replace(placeholder.Start, placeholder.Length, QuoteString(*answer, QStringLiteral("'")));
}

void TfrmNotCarData::SubFilterClick(TSubFilterMenuItem *item)
{
    if (!item)
        return;
    btnSubFilter->setText(menuPath(item));
    btnSubFilter->setToolTip(item->toolTip());
    const QString condition = ExpandSubFilter(item->FilterText);
    if (!condition.isEmpty()) {
        adsMaster->SetMacro(SubFilterMacro, condition);
        RefreshList(true);
        showCounts();
    }
    gridMain->setFocus();
}

void TfrmNotCarData::adsMasterBeforeOpen()
{
    adsMaster->SetMacro(SecurityMacro, GetSecurityCondition());
    if (!m_beforeFirstOpenDone) {
        m_beforeFirstOpenDone = true;
        // Here rather than in the constructor, so that the lists' own sub-filters are the ones added.
        AddSubFilters();
        TSubFilterMenuItem *first = nullptr;
        const QList<QAction *> items = popSubFilter->actions();
        for (QAction *a : items) {
            if (auto *candidate = qobject_cast<TSubFilterMenuItem *>(a); candidate && !candidate->isSeparator()) {
                first = candidate;
                break;
            }
        }
        if (first) {
            btnSubFilter->setText(menuPath(first));
            btnSubFilter->setToolTip(first->toolTip());
            adsMaster->SetMacro(SubFilterMacro, first->FilterText);
        } else {
            btnSubFilter->hide();
            adsMaster->SetMacro(SubFilterMacro, NoCondition);
        }
    }
    DebugLog(QStringLiteral("Before Open : ") + QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss zzz")));
}

void TfrmNotCarData::adsMasterAfterOpen()
{
    TfrmMDIChildData::adsMasterAfterOpen();
    if (!adsDetail->SQL().isEmpty() && adsDetail->Connection())
        adsDetail->Open();
    else
        adsDetail->Close();
    applyLocalFilter();
    if (!adsMaster->IsEmpty() && gridMain->SelectedRows().isEmpty())
        gridMain->selectRow(adsMaster->RecNo() - 1);
    showCounts();
}

void TfrmNotCarData::FormActivate()
{
    TfrmMDIChildData::FormActivate();
    showCounts();
}

void TfrmNotCarData::RefreshDetail()
{
    TfrmMDIChildData::RefreshDetail();
}

void TfrmNotCarData::RefreshEditedRecord()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    if (!ServerSQL.isEmpty()) {
        SaveCurrentKey();
        RefreshDataSet(adsMaster);
        LocateSavedKey();
    } else {
        const QVariant key = CurrentKey();
        if (key.isNull() || key.toString().isEmpty() || !TdmMain::IsPlainIdentifier(KeyFieldName)) {
            RefreshList(true);
        } else {
            const QString sql = ListFilter::SqlBeforeWhere(adsMaster->SQL());
            DebugLog(QStringLiteral("SQL"), sql);
            try {
                TAstaClientDataSet row(nullptr, adsMaster->Connection());
                row.SetSQL(sql + QStringLiteral("\nwhere ") + KeyFieldName + QStringLiteral("=:key"));
                if (TParam *pool = row.FindParam(QStringLiteral("pool_id")))
                    pool->SetValue(poolId());
                row.ParamByName(QStringLiteral("key"))->SetValue(key);
                row.Open();
                if (!row.IsEmpty()) {
                    QVariantList values;
                    for (int i = 0; i < adsMaster->FieldCount(); ++i) {
                        TField *field = row.FindField(adsMaster->Field(i)->FieldName());
                        values << (field ? field->Value() : adsMaster->CurrentValue(i));
                    }
                    adsMaster->ReplaceCurrentRow(values);
                }
            } catch (...) {
                // The row keeps its old values; the next refresh corrects them.
            }
        }
    }
    RefreshDetail();
}
