/*
 * Asks the user for the values of a filter, report or export in one modal dialog that holds a page
 * per kind of prompt. Execute and ExecuteTwoValues share a course: prepare shows the page, the
 * inputs are filled from the caller's variables, run blocks until the dialog closes, and the
 * answers are written back into the same variables. Lookup combos mirror the rows of a client data
 * set by position, so a chosen row leads back to its key. The ExportRequested member carries a
 * request in and the user's answer out. AskFilterValue and AskFilterTwoValues wrap this in a
 * short-lived dialog.
 */
#include "printing/dialogs/filterdialog.h"

#include "frame/bases/mdichilddata.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/dialogs/mruprompt.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Held without ownership: this code neither creates nor deletes the dialog behind it. The
// AskFilter functions do not use it, as they build their own.
TdlgFilter *g_dialog = nullptr;

// A lookup's SQL has to name its columns this way: without DISPLAY the combo stays empty, and
// without either one keyOf returns an empty key.
const QString KeyColumn = QStringLiteral("KEY");
const QString DisplayColumn = QStringLiteral("DISPLAY");

// The parent owns the widget, so nothing here deletes it. The display format puts the month first,
// like the first format ParseFilterDate tries.
QDateEdit *dateEdit(const char *name, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    return edit;
}

QComboBox *combo(const char *name, QWidget *parent, bool editable = false)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(editable);
    // By default Enter in an editable combo adds the typed text as a new item. That would break
    // the rule that item n stands for row n of the data set or history behind the list.
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(12);
    return box;
}

QLabel *label(const char *name, QWidget *parent, const QString &text = QString())
{
    auto *result = new QLabel(text, parent);
    result->setObjectName(QString::fromLatin1(name));
    return result;
}

QLineEdit *lineEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// The parts of a pick-list entry: the shown text, and the value after a tab (or "=").
std::pair<QString, QString> pickEntry(const QString &entry)
{
    // A tab wins over "=", so a value may itself hold an equals sign: "Open<tab>STATUS=1" splits
    // into "Open" and "STATUS=1", while "Open=1" gives "Open" and "1".
    int at = entry.indexOf(u'\t');
    if (at < 0)
        at = entry.indexOf(u'=');
    // Without a separator the entry serves as both text and value, so a plain list of words works
    // too.
    if (at < 0)
        return {entry, entry};
    return {entry.left(at), entry.mid(at + 1)};
}

} // namespace

// Tries the numeric formats first, then the month-name ones, and takes the first that gives a
// valid date. Execute calls it while filling a page, so its exception leaves before the dialog is
// shown.
QDate ParseFilterDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QDate::currentDate();
    // The month is read before the day: "03/04/2026" is March 4. The C locale keeps the month
    // names English whatever the workstation's language is.
    for (const QString &format : {QStringLiteral("MM/dd/yyyy"), QStringLiteral("M/d/yyyy"), QStringLiteral("dd-MMM-yyyy")}) {
        const QDate date = QLocale::c().toDate(trimmed, format);
        if (date.isValid())
            return date;
    }
    // Month names as the database writes them ("05-JAN-2026").
    const QDate upper = DateOfFilterText(trimmed);
    if (upper.isValid())
        return upper;
    throw ZException(QStringLiteral("'%1' is not a valid date").arg(trimmed));
}

TdlgFilter *dlgFilter()
{
    return g_dialog;
}

// Replaces the pointer only; a dialog set earlier is not deleted, and null empties the slot again.
void SetFilterDialog(TdlgFilter *dialog)
{
    g_dialog = dialog;
}

// Builds all pages once; a prompt later only picks one and fills it. The initializers run in the
// order the class declares its members, so pnlExport has to stay declared before chkExport, which
// takes it as parent.
TdlgFilter::TdlgFilter(QWidget *parent, TdmMain *dataModule)
    : QDialog(parent)
    , PageControl(new QTabWidget(this))
    , pnlExport(new QWidget(this))
    , chkExport(new QCheckBox(QStringLiteral("Export to XLS-File"), pnlExport))
    , adsLookupValue(new TAstaClientDataSet(this))
    , adsLookupValue2(new TAstaClientDataSet(this))
    , adsUpdateFields(new TAstaClientDataSet(this))
{
    setObjectName(QStringLiteral("dlgFilter"));
    setWindowTitle(QStringLiteral("Filter Dialog"));
    PageControl->setObjectName(QStringLiteral("PageControl"));
    pnlExport->setObjectName(QStringLiteral("pnlExport"));
    chkExport->setObjectName(QStringLiteral("chkExport"));
    adsLookupValue->setObjectName(QStringLiteral("adsLookupValue"));
    adsLookupValue2->setObjectName(QStringLiteral("adsLookupValue2"));
    adsUpdateFields->setObjectName(QStringLiteral("adsUpdateFields"));
    // The SQL is only set here; Execute opens the list at the first prompt of kind 10. Of its rows
    // the code uses sdesc as the shown text, skey as the column name and svalue as the type code.
    adsUpdateFields->SetSQL(QStringLiteral("select * from qx_string where stringtype=27 order by upper(sdesc)"));

    // One caption per kind, in the order of the Kind values. A new kind needs its caption here, a
    // higher KindCount and its own rows below, since the loop indexes this list by kind.
    const QStringList captions = {
        QStringLiteral("Lookup Value"), QStringLiteral("Lookup Range"), QStringLiteral("Value"),
        QStringLiteral("Range"), QStringLiteral("Date"), QStringLiteral("Date Range"),
        QStringLiteral("Date Range and Sort Order"), QStringLiteral("Lookup Value and Date Range"),
        QStringLiteral("Two Lookups"), QStringLiteral("Date and Text"), QStringLiteral("Field Value"),
        QStringLiteral("Lookup and Date"), QStringLiteral("Value"), QStringLiteral("Lookup and Text"),
        QStringLiteral("Dropdown")};
    QList<QFormLayout *> forms;
    // Page, form and tab get the kind as their index. prepare relies on this when it shows the tab
    // with the number of the kind.
    for (int kind = 0; kind < KindCount; ++kind) {
        auto *page = new QWidget(PageControl);
        page->setObjectName(QStringLiteral("tshKind%1").arg(kind));
        forms << new QFormLayout(page);
        Pages << page;
        PageControl->addTab(page, captions.at(kind));
    }
    auto page = [this](int kind) { return Pages.at(kind); };

    lblLookup0 = label("lblLookup0", page(0));
    // Not editable, so the answer is a row of the list or, when the list is empty, nothing.
    cmbLookup0 = combo("cmbLookup0", page(0));
    forms[0]->addRow(lblLookup0);
    forms[0]->addRow(cmbLookup0);
    cmbFrom1 = combo("cmbFrom1", page(1));
    cmbTo1 = combo("cmbTo1", page(1));
    forms[1]->addRow(QStringLiteral("From"), cmbFrom1);
    forms[1]->addRow(QStringLiteral("To"), cmbTo1);
    lblValue2 = label("lblValue2", page(2));
    cboValue2 = combo("cboValue2", page(2), true);
    forms[2]->addRow(lblValue2);
    forms[2]->addRow(cboValue2);
    lblRange3From = label("lblRange3From", page(3));
    edtRange3From = lineEdit("edtRange3From", page(3));
    lblRange3To = label("lblRange3To", page(3));
    edtRange3To = lineEdit("edtRange3To", page(3));
    forms[3]->addRow(lblRange3From);
    forms[3]->addRow(edtRange3From);
    forms[3]->addRow(lblRange3To);
    forms[3]->addRow(edtRange3To);
    dtpDate4 = dateEdit("dtpDate4", page(4));
    forms[4]->addRow(QStringLiteral("Date:"), dtpDate4);
    dtpFrom5 = dateEdit("dtpFrom5", page(5));
    dtpTo5 = dateEdit("dtpTo5", page(5));
    forms[5]->addRow(QStringLiteral("From Date:"), dtpFrom5);
    forms[5]->addRow(QStringLiteral("To Date:"), dtpTo5);
    dtpDate6 = dateEdit("dtpDate6", page(6));
    cmbSort6 = combo("cmbSort6", page(6));
    forms[6]->addRow(QStringLiteral("Date:"), dtpDate6);
    forms[6]->addRow(QStringLiteral("Sort Records By:"), cmbSort6);
    lblLookup7 = label("lblLookup7", page(7));
    // Its text is the answer: a row of the list, or a word the list does not hold (a keyword,
    // the beginning of a status, nothing at all).
    cmbLookup7 = combo("cmbLookup7", page(7), true);
    cmbLookup7->setCompleter(nullptr); // what is typed stays as typed: a keyword, a beginning
    dtpFrom7 = dateEdit("dtpFrom7", page(7));
    dtpTo7 = dateEdit("dtpTo7", page(7));
    forms[7]->addRow(lblLookup7);
    forms[7]->addRow(cmbLookup7);
    forms[7]->addRow(QStringLiteral("From Date:"), dtpFrom7);
    forms[7]->addRow(QStringLiteral("To Date:"), dtpTo7);
    lblLookup8a = label("lblLookup8a", page(8));
    cmbLookup8a = combo("cmbLookup8a", page(8));
    lblLookup8b = label("lblLookup8b", page(8));
    cmbLookup8b = combo("cmbLookup8b", page(8));
    forms[8]->addRow(lblLookup8a);
    forms[8]->addRow(cmbLookup8a);
    forms[8]->addRow(lblLookup8b);
    forms[8]->addRow(cmbLookup8b);
    lblDate9 = label("lblDate9", page(9));
    dtpDate9 = dateEdit("dtpDate9", page(9));
    lblText9 = label("lblText9", page(9));
    cboText9 = combo("cboText9", page(9), true);
    forms[9]->addRow(lblDate9);
    forms[9]->addRow(dtpDate9);
    forms[9]->addRow(lblText9);
    forms[9]->addRow(cboText9);
    cmbField10 = combo("cmbField10", page(10));
    cboValue10 = combo("cboValue10", page(10), true);
    dtpValue10 = dateEdit("dtpValue10", page(10));
    forms[10]->addRow(QStringLiteral("Field To Update:"), cmbField10);
    forms[10]->addRow(QStringLiteral("Value To Set:"), cboValue10);
    forms[10]->addRow(dtpValue10);
    lblLookup11 = label("lblLookup11", page(11));
    cmbLookup11 = combo("cmbLookup11", page(11));
    dtpDate11 = dateEdit("dtpDate11", page(11));
    forms[11]->addRow(lblLookup11);
    forms[11]->addRow(cmbLookup11);
    forms[11]->addRow(QStringLiteral("Date:"), dtpDate11);
    lblValue12 = label("lblValue12", page(12));
    edtValue12 = lineEdit("edtValue12", page(12));
    forms[12]->addRow(lblValue12);
    forms[12]->addRow(edtValue12);
    lblLookup13 = label("lblLookup13", page(13), QStringLiteral("Lookup"));
    cmbLookup13 = combo("cmbLookup13", page(13), true);
    lblText13 = label("lblText13", page(13), QStringLiteral("Text"));
    edtText13 = lineEdit("edtText13", page(13));
    forms[13]->addRow(lblLookup13);
    forms[13]->addRow(cmbLookup13);
    forms[13]->addRow(lblText13);
    forms[13]->addRow(edtText13);
    lblPick14 = label("lblPick14", page(14), QStringLiteral("Pick Value:"));
    cmbPick14 = combo("cmbPick14", page(14));
    forms[14]->addRow(lblPick14, cmbPick14);

    // A value with a date (D) shows the date picker, others the text box.
    dtpValue10->setVisible(false);
    // The slot takes no argument and reads the current row itself, so Execute can also call it
    // directly when the row has not changed.
    connect(cmbField10, &QComboBox::currentIndexChanged, this, &TdlgFilter::cmbField10Change);

    auto *exportLayout = new QVBoxLayout(pnlExport);
    exportLayout->setContentsMargins(0, 0, 0, 0);
    exportLayout->addWidget(chkExport);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    // Enter then accepts the prompt, so a user can type a value and confirm it without the mouse.
    ok->setDefault(true);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addWidget(pnlExport);
    layout->addWidget(buttons);
    // Comes last because it walks the three data sets, which have to exist by then. Without a data
    // module they stay without a connection.
    SetDataModule(dataModule);
}

// Null leaves the data sets with whatever connection they have; it does not disconnect them.
void TdlgFilter::SetDataModule(TdmMain *dataModule)
{
    if (!dataModule)
        return;
    for (TAstaClientDataSet *dataSet : {adsLookupValue, adsLookupValue2, adsUpdateFields})
        dataSet->SetConnection(dataModule->DataConnection());
}

// Has to run before a page is filled and shown. A kind outside 0 to 14 throws before anything in
// the dialog has changed.
void TdlgFilter::prepare(int kind, const QString &caption)
{
    if (kind < 0 || kind >= KindCount)
        throw EAssertionFailed(QStringLiteral("Bad Filter Dialog Selection Value"));
    setWindowTitle(caption);
    // ExportRequested is an input here: a caller sets it before the prompt to offer the export
    // box.
    pnlExport->setVisible(ExportRequested);
    chkExport->setChecked(false);
    // The window is 32 pixels taller when the export row is shown, 205 against 173; the width
    // stays as it is.
    resize(width(), ExportRequested ? 205 : 173);
    // The request counts for one prompt and is cleared only after the lines above have read it.
    // From here on the member is the answer, which run sets to true again if the box was ticked.
    ExportRequested = false;
    for (int page = 0; page < KindCount; ++page)
        PageControl->setTabVisible(page, page == kind);
    PageControl->setCurrentIndex(kind);
}

// The user types at once: the focus moves on from the page control to the page's first input.
void TdlgFilter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once the window is shown and active: showing gives the first control of all the focus.
    QTimer::singleShot(0, this, [this] {
        QWidget *page = PageControl->currentWidget();
        // The focus chain is a ring through the whole window, so the walk ends when it comes back
        // to the page.
        for (QWidget *w = page ? page->nextInFocusChain() : nullptr; w && w != page; w = w->nextInFocusChain()) {
            // Labels drop out for want of a tab focus policy, widgets outside the page by the
            // ancestor test, and a hidden editor such as the unused one of page 10 by the
            // visibility test.
            if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(page) && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    });
}

// Turns the Qt result into the 1 and 2 the callers compare with. Escape or closing the window
// rejects the dialog, so both count as 2.
int TdlgFilter::run()
{
    const int result = exec() == QDialog::Accepted ? 1 : 2;
    // The dialog is hidden again once exec returns, so isVisible would be false for the panel.
    // isVisibleTo asks whether it would show along with its dialog, which still tells if the box
    // was offered.
    if (result == 1 && chkExport->isChecked() && pnlExport->isVisibleTo(this))
        ExportRequested = true;
    return result;
}

void TdlgFilter::notImplemented(const QString &text)
{
    Interaction().Inform(this, windowTitle(), text);
}

void TdlgFilter::openLookup(TAstaClientDataSet *dataSet, QComboBox *box, const QString &sql, bool reopen)
{
    // Several kinds share adsLookupValue, and it stays open between prompts. Comparing the SQL
    // notices a change of list, while the same SQL is not run again unless reopen is set. Blanks
    // around the SQL do not count as a change.
    if (reopen || dataSet->SQL().trimmed() != sql.trimmed())
        dataSet->Close();
    if (!dataSet->Active()) {
        dataSet->SetSQL(sql);
        dataSet->Open();
    }
    // Item n of the combo is row n of the data set. keyOf depends on it, so the items must not be
    // sorted, filtered or preceded by an extra entry.
    box->clear();
    const TField *display = dataSet->FindField(DisplayColumn);
    for (int row = 0; display && row < dataSet->RecordCount(); ++row)
        box->addItem(TField::ValueText(dataSet->CellValue(row, display->Index())));
    // Adding the first item selects it, so an editable combo has to be set back to no row and an
    // empty text. A plain list starts on its first row.
    box->setCurrentIndex(box->isEditable() ? -1 : (box->count() > 0 ? 0 : -1));
}

// Needs the data set still open with the rows the combo was filled from. An empty result means
// that no row matches or that a column is missing.
QString TdlgFilter::keyOf(TAstaClientDataSet *dataSet, const QComboBox *box) const
{
    const TField *key = dataSet->FindField(KeyColumn);
    const TField *display = dataSet->FindField(DisplayColumn);
    if (!key || !display)
        return QString();
    // The row chosen, else the row whose DISPLAY is the typed text.
    int row = box->currentIndex();
    // An editable combo can keep its row while the user types over the text. With "OPEN" chosen
    // and "OP" typed, the index still points at "OPEN", so the texts are compared and the rows
    // searched; "OP" finds none and gives no key. A row whose text is unchanged keeps its own key
    // even if another row shows the same text.
    if (box->isEditable() && (row < 0 || box->itemText(row) != box->currentText())) {
        row = -1;
        for (int i = 0; i < dataSet->RecordCount() && row < 0; ++i)
            if (TField::ValueText(dataSet->CellValue(i, display->Index())) == box->currentText())
                row = i;
    }
    // No row gives an empty key, so a caller can tell free text from a listed entry.
    return row >= 0 && row < dataSet->RecordCount() ? TField::ValueText(dataSet->CellValue(row, key->Index())) : QString();
}

// The caller has to set PickList before Execute. The items keep its order, by which pickValue
// finds the value again.
void TdlgFilter::fillPickList(QComboBox *box)
{
    box->clear();
    for (const QString &entry : std::as_const(PickList))
        box->addItem(pickEntry(entry).first);
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

// Reads PickList by the combo's index, so the list must not change between filling the combo and
// this call.
QString TdlgFilter::pickValue(const QComboBox *box) const
{
    const int index = box->currentIndex();
    return index >= 0 && index < PickList.size() ? pickEntry(PickList.at(index)).second : QString();
}

// Runs on a change of column, also while Execute fills the combo, and once more at the start of a
// kind 10 prompt. It always empties both editors, so a value typed for one column is not carried
// over to the next.
void TdlgFilter::cmbField10Change()
{
    const int row = cmbField10->currentIndex();
    const TField *type = adsUpdateFields->FindField(QStringLiteral("svalue"));
    // The code is a type letter, optionally followed by a length. With no row or no svalue column
    // it is empty, which leads to the text box without a special limit.
    const QString code = row >= 0 && type && row < adsUpdateFields->RecordCount()
                             ? TField::ValueText(adsUpdateFields->CellValue(row, type->Index())).trimmed().toUpper()
                             : QString();
    const bool isDate = code.startsWith(u'D');
    cboValue10->setVisible(!isDate);
    dtpValue10->setVisible(isDate);
    cboValue10->setEditText(QString());
    // The digits after the letter limit the text: "C30" allows 30 characters. "N" alone, or a rest
    // that is not a whole number such as "N10,2", reads as 0 and falls back to 32767, the line
    // edit's own default.
    cboValue10->lineEdit()->setMaxLength(isDate ? 32767 : (code.mid(1).toInt() > 0 ? code.mid(1).toInt() : 32767));
    // Qt shows this text in place of the minimum date, so the picker looks blank.
    // FieldValueAssignment treats that same date as "nothing chosen", and the two have to stay in
    // step.
    dtpValue10->setSpecialValueText(QStringLiteral(" "));
    dtpValue10->setDate(dtpValue10->minimumDate()); // empty until a date is chosen
}

QString TdlgFilter::FieldValueAssignment() const
{
    const int row = cmbField10->currentIndex();
    const TField *keyField = adsUpdateFields->FindField(QStringLiteral("skey"));
    const TField *typeField = adsUpdateFields->FindField(QStringLiteral("svalue"));
    if (row < 0 || !keyField || !typeField || row >= adsUpdateFields->RecordCount())
        return QString();
    const QString column = TField::ValueText(adsUpdateFields->CellValue(row, keyField->Index())).trimmed();
    // Only a plain column name of the fixed list becomes SQL.
    if (!TdmMain::IsPlainIdentifier(column))
        return QString();
    const QString type = TField::ValueText(adsUpdateFields->CellValue(row, typeField->Index())).trimmed().toUpper();
    QString value;
    if (type.startsWith(u'D')) {
        // The minimum date is the blank state set by cmbField10Change, so it becomes null and not
        // a real date.
        const bool chosen = dtpValue10->date() != dtpValue10->minimumDate();
        value = chosen ? QStringLiteral("TO_DATE('%1','DD-MON-YYYY')").arg(FilterDateText(dtpValue10->date()))
                       : QStringLiteral("null");
    } else {
        const QString text = cboValue10->currentText().trimmed();
        bool number = false;
        text.toDouble(&number);
        // Tested before the type, so an emptied field sets the column to null for text and numbers
        // alike.
        if (text.isEmpty())
            value = QStringLiteral("null");
        else if (type.startsWith(u'N') && number)
            value = text;
        else
            value = QuoteString(text, QStringLiteral("'")); // stays a value, whatever it holds
    }
    // With STATUS in skey and a text type, typing Open gives STATUS='Open'; a date column DUE
    // gives DUE=TO_DATE('05-JAN-2026','DD-MON-YYYY').
    return column + u'=' + value;
}

// The three references are both input and output, and their meaning depends on the kind: what goes
// in as a label or start value may come back as a key, a text or a date.
int TdlgFilter::Execute(int kind, QString &value1, QString &value2, QString &labelText, const QString &caption,
                        const QString &sql, bool reopen)
{
    prepare(kind, caption);
    // Cleared so that a kind without dates does not leave those of an earlier prompt behind.
    FirstDate = QDate();
    SecondDate = QDate();
    switch (kind) {
    // Leaves like a Cancel, with the caller's variables untouched. Kinds 8 and 9 are served by
    // ExecuteTwoValues, which takes the second label and SQL they need.
    case fkLookupRange:
    case fkTwoLookups:
    case fkDateAndText:
        notImplemented(QStringLiteral("Not Implemented"));
        return 2;
    case fkLookupValue:
        lblLookup0->setText(labelText);
        openLookup(adsLookupValue, cmbLookup0, sql, reopen);
        break;
    case fkValue:
        lblValue2->setText(labelText);
        cboValue2->clear();
        // The history belongs to the caption, so prompts with the same caption offer each other's
        // earlier answers.
        cboValue2->addItems(TMruHistory(caption).DropDownItems());
        // Has to follow addItems, which selects the first item of an empty combo and would put the
        // latest list entry in place of the caller's value.
        cboValue2->setEditText(value1);
        break;
    case fkRange:
        lblRange3From->setText(labelText);
        // Only one label comes in here. The second is emptied so that one set by ExecuteTwoValues
        // does not stay on the page.
        lblRange3To->setText(QString());
        edtRange3From->setText(value1);
        edtRange3To->setText(value2);
        break;
    case fkDate:
        dtpDate4->setDate(ParseFilterDate(value1));
        break;
    case fkDateRange:
        dtpFrom5->setDate(ParseFilterDate(value1));
        dtpTo5->setDate(ParseFilterDate(value2));
        break;
    case fkDateAndSort:
        dtpDate6->setDate(ParseFilterDate(value1));
        fillPickList(cmbSort6);
        break;
    case fkLookupAndDateRange:
        lblLookup7->setText(labelText);
        dtpFrom7->setDate(ParseFilterDate(value1));
        dtpTo7->setDate(ParseFilterDate(value2));
        openLookup(adsLookupValue, cmbLookup7, sql, reopen);
        // openLookup leaves an editable combo without a row; this prompt starts on the first one
        // instead, so OK at once answers with it.
        cmbLookup7->setCurrentIndex(cmbLookup7->count() > 0 ? 0 : -1);
        break;
    case fkFieldValue:
        if (reopen)
            adsUpdateFields->Close();
        // The column list is read once and kept with its combo until reopen is set, so a later
        // prompt starts on the column chosen last.
        if (!adsUpdateFields->Active()) {
            adsUpdateFields->Open();
            cmbField10->clear();
            const TField *desc = adsUpdateFields->FindField(QStringLiteral("sdesc"));
            for (int row = 0; desc && row < adsUpdateFields->RecordCount(); ++row)
                cmbField10->addItem(TField::ValueText(adsUpdateFields->CellValue(row, desc->Index())));
        }
        // Needed even when the list was not refilled: no signal comes then, and the value of the
        // last prompt would still be in the editor.
        cmbField10Change();
        break;
    case fkLookupAndDate:
        lblLookup11->setText(labelText);
        dtpDate11->setDate(ParseFilterDate(value1));
        openLookup(adsLookupValue, cmbLookup11, sql, reopen);
        break;
    case fkPlainValue:
        lblValue12->setText(labelText);
        edtValue12->setText(value1);
        break;
    case fkLookupAndText:
        // This kind uses its inputs in its own way: value1 is the label of the lookup, labelText
        // that of the text box, and value2 the entry to start with.
        lblLookup13->setText(value1);
        lblText13->setText(labelText);
        edtText13->clear();
        openLookup(adsLookupValue, cmbLookup13, sql, reopen);
        // An entry of the list is selected as a row; another text is put in as typed, so the
        // caller's start value is shown either way.
        cmbLookup13->setCurrentIndex(cmbLookup13->findText(value2));
        if (cmbLookup13->currentIndex() < 0)
            cmbLookup13->setEditText(value2);
        break;
    case fkDropdown:
        lblPick14->setText(labelText.isEmpty() ? QStringLiteral("Pick Value:") : labelText);
        fillPickList(cmbPick14);
        break;
    }

    const int result = run();
    // The outputs are set whatever the result; the caller looks at the result first.
    switch (kind) {
    case fkLookupValue:
        value1 = cmbLookup0->currentText();
        value2 = keyOf(adsLookupValue, cmbLookup0);
        break;
    case fkValue:
        value1 = cboValue2->currentText();
        // A cancelled text is still handed back, but it does not enter the history.
        if (result == 1)
            TMruHistory(caption).Add(value1);
        break;
    case fkRange:
        value1 = edtRange3From->text();
        value2 = edtRange3To->text();
        break;
    case fkDate:
        FirstDate = dtpDate4->date();
        // Comes back in another form than it may have gone in: "01/05/2026" returns as
        // "05-JAN-2026". ParseFilterDate takes both, so an answer can be the start value of the
        // next prompt.
        value1 = FilterDateText(FirstDate);
        break;
    case fkDateRange:
        FirstDate = dtpFrom5->date();
        SecondDate = dtpTo5->date();
        value1 = FilterDateText(FirstDate);
        value2 = FilterDateText(SecondDate);
        break;
    case fkDateAndSort:
        FirstDate = dtpDate6->date();
        value1 = FilterDateText(FirstDate);
        value2 = pickValue(cmbSort6);
        break;
    case fkLookupAndDateRange:
        FirstDate = dtpFrom7->date();
        SecondDate = dtpTo7->date();
        value1 = FilterDateText(FirstDate);
        value2 = FilterDateText(SecondDate);
        labelText = cmbLookup7->currentText();
        // The key goes into a member because the dates fill both values and the label carries the
        // text. It is empty when the text is a keyword or a beginning and not a row.
        LookupKey = keyOf(adsLookupValue, cmbLookup7);
        break;
    case fkFieldValue:
        value1 = FieldValueAssignment();
        break;
    case fkLookupAndDate:
        FirstDate = dtpDate11->date();
        value1 = cmbLookup11->currentText();
        value2 = keyOf(adsLookupValue, cmbLookup11);
        // The text and key of the lookup take both values, so the date travels back in the label
        // variable.
        labelText = FilterDateText(FirstDate);
        break;
    case fkPlainValue:
        value1 = edtValue12->text();
        break;
    case fkLookupAndText:
        value1 = cmbLookup13->currentText();
        value2 = keyOf(adsLookupValue, cmbLookup13);
        labelText = edtText13->text();
        break;
    case fkDropdown:
        value1 = pickValue(cmbPick14);
        value2 = cmbPick14->currentText();
        break;
    }
    return result;
}

int TdlgFilter::ExecuteTwoValues(int kind, QString &value1, QString &display1, QString &label1, QString &value2,
                                 QString &display2, QString &label2, const QString &caption, const QString &sql1,
                                 const QString &sql2, bool reopen)
{
    // Checked here as well, since the returns below come before prepare and a bad kind would
    // otherwise pass as a Cancel.
    if (kind < 0 || kind >= KindCount)
        throw EAssertionFailed(QStringLiteral("Bad Filter Dialog Selection Value"));
    // These kinds end as a Cancel without a message; the other unsupported ones tell the user
    // first. Neither path reaches prepare, so the dialog and ExportRequested stay as they were.
    if (kind == fkValue || kind >= fkFieldValue)
        return 2;
    if (kind != fkRange && kind != fkTwoLookups && kind != fkDateAndText) {
        notImplemented(QStringLiteral("Not Implemented!!!"));
        return 2;
    }
    prepare(kind, caption);
    switch (kind) {
    case fkRange:
        lblRange3From->setText(label1);
        lblRange3To->setText(label2);
        edtRange3From->setText(value1);
        edtRange3To->setText(value2);
        break;
    case fkTwoLookups:
        lblLookup8a->setText(label1);
        lblLookup8b->setText(label2);
        openLookup(adsLookupValue, cmbLookup8a, sql1, reopen);
        // The second lookup has its own data set because both lists must still be open when the
        // keys are read after the prompt.
        openLookup(adsLookupValue2, cmbLookup8b, sql2, reopen);
        break;
    case fkDateAndText:
        lblDate9->setText(label1);
        lblText9->setText(label2);
        dtpDate9->setDate(ParseFilterDate(value1));
        cboText9->clear();
        // The history goes by the second label here, not by the caption, so the Add after the
        // prompt has to use label2 too.
        cboText9->addItems(TMruHistory(label2).DropDownItems());
        cboText9->setEditText(value2);
        break;
    }
    const int result = run();
    switch (kind) {
    case fkRange:
        value1 = edtRange3From->text();
        value2 = edtRange3To->text();
        break;
    case fkTwoLookups:
        // Here the value is the key and the display variable the shown text, whereas Execute
        // returns the text of a lookup first and its key second.
        value1 = keyOf(adsLookupValue, cmbLookup8a);
        display1 = cmbLookup8a->currentText();
        value2 = keyOf(adsLookupValue2, cmbLookup8b);
        display2 = cmbLookup8b->currentText();
        break;
    case fkDateAndText:
        FirstDate = dtpDate9->date();
        value1 = FilterDateText(FirstDate);
        value2 = cboText9->currentText().trimmed();
        if (result == 1)
            TMruHistory(label2).Add(value2);
        break;
    }
    return result;
}

namespace {

// Gives null for a null owner, for one that is not a list, and for a list whose data module is not
// a TdmMain; the constructor accepts null.
TdmMain *listDataModule(QWidget *owner)
{
    auto *list = qobject_cast<TfrmMDIChildData *>(owner);
    return list ? qobject_cast<TdmMain *>(list->DataModule()) : nullptr;
}

} // namespace

bool AskFilterValue(QWidget *owner, int kind, const QString &caption, const QString &label, const QString &sql,
                    TFilterAnswer &answer)
{
    // The dialog lives for this one prompt, so its lookups are read afresh. ExportRequested is
    // still false, so the export box stays hidden.
    TdlgFilter dialog(owner, listDataModule(owner));
    // A copy, since Execute writes an answer into its label variable for some kinds while the
    // caller's label is const.
    QString labelText = label;
    const bool ok = dialog.Execute(kind, answer.Value, answer.Value2, labelText, caption, sql) == 1;
    answer.Label = labelText;
    // Filled for kind 7 only; for the lookups of kinds 0, 11 and 13 the key is in Value2.
    answer.Key = dialog.LookupKey;
    return ok;
}

bool AskFilterTwoValues(QWidget *owner, int kind, const QString &caption, const QString &label, const QString &label2,
                        const QString &sql, const QString &sql2, TFilterAnswer &answer)
{
    TdlgFilter dialog(owner, listDataModule(owner));
    QString label1Text = label;
    QString label2Text = label2;
    QString display1;
    const bool ok = dialog.ExecuteTwoValues(kind, answer.Value, display1, label1Text, answer.Value2, answer.Display2,
                                            label2Text, caption, sql, sql2)
                 == 1;
    // Label gets the shown text of the first lookup, as Display2 has that of the second. For a
    // range or a date with text display1 is never set, so Label ends up empty.
    answer.Label = display1;
    return ok;
}
