/*
 * Keeps named print layouts of a grid in the registry and lets the user edit them in a dialog.
 * Execute runs the whole path: Prepare fills the layout names, LoadLayout rebuilds the widgets
 * from the stored values, and on OK the widgets are saved and read back through CurrentLayout into
 * the caller's arguments. While the dialog is open, the list widget holds the order and check
 * marks, and m_custom holds the width and value of the custom columns. The two are joined by field
 * name, so a change to one must keep the other in step. m_loading marks the times when code, not
 * the user, fills the editors.
 */
#include "printing/dialogs/fieldchooser.h"

#include "frame/ucl/commatext.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Marks a list entry as a custom column; its width and value are not kept in the item but in
// m_custom.
constexpr int CustomRole = Qt::UserRole + 1;
// The column's name, which layouts store; the item shows the column's caption.
constexpr int NameRole = Qt::UserRole + 2;

// Appends at the end, so a history keeps the order of first use. Empty text is skipped, and the
// duplicate check is case-sensitive.
void addToHistory(QStringList &history, const QString &text)
{
    if (!text.isEmpty() && !history.contains(text))
        history << text;
}

} // namespace

int TCustomFields::IndexOfName(const QString &name) const
{
    // A linear search, so the first of several equal names wins.
    for (int i = 0; i < size(); ++i)
        if (at(i).Name == name)
            return i;
    return -1;
}

// ---- The layout store ------------------------------------------------------------------------

QString TGridPrintLayout::ReportKey(const QString &report)
{
    return AppRegistryKey() + QStringLiteral("ReportColumns\\") + report;
}

// The default layout, in whatever case it is written, lives directly in the report's key, next to
// LastReport. For report "Sales", "default" gives ...ReportColumns\Sales and "Wide" gives
// ...ReportColumns\Sales\Wide.
QString TGridPrintLayout::LayoutKey(const QString &report, const QString &layout)
{
    return layout.compare(DefaultName, Qt::CaseInsensitive) == 0 ? ReportKey(report)
                                                                  : ReportKey(report) + u'\\' + layout;
}

QStringList TGridPrintLayout::LayoutNames(const QString &report)
{
    // The default layout has no sub-key of its own, so it is put in by hand. It must stay first:
    // the window treats index 0 as the layout that cannot be deleted.
    return QStringList{DefaultName} + Registry::subKeys(ReportKey(report));
}

// The name may belong to a layout that has since been removed, because Remove leaves LastReport
// alone. Prepare copes with a name it cannot find.
QString TGridPrintLayout::LastLayout(const QString &report)
{
    return Registry::readValue(ReportKey(report), QStringLiteral("LastReport"), DefaultName).toString();
}

TGridPrintLayout TGridPrintLayout::Load(const QString &report, const QString &layout, const QString &defaultTitle,
                                        const QString &defaultFooter)
{
    const QString key = LayoutKey(report, layout);
    auto text = [&key](const char *name, const QString &def = QString()) {
        return Registry::readValue(key, QString::fromLatin1(name), def).toString();
    };
    // Compares the value as text, so "true" in any case and "1" count as set and anything else as
    // not set.
    auto flag = [&key](const char *name, bool def) {
        const QVariant value = Registry::readValue(key, QString::fromLatin1(name), def);
        return value.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || value.toString() == u"1";
    };
    TGridPrintLayout result;
    result.General = ParseCommaText(text("GENERAL"));
    result.Titles = ParseCommaText(text("TITLES"));
    result.Footers = ParseCommaText(text("FOOTERS"));
    result.Title = text("TITLE", defaultTitle);
    result.Footer = text("FOOTER", defaultFooter);
    // A layout never stored starts with shading off; one stored without the value has it on.
    result.Shading = flag("Shading", Registry::keyExists(key));
    result.LandScape = flag("LandScape", false);
    // Stays text here; MagnificationValue turns it into a usable number.
    result.Magnification = text("Magnification", QStringLiteral("1"));
    const QStringList names = ParseCommaText(text("CustomNames"));
    const QStringList widths = ParseCommaText(text("CustomWidths"));
    const QStringList values = ParseCommaText(text("CustomValues"));
    // Three parallel lists describe the custom columns, and the names decide how many there are.
    // With names X,Y and the single width 1.5, X gets 1.5 while Y falls back to 0.5 and, if its
    // value is missing too, to an empty one.
    for (int i = 0; i < names.size(); ++i) {
        bool ok = false;
        const double width = widths.value(i).toDouble(&ok);
        result.Custom << TCustomField{names.at(i), ok ? width : 0.5, values.value(i)};
    }
    return result;
}

bool TGridPrintLayout::Save(const QString &report, const QString &layout) const
{
    const QString key = LayoutKey(report, layout);
    QStringList names, widths, values;
    // Splits the records into the parallel lists that Load joins again by position, so all three
    // must grow together.
    for (const TCustomField &field : Custom) {
        names << field.Name;
        widths << QString::number(field.Width);
        values << field.Value;
    }
    // These value names must match the ones Load reads. Every value is written each time, so
    // nothing of an earlier save under the same name is left over.
    const QList<std::pair<const char *, QVariant>> entries = {
        {"GENERAL", MakeCommaText(General)},       {"TITLES", MakeCommaText(Titles)},
        {"FOOTERS", MakeCommaText(Footers)},       {"TITLE", Title},
        {"FOOTER", Footer},                        {"Shading", Shading},
        {"LandScape", LandScape},                  {"Magnification", Magnification},
        {"CustomNames", MakeCommaText(names)},     {"CustomWidths", MakeCommaText(widths)},
        {"CustomValues", MakeCommaText(values)},
    };
    bool ok = true;
    // The write stands before "&& ok" on purpose: the other way round, the first failure would
    // short-circuit and skip all later values.
    for (const auto &[name, value] : entries)
        ok = Registry::writeValue(key, QString::fromLatin1(name), value) && ok;
    return Registry::writeValue(ReportKey(report), QStringLiteral("LastReport"), layout) && ok;
}

bool TGridPrintLayout::Remove(const QString &report, const QString &layout)
{
    // The default layout's key is the report key itself, so deleting that tree would take every
    // named layout and LastReport with it.
    if (layout.compare(DefaultName, Qt::CaseInsensitive) == 0)
        return false;
    return Registry::deleteTree(LayoutKey(report, layout));
}

double TGridPrintLayout::MagnificationValue() const
{
    bool ok = false;
    const double value = Magnification.trimmed().toDouble(&ok);
    // "1.25" gives 1.25, while "0", "-2" and "abc" all give 1.0, so a caller never scales by zero
    // or a negative number.
    return ok && value > 0 ? value : 1.0;
}

// ---- The window ------------------------------------------------------------------------------

TfrmCheckList::TfrmCheckList(QWidget *parent)
    : QDialog(parent)
    , cmbReportName(new QComboBox(this))
    , btnSaveReport(new QPushButton(QStringLiteral("Save Report"), this))
    , btnSaveReportAs(new QPushButton(QStringLiteral("Save Report As"), this))
    , btnDeleteReport(new QPushButton(QStringLiteral("Delete Report"), this))
    , lstFields(new QListWidget(this))
    , btnUp(new QPushButton(QStringLiteral("Up"), this))
    , btnDown(new QPushButton(QStringLiteral("Down"), this))
    , btnAddCustomField(new QPushButton(QStringLiteral("Add Custom Field"), this))
    , btnDeleteCustomField(new QPushButton(QStringLiteral("Delete Custom Field"), this))
    , grpFieldProperties(new QGroupBox(QStringLiteral("Field Properties"), this))
    , edtFieldName(new QLineEdit(grpFieldProperties))
    , edtFieldWidth(new QDoubleSpinBox(grpFieldProperties))
    , cmbFieldValue(new QComboBox(grpFieldProperties))
    , cmbTitle(new QComboBox(this))
    , cmbFooter(new QComboBox(this))
    , chkShading(new QCheckBox(QStringLiteral("Shading"), this))
    , chkLandscape(new QCheckBox(QStringLiteral("Landscape"), this))
    , edtMagnification(new QDoubleSpinBox(this))
{
    // The members above are initialised in the order the header declares them. grpFieldProperties
    // must stay declared before the three editors that take it as their parent.
    setObjectName(QStringLiteral("frmCheckList"));
    setWindowTitle(QStringLiteral("Report Field Chooser"));
    const QList<std::pair<QObject *, const char *>> names = {
        {cmbReportName, "cmbReportName"},   {btnSaveReport, "btnSaveReport"},
        {btnSaveReportAs, "btnSaveReportAs"}, {btnDeleteReport, "btnDeleteReport"},
        {lstFields, "lstFields"},           {btnUp, "btnUp"},
        {btnDown, "btnDown"},               {btnAddCustomField, "btnAddCustomField"},
        {btnDeleteCustomField, "btnDeleteCustomField"}, {grpFieldProperties, "grpFieldProperties"},
        {edtFieldName, "edtFieldName"},     {edtFieldWidth, "edtFieldWidth"},
        {cmbFieldValue, "cmbFieldValue"},   {cmbTitle, "cmbTitle"},
        {cmbFooter, "cmbFooter"},           {chkShading, "chkShading"},
        {chkLandscape, "chkLandscape"},     {edtMagnification, "edtMagnification"},
    };
    for (const auto &[object, name] : names)
        object->setObjectName(QString::fromLatin1(name));
    // The name is the link between the list entry and its record in m_custom, so it is shown but
    // cannot be edited.
    edtFieldName->setReadOnly(true);
    // The spin box clamps what it is given. A stored width of 12 shows as 10, and the record keeps
    // 12 until the width or value is edited, when customChanged writes the shown figure.
    edtFieldWidth->setRange(0, 10);
    edtFieldWidth->setSingleStep(0.5);
    cmbFieldValue->setEditable(true);
    cmbTitle->setEditable(true);
    cmbFooter->setEditable(true);
    // CurrentLayout reads this box, so a stored magnification outside the range is pulled in on
    // the next save: 0.05 becomes 0.1 and 20 becomes 10.
    edtMagnification->setRange(0.1, 10);
    edtMagnification->setSingleStep(0.1);
    // Dragging reorders the rows, and the row order is the order of the chosen columns.
    lstFields->setDragDropMode(QAbstractItemView::InternalMove);

    auto *report = new QHBoxLayout;
    report->addWidget(cmbReportName, 1);
    report->addWidget(btnSaveReport);
    report->addWidget(btnSaveReportAs);
    report->addWidget(btnDeleteReport);
    auto *fieldButtons = new QVBoxLayout;
    for (QPushButton *button : {btnUp, btnDown, btnAddCustomField, btnDeleteCustomField})
        fieldButtons->addWidget(button);
    fieldButtons->addWidget(grpFieldProperties);
    fieldButtons->addStretch();
    auto *properties = new QFormLayout(grpFieldProperties);
    properties->addRow(QStringLiteral("Name"), edtFieldName);
    properties->addRow(QStringLiteral("Width (inches)"), edtFieldWidth);
    properties->addRow(QStringLiteral("Value"), cmbFieldValue);
    auto *fields = new QHBoxLayout;
    fields->addWidget(lstFields, 1);
    fields->addLayout(fieldButtons);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Title"), cmbTitle);
    form->addRow(QStringLiteral("Footer"), cmbFooter);
    form->addRow(QStringLiteral("Magnification"), edtMagnification);
    form->addRow(chkShading);
    form->addRow(chkLandscape);
    auto *buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(report);
    layout->addLayout(fields, 1);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnUp, &QPushButton::clicked, this, [this] { MoveField(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { MoveField(1); });
    connect(lstFields, &QListWidget::currentItemChanged, this, &TfrmCheckList::fieldSelected);
    // A double click enables or disables the entry: a disabled one shows greyed and keeps its
    // check mark until it is enabled again.
    connect(lstFields, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { SetItemEnabled(item, !IsItemEnabled(item)); });
    // Both signals also fire when code sets the editors, which is why customChanged checks
    // m_loading.
    connect(edtFieldWidth, &QDoubleSpinBox::valueChanged, this, &TfrmCheckList::customChanged);
    connect(cmbFieldValue, &QComboBox::editTextChanged, this, &TfrmCheckList::customChanged);
    connect(btnAddCustomField, &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> name =
                Interaction().PromptLine(this, QStringLiteral("Add Custom Field"), QStringLiteral("Field Name")))
            AddCustomField(*name);
    });
    connect(btnDeleteCustomField, &QPushButton::clicked, this, &TfrmCheckList::DeleteCustomField);
    // activated fires only on a choice by the user. Code that changes the index therefore does not
    // reload the widgets and must call LoadLayout itself where that is wanted.
    connect(cmbReportName, &QComboBox::activated, this, [this] { LoadLayout(cmbReportName->currentText()); });
    connect(btnSaveReport, &QPushButton::clicked, this, [this] { StoreLayout(cmbReportName->currentText()); });
    connect(btnSaveReportAs, &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> name =
                Interaction().PromptLine(this, QStringLiteral("Save Report As"), QStringLiteral("Report Name")))
            SaveReportAs(*name);
    });
    connect(btnDeleteReport, &QPushButton::clicked, this, [this] {
        if (Interaction().AskYesNo(this, QStringLiteral("Delete Report"), QStringLiteral("Do you really want to delete report?")))
            DeleteReport();
    });
    // Unlike activated, this also follows index changes made by code, so the button is right after
    // a save-as or a delete. Index 0 is the default layout and -1 an empty box.
    connect(cmbReportName, &QComboBox::currentIndexChanged, this,
            [this](int index) { btnDeleteReport->setEnabled(index > 0); });
}

QString TfrmCheckList::FieldName(const QListWidgetItem *item)
{
    return item->data(NameRole).toString();
}

bool TfrmCheckList::IsCustomItem(const QListWidgetItem *item) const
{
    return item && item->data(CustomRole).toBool();
}

bool TfrmCheckList::IsItemEnabled(const QListWidgetItem *item)
{
    // The state is held in the checkable flag, not in Qt's own enabled flag, so a disabled entry
    // can still be selected, moved and double-clicked. CurrentLayout looks at the check mark
    // alone, so a checked entry stays chosen while disabled.
    return item->flags().testFlag(Qt::ItemIsUserCheckable);
}

void TfrmCheckList::SetItemEnabled(QListWidgetItem *item, bool enabled)
{
    // Only this one flag changes; the check state is separate item data and survives. Clearing the
    // foreground role below gives a grid column its normal palette colour back.
    item->setFlags(enabled ? item->flags() | Qt::ItemIsUserCheckable : item->flags() & ~Qt::ItemIsUserCheckable);
    if (!enabled)
        item->setForeground(lstFields->palette().color(QPalette::Disabled, QPalette::Text));
    else if (IsCustomItem(item))
        item->setForeground(Qt::blue);
    else
        item->setData(Qt::ForegroundRole, QVariant());
}

void TfrmCheckList::addItem(const QString &name, bool checked, bool custom)
{
    auto *item = new QListWidgetItem(name, lstFields);
    item->setData(NameRole, name);
    // Without the drop flag an entry cannot be dropped onto another one, so a drag lands between
    // rows and only changes the order.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsDropEnabled);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    item->setData(CustomRole, custom);
    if (custom)
        item->setForeground(Qt::blue);
}

void TfrmCheckList::Prepare(const QString &reportName, const QStringList &available, const QStringList &valueList,
                            const QString &title, const QString &footer)
{
    // A given title takes the place of the report name as the key of the layouts, so the same grid
    // printed under two titles has two separate sets.
    m_report = title.isEmpty() ? reportName : title;
    m_defaultTitle = m_report;
    m_defaultFooter = footer;
    m_available = available;
    cmbFieldValue->clear();
    cmbFieldValue->addItems(valueList);
    cmbReportName->clear();
    cmbReportName->addItems(TGridPrintLayout::LayoutNames(m_report));
    const int last = cmbReportName->findText(TGridPrintLayout::LastLayout(m_report));
    // Falls back to the default layout when the last one used is no longer listed. Setting the
    // index does not load anything, hence the explicit call that follows.
    cmbReportName->setCurrentIndex(last < 0 ? 0 : last);
    LoadLayout(cmbReportName->currentText());
}

// Lists the stored columns first, checked and in their order, then the grid's other columns, then
// the other custom ones, both unchecked. With A,B,C available, stored C,X,A and custom X,Y, the
// rows are C,X,A checked, then B and Y. The order of unchecked rows is therefore not kept from one
// load to the next.
void TfrmCheckList::LoadLayout(const QString &layoutName)
{
    const TGridPrintLayout layout = TGridPrintLayout::Load(m_report, layoutName, m_defaultTitle, m_defaultFooter);
    m_loading = true;
    // Must be set before the loop, which uses it to tell a custom column from one that is gone.
    m_custom = layout.Custom;
    lstFields->clear();
    QStringList listed;
    for (const QString &name : layout.General) {
        if (!m_available.contains(name) && m_custom.IndexOfName(name) < 0)
            continue; // a column the grid no longer has
        // A name that the grid also has counts as a grid column, even if a custom record of that
        // name exists.
        addItem(name, true, !m_available.contains(name));
        listed << name;
    }
    for (const QString &name : m_available)
        if (!listed.contains(name)) {
            addItem(name, false, false);
            listed << name;
        }
    for (const TCustomField &field : std::as_const(m_custom))
        if (!listed.contains(field.Name))
            addItem(field.Name, false, true);
    cmbTitle->clear();
    cmbTitle->addItems(layout.Titles);
    // Comes after addItems, because filling an empty combo box selects its first entry and would
    // overwrite the text. The footer below follows the same order.
    cmbTitle->setEditText(layout.Title);
    cmbFooter->clear();
    cmbFooter->addItems(layout.Footers);
    cmbFooter->setEditText(layout.Footer);
    chkShading->setChecked(layout.Shading);
    chkLandscape->setChecked(layout.LandScape);
    edtMagnification->setValue(layout.MagnificationValue());
    m_loading = false;
    fieldSelected();
}

TGridPrintLayout TfrmCheckList::CurrentLayout() const
{
    // Starts from the stored layout for the sake of its title and footer histories, which the
    // window does not hold as such; everything else is replaced below.
    TGridPrintLayout layout = TGridPrintLayout::Load(m_report, cmbReportName->currentText(), m_defaultTitle, m_defaultFooter);
    layout.Title = cmbTitle->currentText();
    layout.Footer = cmbFooter->currentText();
    addToHistory(layout.Titles, layout.Title);
    addToHistory(layout.Footers, layout.Footer);
    layout.Shading = chkShading->isChecked();
    layout.LandScape = chkLandscape->isChecked();
    layout.Magnification = QString::number(edtMagnification->value());
    layout.General.clear();
    for (int i = 0; i < lstFields->count(); ++i)
        if (lstFields->item(i)->checkState() == Qt::Checked)
            layout.General << FieldName(lstFields->item(i));
    // Takes unchecked custom columns too, so they are still offered the next time the layout is
    // loaded.
    layout.Custom = m_custom;
    return layout;
}

bool TfrmCheckList::StoreLayout(const QString &layoutName)
{
    // The histories come from the layout selected in the combo box, which need not be the one
    // written to.
    return CurrentLayout().Save(m_report, layoutName);
}

bool TfrmCheckList::AddCustomField(const QString &name)
{
    QString error;
    if (name.trimmed().isEmpty())
        error = QStringLiteral("Invalid Field name");
    // An error already found ends the loop. The comparison ignores case, although IndexOfName does
    // not: "price" is refused when "Price" is listed.
    for (int i = 0; error.isEmpty() && i < lstFields->count(); ++i)
        if (FieldName(lstFields->item(i)).compare(name, Qt::CaseInsensitive) == 0
            || lstFields->item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
            error = QStringLiteral("Field already exists");
    if (!error.isEmpty()) {
        Interaction().Error(this, QStringLiteral("Error"), error);
        return false;
    }
    // The record must exist before the row becomes current, because that selection calls
    // fieldSelected, which looks it up to fill the editors. The new column starts unchecked.
    m_custom << TCustomField{name, 0.5, QString()};
    addItem(name, false, true);
    lstFields->setCurrentRow(lstFields->count() - 1);
    return true;
}

void TfrmCheckList::DeleteCustomField()
{
    QListWidgetItem *item = lstFields->currentItem();
    // Also covers an empty selection, since IsCustomItem answers false for null.
    if (!IsCustomItem(item))
        return;
    // The name has to be read before the item is deleted. Deleting a QListWidgetItem also takes it
    // out of its list. The stored layout keeps the column until the next save.
    const int index = m_custom.IndexOfName(FieldName(item));
    if (index >= 0)
        m_custom.removeAt(index);
    delete item;
    fieldSelected();
}

bool TfrmCheckList::SaveReportAs(const QString &name)
{
    QString error;
    // The default name is refused in any case, because LayoutKey would map it to the report's own
    // key and overwrite that layout.
    if (name.trimmed().isEmpty() || name.compare(TGridPrintLayout::DefaultName, Qt::CaseInsensitive) == 0)
        error = QStringLiteral("Invalid Report name");
    else if (name.contains(u'\\') || name.contains(u'/'))
        error = QStringLiteral("Invalid Report name"); // a layout is one key, never a path
    else if (cmbReportName->findText(name, Qt::MatchFixedString) >= 0)
        error = QStringLiteral("Report already exists");
    if (!error.isEmpty()) {
        Interaction().Error(this, QStringLiteral("Error"), error);
        return false;
    }
    // Stored before the combo box moves to the new name: CurrentLayout reads the histories of the
    // selected layout, and the new one has none yet.
    StoreLayout(name);
    cmbReportName->addItem(name);
    cmbReportName->setCurrentIndex(cmbReportName->count() - 1);
    return true;
}

void TfrmCheckList::DeleteReport()
{
    const int index = cmbReportName->currentIndex();
    // Stops for the default layout and for an empty box.
    if (index <= 0)
        return;
    // Must run before removeItem, which changes the current text and with it the layout that would
    // be deleted.
    TGridPrintLayout::Remove(m_report, cmbReportName->currentText());
    cmbReportName->removeItem(index);
    cmbReportName->setCurrentIndex(0);
    LoadLayout(TGridPrintLayout::DefaultName);
}

void TfrmCheckList::MoveField(int delta)
{
    const int row = lstFields->currentRow();
    const int target = row + delta;
    // currentRow is -1 when nothing is selected. Moving row 0 up gives target -1, and the last row
    // down gives count; both leave the list as it is.
    if (row < 0 || target < 0 || target >= lstFields->count())
        return;
    // takeItem hands over ownership and insertItem gives it back, so the same item returns with
    // its check mark, flags and name. The target needs no correction for the removed row: row 1
    // moved down goes back in at 2.
    QListWidgetItem *item = lstFields->takeItem(row);
    lstFields->insertItem(target, item);
    // Taking the item out moved the selection to another row; this returns it, so repeated clicks
    // keep moving the same entry.
    lstFields->setCurrentRow(target);
}

void TfrmCheckList::fieldSelected()
{
    QListWidgetItem *item = lstFields->currentItem();
    const bool custom = IsCustomItem(item);
    // The editors apply to custom columns only, so the box is hidden for a grid column and when
    // nothing is selected.
    grpFieldProperties->setVisible(custom);
    btnDeleteCustomField->setEnabled(custom);
    if (!custom)
        return;
    const int index = m_custom.IndexOfName(FieldName(item));
    if (index < 0)
        return;
    // Without this, setting the width would call customChanged while the value box still shows the
    // previous column. Going from X with "abc" to Y with "def" would store "abc" in Y.
    m_loading = true;
    edtFieldName->setText(m_custom.at(index).Name);
    edtFieldWidth->setValue(m_custom.at(index).Width);
    cmbFieldValue->setEditText(m_custom.at(index).Value);
    m_loading = false;
}

void TfrmCheckList::customChanged()
{
    // Ignores changes made by code and those with no custom column selected.
    if (m_loading || !IsCustomItem(lstFields->currentItem()))
        return;
    const int index = m_custom.IndexOfName(FieldName(lstFields->currentItem()));
    if (index < 0)
        return;
    // Both editors are copied whichever one changed. This alters m_custom in memory only; the
    // registry is written on a save or on OK.
    m_custom[index].Width = edtFieldWidth->value();
    m_custom[index].Value = cmbFieldValue->currentText();
}

bool TfrmCheckList::Execute(const QString &reportName, const QStringList &available, QStringList &chosen,
                            TCustomFields &customFields, const QStringList &valueList, QString &title, QString &footer,
                            bool &shading, bool &landscape, double &magnification, const QString &userName,
                            QWidget *parent)
{
    TfrmCheckList dialog(parent);
    dialog.Prepare(reportName, available, valueList, title, footer.isEmpty() ? userName : footer);
    // On cancel the caller's arguments stay untouched, but layouts saved or deleted with the
    // buttons in the meantime remain so.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // OK also saves to the selected layout, which becomes the one preselected next time.
    dialog.StoreLayout(dialog.cmbReportName->currentText());
    const TGridPrintLayout layout = dialog.CurrentLayout();
    chosen = layout.General;
    customFields.clear();
    // Only checked custom columns are handed over, in the order of their records. The print order
    // is in chosen: with records X,Y and chosen Y,Price, customFields holds just Y.
    for (const TCustomField &field : layout.Custom)
        if (chosen.contains(field.Name))
            customFields << field;
    title = layout.Title;
    footer = layout.Footer;
    shading = layout.Shading;
    landscape = layout.LandScape;
    magnification = layout.MagnificationValue();
    return true;
}
