/*
 * Edits one license type, which is spread over two rows of qx_string: the master row holds the
 * name and the allowed title types, and a second row, tied to it by skey, holds the colour and
 * priority. PrepareData sets the connections and parameters the queries need before LoadData reads
 * them. LoadData then makes sure there is one colour row and builds the checklist from the stored
 * text. TitleTypesChanged records that the checklist was touched, and ValidateData writes the
 * checked entries back only in that case.
 */
#include "frame/lookups/licensetype.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TfrmEditLicenseType::TfrmEditLicenseType(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsColor(new TAstaClientDataSet(this))
    , adsTitleTypes(new TAstaClientDataSet(this))
{
    setObjectName(QStringLiteral("frmEditLicenseType"));
    setWindowTitle(QStringLiteral("Edit License Type"));
    resize(520, 560);
    adsMaster->SetSQL(QStringLiteral("select * from qx_string where id = :Key"));
    adsMaster->UpdateTableName = QStringLiteral("qx_string");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    adsColor->setObjectName(QStringLiteral("adsColor"));
    // skey holds the license type's id as text. The order by id matters to ensureOneColorRow,
    // which deletes from the end and so keeps the row with the lowest id.
    adsColor->SetSQL(QStringLiteral("select * from qx_string where stringtype = 23 and skey = :key order by id"));
    adsColor->UpdateTableName = QStringLiteral("qx_string");
    adsColor->PrimeFields = {QStringLiteral("id")};
    adsTitleTypes->setObjectName(QStringLiteral("adsTitleTypes"));
    // This dataset is only read, so it gets no update table or key fields.
    adsTitleTypes->SetSQL(QStringLiteral("select * from qx_string where stringtype = 21 and skey = :buyer_domain order by sdesc"));
    RegisterDataSet(adsColor);
    RegisterDataSet(adsTitleTypes);

    auto *rows = new TFormRows(pnlClient);
    edtName = rows->AddField<TDBEdit>(QStringLiteral("License Type:"), "edtName", adsMaster, QStringLiteral("sdesc"));
    // Colour and priority come from adsColor, not adsMaster: its sdesc is the colour's name and
    // its svalue the priority. The master's own svalue holds the title types.
    cmbColor = rows->AddField<TDBComboBox>(QStringLiteral("License Color:"), "cmbColor", adsColor, QStringLiteral("sdesc"));
    cmbColor->SetItems({QStringLiteral("Green"), QStringLiteral("Yellow"), QStringLiteral("Red"), QStringLiteral("Blue"),
                        QStringLiteral("White"), QStringLiteral("Gray")});
    edtPriority = rows->AddField<TDBSpinEdit>(QStringLiteral("License Priority:"), "edtPriority", adsColor, QStringLiteral("svalue"));
    edtPriority->setRange(0, 99);
    rows->Add(QString(), new QLabel(QStringLiteral("Every License type needs to have a different Priority.\n"
                                                   "Zero (0) is the highest Priority, 99 is the lowest."),
                                    pnlClient));
    lstTitleTypes = Named("lstTitleTypes", new QListWidget(pnlClient));
    rows->Add(QStringLiteral("License allowed Title Types:"), lstTitleTypes);
    auto *buttons = new QHBoxLayout;
    btnSelectAll = NamedButton(pnlClient, "btnSelectAll", QStringLiteral("Select ALL"));
    btnUnselectAll = NamedButton(pnlClient, "btnUnselectAll", QStringLiteral("Unselect ALL"));
    buttons->addWidget(btnSelectAll);
    buttons->addWidget(btnUnselectAll);
    buttons->addStretch();
    rows->addLayout(buttons, rows->rowCount(), 1);
    pnlClient->setLayout(rows);

    // itemChanged is also emitted when code changes an item, which is why fillTitleTypes blocks
    // the list's signals while it works.
    connect(lstTitleTypes, &QListWidget::itemChanged, this, [this] { TitleTypesChanged = true; });
    const auto checkAll = [this](Qt::CheckState state) {
        for (int i = 0; i < lstTitleTypes->count(); ++i)
            lstTitleTypes->item(i)->setCheckState(state);
        // Set even when no item changed its state, for instance when all were checked already, so
        // pressing either button makes ValidateData write the list.
        TitleTypesChanged = true;
    };
    // checkAll is captured by copy because the local variable is gone by the time the button is
    // clicked.
    connect(btnSelectAll, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Checked); });
    connect(btnUnselectAll, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Unchecked); });
}

// Splits the comma-separated states, trims them, puts them in upper case and drops blank parts: "
// ny, ,nj" gives NY and NJ. The pool's own state is used only when that leaves nothing, so an
// empty text with "ca" gives CA. With both blank the result is empty and the checklist has no
// rows.
QStringList TfrmEditLicenseType::LicenseStates(const QString &licenseStates, const QString &poolState)
{
    QStringList states;
    for (const QString &state : licenseStates.trimmed().split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!state.trimmed().isEmpty())
            states << state.trimmed().toUpper();
    if (states.isEmpty() && !poolState.trimmed().isEmpty())
        states << poolState.trimmed().toUpper();
    return states;
}

// Joins the stored form of the checked items, kept under Qt::UserRole, and not the text shown:
// "NY(5),NJ(5)" for title type 5 checked in both states. This is the format fillTitleTypes looks
// up again.
QString TfrmEditLicenseType::CheckedEntries() const
{
    QStringList entries;
    for (int i = 0; i < lstTitleTypes->count(); ++i)
        if (lstTitleTypes->item(i)->checkState() == Qt::Checked)
            entries << lstTitleTypes->item(i)->data(Qt::UserRole).toString();
    return entries.join(QLatin1Char(','));
}

void TfrmEditLicenseType::PrepareData()
{
    TfrmEditData::PrepareData();
    if (DataModule() && DataModule()->DataConnection()) {
        adsColor->SetConnection(DataModule()->DataConnection());
        adsTitleTypes->SetConnection(DataModule()->DataConnection());
    }
    adsColor->ParamByName(QStringLiteral("key"))->SetValue(Key.toString());
    // Without a data module the domain is passed as "0".
    adsTitleTypes->ParamByName(QStringLiteral("buyer_domain"))
        ->SetValue(QString::number(DataModule() ? DataModule()->Session.BuyerDomainId : 0));
}

void TfrmEditLicenseType::LoadData()
{
    TfrmEditData::LoadData();
    // Both helpers work on rows the base call has loaded, so they come after it. An exception
    // while the colour row is made leaves the checklist unfilled.
    ensureOneColorRow();
    fillTitleTypes();
    edtName->setToolTip(QStringLiteral("License ID: %1...").arg(Key.toString()));
}

void TfrmEditLicenseType::fillTitleTypes()
{
    const QSignalBlocker quiet(lstTitleTypes);
    lstTitleTypes->clear();
    TdmMain *dm = DataModule();
    // Gives an empty text when there is no data module, the pool query is closed or the field is
    // missing, so LicenseStates can fall back or return nothing.
    const auto poolText = [dm](const char *field) {
        const TField *f = dm && dm->qryPool->Active() ? dm->qryPool->FindField(QLatin1String(field)) : nullptr;
        return f ? f->AsString() : QString();
    };
    // Commas at both ends let every entry be searched for as a whole. "NY(5),NJ(7)" becomes
    // ",NY(5),NJ(7),", in which ",NY(5)," is found; without the commas, "NY(5)" would also match
    // inside "XNY(5)".
    const QString allowed = QLatin1Char(',') + adsMaster->FieldByName(QStringLiteral("svalue"))->AsString() + QLatin1Char(',');
    // There is one item for each pair of state and title type: two states and three title types
    // make six.
    for (const QString &state : LicenseStates(poolText("license_states"), poolText("state"))) {
        for (int row = 0; row < adsTitleTypes->RecordCount(); ++row) {
            const QString id = adsTitleTypes->CellValue(row, adsTitleTypes->FieldByName(QStringLiteral("id"))->Index()).toString();
            const QString name = adsTitleTypes->CellValue(row, adsTitleTypes->FieldByName(QStringLiteral("sdesc"))->Index()).toString();
            const QString entry = state + QLatin1Char('(') + id + QLatin1Char(')');
            auto *item = new QListWidgetItem(state + QStringLiteral(": ") + name, lstTitleTypes);
            item->setData(Qt::UserRole, entry);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The comparison heeds case, and the state in entry is already in upper case.
            item->setCheckState(allowed.contains(QLatin1Char(',') + entry + QLatin1Char(',')) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Filling the list is not a change by the user, so the flag starts clear after each load.
    TitleTypesChanged = false;
}

void TfrmEditLicenseType::ensureOneColorRow()
{
    // Each license type has exactly one colour row: a missing one is made (and written at once),
    // extra ones go. Without an id from the sequence no row is made: the error reaches the caller.
    if (adsColor->IsEmpty()) {
        // The data module is used without a check here, so a missing colour row can only be made
        // when there is one.
        const qint64 id = DataModule()->NextSequenceValue(QStringLiteral("seq_qx_string"));
        adsColor->Append();
        adsColor->FieldByName(QStringLiteral("id"))->SetValue(id);
        // stringtype and skey must match the where clause of adsColor, or the next load would not
        // find this row and would add another.
        adsColor->FieldByName(QStringLiteral("stringtype"))->SetValue(23);
        adsColor->FieldByName(QStringLiteral("skey"))->SetValue(Key.toString());
        adsColor->FieldByName(QStringLiteral("sdesc"))->SetValue(QStringLiteral("Green"));
        adsColor->FieldByName(QStringLiteral("svalue"))->SetValue(QStringLiteral("0"));
        adsColor->Post();
    }
    // With ids 40, 52 and 61 this deletes 61, then 52, and keeps 40.
    while (adsColor->RecordCount() > 1) {
        adsColor->Last();
        adsColor->Delete();
    }
    adsColor->First();
}

bool TfrmEditLicenseType::ValidateData()
{
    if (!TfrmEditData::ValidateData())
        return false;
    // An untouched checklist leaves svalue exactly as stored. After a change the text is rebuilt
    // whole from the items in the list.
    if (TitleTypesChanged) {
        // The row may already be in edit because the name was changed; otherwise it must be put in
        // edit before a field can be set.
        if (!adsMaster->isEditing())
            adsMaster->Edit();
        const QString entries = CheckedEntries();
        // With nothing checked the field is set to an invalid QVariant, a null value, and not to
        // an empty text.
        adsMaster->FieldByName(QStringLiteral("svalue"))->SetValue(entries.isEmpty() ? QVariant() : QVariant(entries));
    }
    return true;
}
