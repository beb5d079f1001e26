#pragma once

#include "frame/bases/listeditor.h"
#include "frame/ucl/ucl.h"

#include <QVariant>
#include <QWidget>

#include <functional>

class QMenu;
class TdmMainBASE;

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
    // The window's component name and its caption (the name of its tab).
    void SetNames(const char *name, const QString &caption)
    {
        setObjectName(QLatin1String(name));
        SetCaption(caption);
    }

    // Set by each list in its constructor; only code names tables and key fields.
    QString TableName;
    QString KeyFieldName;
    QVariant SavedKey;
    // The editor of Edit and Add; not owned, none when the list has no editor.
    TListEditor *EditForm = nullptr;
    // Row colour rules, in priority order.
    TArrayOfGridHighlights HighlightRules;

    // The question Delete asks (its title, then its text); the vehicle lists ask their own.
    QString DeleteQuestionTitle = QStringLiteral("Really Delete?");
    QString DeleteQuestionText = QStringLiteral("Delete?");
    // Run by Delete before its statement, with the key of the row.
    virtual void BeforeDeleteRecord(const QString &key);
    // Run by Delete in the delete's own transaction once the row is gone, so that what it
    // writes (an audit trail) lands with the delete or not at all; it throws to undo both.
    virtual void AfterDeleteRecord(const QString &key);
    // Run by Delete once the delete is committed, with the key of the row: what it writes (an
    // audit line whose failure must not bring the row back) follows a delete that happened.
    virtual void AfterDeleteCommitted(const QString &key);
    virtual QString GetTableName() const { return TableName; }

    // The data module of the session; the frame gives it to every tab window it takes in.
    virtual void SetDataModule(TdmMainBASE *dataModule) { m_dataModule = dataModule; }
    TdmMainBASE *DataModule() const { return m_dataModule; }

    // The window's "&Action" menu, shown in the main menu while the window is in front; none
    // in this base.
    virtual QMenu *ActionMenu() const { return nullptr; }
    // All the menus the window shows in the main menu while it is in front (the action menu by
    // default); a menu whose own action is hidden stays out of sight.
    virtual QList<QMenu *> ActionMenus() const
    {
        QMenu *menu = ActionMenu();
        return menu ? QList<QMenu *>{menu} : QList<QMenu *>{};
    }
    // Run once for every tab window at the first tab change after the login, before the window
    // in front hears FirstShownAfterLogin.
    virtual void FirstTabChangeAfterLogin() {}
    // Run once, when the first tab change after the login brings this window to the front.
    virtual void FirstShownAfterLogin() {}
    // Run each time the window comes to the front, after a list has read its rows.
    virtual void CameToFront() {}
    // At program end, before the windows go: false keeps the program running.
    virtual bool FormCloseQuery() { return true; }
    // Files dropped on the main window while this window is in front, as full paths: false
    // for windows that do not take documents.
    virtual bool StoreDroppedFiles(const QStringList &files)
    {
        Q_UNUSED(files);
        return false;
    }

    // The text a panel of the main window's status bar shows now; the frame sets it when it
    // takes the window in (empty text without a frame).
    std::function<QString(int panel)> StatusPanelReader;
    QString StatusPanel(int panel) const { return StatusPanelReader ? StatusPanelReader(panel) : QString(); }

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

    TdmMainBASE *m_dataModule = nullptr;
};
