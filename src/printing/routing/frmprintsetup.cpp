/*
 * Lets the user choose, for each print usage of a location, the printer, tray, number of copies
 * and whether it is enabled. The registry holds the settings: the grid is filled from it, the
 * selected grid row fills the editors, and Set or Clear writes back and reads the row again. Whole
 * set-ups can also be copied between the registry and prnsetup.ini files, local or shared. Test
 * pages go out through the routing object under the usage's own name, so they take the same path
 * as a report. Nearly every step depends on the chosen location, since locationKey() builds the
 * registry path from it.
 */
#include "printing/routing/frmprintsetup.h"

#include "frame/controls/formbuilder.h"
#include "frame/controls/headergrid.h"
#include "printing/engine/renderedpage.h"
#include "printing/routing/printerrouting.h"
#include "printing/routing/prnsetupini.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The built-in test pages of the usages that print on their own stock.
struct TestStock
{
    const char *usage;
    const char *heading;
    QSizeF size; // mm
};
// printTestPage looks the usage up here, ignoring case; a match replaces both the heading and the
// page size.
const TestStock kTestStocks[] = {{"Card_Printer", "Test card", QSizeF(85.6, 54)},
                                 {"Paper_Badge", "Paper badge test page", QSizeF(215.9, 279.4)},
                                 {"LabelPrinter", "Label test page", QSizeF(101.6, 152.4)}};

// The printer as the back end describes it: its name and paper sources with their codes.
bool showBackendPrinter(QWidget *parent, const PrinterBackend &backend, const QString &printer)
{
    // Kept in a local variable because the iterator found below points into this list.
    const QList<PrinterInfo> printers = backend.printers();
    const auto it = std::find_if(printers.cbegin(), printers.cend(), [&](const PrinterInfo &p) { return p.name == printer; });
    if (it == printers.cend())
        return false;
    QStringList lines{QStringLiteral("Printer: ") + it->name};
    for (const PrinterTray &tray : it->trays)
        lines << QStringLiteral("Tray: %1 (code %2)").arg(tray.name).arg(tray.code);
    if (it->trays.isEmpty())
        lines << QStringLiteral("Tray: the printer's default paper source");
    Interaction().Inform(parent, QStringLiteral("Printer Properties"), lines.join(u'\n'));
    return true;
}

// The order has to match the header captions given to SetHCol in the constructor; colCount stays
// last because it sets the number of columns.
enum Column { colUsage, colRequired, colEnabled, colPrinter, colTray, colTrayCode, colCopies, colCount };

// showRow compares the Enabled cell with this exact "Yes" to set the check box, so both have to
// change together.
QString yesNo(bool b)
{
    return b ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Finds the digit anywhere in the name, so "Tray 12" matches 1 as well as 2. Without a match it
// returns index 0, which is usable only if the list is not empty; callers check that first.
int firstTrayContaining(const QList<PrinterTray> &trays, QChar digit)
{
    for (qsizetype i = 0; i < trays.size(); ++i) {
        if (trays.at(i).name.contains(digit))
            return int(i);
    }
    return 0;
}
} // namespace

// Builds the window, then loads the printers, the locations and the first usage. The routing
// object is kept by reference and has to outlive the dialog.
TfrmPrintSetup::TfrmPrintSetup(PrinterRouting &routing, QWidget *parent)
    : QDialog(parent)
    , m_routing(routing)
{
    setObjectName(QStringLiteral("frmPrintSetup"));
    setWindowTitle(QStringLiteral("Printer Setup"));
    // Room for every column and most usages without scrolling.
    resize(900, 600);

    cboLocation = Named("cboLocation", new QComboBox(this));
    btnAddLocation = NamedButton(this, "btnAddLocation", QStringLiteral("Add Location"));
    btnDeleteLocation = NamedButton(this, "btnDeleteLocation", QStringLiteral("Delete Location"));
    btnSetLocation = NamedButton(this, "btnSetLocation", QStringLiteral("Set Location"));
    grdPrinters = Named("grdPrinters", new THGrid(this));
    cboPrinter = Named("cboPrinter", new QComboBox(this));
    cboTray = Named("cboTray", new QComboBox(this));
    chkEnabled = Named("chkEnabled", new QCheckBox(QStringLiteral("Enabled"), this));
    spnCopies = Named("spnCopies", new QSpinBox(this));
    // The spin box forces values into this range, so a stored count of 0 appears as 1.
    spnCopies->setRange(1, 1000);
    btnSet = NamedButton(this, "btnSet", QStringLiteral("Set"));
    btnClear = NamedButton(this, "btnClear", QStringLiteral("Clear"));
    btnSetAll = NamedToolButton(this, "btnSetAll", QStringLiteral("Set All "));
    btnSetAll->setPopupMode(QToolButton::InstantPopup);
    btnTest = NamedButton(this, "btnTest", QStringLiteral("Test it!"));
    btnProperties = NamedButton(this, "btnProperties", QStringLiteral("Printer Properties"));
    btnAdvancedTest = NamedButton(this, "btnAdvancedTest", QStringLiteral("Advanced Test"));
    btnClose = NamedButton(this, "btnClose", QStringLiteral("Close"));

    m_setAllMenu = new QMenu(btnSetAll);
    m_setAllMenu->addAction(QStringLiteral("Set All using Current Printer"), this, &TfrmPrintSetup::SetAllUsingCurrentPrinter);
    m_fromLocal = m_setAllMenu->addAction(QStringLiteral("Set All from Local INI File"), this, [this] { LoadSettingsFromIni(LocalIniFile()); });
    m_fromServer = m_setAllMenu->addAction(QStringLiteral("Set All from Server INI File"), this, [this] {
        if (!SharedIniFile().isEmpty())
            LoadSettingsFromIni(SharedIniFile());
    });
    m_setAllMenu->addSeparator();
    m_setAllMenu->addAction(QStringLiteral("Save to Local INI File"), this, [this] {
        if (askOverwrite(LocalIniFile()))
            SaveSettingsToIni(LocalIniFile());
    });
    m_saveServer = m_setAllMenu->addAction(QStringLiteral("Save to Server INI File"), this, [this] {
        const QString shared = SharedIniFile();
        if (!shared.isEmpty() && askOverwrite(shared))
            SaveSettingsToIni(shared);
    });
    btnSetAll->setMenu(m_setAllMenu);
    // Files can appear or vanish while the window is open, so the entries are enabled or disabled
    // each time the menu opens.
    connect(m_setAllMenu, &QMenu::aboutToShow, this, &TfrmPrintSetup::prepareSetAllMenu);

    grdPrinters->SetFixedCols(0);
    // The header counts as row 0 in the grid's own calls, so usages start at row 1 throughout this
    // class.
    grdPrinters->SetFixedRows(1);
    grdPrinters->SetColCount(colCount);
    grdPrinters->SetHCol({QStringLiteral("Printer Usage"), QStringLiteral("Required"), QStringLiteral("Enabled"),
                          QStringLiteral("Printer Name"), QStringLiteral("Tray"), QStringLiteral("Tray Code"),
                          QStringLiteral("Copies")});
    // Cells are for display; changes go through the editors below the grid and reach the registry
    // with Set.
    grdPrinters->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *locationRow = new QHBoxLayout;
    locationRow->addWidget(new QLabel(QStringLiteral("Current Location:"), this));
    locationRow->addWidget(cboLocation, 1);
    locationRow->addWidget(btnAddLocation);
    locationRow->addWidget(btnDeleteLocation);
    locationRow->addWidget(btnSetLocation);
    auto *editors = new TFormRows(this);
    editors->Add(QStringLiteral("Printer To Use"), cboPrinter);
    editors->Add(QStringLiteral("Tray to Use"), cboTray);
    editors->Add(QString(), chkEnabled);
    editors->Add(QStringLiteral("Copies"), spnCopies);
    QHBoxLayout *buttons = ButtonRow({btnSet, btnClear, btnSetAll, btnTest, btnProperties, btnAdvancedTest}, {btnClose});
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(locationRow);
    layout->addWidget(grdPrinters, 1);
    layout->addLayout(editors);
    layout->addLayout(buttons);

    // The tray list belongs to the chosen printer, so each change of printer rebuilds it and puts
    // it back on its first entry.
    connect(cboPrinter, &QComboBox::currentIndexChanged, this, &TfrmPrintSetup::fillTrays);
    connect(cboLocation, &QComboBox::currentIndexChanged, this, [this] {
        btnDeleteLocation->setEnabled(Location().compare(u"Default", Qt::CaseInsensitive) != 0);
        refreshGrid();
    });
    // The table's signal counts usage rows from 0 and the rest of the class from 1, so table row 0
    // becomes row 1. With no current cell the signal gives -1, which becomes row 0 and is ignored
    // by showRow.
    connect(grdPrinters, &QTableWidget::currentCellChanged, this, [this](int row) { showRow(row + 1); });
    connect(btnSet, &QPushButton::clicked, this, &TfrmPrintSetup::Set);
    connect(btnClear, &QPushButton::clicked, this, &TfrmPrintSetup::Clear);
    connect(btnTest, &QPushButton::clicked, this, &TfrmPrintSetup::testPrint);
    connect(btnAdvancedTest, &QPushButton::clicked, this, &TfrmPrintSetup::advancedTest);
    connect(btnProperties, &QPushButton::clicked, this, &TfrmPrintSetup::PrinterProperties);
    ShowPrinterProperties = [this](const QString &printer) { return showBackendPrinter(this, m_routing.backend(), printer); };
    connect(btnAddLocation, &QPushButton::clicked, this, &TfrmPrintSetup::addLocation);
    connect(btnDeleteLocation, &QPushButton::clicked, this, &TfrmPrintSetup::deleteLocation);
    // Picking a location in the box changes which one is being edited; this button is what stores
    // it as the current location that LoadCurrentLocation returns at the next opening.
    connect(btnSetLocation, &QPushButton::clicked, this, [this] { SaveCurrentLocation(Location()); });
    // The Close button brings an existing local file up to date without asking, but does not
    // create one. Leaving by Escape or the window frame does not pass through here.
    connect(btnClose, &QPushButton::clicked, this, [this] {
        if (QFileInfo::exists(LocalIniFile()))
            SaveSettingsToIni(LocalIniFile());
        accept();
    });

    // The printers have to be in their box before any row is shown, because showRow looks the
    // stored printer name up there.
    fillPrinters();
    fillLocations(LoadCurrentLocation());
    // A location without any printer at all takes the saved set-up of this or another desk.
    bool anyPrinter = false;
    const QStringList usages = m_routing.UsageNames();
    for (const QString &u : usages)
        anyPrinter = anyPrinter || !Registry::readValue(locationKey() + u, QStringLiteral("PrinterName")).toString().isEmpty();
    // One stored printer name is enough to leave the registry alone. Otherwise the local file
    // wins, and the shared one is tried only when there is no local file.
    if (!anyPrinter) {
        if (QFileInfo::exists(LocalIniFile()))
            LoadSettingsFromIni(LocalIniFile());
        else if (!SharedIniFile().isEmpty() && QFileInfo::exists(SharedIniFile()))
            LoadSettingsFromIni(SharedIniFile());
    }
    if (!usages.isEmpty())
        showRow(1);
}

QString TfrmPrintSetup::LocalIniFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("prnsetup.ini"));
}

// The shared file lies in the same folder as the file named by General/FileOnServer:
// "/srv/app/common.ini" gives "/srv/app/prnsetup.ini". An empty result means no server file is
// configured, and callers have to test for it before using the path.
QString TfrmPrintSetup::SharedIniFile()
{
    const auto ini = OpenAppIniFile();
    const QString common = QDir::fromNativeSeparators(ini->value(QStringLiteral("General/FileOnServer")).toString().trimmed());
    if (common.isEmpty())
        return QString();
    return QFileInfo(common).dir().filePath(QStringLiteral("prnsetup.ini"));
}

QString TfrmPrintSetup::Location() const
{
    return cboLocation->currentText();
}

// The match ignores case. An unknown name clears the selection, and locationKey() then works on
// Default.
void TfrmPrintSetup::SetLocation(const QString &location)
{
    cboLocation->setCurrentIndex(cboLocation->findText(location, Qt::MatchFixedString));
}

// Callers append the usage name directly to this result to reach the key of one usage.
QString TfrmPrintSetup::locationKey() const
{
    return LocationRegistryKey(Location().isEmpty() ? QStringLiteral("Default") : Location());
}

// Translates a grid row into a usage name: row 1 is the first name in UsageNames(). The header row
// and rows outside the list give an empty string, which callers take as "nothing selected".
QString TfrmPrintSetup::usageOfRow(int row) const
{
    const QStringList usages = m_routing.UsageNames();
    return row >= 1 && row <= usages.size() ? usages.at(row - 1) : QString();
}

int TfrmPrintSetup::currentUsageRow() const
{
    return grdPrinters->Row();
}

void TfrmPrintSetup::fillPrinters()
{
    // Copied before the refresh is started, so the box is filled from one complete list.
    m_printers = m_routing.backend().printers();
    // The window shows the lists as they were read; the next opening finds them read anew.
    m_routing.backend().refresh();
    cboPrinter->clear();
    for (const PrinterInfo &p : std::as_const(m_printers))
        cboPrinter->addItem(p.name);
    // The printer chosen last in this run, else the workstation's default printer.
    int current = cboPrinter->findText(m_routing.CurrentPrinter());
    if (current < 0)
        current = cboPrinter->findText(m_routing.backend().defaultPrinter());
    // If neither name is in the list, the first printer is chosen.
    cboPrinter->setCurrentIndex(current >= 0 ? current : 0);
    fillTrays();
}

// Each entry carries its tray code as item data, so Set can store name and code together. For a
// printer without trays the box stays empty, which reads back as an empty name and code 0.
void TfrmPrintSetup::fillTrays()
{
    cboTray->clear();
    const QList<PrinterTray> trays = m_routing.backend().trays(cboPrinter->currentText());
    for (const PrinterTray &t : trays)
        cboTray->addItem(t.name, t.code);
    cboTray->setCurrentIndex(0);
}

void TfrmPrintSetup::fillLocations(const QString &select)
{
    // Emptying and refilling the box would fire its change signal along the way and redraw the
    // grid for passing selections. With the signal blocked, the two things its handler does,
    // setting the Delete button and refreshing the grid, are done by hand below.
    const QSignalBlocker block(cboLocation);
    cboLocation->clear();
    cboLocation->addItems(PrinterLocations());
    int index = cboLocation->findText(select, Qt::MatchFixedString);
    // A name that is no longer in the list falls back to the first location.
    cboLocation->setCurrentIndex(index >= 0 ? index : 0);
    btnDeleteLocation->setEnabled(Location().compare(u"Default", Qt::CaseInsensitive) != 0);
    refreshGrid();
}

void TfrmPrintSetup::refreshGrid()
{
    const QStringList usages = m_routing.UsageNames();
    // One row more than there are usages, for the header.
    grdPrinters->SetRowCount(int(usages.size()) + 1);
    for (int row = 1; row <= usages.size(); ++row)
        refreshRow(row);
    // Usage captions are long and say which print is meant: the column shows them whole.
    grdPrinters->resizeColumnToContents(colUsage);
}

// Reads the row back from the registry instead of copying the editors, so the grid shows what was
// really stored.
void TfrmPrintSetup::refreshRow(int row)
{
    const QString usage = usageOfRow(row);
    TPrinterUsageSetting shown;
    shown.TrayCode = 0;
    const TPrinterUsageSetting s = TPrinterUsageSetting::read(locationKey(), usage, shown);
    grdPrinters->SetCells(colUsage, row, usage);
    grdPrinters->SetCells(colRequired, row, yesNo(s.Required));
    grdPrinters->SetCells(colEnabled, row, yesNo(s.Enabled));
    grdPrinters->SetCells(colPrinter, row, s.PrinterName);
    grdPrinters->SetCells(colTray, row, s.TrayName);
    grdPrinters->SetCells(colTrayCode, row, QString::number(s.TrayCode));
    grdPrinters->SetCells(colCopies, row, QString::number(s.Copies));
}

// Copies a grid row into the editors. It writes nothing to the registry; that waits for Set.
void TfrmPrintSetup::showRow(int row)
{
    const QString usage = usageOfRow(row);
    if (usage.isEmpty())
        return;
    chkEnabled->setChecked(grdPrinters->Cells(colEnabled, row) == u"Yes");
    bool ok = false;
    const int copies = grdPrinters->Cells(colCopies, row).toInt(&ok);
    // A cell that holds no number counts as one copy.
    spnCopies->setValue(ok ? copies : 1);
    // The printer has to be set before the tray: changing it refills the tray box and selects its
    // first entry, which would wipe out a tray chosen earlier. A stored printer that is not in the
    // list leaves the box as it was.
    const int printer = cboPrinter->findText(grdPrinters->Cells(colPrinter, row));
    if (printer >= 0)
        cboPrinter->setCurrentIndex(printer);
    // A TraySelect of 0 means the usage has no tray choice: the box is disabled here, and Set
    // leaves the stored tray values as they are.
    const bool traySelect = RegistryInt(locationKey() + usage, QStringLiteral("TraySelect"), 1) != 0;
    cboTray->setEnabled(traySelect);
    if (traySelect) {
        const int tray = cboTray->findText(grdPrinters->Cells(colTray, row));
        if (tray >= 0)
            cboTray->setCurrentIndex(tray);
    }
    btnAdvancedTest->setEnabled(!pairedUsage(usage).isEmpty());
}

// UsageIndex counts from 0, so index 4 becomes row 5; a negative index, for an unknown usage,
// becomes row 1.
void TfrmPrintSetup::ShowUsage(const QString &usage)
{
    const int index = m_routing.UsageIndex(usage);
    showRow(index >= 0 ? index + 1 : 1);
}

// Finds the partner of a usage whose name ends in 1 or 2: "Report1" gives "Report2" and the other
// way round, if the routing knows both. The name has to differ while the part before the digit is
// the same, so the partner can only carry the other digit. An empty result means there is no pair,
// and the advanced test is then not offered.
QString TfrmPrintSetup::pairedUsage(const QString &usage) const
{
    if (!usage.endsWith(u'1') && !usage.endsWith(u'2'))
        return QString();
    const QString stem = usage.chopped(1);
    const QStringList usages = m_routing.UsageNames();
    for (const QString &other : usages) {
        if (other.compare(usage, Qt::CaseInsensitive) != 0 && (other.endsWith(u'1') || other.endsWith(u'2'))
            && other.chopped(1).compare(stem, Qt::CaseInsensitive) == 0)
            return other;
    }
    return QString();
}

// Stores the editors for the grid's current row under the chosen location and marks the usage as
// set up in the routing object.
void TfrmPrintSetup::Set()
{
    const int row = currentUsageRow();
    const QString usage = usageOfRow(row);
    if (usage.isEmpty())
        return;
    const QString key = locationKey() + usage;
    m_routing.SetUsageSetUp(usage, true);
    WriteRegistryInt(key, QStringLiteral("Enabled"), chkEnabled->isChecked());
    Registry::writeValue(key, QStringLiteral("PrinterName"), cboPrinter->currentText());
    WriteRegistryInt(key, QStringLiteral("Copies"), spnCopies->value());
    if (RegistryInt(key, QStringLiteral("TraySelect"), 1) != 0) {
        Registry::writeValue(key, QStringLiteral("TrayName"), cboTray->currentText());
        WriteRegistryInt(key, QStringLiteral("TrayCode"), cboTray->currentData().toInt());
    }
    refreshRow(row);
}

// Empties the values but keeps the usage's key.
void TfrmPrintSetup::Clear()
{
    const int row = currentUsageRow();
    const QString usage = usageOfRow(row);
    if (usage.isEmpty())
        return;
    const QString key = locationKey() + usage;
    m_routing.SetUsageSetUp(usage, false);
    WriteRegistryInt(key, QStringLiteral("Enabled"), 0);
    Registry::writeValue(key, QStringLiteral("PrinterName"), QString());
    Registry::writeValue(key, QStringLiteral("TrayName"), QString());
    WriteRegistryInt(key, QStringLiteral("TrayCode"), 0);
    // Opens the tray choice again, even for a usage that had it switched off.
    WriteRegistryInt(key, QStringLiteral("TraySelect"), 1);
    WriteRegistryInt(key, QStringLiteral("Copies"), 1);
    refreshRow(row);
}

// Gives the printer in the box to all usages, with two exceptions: usages on special stock that
// already have a printer keep it, and usages without a tray choice get the printer but keep their
// stored tray.
void TfrmPrintSetup::SetAllUsingCurrentPrinter()
{
    const QString printer = cboPrinter->currentText();
    const QList<PrinterTray> trays = m_routing.backend().trays(printer);
    const QStringList usages = m_routing.UsageNames();
    for (const QString &usage : usages) {
        const QString key = locationKey() + usage;
        // Comes before the checks below, so usages that keep their own printer are marked as set
        // up too.
        m_routing.SetUsageSetUp(usage, true);
        const bool keepsOwn = usage.compare(u"Card_Printer", Qt::CaseInsensitive) == 0
            || usage.compare(u"LabelPrinter", Qt::CaseInsensitive) == 0
            || usage.compare(u"Paper_Badge", Qt::CaseInsensitive) == 0;
        if (keepsOwn && !Registry::readValue(key, QStringLiteral("PrinterName")).toString().isEmpty())
            continue;
        WriteRegistryInt(key, QStringLiteral("Enabled"), 1);
        Registry::writeValue(key, QStringLiteral("PrinterName"), printer);
        WriteRegistryInt(key, QStringLiteral("Copies"), spnCopies->value());
        if (RegistryInt(key, QStringLiteral("TraySelect"), 1) == 0)
            continue;
        PrinterTray tray;
        const QString upper = usage.toUpper();
        // With "Tray 1", "Tray 2" and "Tray 3", a usage containing COPY1 gets Tray 3, one
        // containing COPY2 gets Tray 2 and an ordinary one the first tray. With fewer than three
        // trays copies cannot be kept apart this way, so they all take the tray chosen in the box.
        // CarStickers is tested first and gets the tray with a 1 in its name however many trays
        // there are.
        if (usage == u"CarStickers" && !trays.isEmpty())
            tray = trays.at(firstTrayContaining(trays, u'1'));
        else if (trays.size() < 3)
            tray = {cboTray->currentText(), cboTray->currentData().toInt(), QString()};
        else if (usage == u"LabelPrinter")
            tray = trays.at(firstTrayContaining(trays, u'1'));
        else if (upper.contains(u"COPY1"))
            tray = trays.at(firstTrayContaining(trays, u'3'));
        else if (upper.contains(u"COPY2"))
            tray = trays.at(firstTrayContaining(trays, u'2'));
        else
            tray = trays.first();
        Registry::writeValue(key, QStringLiteral("TrayName"), tray.name);
        WriteRegistryInt(key, QStringLiteral("TrayCode"), tray.code);
    }
    refreshGrid();
}

// Merges into an existing file: it is read first, so sections for usages unknown to this routing
// survive. If it cannot be read, the method stops before writing and the file stays as it is.
bool TfrmPrintSetup::SaveSettingsToIni(const QString &fileName, QString *error)
{
    PrnSetupIni ini;
    if (QFileInfo::exists(fileName) && !LoadPrnSetupIniFile(fileName, ini, error))
        return false;
    const QStringList usages = m_routing.UsageNames();
    for (const QString &usage : usages) {
        // Removing before appending keeps one section per usage; the rewritten ones end up at the
        // end of the file in the order of UsageNames().
        ini.remove(usage);
        ini.append(SectionFromSetting(usage, TPrinterUsageSetting::read(locationKey(), usage, IniDefaults())));
    }
    return SavePrnSetupIniFile(fileName, ini, error);
}

// Copies the file's settings into the chosen location. The file is read completely before the
// first registry write, so a failed read changes nothing. Usages without a section in the file
// keep their present values.
bool TfrmPrintSetup::LoadSettingsFromIni(const QString &fileName, QString *error)
{
    PrnSetupIni ini;
    if (!LoadPrnSetupIniFile(fileName, ini, error))
        return false;
    const QStringList usages = m_routing.UsageNames();
    for (const QString &usage : usages) {
        if (const PrnSetupIni::Section *section = ini.find(usage))
            SettingFromSection(*section).write(locationKey(), usage);
    }
    refreshGrid();
    return true;
}

void TfrmPrintSetup::prepareSetAllMenu()
{
    const QString shared = SharedIniFile();
    m_fromLocal->setEnabled(QFileInfo::exists(LocalIniFile()));
    // Saving needs just a configured path, since the file may still have to be created; loading
    // also needs the file itself.
    m_saveServer->setEnabled(!shared.isEmpty());
    m_fromServer->setEnabled(!shared.isEmpty() && QFileInfo::exists(shared));
}

// A file that does not exist yet needs no question, so the answer is yes at once.
bool TfrmPrintSetup::askOverwrite(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return true;
    return Interaction().AskYesNo(this, QGuiApplication::applicationDisplayName(),
                                  QStringLiteral("File prnsetup.ini already exists. Overwrite?"));
}

// Builds one page by hand and prints it for the usage. The usage has to be one the routing knows,
// because its index selects the grid row whose values are printed; the callers take it from the
// usage list.
void TfrmPrintSetup::printTestPage(const QString &usage, const QString &page, bool landscape)
{
    const int row = m_routing.UsageIndex(usage) + 1;
    // Cards, paper badges and labels try their own stock; every other usage a plain page.
    QString heading;
    // A4 in millimetres. A size from the stock table replaces it whichever way landscape is set.
    QSizeF size = landscape ? QSizeF(297, 210) : QSizeF(210, 297);
    for (const TestStock &stock : kTestStocks) {
        if (usage.compare(QLatin1String(stock.usage), Qt::CaseInsensitive) == 0) {
            heading = QLatin1String(stock.heading);
            size = stock.size;
        }
    }
    // The narrow margin is for small stock: the card's shorter side is 54 mm, so it gets 4, while
    // the label with 101.6 mm still gets 20.
    const double margin = qMin(size.width(), size.height()) < 100 ? 4 : 20;
    RenderedPage rendered;
    rendered.size = size;
    // These are the stored values shown in the grid, not unsaved choices in the editors.
    QString text = QStringLiteral("Printer: %1,\nTray: %2,\nTray code: %3")
                       .arg(grdPrinters->Cells(colPrinter, row), grdPrinters->Cells(colTray, row),
                            grdPrinters->Cells(colTrayCode, row));
    if (!heading.isEmpty())
        text = heading + u'\n' + text;
    TextPrimitive body;
    // The last 8 mm inside the margins are left for the page number, which is 6 mm high. On the
    // card the text runs from 4 to 42 mm and the number from 44 to 50 mm, so they do not touch.
    body.rect = QRectF(margin, margin, size.width() - 2 * margin, size.height() - 2 * margin - 8);
    body.text = text;
    body.flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    body.font.size = margin < 20 ? 7 : 10;
    TextPrimitive number;
    number.rect = QRectF(margin, size.height() - margin - 6, size.width() - 2 * margin, 6);
    number.text = page;
    number.flags = Qt::AlignRight | Qt::AlignVCenter;
    number.font.size = body.font.size;
    rendered.items << body << number;

    // The usage counts as set up while it is being tried out.
    const bool wasSetUp = m_routing.IsSetUp(usage);
    m_routing.SetUsageSetUp(usage, true);
    // Printing errors are caught here so that the flag below is put back after a failed test as
    // well.
    try {
        m_routing.PrintReportToUsages({rendered}, usage, QStringLiteral("Printer test"));
    } catch (const ZException &e) {
        Interaction().Warn(this, QGuiApplication::applicationDisplayName(), e.message());
    }
    m_routing.SetUsageSetUp(usage, wasSetUp);
}

// Shows the properties of the printer in the box, which need not be the one stored for the usage.
// The usage is selected in the routing object for that time, and both its set-up flag and the
// former selection are put back afterwards.
void TfrmPrintSetup::PrinterProperties()
{
    const QString usage = usageOfRow(currentUsageRow());
    const QString printer = cboPrinter->currentText();
    // Has to be taken before SelectPrinterForUsage, which changes the selection that
    // RestoreSelection brings back at the end.
    const PrinterRouting::Selection before = m_routing.CurrentSelection();
    const bool wasSetUp = m_routing.IsSetUp(usage);
    bool shown = false;
    try {
        if (!usage.isEmpty()) {
            m_routing.SetUsageSetUp(usage, true);
            m_routing.SelectPrinterForUsage(usage);
        }
        shown = !printer.isEmpty() && ShowPrinterProperties && ShowPrinterProperties(printer);
    } catch (const ZException &e) {
        // An error here is just logged; shown stays false, so the warning at the end tells the
        // user.
        DebugLog(QStringLiteral("Printer properties:"), e.message());
    }
    if (!usage.isEmpty())
        m_routing.SetUsageSetUp(usage, wasSetUp);
    m_routing.RestoreSelection(before);
    if (!shown) {
        QString text = QStringLiteral("Error executing printer properties dialog\n") + printer;
        const QString servicePack = GetServicePackText();
        if (!servicePack.isEmpty())
            text += QStringLiteral("\nReason: ") + servicePack + QStringLiteral(" bug");
        Interaction().Warn(this, QGuiApplication::applicationDisplayName(), text);
    }
}

void TfrmPrintSetup::testPrint()
{
    const QString usage = usageOfRow(currentUsageRow());
    if (!usage.isEmpty())
        printTestPage(usage, QStringLiteral("1 of 1"), false);
}

// Prints four pages as separate jobs, alternating between the two usages of a pair, first both in
// portrait and then both in landscape.
void TfrmPrintSetup::advancedTest()
{
    const QString usage = usageOfRow(currentUsageRow());
    const QString other = pairedUsage(usage);
    if (other.isEmpty())
        return;
    // The usage ending in 1 goes first whichever of the two is selected: with "Report2" selected,
    // the order is still Report1, Report2, Report1, Report2.
    const QString first = usage.endsWith(u'1') ? usage : other;
    const QString second = usage.endsWith(u'1') ? other : usage;
    printTestPage(first, QStringLiteral("1 of 4"), false);
    printTestPage(second, QStringLiteral("2 of 4"), false);
    printTestPage(first, QStringLiteral("3 of 4"), true);
    printTestPage(second, QStringLiteral("4 of 4"), true);
}

void TfrmPrintSetup::addLocation()
{
    // A cancelled prompt becomes an empty name and ends the method below.
    const QString name = Interaction()
                             .PromptLine(this, QStringLiteral("New Location"), QStringLiteral("Location Name:"))
                             .value_or(QString())
                             .trimmed();
    // Default is refused because it is the built-in location, and a backslash because it separates
    // registry keys and would split the name into two levels.
    if (name.isEmpty() || name.compare(u"Default", Qt::CaseInsensitive) == 0 || name.contains(u'\\'))
        return;
    const QStringList usages = m_routing.UsageNames();
    // The file keeps no empty keys, so each usage's subkey gets its Enabled value.
    for (const QString &usage : usages)
        WriteRegistryInt(LocationRegistryKey(name) + usage, QStringLiteral("Enabled"), 1);
    fillLocations(name);
}

// Removes the location with the settings of all its usages, without asking. Default is refused
// here as well as by the disabled button, since locationKey() falls back on it when no location is
// selected.
void TfrmPrintSetup::deleteLocation()
{
    if (Location().compare(u"Default", Qt::CaseInsensitive) == 0)
        return;
    Registry::deleteTree(locationKey());
    fillLocations(QStringLiteral("Default"));
}

// Returns when the window is closed. The result of exec() is not needed, because Set, Clear and
// the menu actions write their changes at once and leaving the dialog does not undo them.
void ShowPrinterSetup(const QString &usage)
{
    TfrmPrintSetup form(printerRouting());
    form.ShowUsage(usage);
    form.exec();
}
