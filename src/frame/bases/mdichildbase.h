#pragma once

#include "ucl/ucl.h"

#include <QVariant>
#include <QWidget>

// What a list hands its rows to for editing: the list knows only this, not the editor bases.
class TListEditor
{
public:
    virtual ~TListEditor() = default;
    // Opens the editor modally on the row with this key (a new row when insert is set) and
    // returns its modal result (ModalResult::Ok, ModalResult::Cancel, ...).
    virtual int Execute(const QVariant &key, bool insert) = 0;
    // Set when the editor's choice concerns every row, so the whole list is read again.
    virtual bool AllChosen() const { return false; }
};

// A tab window of the main window: a borderless child that fills the frame's client area and is
// found by its caption, which equals the name of its tab. Tab windows are created at start and
// stay open for the whole run.
class TfrmMDIChildBase : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMDIChildBase(QWidget *parent = nullptr);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &caption) { setWindowTitle(caption); }

    // Set by each list in its constructor; only code names tables and key fields.
    QString TableName;
    QString KeyFieldName;
    QVariant SavedKey;
    // The editor of Edit and Add; not owned, none when the list has no editor.
    TListEditor *EditForm = nullptr;
    // Row colour rules, in priority order.
    TArrayOfGridHighlights HighlightRules;

    // Run by Delete before its statement, with the key of the row.
    virtual void BeforeDeleteRecord(const QString &key);
    virtual QString GetTableName() const { return TableName; }

    // Appends a rule to a rules array (lists fill HighlightRules with it).
    static void AddGridHighlight(TArrayOfGridHighlights &rules, const TksGridHighLight &rule);

Q_SIGNALS:
    // Text for a panel of the main window's status bar; the frame connects it when it takes the
    // window in.
    void statusPanelText(int panel, const QString &text);
    // The list's row counts for the row-count panel: (shown, total) while a local filter
    // hides rows, (count, -1) otherwise.
    void rowCount(int count, int total);

protected:
    // The tabs only decide which window is in front; closing one would leave its tab empty.
    void closeEvent(QCloseEvent *event) override;
};
