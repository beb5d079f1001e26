#pragma once

#include "frame/bases/editdata.h"
#include "frame/bases/mdichilddata.h"

#include <QList>

class QComboBox;
class TAstaClientDataSet;
class TDBGrid;

// Small pieces the intake windows share: a dataset of the window written back by id to one
// table (none: read only), a grid that shows its dataset's columns each time it opens, the
// current row's value (invalid when closed or empty) and a re-read.
TAstaClientDataSet *IntakeData(QObject *owner, const char *name, const QString &sql, const QString &table = QString());
TDBGrid *IntakeGrid(QWidget *parent, const char *name, TAstaClientDataSet *data, const QList<TListColumn> &columns);
QVariant IntakeValue(const TAstaClientDataSet *data, const char *column);
void Reopen(TAstaClientDataSet *data);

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
