/*
 * Lets the user edit, store and print the labels of a chosen label type. Open fills the type box,
 * typeChanged loads that type's labels and rowArrived shows the current one. A label's macro is
 * either plain text or a drawn layout, and m_graphic says which editor is in use. Changes in the
 * widgets put adsLabel into edit state, and post writes them; moving to another label or type
 * saves first. While m_filling is set, the handlers that test it ignore widget signals, so loading
 * a label does not count as editing it.
 */
#include "printing/labels/frmlabel.h"

#include "frame/bases/listprompts.h"
#include "frame/controls/combofill.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "printing/host/reportfiles.h"
#include "printing/labels/labelmap.h"
#include "printing/routing/printerrouting.h"
#include "frame/ucl/ucl.h"
#include "printing/labels/labelprint.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QSettings>
#include <QDrag>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *toggle(QWidget *parent, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setCheckable(true);
    return button;
}

// One toggle button per choice, left to right; each button's id is its choice's value.
QButtonGroup *choiceButtons(QWidget *parent, QHBoxLayout *row, const QList<std::pair<QString, int>> &choices)
{
    auto *group = new QButtonGroup(parent);
    for (const auto &[text, value] : choices) {
        QToolButton *button = toggle(parent, text);
        group->addButton(button, value);
        row->addWidget(button);
    }
    return group;
}

} // namespace

TfrmLabel::TfrmLabel(TdmMain *dataModule, QWidget *parent)
    : QDialog(parent)
    , m_dm(dataModule)
{
    setWindowTitle(QStringLiteral("Labels"));
    TDataConnection *connection = dataModule ? dataModule->DataConnection() : nullptr;
    adsLabelType = new TAstaClientDataSet(this, connection);
    adsLabelType->SetSQL(QStringLiteral("select * from pl_label_type "));
    adsLabel = new TAstaClientDataSet(this, connection);
    // Both parameters are set in typeChanged before each open, so the list holds labels of one
    // type and one pool.
    adsLabel->SetSQL(QStringLiteral("select * from pl_label where label_type_id = :ID and pool_id = :pool_id"));
    adsLabel->UpdateTableName = QStringLiteral("pl_label");
    adsLabel->PrimeFields = {QStringLiteral("id")};
    // This dataset has no SQL yet; PrintClicked gives it the query of the label type.
    adsSample = new TAstaClientDataSet(this, connection);

    auto *main = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    cmbLabelType = new QComboBox(this);
    grdLabels = new QListWidget(this);
    grdLabels->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    lsbLabelFields = new QListWidget(this);
    left->addWidget(cmbLabelType);
    left->addWidget(new QLabel(QStringLiteral("Label Name"), this));
    left->addWidget(grdLabels, 1);
    left->addWidget(lsbLabelFields, 1);
    main->addLayout(left);

    auto *centre = new QVBoxLayout;
    scrlBox = new QScrollArea(this);
    LabelMap = new TLabelMap(scrlBox);
    scrlBox->setWidget(LabelMap);
    scrlBox->setMinimumSize(360, 240);
    memLabelText = new QPlainTextEdit(this);
    centre->addWidget(scrlBox, 1);
    centre->addWidget(memLabelText, 1);
    auto *options = new QHBoxLayout;
    spnCopies = new QSpinBox(this);
    // The spin box clamps what it is given, so a stored 0 shows as 1. rowArrived sets it under
    // m_filling, so the clamped value alone does not start an edit.
    spnCopies->setRange(1, 999);
    chkSkipBlankLines = new QCheckBox(QStringLiteral("Skip Blank Lines"), this);
    options->addWidget(new QLabel(QStringLiteral("Default Number of Print Copies"), this));
    options->addWidget(spnCopies);
    options->addWidget(chkSkipBlankLines);
    options->addStretch();
    centre->addLayout(options);
    auto *buttons = new QHBoxLayout;
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnAdd = new QPushButton(QStringLiteral("Add"), this);
    btnDelete = new QPushButton(QStringLiteral("Delete"), this);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    for (QPushButton *button : {btnPrint, btnSave, btnCancel, btnAdd, btnDelete, btnOk})
        buttons->addWidget(button);
    centre->addLayout(buttons);
    main->addLayout(centre, 1);

    grpInspector = new QGroupBox(QStringLiteral(" Object Inspector "), this);
    auto *form = new QFormLayout(grpInspector);
    edtCaption = new QLineEdit(grpInspector);
    edtPicture = new QLineEdit(QStringLiteral("$#,##0.00"), grpInspector);
    chkFrame = new QCheckBox(QStringLiteral("Frame"), grpInspector);
    spnFill = new QSpinBox(grpInspector);
    spnFill->setRange(0, 100);
    cmbFont = new QFontComboBox(grpInspector);
    spnFontSize = new QSpinBox(grpInspector);
    spnFontSize->setRange(6, 72);
    spnFontSize->setSingleStep(2);
    spnFontSize->setValue(10);
    auto *style = new QHBoxLayout;
    btnBold = toggle(grpInspector, QStringLiteral("B"));
    btnItalic = toggle(grpInspector, QStringLiteral("I"));
    btnUnderline = toggle(grpInspector, QStringLiteral("U"));
    for (QToolButton *button : {btnBold, btnItalic, btnUnderline})
        style->addWidget(button);
    auto *alignRow = new QHBoxLayout;
    // Left, centre, right on the screen; the values are the stored alignments (0 left, 1 right,
    // 2 centre).
    grpAlignment = choiceButtons(grpInspector, alignRow,
                                 {{QStringLiteral("Left"), 0}, {QStringLiteral("Centre"), 2}, {QStringLiteral("Right"), 1}});
    auto *layoutRow = new QHBoxLayout;
    grpLayout = choiceButtons(grpInspector, layoutRow, {{QStringLiteral("Top"), 0}, {QStringLiteral("Middle"), 1}, {QStringLiteral("Bottom"), 2}});
    cmbPrintAs = new QComboBox(grpInspector);
    cmbPrintAs->addItems({QStringLiteral("Text"), QStringLiteral("Barcode"), QStringLiteral("PostNet")});
    form->addRow(QStringLiteral("Caption:"), edtCaption);
    form->addRow(QStringLiteral("Picture:"), edtPicture);
    form->addRow(chkFrame);
    form->addRow(QStringLiteral("Background Fill (%)"), spnFill);
    form->addRow(cmbFont);
    form->addRow(spnFontSize);
    form->addRow(style);
    form->addRow(alignRow);
    form->addRow(layoutRow);
    form->addRow(QStringLiteral("Print As:"), cmbPrintAs);
    main->addWidget(grpInspector);

    TextLabelDevice = ::TextLabelDevice();
    // PrintClicked ignores the returned value and looks at the error text instead, so a failure
    // has to fill it to be seen.
    PrintPages = [](const QList<RenderedPage> &pages, QString *error) {
        return printerRouting().PrintReportToUsages(pages, kLabelPrinterUsage, QString(), error);
    };
    if (dataModule) {
        ReportFolders folders;
        folders.programDir = QCoreApplication::applicationDirPath();
        folders.loginDomain = dataModule->LoginDomain();
        folders.poolId = dataModule->Session.PoolId;
        // FindFileNoCase gives an empty path when the file is missing, unlike FindReportFile,
        // which falls back to an unchecked one.
        LabelLayoutFile = FindFileNoCase(folders.GetSharedReportsDir(), QStringLiteral("label.frf"));
    }

    connect(cmbLabelType, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            typeChanged();
    });
    connect(grdLabels, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing the list reports row -1, and putting the selection back on the current label
        // reports its own row; neither is a move to another label.
        if (m_filling || row < 0 || row == CurrentLabelRow())
            return;
        // The row has to be left before SetRecNo, because post writes to the record that is still
        // current.
        leaveRow();
        if (Editing()) {
            // Not saved: the user stays on the label with the edits.
            m_filling = true;
            grdLabels->setCurrentRow(CurrentLabelRow());
            m_filling = false;
            return;
        }
        // List rows count from 0 and record numbers from 1, so list row 0 is record 1.
        adsLabel->SetRecNo(row + 1);
        rowArrived();
    });
    connect(grdLabels, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // The name is written to the current record, so a change to another row's item must not
        // get through, or it would rename the wrong label.
        if (m_filling || grdLabels->row(item) != CurrentLabelRow())
            return;
        if (!Editing())
            adsLabel->Edit();
        adsLabel->FieldByName(QStringLiteral("name"))->SetAsString(item->text());
    });
    connect(lsbLabelFields, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { AddField(item->text()); });
    // Mouse events of an item view arrive at its viewport, so a filter on the list widget itself
    // would not see the drag.
    lsbLabelFields->viewport()->installEventFilter(this);
    connect(LabelMap, &TLabelMap::fieldDropped, this, [this](const QPoint &at, const QString &field) {
        if (!adsLabel->Active() || adsLabel->IsEmpty())
            return;
        if (!Editing())
            adsLabel->Edit();
        LabelMap->AddNode(at.x(), at.y(), field);
    });
    connect(LabelMap, &TLabelMap::selectionChanged, this, &TfrmLabel::showInspector);
    connect(memLabelText, &QPlainTextEdit::textChanged, this, [this] {
        // For a drawn label this box is emptied by rowArrived and the macro comes from the canvas
        // in post, so the box must not write to the field then.
        if (m_filling || m_graphic || !adsLabel->Active() || adsLabel->IsEmpty())
            return;
        if (!Editing())
            adsLabel->Edit();
        adsLabel->FieldByName(QStringLiteral("macro"))->SetAsString(memLabelText->toPlainText());
    });
    connect(spnCopies, &QSpinBox::valueChanged, this, [this](int copies) {
        if (m_filling || !adsLabel->Active() || adsLabel->IsEmpty())
            return;
        if (!Editing())
            adsLabel->Edit();
        adsLabel->FieldByName(QStringLiteral("number_of_copies"))->SetAsInteger(copies);
    });
    connect(chkSkipBlankLines, &QCheckBox::toggled, this, [this](bool on) {
        if (m_filling || !adsLabel->Active() || adsLabel->IsEmpty())
            return;
        if (!Editing())
            adsLabel->Edit();
        adsLabel->FieldByName(QStringLiteral("skip_blank_lines"))->SetAsInteger(on ? 1 : 0);
    });
    // The textEdited signal comes from typing only, not from setText. The toggles, spin boxes and
    // combo boxes below also signal when code sets them, and for those inspectorChanged relies on
    // m_filling.
    connect(edtCaption, &QLineEdit::textEdited, this, &TfrmLabel::inspectorChanged);
    connect(edtPicture, &QLineEdit::textEdited, this, &TfrmLabel::inspectorChanged);
    connect(chkFrame, &QCheckBox::toggled, this, &TfrmLabel::inspectorChanged);
    connect(spnFill, &QSpinBox::valueChanged, this, &TfrmLabel::inspectorChanged);
    connect(cmbFont, &QFontComboBox::currentFontChanged, this, &TfrmLabel::inspectorChanged);
    connect(spnFontSize, &QSpinBox::valueChanged, this, &TfrmLabel::inspectorChanged);
    for (QToolButton *button : {btnBold, btnItalic, btnUnderline})
        connect(button, &QToolButton::toggled, this, &TfrmLabel::inspectorChanged);
    connect(grpAlignment, &QButtonGroup::idClicked, this, &TfrmLabel::inspectorChanged);
    connect(grpLayout, &QButtonGroup::idClicked, this, &TfrmLabel::inspectorChanged);
    connect(cmbPrintAs, &QComboBox::currentIndexChanged, this, &TfrmLabel::inspectorChanged);
    // A canvas change (element moved, sized or deleted) is an edit of the label row.
    connect(LabelMap, &TLabelMap::changed, this, [this] {
        // This only starts the edit; the layout's text is written to the macro field later, in
        // post.
        if (adsLabel->Active() && !adsLabel->IsEmpty() && !Editing())
            adsLabel->Edit();
    });

    connect(btnPrint, &QPushButton::clicked, this, &TfrmLabel::PrintClicked);
    connect(btnSave, &QPushButton::clicked, this, &TfrmLabel::SaveClicked);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmLabel::CancelClicked);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmLabel::AddClicked);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmLabel::DeleteClicked);
    // Closing a visible QDialog calls reject, so Ok also asks about unsaved changes.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::close);
    connect(adsLabel, &TAstaClientDataSet::stateChanged, this, &TfrmLabel::updateButtons);
    showInspector();
    updateButtons();
    resize(1000, 600);
}

void TfrmLabel::Open()
{
    // Set first, so that a caller may run Open before the window is shown without showEvent
    // loading everything a second time.
    m_opened = true;
    adsLabelType->Close();
    adsLabelType->Open();
    // Filling the box changes its index, which would otherwise load labels for a half-filled list.
    m_filling = true;
    FillComboBox(cmbLabelType, adsLabelType, QStringLiteral("name"), QStringLiteral("id"));
    m_filling = false;
    cmbLabelType->setCurrentIndex(0);
    // Called directly, because setting index 0 sends no signal when the box already stands there.
    typeChanged();
}

void TfrmLabel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_opened)
        Open();
}

bool TfrmLabel::Editing() const
{
    return adsLabel->isEditing();
}

int TfrmLabel::LabelCount() const
{
    return adsLabel->Active() ? adsLabel->RecordCount() : 0;
}

int TfrmLabel::CurrentLabelRow() const
{
    // Gives a list row counted from 0, or -1 when the dataset is closed or empty, which matches
    // the list widget's value for no selection.
    return adsLabel->Active() && !adsLabel->IsEmpty() ? adsLabel->RecNo() - 1 : -1;
}

void TfrmLabel::SelectLabel(int row)
{
    // Goes through the list's currentRowChanged handler, so the label being left is saved as if
    // the user had clicked.
    grdLabels->setCurrentRow(row);
}

// Ends with the edit stored or dropped, except when post fails: the dataset then stays in edit
// state. Callers therefore test Editing() afterwards before they go on.
void TfrmLabel::ConfirmSaveChanges()
{
    if (!Editing())
        return;
    if (Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Do you want to save your changes?")))
        post();
    else {
        // The drawn layout goes with the edit; leaving the row then has nothing to save.
        CancelClicked();
    }
}

void TfrmLabel::typeChanged()
{
    ConfirmSaveChanges();
    // Catches a drawn layout that was changed without the row being in edit state, which the
    // question above does not cover.
    if (!Editing())
        leaveRow();
    if (Editing()) {
        // The label could not be saved: it stays, under its own type, with the user's edits.
        m_filling = true;
        // The box has already moved to the new type, so it is set back to the last one loaded.
        // m_filling keeps this from calling typeChanged again.
        cmbLabelType->setCurrentIndex(m_typeIndex);
        m_filling = false;
        return;
    }
    m_typeIndex = cmbLabelType->currentIndex();
    WaitCursor wait;
    adsLabel->Close();
    adsLabel->ParamByName(QStringLiteral("ID"))->SetValue(cmbLabelType->currentData());
    adsLabel->ParamByName(QStringLiteral("pool_id"))->SetValue(m_dm ? m_dm->Session.PoolId : 0);
    try {
        // A failed open is reported and the method goes on; if the dataset is then not active, the
        // steps below show an empty list and empty editors.
        adsLabel->Open();
    } catch (const std::exception &e) {
        Interaction().Warn(this, windowTitle(), QString::fromUtf8(e.what()));
    }
    lsbLabelFields->clear();
    if (adsLabelType->Locate(QStringLiteral("id"), cmbLabelType->currentData())) {
        const QString fields = adsLabelType->FieldByName(QStringLiteral("field_list"))->AsString();
        // Empty parts are dropped, so "a,,b" lists two fields. Names are not trimmed: a blank
        // after a comma stays in the field's name.
        lsbLabelFields->addItems(fields.split(u',', Qt::SkipEmptyParts));
    }
    fillLabelList();
    rowArrived();
}

// Rebuilds the list from the dataset and selects the current record again. m_filling is set
// throughout, because clearing, adding and selecting would otherwise look like the user leaving a
// row or renaming a label.
void TfrmLabel::fillLabelList()
{
    m_filling = true;
    grdLabels->clear();
    const int current = adsLabel->RecNo();
    if (adsLabel->Active()) {
        for (int row = 0; row < adsLabel->RecordCount(); ++row) {
            // Cells are read by row number, so the loop makes no move of the current record. That
            // matters after AddClicked, which calls this while the new record is still being
            // edited.
            auto *item = new QListWidgetItem(adsLabel->CellValue(row, adsLabel->FieldByName(QStringLiteral("name"))->Index()).toString());
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            grdLabels->addItem(item);
        }
    }
    // Record numbers count from 1, so record 3 is list row 2.
    grdLabels->setCurrentRow(current - 1);
    m_filling = false;
}

void TfrmLabel::leaveRow()
{
    if (!adsLabel->Active() || adsLabel->IsEmpty())
        return;
    // A changed layout is saved without asking; an edit of the row is posted as the row is left.
    if (m_graphic && LabelMap->Modified
        && LabelMap->SaveToText() != adsLabel->FieldByName(QStringLiteral("macro"))->AsString() && !Editing())
        adsLabel->Edit();
    if (Editing())
        post();
}

// Stores the current record, which must be in edit state; the callers test that first. Returns
// false after warning the user, with the edits still on screen.
bool TfrmLabel::post()
{
    try {
        // A text label's macro was already written as the user typed, while a drawn one exists
        // only on the canvas until this point.
        if (m_graphic)
            adsLabel->FieldByName(QStringLiteral("macro"))->SetAsString(LabelMap->SaveToText());
        adsLabel->Post();
    } catch (const std::exception &e) {
        Interaction().Warn(this, windowTitle(), QString::fromUtf8(e.what()));
        return false;
    }
    // Cleared only after a successful Post, so a failed save still counts as a changed layout.
    LabelMap->Modified = false;
    return true;
}

// Shows the current record, or empty editors when there is none. The macro decides m_graphic
// first, because the visibility and contents of both editors depend on it.
void TfrmLabel::rowArrived()
{
    m_filling = true;
    const bool hasRow = adsLabel->Active() && !adsLabel->IsEmpty();
    const QString macro = hasRow ? adsLabel->FieldByName(QStringLiteral("macro"))->AsString() : QString();
    m_graphic = IsGraphicLabelMacro(macro);
    scrlBox->setVisible(m_graphic);
    memLabelText->setVisible(!m_graphic);
    chkSkipBlankLines->setVisible(!m_graphic);
    LabelMap->MinimumArea = scrlBox->viewport()->size();
    // Both editors are loaded each time, the unused one with an empty text, so nothing of the
    // previous label stays behind in it.
    LabelMap->LoadFromText(m_graphic ? macro : QString());
    memLabelText->setPlainText(m_graphic ? QString() : macro);
    spnCopies->setValue(hasRow ? int(adsLabel->FieldByName(QStringLiteral("number_of_copies"))->AsInteger()) : 1);
    chkSkipBlankLines->setChecked(hasRow && adsLabel->FieldByName(QStringLiteral("skip_blank_lines"))->AsString() == u"1");
    // Released before showInspector, which sets and clears the same flag itself; the flag does not
    // nest.
    m_filling = false;
    showInspector();
    updateButtons();
}

// Runs on each state change of adsLabel and after a row arrives. Save and Cancel need an edit, Add
// and Delete need none. Print stays available during an edit because PrintClicked takes the label
// from the editors, not from the stored record.
void TfrmLabel::updateButtons()
{
    const bool editing = Editing();
    btnAdd->setEnabled(!editing && adsLabel->Active());
    btnDelete->setEnabled(!editing && adsLabel->Active() && !adsLabel->IsEmpty());
    btnSave->setEnabled(editing);
    btnCancel->setEnabled(editing);
    btnPrint->setEnabled(adsLabel->Active() && !adsLabel->IsEmpty());
}

void TfrmLabel::AddClicked()
{
    leaveRow();
    if (Editing())
        return; // the label shown could not be saved: it stays, with its edits
    // A label without an id from the sequence is never started.
    qint64 id = 0;
    try {
        id = m_dm ? m_dm->NextSequenceValue(QStringLiteral("seq_pl_label")) : 0;
    } catch (const ZException &e) {
        Interaction().Warn(this, windowTitle(), e.message());
        return;
    }
    // The new row stays in edit state and is not posted here; Save, or moving to another label,
    // does that. The macro is not set, so rowArrived chooses the editor by how IsGraphicLabelMacro
    // judges an empty text.
    adsLabel->Append();
    adsLabel->FieldByName(QStringLiteral("id"))->SetAsInteger(id);
    adsLabel->FieldByName(QStringLiteral("name"))->SetAsString(QString());
    adsLabel->FieldByName(QStringLiteral("skip_blank_lines"))->SetAsInteger(1);
    adsLabel->FieldByName(QStringLiteral("number_of_copies"))->SetAsInteger(1);
    // Pool and type must match the parameters of the label query, or the label would be missing
    // the next time the list is opened.
    adsLabel->FieldByName(QStringLiteral("pool_id"))->SetValue(m_dm ? m_dm->Session.PoolId : 0);
    adsLabel->FieldByName(QStringLiteral("label_type_id"))->SetValue(cmbLabelType->currentData());
    fillLabelList();
    rowArrived();
}

void TfrmLabel::DeleteClicked()
{
    if (!adsLabel->Active() || adsLabel->IsEmpty() ||
        !Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Are you sure you want to delete this label?")))
        return;
    try {
        adsLabel->Delete();
    } catch (const std::exception &e) {
        Interaction().Warn(this, windowTitle(), QString::fromUtf8(e.what()));
    }
    // Done after a failure too, so that the list shows what the dataset still holds.
    fillLabelList();
    rowArrived();
}

void TfrmLabel::SaveClicked()
{
    // The list is rebuilt only after a successful save; after a failed one the user stays on the
    // label with the edits.
    if (Editing() && post())
        fillLabelList();
}

void TfrmLabel::CancelClicked()
{
    // Drops the row's changes. Reloading the label afterwards also discards what was drawn on the
    // canvas, since that is not part of the record until post.
    adsLabel->Cancel();
    fillLabelList();
    rowArrived();
}

void TfrmLabel::AddField(const QString &field)
{
    if (!adsLabel->Active() || adsLabel->IsEmpty())
        return;
    if (m_graphic) {
        if (!Editing())
            adsLabel->Edit();
        LabelMap->AddNode(0, 0, field);
    } else {
        // No Edit call is needed here: inserting the text fires textChanged, whose handler starts
        // the edit and copies the text to the macro.
        memLabelText->insertPlainText(field);
    }
}

bool TfrmLabel::eventFilter(QObject *watched, QEvent *event)
{
    // A field dragged from the list onto the canvas (graphic labels).
    if (watched == lsbLabelFields->viewport() && m_graphic) {
        // Only the position is noted; the press still goes on to the list, which selects the item
        // that a later move drags.
        if (event->type() == QEvent::MouseButtonPress)
            m_dragStart = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (event->type() == QEvent::MouseMove) {
            auto *move = static_cast<QMouseEvent *>(event);
            QListWidgetItem *item = lsbLabelFields->currentItem();
            // A drag starts once the horizontal and vertical distances add up to more than 5
            // pixels: 3 and 3 start it, 3 and 2 do not. A plain click or double click with a
            // slight shake thus stays a click.
            if ((move->buttons() & Qt::LeftButton) && item
                && (move->position().toPoint() - m_dragStart).manhattanLength() > 5) {
                auto *drag = new QDrag(lsbLabelFields);
                auto *data = new QMimeData;
                data->setText(item->text());
                drag->setMimeData(data);
                drag->exec(Qt::CopyAction);
                // The move is consumed after the drag ends, so the list does not handle it as
                // well.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Copies the selected element's properties into the inspector, or hides the inspector when nothing
// is selected or the label is text.
void TfrmLabel::showInspector()
{
    TLabelNode *node = m_graphic ? LabelMap->SelectedNode() : nullptr;
    grpInspector->setVisible(node != nullptr);
    if (!node)
        return;
    // Without the flag the first widget set would call inspectorChanged, which writes all
    // properties back and would overwrite the element with values of the one shown before.
    m_filling = true;
    edtCaption->setText(node->Caption());
    edtPicture->setText(node->Picture());
    chkFrame->setChecked(node->Frame());
    spnFill->setValue(node->BackgroundFill());
    const QFont font = node->ElementFont();
    cmbFont->setCurrentFont(font);
    spnFontSize->setValue(font.pointSize());
    btnBold->setChecked(font.bold());
    btnItalic->setChecked(font.italic());
    btnUnderline->setChecked(font.underline());
    // A button group returns null for an unknown id, so the value is held to the ids 0 to 2 that
    // exist; a stored 5 checks button 2.
    grpAlignment->button(qBound(0, node->Alignment(), 2))->setChecked(true);
    grpLayout->button(qBound(0, node->Layout(), 2))->setChecked(true);
    cmbPrintAs->setCurrentIndex(qBound(0, node->PrintType(), 2));
    m_filling = false;
}

// Writes the whole inspector to the selected element whichever widget changed, so the inspector
// has to show that element completely before any change is let through.
void TfrmLabel::inspectorChanged()
{
    TLabelNode *node = LabelMap->SelectedNode();
    if (m_filling || !node)
        return;
    node->SetCaption(edtCaption->text());
    node->SetPicture(edtPicture->text());
    node->SetFrame(chkFrame->isChecked());
    node->SetBackgroundFill(spnFill->value());
    node->SetElementFont(cmbFont->currentFont().family(), spnFontSize->value(), btnBold->isChecked(),
                         btnItalic->isChecked(), btnUnderline->isChecked());
    // The checked id is -1 when no button is checked, and that becomes 0: left here, top for the
    // layout below.
    node->SetAlignment(qMax(0, grpAlignment->checkedId()));
    node->SetLayout(qMax(0, grpLayout->checkedId()));
    node->SetPrintType(cmbPrintAs->currentIndex());
    LabelMap->Modified = true;
    // Sent on the canvas's behalf, so that the handler connected in the constructor puts the label
    // row into edit state.
    Q_EMIT LabelMap->changed();
}

void TfrmLabel::bindAssignment()
{
    // The typed number is bound as a value; the condition's text is the program's own.
    const QString type = cmbLabelType->currentText().toUpper();
    std::optional<QString> typed;
    QString column;
    // The tests run in this order, so a type name with both "FILE" and "BUYER" asks for the stock
    // number. Other type names ask nothing.
    if (type.contains(u"FILE") || type.contains(u"VENDOR")) {
        typed = Interaction().PromptRemembered(this, QStringLiteral("101"), QStringLiteral("Enter Stock #"),
                                               QStringLiteral("Stock #"));
        column = QStringLiteral("ctrl_num");
    } else if (type.contains(u"BUYER")) {
        typed = Interaction().PromptRemembered(this, QStringLiteral("203"), QStringLiteral("Enter Buyer #"),
                                               QStringLiteral("Buyer #"));
        column = QStringLiteral("company_code");
    }
    if (!typed) {
        // With no prompt, or no answer to it, the condition is true for each row, so the query
        // runs without this restriction.
        adsSample->SetMacro(QStringLiteral("assignment"), QStringLiteral("1=1"));
        return;
    }
    // For a type "Vendor" and the input " 123 " the SQL gets ctrl_num = :assignment_value, and
    // "123" is bound to it.
    adsSample->SetMacro(QStringLiteral("assignment"), QStringLiteral(" %1 = :assignment_value ").arg(column));
    adsSample->AddParam(QStringLiteral("assignment_value"), ParamDirection::Input, ParamType::String)
        ->SetValue(typed->trimmed());
}

void TfrmLabel::PrintClicked()
{
    // Held in an optional so that the wait cursor can be taken down before a prompt or warning
    // appears and put up again after it.
    std::optional<WaitCursor> wait(std::in_place);
    QString query;
    if (adsLabelType->Locate(QStringLiteral("id"), cmbLabelType->currentData()))
        query = adsLabelType->FieldByName(QStringLiteral("query_text"))->AsString();
    adsSample->Close();
    // Parameters left from the type printed before must not stay on the dataset when another query
    // is set.
    adsSample->ClearParams();
    // A type without a query leaves adsSample closed, and the label is still handed on for
    // printing.
    if (!query.trimmed().isEmpty()) {
        adsSample->SetSQL(query);
        adsSample->StoredQueryName = QStringLiteral("label query of ") + cmbLabelType->currentText();
        if (query.contains(QStringLiteral(":assignment"), Qt::CaseInsensitive)) {
            // Declared as a macro because its value is a piece of SQL text; a bound parameter
            // could not carry a condition. The declaration comes before bindAssignment, which sets
            // that macro.
            adsSample->DeclareMacro(QStringLiteral("assignment"));
            wait.reset();
            bindAssignment();
            wait.emplace();
        }
        // Not each type's query names the pool, so a missing parameter is passed over.
        if (TParam *pool = adsSample->FindParam(QStringLiteral("pool_id")))
            pool->SetValue(m_dm ? m_dm->Session.PoolId : 0);
        try {
            adsSample->Open();
        } catch (const std::exception &e) {
            wait.reset();
            Interaction().Warn(this, windowTitle(), QString::fromUtf8(e.what()));
            return;
        }
    }
    QString error;
    if (m_graphic) {
        QList<RenderedPage> pages;
        // Takes the layout as it now stands on the canvas, saved or not. Pages are printed only
        // when rendering succeeded; either step leaves its message in error, shown once at the
        // end.
        if (RenderLabelMacro(adsSample, LabelMap->SaveToText(), LabelLayoutFile, &pages, &error))
            PrintPages(pages, &error);
    } else {
        // The text label also prints from the editor and the check box, so unsaved changes are
        // included.
        WriteLabelText(adsSample, memLabelText->toPlainText().split(u'\n'), chkSkipBlankLines->isChecked(), TextLabelDevice,
                       &error);
    }
    wait.reset();
    if (!error.isEmpty())
        Interaction().Warn(this, windowTitle(), error);
}

// Escape, the window's close button and Ok end up here. If the user chose to save and that failed,
// the dataset is still in edit state and the window stays open with the edits.
void TfrmLabel::reject()
{
    ConfirmSaveChanges();
    if (!Editing())
        QDialog::reject();
}

void ShowLabelDesigner(TdmMain *dataModule, QWidget *parent)
{
    // The window lives on the stack for the length of exec, and its showEvent loads the data.
    TfrmLabel window(dataModule, parent);
    window.exec();
}
