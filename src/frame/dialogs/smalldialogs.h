#pragma once

#include "common/money.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TAstaClientDataSet;

// The picker of a comma list: every item with a check box, in two columns. One instance.
class TfrmCheckListBox : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCheckListBox(QWidget *parent = nullptr);

    QListWidget *lstItems;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // Fills the list from the comma list items (an item is checked when it is one of current)
    // and runs the dialog: on OK the checked items in list order joined by ","; on Cancel
    // current unchanged.
    QString EditCheckedList(const QString &current, const QString &items);
    // The checked items as the dialog would hand them back now.
    QString CheckedText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitColumns();
};

// The shared picker, made at start (null before), and the routine the callers use: the
// shared picker's EditCheckedList, or a picker of its own when there is none.
TfrmCheckListBox *frmCheckListBox();
void SetCheckListBox(TfrmCheckListBox *picker);
QString EditCheckedList(const QString &current, const QString &items);

// The memo editor of a longer text. Made for one use.
class TfrmMemoEdit : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmMemoEdit(QWidget *parent = nullptr);

    QLabel *lblText;
    QPlainTextEdit *txtMemo;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // True on OK, with text the memo's lines joined by CR LF; text unchanged otherwise.
    static bool EditMemoText(const QString &label, const QString &caption, QString &text, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

// Walks every row of adsMaster with a progress bar and hands each to ProcessRecord; one more
// ProcessRecord call with the dataset at its end is the signal to finish. A descendant gives
// the SQL and the three steps.
class TfrmProgress : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmProgress(QWidget *parent = nullptr);

    QLabel *lblProcessing;
    QProgressBar *pbGauge;
    TAstaClientDataSet *adsMaster;

    // Whatever step throws, the dataset is closed, AfterRun runs and the window hides before the
    // exception goes on to the caller.
    void RunWithProgress();

protected:
    virtual void BeforeRun() {}
    virtual void ProcessRecord() = 0;
    virtual void AfterRun() {}
};

// The small input boxes that the data module's callers build in code.
// A masked text (passwords, scanned codes): the text on OK, "-1" on Cancel.
QString InputMaskedText(const QString &caption, const QString &prompt, QWidget *parent = nullptr);
// An amount and a comment: true on OK with the amount and the comment. OK refuses an amount
// that cannot be read, saying so under the amount's label, and the box stays open; an empty
// amount is 0.
bool InputAmountAndComment(const QString &caption, const QString &amountLabel, const QString &commentLabel,
                           Money &amount, QString &comment, QWidget *parent = nullptr);
// The Yes/No question and the message box of a window that keeps them behind replaceable
// functions, so that its tests can answer them; the title defaults to the program's name.
std::function<bool(const QString &question)> YesNoQuestion(QWidget *parent, const QString &title = QString());
// Information, or an error box when error is true.
std::function<void(const QString &text, bool error)> MessageOrError(QWidget *parent, const QString &infoTitle = QString(),
                                                                    const QString &errorTitle = QString());
// Types the text into the widget that has the focus (or into target), one key press and
// release per character (the on-screen keyboard).
void SendKeys(const QString &text, QWidget *target = nullptr);
