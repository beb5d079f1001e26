#pragma once

#include "frame/bases/editdata.h"

#include <QList>

class QComboBox;
class TAstaClientDataSet;

// "Business" (1) or "Residence" (0), bound to the dataset's business_location.
QComboBox *LocationTypeBox(QWidget *parent, TAstaClientDataSet *dataSet);

// The base of the intake editors of one vehicle: their read-only pick lists on the data
// module's connection, the master's values by column, and the location type box.
class TfrmIntakeEditor : public TfrmEditData
{
    Q_OBJECT

public:
    using TfrmEditData::TfrmEditData;

    void PrepareData() override;

protected:
    // A pick list of the editor, put on the data module's connection before each run.
    TAstaClientDataSet *AddList(const char *name, const QString &sql);
    QComboBox *LocationTypeBox(QWidget *parent) { return ::LocationTypeBox(parent, adsMaster); }
    QString text(const char *column) const;
    qint64 number(const char *column) const;
    // Writes the column, putting the master into edit first.
    void setMaster(const char *column, const QVariant &value);

private:
    QList<TAstaClientDataSet *> m_lists;
};
