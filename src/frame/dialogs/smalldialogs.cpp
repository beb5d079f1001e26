/*
 * Small dialogs and input helpers whose widgets are built in code. The modal boxes share one
 * OK/Cancel row, run through exec and hand their result to the caller only on OK, so Cancel leaves
 * the caller's values as they were. The progress window is different: it is shown without exec
 * while a loop in the same call walks a dataset and calls a descendant's steps. The remaining
 * helpers turn text into key events or wrap message boxes as functions that can be stored and
 * called later.
 */
#include "frame/dialogs/smalldialogs.h"

#include "frame/controls/moneyedit.h"

#include "frame/dialogs/inputmaskedtext.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/ucl/commatext.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// OK (default) and Cancel at the bottom of a dialog, bound to accept and reject.
QDialogButtonBox *addOkCancel(QDialog *dialog, QPushButton **ok = nullptr, QPushButton **cancel = nullptr)
{
    // The dialog owns the box and the box owns its buttons, so the pointers handed back must not
    // be deleted. OK reaches the dialog through the box's accepted signal, which lets a caller
    // disconnect that one link and put its own check in between.
    auto *box = new QDialogButtonBox(dialog);
    QPushButton *okButton = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton *cancelButton = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    okButton->setObjectName(QStringLiteral("btnOk"));
    okButton->setDefault(true);
    cancelButton->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    if (ok)
        *ok = okButton;
    if (cancel)
        *cancel = cancelButton;
    return box;
}

} // namespace

// ---- TfrmCheckListBox ------------------------------------------------------------------------

TfrmCheckListBox::TfrmCheckListBox(QWidget *parent)
    : QDialog(parent)
    , lstItems(new QListWidget(this))
{
    setObjectName(QStringLiteral("frmCheckListBox"));
    setWindowTitle(QStringLiteral("Check List"));
    resize(468, 437);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    lstItems->setFlow(QListView::TopToBottom);
    lstItems->setWrapping(true);
    lstItems->setResizeMode(QListView::Adjust);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lstItems);
    // btnOk and btnCancel have no value until this call fills them.
    layout->addWidget(addOkCancel(this, &btnOk, &btnCancel));
    // The two columns share the list's width as the list has it on the screen.
    lstItems->viewport()->installEventFilter(this);
    fitColumns();
}

// The viewport is watched rather than the list because its width already leaves out a visible
// scroll bar. The event is passed on to the base, so the viewport still handles its own resize.
bool TfrmCheckListBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstItems->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QDialog::eventFilter(watched, event);
}

void TfrmCheckListBox::fitColumns()
{
    // A viewport 440 pixels wide gives cells of 220. The minimum of 1 matters because Qt switches
    // the grid off for an empty size.
    const QSize column(qMax(1, lstItems->viewport()->width() / 2), lstItems->fontMetrics().height() + 6);
    // A new grid size makes the list lay itself out again, which can show or hide the scroll bar
    // and so resize the viewport and lead back here. The comparison ends that loop.
    if (lstItems->gridSize() != column)
        lstItems->setGridSize(column);
}

QString TfrmCheckListBox::EditCheckedList(const QString &current, const QString &items)
{
    // The shared picker is used again and again, so the rows of the last call must go first.
    lstItems->clear();
    // An item is checked when it stands between commas in the current list (an item that holds
    // a comma itself is found as a whole).
    const QString chosen = QLatin1Char(',') + current + QLatin1Char(',');
    for (const QString &text : ParseCommaText(items)) {
        auto *item = new QListWidgetItem(text, lstItems);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // With current "A,BC" the search text is ",A,BC,": item "BC" is found, while "B" is looked
        // up as ",B," and is not. The match is exact, including case and spaces.
        item->setCheckState(chosen.contains(QLatin1Char(',') + text + QLatin1Char(',')) ? Qt::Checked : Qt::Unchecked);
    }
    // OK builds the result from the rows alone, so an entry of current that is not among items is
    // dropped; Cancel keeps it.
    return exec() == QDialog::Accepted ? CheckedText() : current;
}

QString TfrmCheckListBox::CheckedText() const
{
    QStringList checked;
    for (int i = 0; i < lstItems->count(); ++i)
        if (lstItems->item(i)->checkState() == Qt::Checked)
            checked << lstItems->item(i)->text();
    return checked.join(QLatin1Char(','));
}

namespace {
// Not owned here: nothing in these functions deletes the picker, so it must outlive its
// registration or be replaced by null first.
TfrmCheckListBox *g_checkListBox = nullptr;
}

TfrmCheckListBox *frmCheckListBox()
{
    return g_checkListBox;
}

void SetCheckListBox(TfrmCheckListBox *picker)
{
    g_checkListBox = picker;
}

QString EditCheckedList(const QString &current, const QString &items)
{
    if (g_checkListBox)
        return g_checkListBox->EditCheckedList(current, items);
    TfrmCheckListBox picker;
    return picker.EditCheckedList(current, items);
}

// ---- TfrmMemoEdit ----------------------------------------------------------------------------

TfrmMemoEdit::TfrmMemoEdit(QWidget *parent)
    : QDialog(parent)
    , lblText(new QLabel(this))
    , txtMemo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmMemoEdit"));
    resize(368, 527);
    lblText->setObjectName(QStringLiteral("lblText"));
    txtMemo->setObjectName(QStringLiteral("txtMemo"));
    txtMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblText);
    layout->addWidget(txtMemo, 1);
    layout->addWidget(addOkCancel(this, &btnOk, &btnCancel));
    // Takes back the default that addOkCancel gave OK. Both flags have to go, since an
    // auto-default button becomes the default again once it has the focus.
    btnOk->setDefault(false);
    btnOk->setAutoDefault(false);
}

void TfrmMemoEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    txtMemo->setFocus();
}

bool TfrmMemoEdit::EditMemoText(const QString &label, const QString &caption, QString &text, QWidget *parent)
{
    TfrmMemoEdit dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.lblText->setText(label);
    dialog.txtMemo->setPlainText(text);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The memo separates lines with a bare LF, so "a" and "b" on two lines come back as a, CR LF,
    // b. An empty memo gives an empty text.
    text = dialog.txtMemo->toPlainText().split(QLatin1Char('\n')).join(QStringLiteral("\r\n"));
    return true;
}

// ---- TfrmProgress ----------------------------------------------------------------------------

TfrmProgress::TfrmProgress(QWidget *parent)
    : QDialog(parent)
    , lblProcessing(new QLabel(QStringLiteral("Processing..."), this))
    , pbGauge(new QProgressBar(this))
    , adsMaster(new TAstaClientDataSet(this))
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("frmProgress"));
    resize(499, 97);
    pbGauge->setObjectName(QStringLiteral("pbGauge"));
    adsMaster->setObjectName(QStringLiteral("adsMaster"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblProcessing);
    layout->addWidget(pbGauge);
}

void TfrmProgress::RunWithProgress()
{
    try {
        // Runs before Open, so a descendant can still set the SQL here, and inside the try, so a
        // failure here also reaches the cleanup.
        BeforeRun();
        adsMaster->Open();
        adsMaster->First();
        pbGauge->setRange(0, adsMaster->RecordCount());
        pbGauge->setValue(0);
        show();
        while (!adsMaster->Eof()) {
            // ProcessRecord must leave the cursor on its row, because Next below does the
            // stepping. Three rows make four calls, the last one with Eof true; an empty dataset
            // makes just that one.
            ProcessRecord();
            adsMaster->Next();
            pbGauge->setValue(pbGauge->value() + 1);
            // Paints at once, as this loop does not return to the event loop between rows.
            repaint();
        }
        // The call at the end of data: flush what was collected.
        ProcessRecord();
    } catch (...) {
        adsMaster->Close();
        AfterRun();
        hide();
        throw;
    }
    // Outside the try, so that an exception from here on does not run the cleanup a second time.
    // The rows are already closed when AfterRun is called.
    adsMaster->Close();
    AfterRun();
    hide();
}

// ---- Input boxes -----------------------------------------------------------------------------

QString InputMaskedText(const QString &caption, const QString &prompt, QWidget *parent)
{
    QString text;
    return InputMaskedText(caption, prompt, text, parent) ? text : QStringLiteral("-1");
}

bool InputAmountAndComment(const QString &caption, const QString &amountLabel, const QString &commentLabel,
                           Money &amount, QString &comment, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgInputAmountAndComment"));
    dialog.setWindowTitle(caption);
    dialog.resize(500, 100);
    auto *edtAmount = new TMoneyEdit(&dialog);
    edtAmount->setObjectName(QStringLiteral("edtAmount"));
    edtAmount->FieldName = amountLabel;
    // Must come before the length limit, which is measured from the text set here: 7 characters
    // leave the limit at 10, 12 raise it to 12.
    edtAmount->SetValue(amount);
    // Ten characters are typed at most; a larger amount given is still shown whole, never cut.
    edtAmount->setMaxLength(qMax(10, int(edtAmount->text().size())));
    auto *edtComment = new QLineEdit(comment, &dialog);
    edtComment->setObjectName(QStringLiteral("edtComment"));
    edtComment->setMaxLength(255);
    auto *form = new QFormLayout(&dialog);
    form->addRow(amountLabel, edtAmount);
    form->addRow(commentLabel, edtComment);
    QPushButton *ok = nullptr;
    QDialogButtonBox *buttons = addOkCancel(&dialog, &ok);
    form->addRow(buttons);
    // OK takes the amount only when it reads as one.
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    // Capturing locals by reference works because exec below returns before they go out of scope.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const std::optional<Money> typed = edtAmount->Value();
        if (!typed) {
            Interaction().Warn(&dialog, caption, edtAmount->Error());
            edtAmount->setFocus();
            edtAmount->selectAll();
            return;
        }
        // The only place that writes amount, and it is reached just before accepting; comment is
        // likewise written only after exec reports OK.
        amount = *typed;
        dialog.accept();
    });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    comment = edtComment->text();
    return true;
}

void SendKeys(const QString &text, QWidget *to)
{
    for (const QChar c : text) {
        // Looked up anew for each character when no widget is given, because a key may move the
        // focus. If nothing has the focus, the rest of the text is dropped.
        QWidget *target = to ? to : QApplication::focusWidget();
        if (!target)
            return;
        const Qt::KeyboardModifiers shift = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        // Qt names letter keys by their capital: "a" and "A" both send key 65, and only "A" adds
        // Shift. The text argument carries the character as it was given.
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, shift, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, shift, QString(c));
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

std::function<bool(const QString &)> YesNoQuestion(QWidget *parent, const QString &title)
{
    // The parent is kept as a plain pointer, so it must still exist when the function is called.
    // The program's name is read at the time of the question.
    return [parent, title](const QString &question) {
        const QString caption = title.isEmpty() ? QApplication::applicationName() : title;
        return Interaction().AskYesNo(parent, caption, question);
    };
}

std::function<void(const QString &, bool)> MessageOrError(QWidget *parent, const QString &infoTitle, const QString &errorTitle)
{
    return [parent, infoTitle, errorTitle](const QString &text, bool error) {
        // The title is picked by kind before the fallback, so with only errorTitle given,
        // information still appears under the program's name.
        const QString caption = (error ? errorTitle : infoTitle);
        const QString shown = caption.isEmpty() ? QApplication::applicationName() : caption;
        if (error)
            Interaction().Error(parent, shown, text);
        else
            Interaction().Inform(parent, shown, text);
    };
}
