#pragma once

#include "frame/bases/listeditor.h"
#include "frame/ucl/ucl.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>

#include <functional>

class QPushButton;
class QWidget;
class TAstaClientDataSet;
class TDataConnection;
class TDBGrid;

// Which dataset the editor's master controls show; the base leaves it empty.
class TEditDataSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    TAstaClientDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TAstaClientDataSet *dataSet) { m_dataSet = dataSet; }

private:
    TAstaClientDataSet *m_dataSet = nullptr;
};

// The frame of every record editor: OK, Cancel and a hidden All button under a client panel,
// registered datasets reopened, posted and cancelled together, a validation step, and a modal
// and a non-modal run. OK and All post every registered dataset in one transaction before the
// editor closes; when the post fails the editor stays open with the user's edits. After a post
// it announces what it stored, so the open lists of that table show the change.
class TfrmEditBase : public QDialog, public TListEditor
{
    Q_OBJECT

public:
    // The modal result of the All button (OK and Cancel are ModalResult::Ok and ::Cancel).
    static constexpr int mrAll = 8;

    explicit TfrmEditBase(QWidget *parent = nullptr);
    ~TfrmEditBase() override;

    QWidget *pnlBottom;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    QPushButton *btnAnother;
    QWidget *pnlClient;
    TEditDataSource *dsMaster;

    int ButtonSpacing = 4;
    QVariant Key;
    bool InsertMode = false;
    QStringList ValidationMessages;
    TksArrayOfDataSet DataSets;
    bool AllChosen = false;
    bool FirstShow = true;

    // The connection the post transaction runs on; without one set, the connection of the
    // first registered client dataset that has one.
    void SetDataConnection(TDataConnection *connection) { m_connection = connection; }
    TDataConnection *DataConnection() const;

    virtual void InitOnFirstShow();
    virtual void CleanUpOnDestroy();
    virtual void SaveGridColumns(TDBGrid *Grid);
    virtual void LoadGridColumns(TDBGrid *Grid);
    virtual void PrepareData();
    virtual void LoadData();
    virtual void SetNewRecordDefaults();
    // Throws when the post (or the clean-up delete of a cancelled insert) fails.
    virtual void FinishEdit(int ModalResult);
    virtual void AfterFinishEdit();
    virtual bool ValidateData();
    virtual void ShowValidationMessages();
    virtual void RefreshAll();
    virtual void CancelAll();
    virtual void PostAll();
    virtual void CloseAll();
    int Execute(const QVariant &Key, bool Insert) override;
    bool EndedWithAll() const override { return AllChosen; }
    // Run after a successful post: tells RecordChanges() what was stored; nothing in this base,
    // which does not know its records' table.
    virtual void AnnounceChanges();
    virtual void ExecuteModeless(const QVariant &Key, bool Insert);

    int RegisterDataSet(TDataSet *dataSet);
    void AddValidationMessage(const QString &text);
    // Runs the record's checks afresh; a record that fails them shows why and answers false.
    bool ValidatedOrShown();
    void AlignBottomButton(QWidget *control, int offset);
    // A failure of the post as the user is told it: the database's refusal of an empty required
    // column names the field by the caption the form gives it ("\"Car Name\" must be filled
    // in."); any other failure stands as it is.
    QString FailureText(const QString &failure) const;

    // The question Esc and the title bar's close ask before they drop what the user changed in
    // this run (empty: they close without asking, as Cancel always does). An edit still in the
    // focused control counts: it is written as Tab would write it before anything is decided.
    QString DiscardQuestion;
    // Whether the user changed a registered dataset since the editor showed.
    bool UserEdited() const { return m_edited; }
    // What the editor itself filled in after showing (a new record's defaults, set while a call to
    // the server let the event loop turn) is not the user's: called once it is done.
    void ForgetOwnEdits() { m_edited = false; }
    // The focused control writes what is typed in it, as leaving it would; the focus stays.
    void CommitFocusedEdit();

    // Frees the message list and runs CleanUpOnDestroy, once. Released editors (deleteLater)
    // run it before any destructor; an editor deleted directly gets only the base's part from
    // ~TfrmEditBase, so a descendant with clean-up calls it from its own destructor.
    void FormDestroy();

public Q_SLOTS:
    void btnOkClick();
    void btnAnotherClick();
    void btnCancelClick();

    // Esc and the title bar's close answer like Cancel.
    void reject() override;

protected:
    void FormShow();
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void setUpRun(const QVariant &key, bool insert);
    void validateAndClose(int result);
    // FinishEdit of an OK or All inside one transaction; false (message shown, edits kept)
    // when it failed.
    bool finishInTransaction(int result);
    // FinishEdit(Cancel) and AfterFinishEdit; a failure is shown, the editor closes anyway.
    void finishCancelled();
    void release();

    TDataConnection *m_connection = nullptr;
    bool m_modal = false;
    bool m_running = false;
    bool m_finished = false;
    bool m_destroyed = false;
    bool m_edited = false;
    bool m_watchingEdits = false;
};
