#include "intake/intakeeditor.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QComboBox>

void TfrmIntakeEditor::PrepareData()
{
    TfrmEditData::PrepareData();
    if (TdmMain *dm = DataModule()) {
        for (TAstaClientDataSet *list : std::as_const(m_lists))
            list->SetConnection(dm->DataConnection());
    }
}

TAstaClientDataSet *TfrmIntakeEditor::AddList(const char *name, const QString &sql)
{
    auto *list = new TAstaClientDataSet(this);
    list->setObjectName(QLatin1String(name));
    list->SetSQL(sql);
    m_lists.append(list);
    return list;
}

QComboBox *LocationTypeBox(QWidget *parent, TAstaClientDataSet *dataSet)
{
    auto *box = Named("cmbLocationType", new QComboBox(parent));
    box->addItem(QStringLiteral("Business"), 1);
    box->addItem(QStringLiteral("Residence"), 0);
    auto *link = new TFieldDataLink(box);
    link->Show = [box](TField *f) { box->setCurrentIndex(f && !f->IsNull() ? box->findData(int(f->AsInteger())) : -1); };
    link->SetEditable = [box](bool editable) { box->setEnabled(editable); };
    link->SetDataSource(dataSet, QStringLiteral("business_location"));
    QObject::connect(box, &QComboBox::activated, link, [box, link](int index) { link->Write(box->itemData(index)); });
    return box;
}

QString TfrmIntakeEditor::text(const char *column) const
{
    const TField *field = adsMaster->Active() ? adsMaster->FindField(QLatin1String(column)) : nullptr;
    return field ? field->AsString() : QString();
}

qint64 TfrmIntakeEditor::number(const char *column) const
{
    const TField *field = adsMaster->Active() ? adsMaster->FindField(QLatin1String(column)) : nullptr;
    return field ? field->AsInteger() : 0;
}

void TfrmIntakeEditor::setMaster(const char *column, const QVariant &value)
{
    if (adsMaster->state() == TDataSet::dsBrowse)
        adsMaster->Edit();
    adsMaster->FieldByName(QLatin1String(column))->SetValue(value);
}

TAstaClientDataSet *IntakeData(QObject *owner, const char *name, const QString &sql, const QString &table)
{
    auto *data = new TAstaClientDataSet(owner);
    data->setObjectName(QLatin1String(name));
    data->SetSQL(sql);
    if (!table.isEmpty()) {
        data->UpdateTableName = table;
        data->PrimeFields = {QStringLiteral("id")};
    }
    return data;
}

TDBGrid *IntakeGrid(QWidget *parent, const char *name, TAstaClientDataSet *data, const QList<TListColumn> &columns)
{
    auto *grid = Named(name, new TDBGrid(parent));
    grid->SetDataSet(data);
    QObject::connect(data, &TAstaClientDataSet::afterOpen, grid, [data, grid, columns] { ApplyListColumns(data, grid, columns); });
    return grid;
}

QVariant IntakeValue(const TAstaClientDataSet *data, const char *column)
{
    if (!data->Active() || data->IsEmpty())
        return {};
    const TField *field = data->FindField(QLatin1String(column));
    return field ? field->Value() : QVariant();
}

void Reopen(TAstaClientDataSet *data)
{
    data->Close();
    data->Open();
}
