#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class TAstaClientDataSet;

// The one item model over a dataset: every grid shows its dataset through it. Rows appear as
// they stream in; edits go to the dataset's current row.
class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Extra roles: the field name of a column, and the raw value of a cell.
    enum Roles { FieldNameRole = Qt::UserRole + 1, ValueRole };

    explicit TDataSetModel(TAstaClientDataSet *dataSet, QObject *parent = nullptr);

    TAstaClientDataSet *DataSet() const { return m_dataSet; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Whether cells can be edited in the grid.
    void SetEditable(bool editable) { m_editable = editable; }

private:
    QPointer<TAstaClientDataSet> m_dataSet;
    bool m_editable = false;
};
