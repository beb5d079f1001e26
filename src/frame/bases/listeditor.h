#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// What a list hands its rows to for editing: the list knows only this, not the editor bases.
// Every record editor is one, so a list names its editor in one line (EditForm = &editor).
class TListEditor
{
public:
    virtual ~TListEditor() = default;
    // Opens the editor modally on the row with this key (a new row when insert is set) and
    // returns its modal result (ModalResult::Ok, ModalResult::Cancel, ...).
    virtual int Execute(const QVariant &key, bool insert) = 0;
    // Set when the editor's choice concerns every row, so the whole list is read again.
    virtual bool EndedWithAll() const { return false; }
};

// Where editors announce the records they stored and lists hear of them: an open list of that
// table re-reads the row (or marks itself stale while another tab is in front). One per
// program, like the connection the records go through.
class TRecordChanges : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The record of table with this key was stored (inserted or changed).
    void Announce(const QString &table, const QVariant &key) { Q_EMIT Changed(table, key); }

Q_SIGNALS:
    void Changed(const QString &table, const QVariant &key);
};

TRecordChanges &RecordChanges();
