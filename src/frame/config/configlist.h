#pragma once

#include <QComboBox>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <utility>

#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"

class QAction;
class QToolBar;
class TAstaClientDataSet;
class TDBGrid;
class TDataConnection;

// One list of a configuration page: a grid over its own dataset with a navigator. A row is
// written the moment it is posted; a new row takes its id from the table's sequence before
// anything else happens, and its owner keys from NewRowDefaults. Guards may refuse editing or
// deleting the current row; a refusal beeps, shows its message and leaves the row as it was.
class TConfigList : public QWidget
{
    Q_OBJECT

public:
    TConfigList(QWidget *parent, const QString &name, TDataConnection *connection);

    TAstaClientDataSet *Data;
    TDBGrid *Grid;
    QToolBar *Navigator;
    QAction *nbFirst;
    QAction *nbPrior;
    QAction *nbNext;
    QAction *nbLast;
    QAction *nbInsert;
    QAction *nbDelete;
    QAction *nbPost;
    QAction *nbCancel;
    QAction *nbRefresh;

    QString SequenceName;
    // Fills the owner keys of a new row (its id is set already).
    std::function<void()> NewRowDefaults;
    // The refusal of editing or deleting the current row; empty lets it go.
    std::function<QString()> EditGuard;
    std::function<QString()> DeleteGuard;
    // Runs before a new row starts (after the current row is posted); false abandons the insert.
    std::function<bool()> BeforeInsert;

    // The grid's columns: field and caption, in order; other fields are hidden.
    void SetColumns(const QList<std::pair<QString, QString>> &columns);
    // No cell edits, no insert (the list is only read, or edited elsewhere).
    void SetReadOnly(bool readOnly, bool allowDelete = false);

    // Opens the dataset when it is closed (a list is read once); with reread, every time.
    void OpenList(bool reread = false);
    bool InsertRow();
    bool PostRow();
    bool DeleteRow();
    // Re-reads and returns to the row that was current; errors are swallowed.
    void RefreshRows();

    QString LastMessage() const { return m_lastMessage; }
    // Refusals that tell the user a rule (an information box) rather than report a fault (an
    // error box with a beep).
    QStringList InformationRefusals;

private:
    bool refuse(const QString &message);
    bool attempt(const std::function<void()> &step);

    QString m_lastMessage;
    bool m_guarding = false;
};

// Shows the fields given (field and caption, in order) with their captions and hides the others;
// returns the fields shown, in that order.
QStringList LabelFields(TAstaClientDataSet *dataSet, const QList<std::pair<QString, QString>> &columns);

// The caption of the box a page puts the list in (a list without one is left as it is).
void SetListCaption(TConfigList *list, const QString &caption);

// Columns of a list as field and caption pairs, from plain literals.
QList<std::pair<QString, QString>> ListColumns(std::initializer_list<std::pair<const char *, const char *>> columns);

// Columns a list reads from other tables: shown, never written (set each time it opens).
void ReadOnlyFields(TConfigList *list, const QStringList &fields);

// The state codes the fee and tow plans offer, in the order they are offered.
const QStringList &StateCodes();

// The refusal of a delete whose in-use check could not be read ("what" names the row).
QString UncheckedDeleteMessage(const QString &what);

// A count the in-use checks read: the first column of the query's first row, -1 when it could
// not be read (the caller then refuses: an unknown count never lets a delete through).
qint64 CountRows(TDataConnection *connection, const QString &sql, const QList<std::pair<QString, QVariant>> &params);

// A drop-down bound to a field that stores a value per item (numbers like 1/0/-1 shown as
// texts). A value no item has shows no item.
class TDBValueCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit TDBValueCombo(QWidget *parent = nullptr);
    void SetDataSource(TAstaClientDataSet *dataSet, const QString &fieldName) { m_link.SetDataSource(dataSet, fieldName); }
    void SetValues(const QList<std::pair<QString, QString>> &valueTexts);
    TFieldDataLink &DataLink() { return m_link; }

private:
    TFieldDataLink m_link;
    bool m_filling = false;
};
