#include "datasetmodel.h"

#include "astaclientdataset.h"

TDataSetModel::TDataSetModel(TAstaClientDataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
{
    connect(dataSet, &TAstaClientDataSet::aboutToReset, this, [this] { beginResetModel(); });
    connect(dataSet, &TAstaClientDataSet::reset, this, [this] { endResetModel(); });
    connect(dataSet, &TAstaClientDataSet::aboutToInsertRows, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(dataSet, &TAstaClientDataSet::rowsInserted, this, [this] { endInsertRows(); });
    connect(dataSet, &TAstaClientDataSet::aboutToRemoveRow, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(dataSet, &TAstaClientDataSet::rowRemoved, this, [this] { endRemoveRows(); });
    connect(dataSet, &TAstaClientDataSet::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataSet ? 0 : m_dataSet->RecordCount();
}

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataSet ? 0 : m_dataSet->FieldCount();
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    if (!m_dataSet || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const QVariant value = m_dataSet->CellValue(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole: {
        if (!value.isValid() || value.isNull())
            return QString();
        switch (value.typeId()) {
        case QMetaType::QDate:
            return value.toDate().toString(QStringLiteral("MM/dd/yyyy"));
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("MM/dd/yyyy"))
                                            : dt.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
        }
        case QMetaType::Double:
            return QString::number(value.toDouble(), 'f', 2);
        default:
            return value;
        }
    }
    case Qt::EditRole:
    case ValueRole:
        return value;
    case Qt::TextAlignmentRole: {
        const int type = value.typeId();
        if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    }
    case FieldNameRole:
        return m_dataSet->Field(index.column())->FieldName();
    default:
        return QVariant();
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_dataSet || orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_dataSet->Field(section)->DisplayLabel;
    if (role == FieldNameRole)
        return m_dataSet->Field(section)->FieldName();
    return QVariant();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && index.isValid() && m_dataSet && !m_dataSet->Field(index.column())->ReadOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || role != Qt::EditRole || !index.isValid() || !m_dataSet)
        return false;
    m_dataSet->SetRecNo(index.row() + 1);
    m_dataSet->Field(index.column())->SetValue(value);
    return true;
}
