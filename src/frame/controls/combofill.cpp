#include "frame/controls/combofill.h"

#include "frame/datamodule/astaclientdataset.h"

#include <QComboBox>

void FillComboBox(QComboBox *box, const TAstaClientDataSet *dataSet, const QString &textField, const QString &idField,
                  const TComboFill &options)
{
    box->clear();
    if (options.WithFirst)
        box->addItem(options.FirstText, options.FirstId);
    const bool open = dataSet && dataSet->Active();
    const TField *text = open ? dataSet->FindField(textField) : nullptr;
    const TField *id = open ? dataSet->FindField(idField) : nullptr;
    for (int row = 0; text && id && row < dataSet->RecordCount(); ++row)
        box->addItem(TField::ValueText(dataSet->CellValue(row, text->Index())), dataSet->CellValue(row, id->Index()));
    if (options.Select.isValid()) {
        const int index = box->findData(options.Select);
        box->setCurrentIndex(index < 0 && options.MissingShowsFirst ? 0 : index);
    } else if (options.NoneSelected) {
        box->setCurrentIndex(-1);
    }
}
