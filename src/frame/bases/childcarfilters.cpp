// The find filters of the vehicle lists: set from the Find menu, a scanned code or a saved file,
// tested on the rows the list read (the first one sent to the server by a list with a server
// find) and shown in the filter label; the sub-filters several lists share, and locating a vehicle.
#include "frame/bases/childcardata.h"
#include "frame/tabs/seam.h"
#include "frame/bases/listfilter.h"
#include "frame/bases/notavailable.h"

#include "common/zexception.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolButton>

using CarFilter::TFilterRec;

// ---- Find filters ---------------------------------------------------------------------------

int TfrmChildCarData::FindFilter(const QString &fieldName, int kind) const
{
    // Field and kind together identify an entry. One column can therefore carry two filters of
    // different kinds, while a second filter of the same kind finds the first. The field name is
    // compared with its case.
    for (int i = 0; i < FilterRecords.size(); ++i) {
        if (FilterRecords.at(i).Field == fieldName && FilterRecords.at(i).Kind == kind)
            return i;
    }
    // SetFieldFilter takes -1 as the sign to append a new entry.
    return -1;
}

// Goes through SetFieldFilter so that the hidden rows, the current row, the label and the counts
// follow the emptied list. The minimum length of 0 keeps the empty value from being reported as
// too short.
void TfrmChildCarData::ClearFilter()
{
    SetFieldFilter(QString(), QString(), QString(), CarFilter::Clear, 0);
}

// Gives the reason a filter cannot be used, or an empty text when it can. SetFieldFilter asks
// before it touches FilterRecords, so a refused filter leaves the earlier ones in force.
QString TfrmChildCarData::filterRefusal(const TFilterRec &f) const
{
    if (CarFilter::NamesColumn(f.Kind) && !ListHasField(f.Field))
        return QStringLiteral("The list has no field \"%1\".").arg(f.Field);
    // For this kind the two values are column names and Field is not checked as a column. That is
    // also why SetFieldFilter measures the field name against the minimum length.
    if (f.Kind == CarFilter::EitherColumn && (!ListHasField(f.Value) || !ListHasField(f.Value2)))
        return QStringLiteral("The list has no field \"%1\" or \"%2\".").arg(f.Value, f.Value2);
    if (CarFilter::IsKeyListKind(f.Kind) && !CarFilter::IsKeyList(f.Value))
        return QStringLiteral("The rows of \"%1\" are not a list of numbers.").arg(CarFilter::FilterText(f));
    if ((f.Kind == CarFilter::InTypedList || f.Kind == CarFilter::NotInTypedList) && CarFilter::TypedListItems(f.Value).isEmpty())
        return QStringLiteral("The list of \"%1\" is empty.").arg(f.Field);
    // Both ends are required: an empty one does not convert and is refused, so "10" to "" fails.
    // The order of the two ends is not checked here.
    if (f.Kind == CarFilter::NumberRange) {
        bool ok1 = false;
        bool ok2 = false;
        f.Value.trimmed().toDouble(&ok1);
        f.Value2.trimmed().toDouble(&ok2);
        if (!ok1 || !ok2)
            return QStringLiteral("\"%1\" and \"%2\" must be numbers.").arg(f.Value, f.Value2);
    }
    return QString();
}

// Sets, replaces or clears a find filter and then brings the rows and the label into line. It
// returns false in two different situations: a value that is too short also clears all filters,
// while a refused filter leaves them as they were. The reason stands in LastFilterError in both
// cases. A failing server find leaves by exception instead of by the result.
bool TfrmChildCarData::SetFieldFilter(const QString &fieldName, const QString &value, const QString &value2, int kind,
                                      int minLength, const QString &caption)
{
    Q_UNUSED(caption)
    LastFilterError.clear();
    gridMain->clearSelection();
    bool accepted = true;
    // With a minimum of 3, "ab" is too short. The either-column kind must pass with its field name
    // as well as with its value.
    if (value.size() < minLength || (kind == CarFilter::EitherColumn && fieldName.size() < minLength)) {
        LastFilterError = QStringLiteral("Filter String Too Short!  Minimum Size is %1").arg(minLength);
        // LoadFilterFromFile sets the quiet flag while it replays entries; it then reads the
        // reason from LastFilterError instead of the user seeing a message for it.
        if (!m_quietFilterErrors)
            Interaction().Warn(this, QApplication::applicationName(), LastFilterError);
        // The call goes on as a clear instead of returning, so the steps at the end still run for
        // the emptied list; the accepted flag keeps the failure for the caller.
        kind = CarFilter::Clear;
        accepted = false;
    }
    TFilterRec rec{kind, fieldName, value, value2};
    // A leading tilde turns the search round: "~ford" becomes a does-not-contain filter on "ford".
    // As the kind changes, it can stand beside a contains filter on the same column.
    if (kind == CarFilter::Contains && rec.Value.startsWith(QLatin1Char('~'))) {
        rec.Kind = CarFilter::NotContains;
        rec.Value.remove(0, 1);
    }
    if (rec.Kind == CarFilter::Clear) {
        // The rows a server find returned stay until the next find.
        FilterRecords.clear();
    } else {
        const QString refusal = filterRefusal(rec);
        if (!refusal.isEmpty()) {
            LastFilterError = refusal;
            DebugLog(QStringLiteral("Filter refused"), refusal);
            if (!m_quietFilterErrors)
                Interaction().Warn(this, QApplication::applicationName(), refusal);
            return false;
        }
        int index = 0;
        // With the button down, filters add up: after a VIN filter, one on Ctrl_Num becomes the
        // second entry, and another VIN filter of the same kind takes the place of the first. With
        // the button up, the new filter replaces the whole list.
        if (btnAddFilter->isChecked()) {
            // This kind may be the first entry but cannot join others; the existing filters stay
            // untouched.
            if (rec.Kind == CarFilter::RawAlone && !FilterRecords.isEmpty()) {
                LastFilterError = QStringLiteral("Cannot add this filter to existing.");
                if (!m_quietFilterErrors)
                    Interaction().Error(this, QApplication::applicationName(), LastFilterError);
                return false;
            }
            index = FindFilter(rec.Field, rec.Kind);
            if (index < 0) {
                FilterRecords.append(rec);
                index = int(FilterRecords.size()) - 1;
            }
        } else {
            FilterRecords = {rec};
        }
        // This matters for an entry that FindFilter found: it takes the new values and keeps its
        // position, which decides whether the server or the list tests it.
        FilterRecords[index] = rec;
        // Only the first entry goes to the server. Changing it reads new rows, and the later
        // entries are then tested on those; adding a second entry runs no query.
        if (index == 0 && !ServerFindSQL.isEmpty())
            runServerFind(rec); // a failing query reaches the caller; the entry stays
    }
    applyLocalFilter();
    // RecNo counts from 1 and grid rows from 0, so record 5 is row 4. When the filter hides every
    // row, the loop below finds none and the current record stays.
    if (adsMaster->Active() && !adsMaster->IsEmpty() && gridMain->isRowHidden(adsMaster->RecNo() - 1)) {
        // The current row is now hidden: the first row the filter keeps becomes current.
        for (int row = 0; row < adsMaster->RecordCount(); ++row) {
            if (!gridMain->isRowHidden(row)) {
                adsMaster->SetRecNo(row + 1);
                break;
            }
        }
    }
    SettleCurrentRow();
    // Comes after the rows are filtered, because it also sends out the counts.
    UpdateFilterLabel();
    return accepted;
}

// Turns the entry into a condition with parameters. A condition that cannot be built throws before
// the dataset is closed, so the rows read earlier stay open.
void TfrmChildCarData::runServerFind(const TFilterRec &filter)
{
    const CarFilter::TServerCondition condition = CarFilter::FilterSQL(filter);
    if (!condition.Error.isEmpty())
        throw EDatabaseError(condition.Error);
    runServerQuery(condition.Sql, condition.Params);
}

// Reads the list anew with its own server condition and, when given, a further one. The values
// travel as parameters, apart from the text of the statement.
void TfrmChildCarData::runServerQuery(const QString &condition, const QVariantMap &params)
{
    adsMaster->Close();
    adsMaster->ClearParams();
    // The list's own condition follows "Where" directly, so it must not be empty.
    QString sql = ServerFindSQL + QStringLiteral(" Where ") + GetServerFilterCondition();
    // The brackets keep an "or" inside the find from widening the list's own condition: "A and (x
    // or y)" stays within A, "A and x or y" would not.
    if (!condition.isEmpty())
        sql += QStringLiteral(" and (") + condition + QStringLiteral(")");
    adsMaster->SetSQL(sql);
    // The parameters belong to the statement, so they are filled after SetSQL. A name the
    // statement does not use is passed over.
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (TParam *p = adsMaster->FindParam(it.key()))
            p->SetValue(it.value());
    }
    // Without data access the statement is prepared but not opened, and the dataset stays closed.
    if (!DataAccessEnabled())
        return;
    OpenMaster();
    // The find's query gives new fields: the list's titles and the user's layout again.
    ApplyListColumns(adsMaster, gridMain, Columns());
    LoadGridLayout(gridMain);
}

// Looks up the column positions once before a pass over the rows, so that RowPassesFilter need not
// search by name for each cell. The values are looked up too, because some kinds hold column names
// in them; a name without a field is kept as -1. The positions hold only while the filters and the
// dataset's fields stay the same, so call EndRowTests after the pass.
void TfrmChildCarData::BeginRowTests()
{
    m_testColumns.clear();
    for (const TFilterRec &filter : std::as_const(FilterRecords)) {
        for (const QString &name : {filter.Field, filter.Value, filter.Value2}) {
            if (!name.isEmpty() && !m_testColumns.contains(name)) {
                const TField *field = adsMaster->FindField(name);
                m_testColumns.insert(name, field ? field->Index() : -1);
            }
        }
    }
}

// Drops the positions, which a new query could make wrong. RowPassesFilter still works afterwards,
// searching by name.
void TfrmChildCarData::EndRowTests()
{
    m_testColumns.clear();
}

// A row passes when every locally tested entry accepts it; the entries are joined by "and".
bool TfrmChildCarData::RowPassesFilter(int row) const
{
    // In a list with a server find the server has already applied entry 0, so testing begins at 1.
    // Such a list with a single entry lets all its rows pass here.
    const int first = ServerFindSQL.isEmpty() ? 0 : 1;
    if (FilterRecords.size() <= first)
        return true;
    // Gives the tests a cell by column name, from the remembered positions when there are any. A
    // column the dataset lacks yields an invalid value instead of an error.
    const auto value = [this, row](const QString &name) -> QVariant {
        const auto known = m_testColumns.constFind(name);
        if (known != m_testColumns.constEnd())
            return *known >= 0 ? adsMaster->CellValue(row, *known) : QVariant();
        TField *field = adsMaster->FindField(name);
        return field ? adsMaster->CellValue(row, field->Index()) : QVariant();
    };
    for (int i = first; i < FilterRecords.size(); ++i) {
        if (!CarFilter::Accepts(FilterRecords.at(i), value))
            return false;
    }
    return true;
}

// Leaves out the server's entry in the same way as RowPassesFilter; the two must agree, or the
// counts shown would not fit the hidden rows.
bool TfrmChildCarData::HasLocalFilter() const
{
    return FilterRecords.size() > (ServerFindSQL.isEmpty() ? 0 : 1);
}

// With a local filter the signal carries the kept and the read rows, for example 12 and 300.
// Otherwise it carries the read rows and -1, which says that nothing is filtered locally. A closed
// dataset sends nothing.
void TfrmChildCarData::showCounts()
{
    if (!adsMaster->Active())
        return;
    if (HasLocalFilter())
        Q_EMIT rowCount(FilteredCount, adsMaster->RecordCount());
    else
        Q_EMIT rowCount(adsMaster->RecordCount(), -1);
}

void TfrmChildCarData::UpdateFilterLabel()
{
    QStringList texts;
    for (const TFilterRec &f : std::as_const(FilterRecords))
        texts << CarFilter::FilterText(f);
    const QString text = FilterRecords.isEmpty() ? QStringLiteral("All") : texts.join(QStringLiteral(", "));
    lblFilter->setText(text);
    lblFilter->setToolTip(text);
    QFont font = lblFilter->font();
    // Up to 44 characters are shown at 8 points, 45 to 59 at 7 and longer texts at 5. The tooltip
    // holds the same text for when the label is hard to read.
    font.setPointSize(text.size() <= 44 ? 8 : text.size() < 60 ? 7 : 5);
    lblFilter->setFont(font);
    showCounts();
}

// Releasing any mouse button on the filter label clears the filters. The event ends there; the
// others go on to the base class.
bool TfrmChildCarData::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblFilter && event->type() == QEvent::MouseButtonRelease) {
        ClearFilter();
        return true;
    }
    return TfrmNotCarData::eventFilter(watched, event);
}

// Maps a find code to its column, its kind of comparison and the shortest text allowed.
// ItmCarIDClick passes the code of the chosen menu entry.
void TfrmChildCarData::ApplyMenuFilter(int code, const QString &value, const QString &value2)
{
    switch (code) {
    case 101:
        // The number is remembered only when the filter was accepted, so a refused entry does not
        // replace the last good one.
        if (SetFieldFilter(QStringLiteral("Ctrl_Num"), value, value2, CarFilter::Equals, 1))
            LastStockNumber() = value;
        break;
    case 102:
        SetFieldFilter(QStringLiteral("VIN"), value.toUpper(), value2, CarFilter::ContainsExact, 3);
        break;
    case 103:
        // The minimum of 3 is measured on what KeepAlphaNumeric returns, not on what was typed.
        SetFieldFilter(QStringLiteral("STRIPPED_CLAIM_NUM"), KeepAlphaNumeric(value.toUpper()), value2,
                       CarFilter::ContainsExact, 3);
        break;
    case 104:
        SetFieldFilter(QStringLiteral("VENDOR_NAME"), value, value2, CarFilter::Contains, 3);
        break;
    case 105:
        SetFieldFilter(QStringLiteral("ADJUSTER_NAME"), value, value2, CarFilter::Contains, 3);
        break;
    case 106:
        SetFieldFilter(QStringLiteral("NEEDS_ATTENTION"), value, value2, CarFilter::Equals, 1);
        break;
    case 107:
        SetFieldFilter(QStringLiteral("LOT_ROW"), value, value2, CarFilter::Contains, 1);
        break;
    case 108:
        SetFieldFilter(QStringLiteral("INTERNAL_STATUS"), value, value2, CarFilter::Contains, 1);
        break;
    case 109:
        if (SetFieldFilter(QStringLiteral("ALT_STOCK_NUM"), value, value2, CarFilter::Contains, 1))
            LastAltStockNumber() = value;
        break;
    case 110:
        SetFieldFilter(QStringLiteral("FILING_ENTITY_NAME"), value, value2, CarFilter::Contains, 3);
        break;
    default:
        // An unknown code clears the filters. With an empty value the minimum of 1 also brings up
        // the too-short message.
        SetFieldFilter(QString(), value, value2, CarFilter::Clear, 1);
        break;
    }
}

// The caption serves as the prompt without its shortcut mark: "&VIN" asks "Enter VIN". When the
// prompt returns no value the filters stay, but a confirmed empty one goes on to SetFieldFilter,
// where it is too short and clears them.
void TfrmChildCarData::itmCarIDClick(int code, const QString &caption)
{
    const QString plain = QString(caption).remove(QLatin1Char('&'));
    const std::optional<QString> value = PromptValue(QString::number(code), QStringLiteral("Enter ") + plain, plain, {});
    if (value)
        ApplyMenuFilter(code, value->trimmed());
}

void TfrmChildCarData::FindTypedList(const QString &fieldName, int kind, bool quoted, const QString &prompt,
                                     const QString &caption)
{
    const std::optional<QString> text = Interaction().PromptMemo(this, caption, prompt);
    if (!text)
        return;
    // An empty converted list fails the minimum of 1 and clears the filters, while one without
    // usable items is refused and leaves them.
    SetFieldFilter(fieldName, CarFilter::TypedList(*text, quoted), QString(), kind, 1);
}

// Takes back the newest entry but never the only one; ClearFilter is for that. As the first entry
// always stays, no server find has to run again and filtering the rows already read is enough.
void TfrmChildCarData::RemoveLastFilter()
{
    if (FilterRecords.size() < 2)
        return;
    FilterRecords.removeLast();
    applyLocalFilter();
    SettleCurrentRow();
    UpdateFilterLabel();
}

// Stores the program name and the tab title with the filters, so that LoadFilterFromFile can tell
// when they come from another screen.
void TfrmChildCarData::SaveFilterToFile(const QString &path)
{
    CarFilter::TSavedFilters saved;
    saved.AppName = QApplication::applicationName();
    saved.Tab = windowTitle().trimmed();
    saved.Filters = FilterRecords;
    if (!CarFilter::WriteSavedFilters(path, saved))
        Interaction().Warn(this, QApplication::applicationName(), QStringLiteral("Cannot write the filter file %1.").arg(path));
}

// Replays the entries through SetFieldFilter, so each passes the same checks as a typed one. It is
// all or nothing: the first entry that fails clears them all and returns false. An unreadable file
// or a declined question leaves the present filters alone.
bool TfrmChildCarData::LoadFilterFromFile(const QString &path)
{
    CarFilter::TSavedFilters saved;
    if (!CarFilter::ReadSavedFilters(path, saved)) {
        Interaction().Warn(this, QApplication::applicationName(), QStringLiteral("Cannot read the filter file %1.").arg(path));
        return false;
    }
    // The question comes only when both the program and the tab differ; a match of either is
    // enough. Case is ignored.
    if (saved.AppName.compare(QApplication::applicationName(), Qt::CaseInsensitive) != 0 &&
        saved.Tab.compare(windowTitle().trimmed(), Qt::CaseInsensitive) != 0 &&
        !Interaction().AskYesNo(
            this, QApplication::applicationName(),
            QStringLiteral("This filter was not created for the current screen. Do you really want apply it?")))
        return false;
    FilterRecords.clear();
    // Without add mode each entry would replace the one before it and only the last would remain.
    // The button stays down afterwards.
    btnAddFilter->setChecked(true);
    for (int i = 0; i < saved.Filters.size(); ++i) {
        const TFilterRec &f = saved.Filters.at(i);
        QString reason;
        // A file holds values, never SQL: the conditions of the raw kinds are the program's own.
        if (CarFilter::IsRawKind(f.Kind)) {
            reason = QStringLiteral("a condition of its own, which a filter file may not carry");
        } else {
            try {
                // The flag returns to its old value when the block is left, also by an exception,
                // so the clearing call below can show its message again.
                QScopedValueRollback quiet(m_quietFilterErrors, true);
                // The minimum of 0 keeps an entry with an empty value from being turned away as
                // too short and clearing those already loaded.
                if (!SetFieldFilter(f.Field, f.Value, f.Value2, f.Kind, 0))
                    reason = LastFilterError;
            } catch (const ZException &e) {
                // A server find that fails for the first entry arrives here as an exception, while
                // a refused filter comes back as false.
                reason = e.message();
            } catch (const std::exception &e) {
                reason = QString::fromUtf8(e.what());
            }
        }
        if (!reason.isEmpty()) {
            // The entry's own error is not told: an empty find of minimum length 1 says the
            // filter was too short and clears them all, and the rest of the file is left.
            DebugLog(QStringLiteral("Filter file"), QStringLiteral("filter %1 (%2): %3").arg(i + 1).arg(f.Field, reason));
            SetFieldFilter(QString(), QString(), QString(), CarFilter::Clear, 1);
            return false;
        }
    }
    return true;
}

// ---- Sub-filters and locating ----------------------------------------------------------------

QMenu *TfrmChildCarData::AddScannedDocumentSubFilters(const QString &categoryTest)
{
    QMenu *group = popSubFilter->addMenu(QStringLiteral("Scanned Documents"));
    group->setToolTip(QStringLiteral("To Find Vehicles with/without Scanned Documents..."));
    group->setToolTipsVisible(true);
    // The category test becomes part of the SQL text, so it must be a condition written by the
    // program and not user input. It is put in last, so that a percent sign in it, as in a LIKE
    // pattern, is not taken for a placeholder.
    const auto condition = [this, &categoryTest](const char *in) {
        return QStringLiteral("(id %1 (SELECT a.object_id FROM s3file a         WHERE upper(a.application)='ZELTO'         "
                              "and upper(a.object_type)  ='CARPHOTOS'         and a.pool_id=%2         and %3))")
            .arg(QLatin1String(in))
            .arg(PoolId())
            .arg(categoryTest);
    };
    AddSubFilter(QStringLiteral("Items have Scanned Document..."), condition("in"), group,
                 QStringLiteral("To Find Vehicles with Specific Scanned Document..."));
    AddSubFilter(QStringLiteral("Items have NO Scanned Document..."), condition("not in"), group,
                 QStringLiteral("To Find Vehicles without Specific Scanned Document..."));
    // The caller gets the submenu and can add further entries to it.
    return group;
}

// The view name must be the one the list's own query uses, because the subqueries refer to its id
// column.
void TfrmChildCarData::AddFeePlanSubFilters(const QString &viewName)
{
    AddSubFilter(QStringLiteral("Missing Vendor Fee Plan"), QStringLiteral("((nvl(vfp_id,0)=0)or(length(trim(vfp_name))=0))"));
    AddSubFilter(QStringLiteral("Missing Representative Or Office"),
                 QStringLiteral("((adjuster_name is null)or(filing_entity_name is null)or(bad_office>0))"), nullptr,
                 QStringLiteral("To Find Vehicles with Missing Representative or Missing Office OR with Representative and Office "
                                "without proper relations (Reports To)..."));
    const QString wrongHint = QStringLiteral("To Find Vehicles with wrong (not matching Zelto criterias) VFP...");
    QMenu *wrong = popSubFilter->addMenu(QStringLiteral("Wrong Vendor Fee Plan"));
    wrong->setToolTip(wrongHint);
    wrong->setToolTipsVisible(true);
    // The outer id carries the view name since the inner view has an id as well; a bare id would
    // mean the inner one and compare it with itself.
    const QString calculated =
        QStringLiteral("(select IVFP.caclulated_vfp_id from v_pl_inventory_vfp IVFP where IVFP.id=%1.id)").arg(viewName);
    // A null flag counts as 0, thus as not set by hand.
    const QString manual =
        QStringLiteral("(select nvl(IVFP.vfp_id_manually_set,0) from v_pl_inventory_vfp IVFP where IVFP.id=%1.id)").arg(viewName);
    const QString manualHint = QStringLiteral("To Find Vehicles with wrong (not matching Zelto criterias) VFP (not filtering yet manually set)...");
    // This filter and the next divide the vehicles of the third between them by the manual flag. A
    // vehicle whose own or calculated plan is null appears in none of the three, because a
    // comparison with null is not true in SQL.
    AddSubFilter(QStringLiteral("Wrong VFP except manually set"),
                 QStringLiteral("((vfp_id <> %1) and  (0 = %2))").arg(calculated, manual), wrong, manualHint);
    AddSubFilter(QStringLiteral("Wrong VFP manually set"), QStringLiteral("((vfp_id <> %1) and  (0 <> %2))").arg(calculated, manual),
                 wrong, manualHint);
    AddSubFilter(QStringLiteral("Wrong VFP ALL"), QStringLiteral("(vfp_id <> %1)").arg(calculated), wrong, wrongHint);
}

// Picks a sub-filter by its visible text, as if it had been clicked. Case matters, shortcut marks
// and outer spaces do not, and an unknown caption changes nothing.
void TfrmChildCarData::SelectSubFilter(const QString &caption)
{
    // The search also goes down into submenus such as the one for wrong plans. With equal captions
    // the first one found wins.
    const QList<TSubFilterMenuItem *> items = popSubFilter->findChildren<TSubFilterMenuItem *>();
    for (TSubFilterMenuItem *item : items) {
        if (!item->isSeparator() && QString(item->text()).remove(QLatin1Char('&')).trimmed() == caption.trimmed()) {
            item->trigger();
            return;
        }
    }
}

// Moves the list to a vehicle and tells whether it got there. A closed dataset or a missing key
// column gives false.
bool TfrmChildCarData::LocateCar(qint64 id)
{
    if (!adsMaster->Active() || !adsMaster->FindField(GetKeyFieldName()))
        return false;
    gridMain->clearSelection();
    adsMaster->Locate(GetKeyFieldName(), id);
    if (!adsMaster->IsEmpty())
        gridMain->selectRow(adsMaster->RecNo() - 1);
    // The key of the row now current decides, not the result of Locate, since a row is selected
    // above even when the vehicle was not found.
    return CurrentKey().toLongLong() == id;
}

// The short form for filters with one value. It drops the result, so a caller that must know about
// a refusal needs the full form.
void TfrmChildCarData::SetFieldFilter(const QString &fieldName, const QString &value, int kind, int minLength)
{
    SetFieldFilter(fieldName, value, QString(), kind, minLength);
}

QString TfrmChildCarData::SubFilterCaption() const
{
    return btnSubFilter->text();
}

// An absent or null key gives no value, so callers can tell "no vehicle" from a key of 0.
std::optional<qint64> TfrmChildCarData::CurrentId() const
{
    const QVariant key = CurrentKey();
    if (!key.isValid() || key.isNull())
        return std::nullopt;
    return key.toLongLong();
}

// Opens the charge for the vehicle the list stands on. Having no vehicle is an error the caller
// must handle, whereas an empty Place ends the call without a word.
void TfrmChildCarData::EditInternalChargePickup(qint64 chargeId)
{
    const std::optional<qint64> car = CurrentId();
    if (!car)
        throw ZException(QStringLiteral("No vehicle is chosen in the list: the internal charges open for the chosen vehicle."));
    if (const auto place = Place())
        TSeam<TAccountingContract>::Get().InternalCharges(*place, *car, chargeId, TInternalChargeScan::Pickup);
}

// Works like the pickup form, with the same exception when no vehicle is chosen; only the scan
// kind handed over differs.
void TfrmChildCarData::EditInternalChargeDelivery(qint64 chargeId)
{
    const std::optional<qint64> car = CurrentId();
    if (!car)
        throw ZException(QStringLiteral("No vehicle is chosen in the list: the internal charges open for the chosen vehicle."));
    if (const auto place = Place())
        TSeam<TAccountingContract>::Get().InternalCharges(*place, *car, chargeId, TInternalChargeScan::Delivery);
}

// Runs an action by its object name, as ExecuteDPV does on the Locate list. An unknown name
// throws, and a disabled action is passed over silently, so returning does not prove that the
// action ran.
void TfrmChildCarData::RunAction(const QString &actionName)
{
    // The enabled state tested below may date from another row, so the rules are applied afresh
    // first.
    UpdateActions();
    QAction *action = findChild<QAction *>(actionName);
    if (!action)
        throw ZException(NotAvailableHint(actionName));
    // An action whose conditions do not hold for this vehicle or this user does nothing, as
    // when its menu entry is greyed.
    if (action->isEnabled())
        action->trigger();
}
