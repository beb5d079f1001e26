#pragma once

#include "frame/datamodule/sortkeys.h"
#include "frame/ucl/dataset.h"
#include "common/money.h"
#include "common/paramlist.h"
#include "common/rowstore.h"
#include "common/resultset.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TAstaClientDataSet;
class TDataConnection;

// One column of a dataset, read and written through the dataset's current row.
class TField
{
public:
    TField(TAstaClientDataSet *dataSet, int index, const ColumnDesc &column);

    const QString &FieldName() const { return m_name; }
    ColumnType DataType() const { return m_type; }
    int Size() const { return m_size; }
    int Index() const { return m_index; }
    TAstaClientDataSet *DataSet() const { return m_dataSet; }

    // What grids show: the label above the column, its width in characters, whether it shows.
    QString DisplayLabel;
    int DisplayWidth = 0;
    bool Visible = true;
    bool ReadOnly = false;
    // A mask for numbers and dates as the grids and reports format them (empty: default).
    QString DisplayFormat;
    // How grids align the column (none given: numbers right, the rest left), for a number kept
    // as text, say.
    Qt::Alignment Alignment;

    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    // A value as text, the way fields give it: dates "MM/dd/yyyy" (with the time when it has one),
    // floats with full precision, Booleans "True"/"False", null as empty.
    static QString ValueText(const QVariant &value);
    qint64 AsInteger() const;
    // For the code that only shows a figure; amounts are read with AsMoney.
    double AsFloat() const;
    // The field as an amount, exactly; null is 0. A value that is no amount (more than four
    // decimals that are not zeros, text that is no number) raises EConvertError naming the field.
    Money AsMoney() const;
    // A number field as C-notation decimal text ("1234.50" as the database wrote it); null is
    // empty.
    QString AsDecimalText() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    // The value as grids show it.
    QString DisplayText() const;

    // Setting a value puts the dataset into edit state first when it browses. Text given to a
    // decimal or float field is read as a person types an amount (the workstation's notation,
    // then the one amounts are shown in); text that cannot be read raises EConvertError naming
    // the field, and the field keeps its value.
    void SetValue(const QVariant &value);
    void SetAsString(const QString &value);
    void SetAsInteger(qint64 value);
    void SetAsFloat(double value);
    void SetAsMoney(Money value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(const QDateTime &value);
    void Clear();

    // The value the row had when it was read (before the current edit).
    QVariant OldValue() const;

private:
    TAstaClientDataSet *m_dataSet;
    int m_index;
    QString m_name;
    ColumnType m_type;
    int m_size;
};

// A named parameter of a query or a procedure.
class TParam
{
public:
    TParam(QString name, ParamDirection direction = ParamDirection::Input, ParamType type = ParamType::Null);

    const QString &Name() const { return m_name; }
    ParamDirection Direction() const { return m_direction; }
    void SetDirection(ParamDirection direction) { m_direction = direction; }
    ParamType DataType() const { return m_type; }
    // Declares the type a null value is sent with (what an output parameter expects).
    void SetDataType(ParamType type) { m_type = type; }

    QVariant Value() const { return m_value; }
    void SetValue(const QVariant &value);
    bool IsNull() const { return !m_value.isValid() || m_value.isNull(); }
    void Clear() { m_value = QVariant(); }
    QString AsString() const { return m_value.toString(); }
    qint64 AsInteger() const { return m_value.toLongLong(); }
    double AsFloat() const { return m_value.toDouble(); }
    // An amount binds as its decimal text, never through a double.
    void SetAsMoney(Money value) { m_value = QVariant::fromValue(value); }
    // An output amount, exactly (null and anything that is no amount give nullopt).
    std::optional<Money> AsMoney() const { return Money::fromVariant(m_value); }
    QDateTime AsDateTime() const;

private:
    QString m_name;
    ParamDirection m_direction;
    ParamType m_type;
    QVariant m_value;
};

// The client dataset every window uses: SQL text with ":name" parameters (and macro
// parameters replaced as text), or a stored procedure with input and output parameters; rows
// read from the server as they stream in (kept as the bytes they came in until a row is written
// to, each value decoded when it is read: a long list costs a few bytes a cell); edits written back on Post through generated
// statements of the update table and its key fields, each post in one transaction. Without an
// update table, edits stay in the rows on the client.
class TAstaClientDataSet : public TDataSet
{
    Q_OBJECT

public:
    explicit TAstaClientDataSet(QObject *parent = nullptr, TDataConnection *connection = nullptr);
    ~TAstaClientDataSet() override;

    void SetConnection(TDataConnection *connection) { m_connection = connection; }
    TDataConnection *Connection() const { return m_connection; }

    // Query text; setting it closes nothing but rebuilds the parameter list (values of
    // parameters that keep their name are kept).
    QString SQL() const { return m_sql; }
    void SetSQL(const QString &sql);
    void SetSQL(const QStringList &lines) { SetSQL(lines.join(QLatin1Char('\n'))); }
    // Stored procedure instead of SQL: opening the dataset runs it.
    QString StoredProcName() const { return m_procName; }
    void SetStoredProcName(const QString &name);

    // Parameters bound as values. Names are case-insensitive.
    QList<TParam *> Params() const;
    TParam *ParamByName(const QString &name) const;
    TParam *FindParam(const QString &name) const;
    TParam *AddParam(const QString &name, ParamDirection direction = ParamDirection::Input,
                     ParamType type = ParamType::Null);
    void ClearParams();
    // Each item as the input parameter of its name, with its value and type (added when the SQL
    // text does not name it).
    void SetParamValues(const ParamList &params);

    // Macro parameters: ":name" placeholders replaced by SQL text before the query goes out.
    // Only code builds macro texts, from fixed fragments and quoted values.
    void DeclareMacro(const QString &name);
    void SetMacro(const QString &name, const QString &sqlText);
    QString Macro(const QString &name) const;
    // The text that goes to the server: macros replaced.
    QString ExpandedSQL() const;

    // The name of the stored text (a report's SQL, a label's query, a saved search) the query
    // was read from the database as, empty for the program's own SQL. With a name the server runs
    // the query read-only under a time limit and names the text when it refuses it: what an
    // administrator stored runs in every user's session and may write nothing there.
    QString StoredQueryName;

    // Where Post writes: the table and the fields that find the row again.
    QString UpdateTableName;
    QStringList PrimeFields;
    // Runs inside the post's transaction before the row's own statements (a write of the server's
    // that the row's statements must find done); throwing rolls back and keeps the row in edit.
    std::function<void()> BeforeWrite;
    // Runs after the row's own statements, inside the post's transaction and before its commit
    // (writes that must land with the row or not at all, and may refer to it); throwing rolls
    // the row back, aborts the post and keeps the row in edit.
    std::function<void()> AfterWrite;
    // The window's checks of the row before it is posted, however the post comes (its Post
    // button, a move to another row, the editor's OK): false abandons the post and keeps the row
    // in edit, the check having told the user why, and Post raises EAbort.
    std::function<bool()> CheckBeforePost;

    // TDataSet
    State state() const override { return m_state; }
    void open() override { Open(); }
    void close() override { Close(); }
    void post() override { Post(); }
    void cancel() override { Cancel(); }
    void first() override { First(); }
    void next() override { Next(); }
    bool eof() const override { return Eof(); }

    void Open();
    void Close();
    bool Active() const { return m_state != dsInactive; }
    // Whether rows are streaming in (the dataset is opening).
    bool Fetching() const { return m_fetching; }
    // Opens on a copy of the source's fields and rows, kept on the client: nothing is sent, and
    // later changes of either dataset leave the other as it is.
    void CloneFrom(const TAstaClientDataSet &source);
    // The same with only these rows of the source (0-based), in their order.
    void CloneFrom(const TAstaClientDataSet &source, const QList<int> &rows);
    // Runs the stored procedure once; output parameters take the results.
    void ExecProc();
    // Runs the SQL text as a statement; returns the rows it touched.
    qint64 ExecSQL();

    // Navigation. RecNo counts from 1; 0 on an empty dataset.
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecNo() const { return m_current + 1; }
    void SetRecNo(int recNo);
    int RecordCount() const { return m_rows.size(); }
    bool IsEmpty() const { return m_rows.empty(); }
    // Moves to the first row whose field equals the value; false (and no move) when none.
    bool Locate(const QString &fieldName, const QVariant &value, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    // The display format of these fields (names in any case) from now on: the fields of the open
    // dataset take it at once and those of every later open as they are made. Grids and
    // DisplayText show the fields' values through it.
    void SetDisplayFormat(const QStringList &fieldNames, const QString &mask);
    // Fields of the open dataset.
    int FieldCount() const { return int(m_fields.size()); }
    TField *Field(int index) const { return m_fields.at(size_t(index)).get(); }
    TField *FieldByName(const QString &name) const;
    TField *FindField(const QString &name) const;
    QStringList FieldNames() const;
    QList<ColumnDesc> Columns() const { return m_columns; }

    // Editing.
    void Edit();
    void Append();
    void Insert() { Append(); }
    void Post();
    void Cancel();
    void Delete();
    // Takes the current row out of the rows read, writing nothing (a row that no longer belongs
    // to the list after a change made elsewhere).
    void ForgetCurrentRow();
    bool Modified() const { return m_modified; }

    // Row values, for the grid model and for fields.
    QVariant CellValue(int row, int column) const;
    QVariant CurrentValue(int column) const;
    void SetCurrentValue(int column, const QVariant &value);
    QVariant OriginalValue(int column) const;
    // Replaces the values of the current row without writing anything (a row read again).
    void ReplaceCurrentRow(const QVariantList &values);
    // Applies a permutation of the rows (the grid's sort); the current row follows its data.
    void ReorderRows(const std::vector<int> &order);
    // The rows' sort ranks by column, kept until a row is added, changed or removed.
    SortKeyCache &SortKeys() const { return m_sortKeys; }

    // The statements Post would send for the current change (for tests and logs).
    struct Statement
    {
        QString sql;
        ParamList params;
    };
    QList<Statement> PendingStatements() const;

Q_SIGNALS:
    void afterOpen();
    void beforeClose();
    void afterClose();
    void afterScroll();
    void beforePost();
    void afterPost();
    void afterCancel();
    void beforeDelete();
    void afterDelete();
    // A new row was appended and is being edited: the place for defaults.
    void newRecord();
    // A value of the current row changed (column index).
    void fieldChanged(int column);
    // Rows arrived while the dataset opens (rows so far).
    void rowsFetched(int count);
    // The last rows of the opening have arrived (before afterOpen).
    void fetchEnded();
    // Changes of the row set, announced before and after, as item models need them.
    void aboutToReset();
    void reset();
    void aboutToInsertRows(int first, int last);
    void rowsInserted();
    void aboutToRemoveRow(int row);
    void rowRemoved();
    void rowChanged(int row);
    void stateChanged();

private:
    // Takes the current row out of the rows read; the next row (or the last) becomes current.
    void dropCurrentRow();
    friend class TField;

    void setState(State state);
    void requireConnection() const;
    void requireActive() const;
    void requireBrowse() const;
    void scrolled();
    ParamList boundParams() const;
    void buildFields(const QList<ColumnDesc> &columns);
    void readOutputParams(const ParamList &results);
    QList<Statement> statementsFor(State state) const;
    QString columnSql(int column) const;

    TDataConnection *m_connection;
    QString m_sql;
    QString m_procName;
    std::vector<std::unique_ptr<TParam>> m_params;
    QStringList m_macroNames;
    QStringList m_macroValues;

    QList<ColumnDesc> m_columns;
    std::vector<std::unique_ptr<TField>> m_fields;
    // Display formats by upper-cased field name.
    QHash<QString, QString> m_displayFormats;
    RowStore m_rows;
    mutable SortKeyCache m_sortKeys;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;

    State m_state = dsInactive;
    QVariantList m_editBuffer;
    QVariantList m_original;
    int m_insertedAt = -1;
    bool m_modified = false;
    bool m_fetching = false;
};
