/*
 * Runs the pool's address book as a grid window with an edit panel, a search box and a county list
 * that follows the entry's state. One dataset, adsMaster, feeds the grid, the edit boxes, the
 * search and the getters, so its current row is both the entry being edited and the one picked.
 * AddressBookWindow hands out a shared window that is reused between openings. A caller sets the
 * preset phones before Execute, since showEvent uses them to position the book and Execute clears
 * them afterwards. After PickAddress answers Ok, the getters read the chosen row.
 */
#include "intake/intakeservices.h"

#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/slidepanel.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "common/zexception.h"
#include "frame/services/mapslinks.h"
#include "frame/bases/listonly.h"
#include "frame/bases/listprompts.h"
#include "intake/intakeeditor.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QHeaderView>
#include <QBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// ---- Grid windows --------------------------------------------------------------------------

namespace {

// A Cancel button beside the grid window's Ok, closing without a choice.
QPushButton *addCancel(TfrmEditGrid *window)
{
    auto *cancel = NamedButton(window->pnlBottom, "btnCancel", QStringLiteral("Cancel"));
    window->pnlBottom->layout()->addWidget(cancel);
    // reject is virtual, so the click runs the window's own override, which for the address book
    // posts the row first.
    QObject::connect(cancel, &QPushButton::clicked, window, &QDialog::reject);
    return cancel;
}

} // namespace

// ---- TfrmAddressBook -----------------------------------------------------------------------

TfrmAddressBook::TfrmAddressBook(TdmMain *dataModule, QWidget *parent)
    : TfrmEditGrid(parent, dataModule)
{
    setObjectName(QStringLiteral("frmAddressBook"));
    setWindowTitle(QStringLiteral("Address Book"));
    resize(820, 480);
    adsMaster->SetSQL(QStringLiteral("select * from pl_address_book where pool_id=:id order by upper(name)"));
    SetColumns({{QStringLiteral("name"), QStringLiteral("Name")},
                {QStringLiteral("contact"), QStringLiteral("Contact")},
                {QStringLiteral("city"), QStringLiteral("City")},
                {QStringLiteral("state"), QStringLiteral("State")},
                {QStringLiteral("county"), QStringLiteral("County")},
                {QStringLiteral("zip"), QStringLiteral("ZIP")},
                {QStringLiteral("phone_business"), QStringLiteral("Phone Business")},
                {QStringLiteral("phone_home"), QStringLiteral("Phone Home")},
                {QStringLiteral("address"), QStringLiteral("Address")},
                {QStringLiteral("fax"), QStringLiteral("FAX")},
                {QStringLiteral("federal_tax_id"), QStringLiteral("Federal Tax ID")},
                {QStringLiteral("code"), QStringLiteral("Code")}});
    // A new entry takes the next id of the sequence; the update finds a changed entry by the id
    // it was read with.
    adsMaster->UpdateTableName = QStringLiteral("pl_address_book");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    SequenceName = QStringLiteral("seq_pl_addressbook");
    Grid->SetEditable(false);
    auto *rows = new TFormRows(pnlEdit);
    pnlEdit->setLayout(rows);
    rows->Add(QStringLiteral("Location Type:"), LocationTypeBox(pnlEdit, adsMaster));
    // The names given here matter: edtState and edtName are looked up again with findChild further
    // down.
    for (const auto &[caption, name, field] :
         {std::tuple{"Name:", "edtName", "name"}, std::tuple{"Contact:", "edtContact", "contact"},
          std::tuple{"Code:", "edtCode", "code"}, std::tuple{"Address:", "edtAddress", "address"},
          std::tuple{"City:", "edtCity", "city"}, std::tuple{"State:", "edtState", "state"}})
        rows->AddField<TDBEdit>(QLatin1String(caption), name, adsMaster, QLatin1String(field));
    auto *state = findChild<TDBEdit *>(QStringLiteral("edtState"));
    // The limit matches the handler below, which reads counties only for a text of exactly two
    // characters.
    state->setMaxLength(2);
    // The county is chosen among the counties of the entry's state; its code is stored.
    adsCounties = Named("adsCounties", new TAstaClientDataSet(this));
    // The data module may be null, as the constructor's default argument allows; the county
    // dataset then gets no connection.
    if (dataModule)
        adsCounties->SetConnection(dataModule->DataConnection());
    adsCounties->SetSQL(QStringLiteral("select statecode,county_code,county_name from v_pl_state_county where "
                                       "(upper(statecode)=upper(:state)) order by county_name"));
    adsCounties->ParamByName(QStringLiteral("state"))->SetDataType(ParamType::String);
    cmbCounty = rows->AddField<TDBLookupCombo>(QStringLiteral("County:"), "cmbCounty", adsMaster, QStringLiteral("county"));
    cmbCounty->SetLookup(adsCounties, QStringLiteral("county_code"), QStringLiteral("county_name"));
    // The ZIP with its decode and its look-up on the map beside it.
    auto *zipRow = new QWidget(pnlEdit);
    auto *zipLine = new QHBoxLayout(zipRow);
    zipLine->setContentsMargins(0, 0, 0, 0);
    auto *zipBox = Named("edtZip", new TDBEdit(zipRow));
    zipBox->SetDataSource(adsMaster, QStringLiteral("zip"));
    auto *zip = NamedButton(zipRow, "btnDecodeZip", QStringLiteral("..."), QStringLiteral("Decode ZIP to the City and State"));
    auto *findZip = NamedButton(zipRow, "btnFindZip", QStringLiteral("Find ZIP - Internet"),
                                QStringLiteral("To Find Address Book Entry ZIP on the Internet Web Site..."));
    zipLine->addWidget(zipBox, 1);
    zipLine->addWidget(zip);
    zipLine->addWidget(findZip);
    rows->Add(QStringLiteral("ZIP:"), zipRow);
    for (const auto &[caption, name, field] :
         {std::tuple{"Phone Business:", "edtPhoneBusiness", "phone_business"}, std::tuple{"Phone Home:", "edtPhoneHome", "phone_home"},
          std::tuple{"FAX:", "edtFax", "fax"}, std::tuple{"Tax ID:", "edtTaxId", "federal_tax_id"}})
        rows->AddField<TDBEdit>(QLatin1String(caption), name, adsMaster, QLatin1String(field));
    // Cross streets and directions run over several lines.
    for (const auto &[caption, name, field] :
         {std::tuple{"Cross Streets:", "edtXStreets", "xstreets"}, std::tuple{"Directions:", "edtDirections", "directions"}})
        rows->AddField<TDBMemo>(QLatin1String(caption), name, adsMaster, QLatin1String(field))->setMaximumHeight(64);
    // A state of two letters, typed or shown with another entry, brings its counties; any other
    // text keeps the list as it was.
    connect(state, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.trimmed().size() == 2)
            ReadCounties(text.trimmed());
    });
    edtSearch = Named("edtSearch", new QLineEdit(pnlTop));
    edtSearch->setPlaceholderText(QStringLiteral("Name"));
    if (auto *top = qobject_cast<QBoxLayout *>(pnlTop->layout()))
        top->insertWidget(top->count() - 1, edtSearch, 1);
    else
        pnlTop->layout()->addWidget(edtSearch);
    // textEdited reports only the user's typing, so text set by the program would not move the
    // current row.
    connect(edtSearch, &QLineEdit::textEdited, this, &TfrmAddressBook::Search);
    // A title click sorts (the grid's own) and moves the search to that column.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The title's section number doubles as the field index, hence the check against
        // FieldCount. An inactive dataset leaves the search field as it was.
        if (adsMaster->Active() && column >= 0 && column < adsMaster->FieldCount()) {
            SearchField = adsMaster->Field(column)->FieldName();
            edtSearch->setPlaceholderText(Grid->model()->headerData(column, Qt::Horizontal).toString());
        }
    });
    btnCancel = addCancel(this);
    // Cancel sits left of Ok.
    static_cast<QHBoxLayout *>(pnlBottom->layout())->insertWidget(pnlBottom->layout()->indexOf(btnOk), btnCancel);
    connect(adsMaster, &TAstaClientDataSet::newRecord, this, [this] {
        adsMaster->FieldByName(QStringLiteral("pool_id"))->SetValue(Id);
        // The value 1 is what the Business filter selects, so a new entry belongs to that group
        // until its location type is changed.
        adsMaster->FieldByName(QStringLiteral("business_location"))->SetValue(1);
        // A new entry starts with its name.
        if (auto *name = findChild<TDBEdit *>(QStringLiteral("edtName")))
            name->setFocus();
    });
    // Every entry stored, new or changed, belongs to the pool shown; a changed one is stored
    // under a fresh id of the sequence, as a new one is.
    connect(adsMaster, &TAstaClientDataSet::beforePost, this, [this] {
        // An edit that changed nothing passes both tests by, so it keeps its id and uses up no
        // sequence value.
        if (adsMaster->state() == TDataSet::dsInsert || adsMaster->Modified())
            adsMaster->FieldByName(QStringLiteral("pool_id"))->SetValue(Id);
        if (adsMaster->state() == TDataSet::dsEdit && adsMaster->Modified())
            adsMaster->FieldByName(QStringLiteral("id"))->SetValue(NextSequenceValue(SequenceName));
    });
    // The click handlers capture this helper by value, because they run long after the
    // constructor's locals are gone.
    const auto field = [this](const char *name) { return adsMaster->FieldByName(QLatin1String(name)); };
    connect(zip, &QPushButton::clicked, this, [this, field] {
        QString city, county, state;
        // Without a data module, on a failed decode or with no city found, the entry keeps its
        // city, county and state. The module is tested before it is used, so the order of these
        // conditions matters.
        if (!DataModule() || !DataModule()->DecodeZip(field("zip")->AsString(), city, county, state) || city.isEmpty())
            return;
        // The decoded values go into an edit already under way, if there is one, so other unsaved
        // typing in the entry stays with them.
        if (!adsMaster->isEditing())
            adsMaster->Edit();
        field("city")->SetValue(city);
        field("county")->SetValue(county);
        field("state")->SetValue(state);
    });
    // The user lands in the ZIP box, to type the ZIP read off the map page.
    connect(findZip, &QPushButton::clicked, this, [this, field, zipBox] {
        zipBox->setFocus();
        ShowMap(DataModule(), field("address")->AsString(), field("city")->AsString(), field("state")->AsString(), QString());
    });
    // Outside pick mode a double click does not close the book.
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (PickFlag)
            btnOk->click();
    });
    // A virtual call made while the base class is being constructed would not reach this class's
    // AddFilters, so the filters are reloaded from here.
    ReloadFilters();
}

TfrmAddressBook &AddressBookWindow(TdmMain &dataModule)
{
    // Both pointers are QPointers and turn null when their object is destroyed, so a book that is
    // gone is made again at the next call. Asking with another data module deletes the old book,
    // and references handed out earlier end with it.
    static QPointer<TfrmAddressBook> book;
    static QPointer<TdmMain> madeFor;
    if (!book || madeFor != &dataModule) {
        delete book.data();
        book = new TfrmAddressBook(&dataModule);
        madeFor = &dataModule;
        TfrmAddressBook *made = book;
        // The book has no parent, so this connection ends its life with the data module. The book
        // is also the connection's context: if it is deleted earlier, the connection goes too and
        // no second delete follows. Capturing made instead of reading the static pointer keeps an
        // old module from deleting a newer book.
        QObject::connect(&dataModule, &QObject::destroyed, made, [made] { delete made; });
    }
    return *book;
}

void TfrmAddressBook::AddFilters()
{
    TfrmEditGrid::AddFilters();
    AddFilter(QStringLiteral("Business"), QStringLiteral("business_location=1"));
    AddFilter(QStringLiteral("Residence"), QStringLiteral("business_location=0"));
}

int TfrmAddressBook::PickAddress(int poolId)
{
    // The flag is up only while the window runs, and it is what lets a double click press Ok.
    PickFlag = true;
    const int result = Execute(poolId);
    PickFlag = false;
    // Ok on a closed or empty list is answered as Cancel, so a caller that gets Ok has a current
    // row for the getters to read.
    return result == ModalResult::Ok && adsMaster->Active() && !adsMaster->IsEmpty() ? ModalResult::Ok : ModalResult::Cancel;
}

void TfrmAddressBook::reject()
{
    // Cancel (or closing the window) keeps what was typed into the entry, like Ok, but picks
    // nothing; a post that fails keeps the window open with the edit.
    if (PostRow())
        TfrmEditGrid::reject();
}

int TfrmAddressBook::Execute(int poolId)
{
    const int result = TfrmEditGrid::Execute(poolId);
    // The window is reused, so a preset left standing would send the next opening to the old phone
    // number. PickAddress runs through here as well and clears them too.
    PresetPhoneBusiness.clear();
    PresetPhoneHome.clear();
    return result;
}

void TfrmAddressBook::ReadCounties(const QString &state)
{
    // The query is closed before the parameter changes and then opened again for the new state. A
    // database error is reported here and goes no further, since the callers are a signal handler
    // and showEvent, and exceptions must not pass through Qt's event handling.
    try {
        adsCounties->Close();
        adsCounties->ParamByName(QStringLiteral("state"))->SetValue(state);
        adsCounties->Open();
    } catch (const ZException &error) {
        refuse(error.message());
    }
}

void TfrmAddressBook::showEvent(QShowEvent *event)
{
    TfrmEditGrid::showEvent(event);
    // The tip is set at each showing because the same window can be opened for different pools.
    btnOk->setToolTip(QStringLiteral("OK for Pool #%1...").arg(Id));
    edtSearch->setFocus();
    edtSearch->selectAll();
    if (!adsMaster->Active())
        return;
    // Read explicitly because textChanged stays silent when the state box already holds the same
    // text. If the lookup below lands on an entry of another state, that signal reloads the list.
    ReadCounties(value("state").trimmed());
    // Only one lookup is made. When a home phone is preset but not found, the business phone is
    // not tried.
    if (!PresetPhoneHome.isEmpty())
        adsMaster->Locate(QStringLiteral("phone_home"), PresetPhoneHome);
    else if (!PresetPhoneBusiness.isEmpty())
        adsMaster->Locate(QStringLiteral("phone_business"), PresetPhoneBusiness);
}

void TfrmAddressBook::Search(const QString &text)
{
    const TField *field = adsMaster->Active() ? adsMaster->FindField(SearchField) : nullptr;
    // Every value starts with an empty text, so without this test clearing the box would jump to
    // the first shown row. An unknown search field also leaves the position alone.
    if (!field || text.isEmpty())
        return;
    // Each keystroke searches again from the top, skipping rows the grid hides. Rows count from 0
    // and record numbers from 1, so a match in row 4 selects record 5. With no match the current
    // entry stays.
    for (int row = 0; row < adsMaster->RecordCount(); ++row) {
        if (!Grid->isRowHidden(row) && adsMaster->CellValue(row, field->Index()).toString().startsWith(text, Qt::CaseInsensitive)) {
            adsMaster->SetRecNo(row + 1);
            return;
        }
    }
}

void TfrmAddressBook::changeEvent(QEvent *event)
{
    TfrmEditGrid::changeEvent(event);
    // Activated, the book waits for the name being searched.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        edtSearch->setFocus();
        edtSearch->selectAll();
    }
}

QString TfrmAddressBook::value(const char *field) const
{
    // A closed or empty dataset and an unknown field all give an empty string, so the getters can
    // be called without a current row.
    const TField *f = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsString() : QString();
}

int TfrmAddressBook::GetBusinessLocation() const
{
    // With no current row the empty text converts to 0, the same number a residence has, so a
    // caller must know a row was picked before relying on it.
    return value("business_location").toInt();
}
