/*
 * Lists one pool's contacts and edits the current one in boxes bound to the same dataset as the
 * grid. The pool id is the query's only parameter, and new contacts take it over so that they
 * belong to the list they were added to. Typing in the search box moves through the grid by way of
 * SearchGridFor and does not change the query.
 */
#include "frame/lookups/phonebook.h"

#include "frame/controls/gridsearch.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

TfrmRolodex::TfrmRolodex(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , edtSearch(Named("edtSearch", new QLineEdit(pnlTop)))
{
    setObjectName(QStringLiteral("frmRolodex"));
    setWindowTitle(QStringLiteral("Phone Book"));
    resize(760, 560);
    adsMaster->SetSQL(QStringLiteral("select * from pl_roladex where pool_id = :id order by name"));
    adsMaster->UpdateTableName = QStringLiteral("pl_roladex");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    SequenceName = QStringLiteral("seq_pl_roladex");
    SetColumns({{QStringLiteral("name"), QStringLiteral("Name")},
                {QStringLiteral("company"), QStringLiteral("Company")},
                {QStringLiteral("phone_business"), QStringLiteral("Phone # (Business)")},
                {QStringLiteral("email"), QStringLiteral("E-Mail")}});

    edtSearch->setPlaceholderText(QStringLiteral("Search"));
    edtSearch->setToolTip(QStringLiteral("Finds contacts by the column whose title was clicked last"));
    pnlTop->layout()->addWidget(edtSearch);
    // textEdited fires only for the user's typing, so setting the text from code does not start a
    // search.
    connect(edtSearch, &QLineEdit::textEdited, this, &TfrmRolodex::edtSearchChange);

    pnlEdit->resize(pnlEdit->width(), 230);
    auto *columns = new QHBoxLayout(pnlEdit);
    auto *left = new TFormRows(pnlEdit);
    auto *right = new TFormRows(pnlEdit);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    struct Box
    {
        TFormRows *rows;
        const char *name;
        const char *caption;
        const char *field;
    };
    // Each entry makes one bound box, and the order here is the order on screen within its column.
    // A new field needs only a line here, provided pl_roladex has that column.
    const Box boxes[] = {
        {left, "edtName", "Name", "name"},
        {left, "edtCompany", "Company", "company"},
        {left, "edtAddress", "Address", "address"},
        {left, "edtCity", "City", "city"},
        {left, "edtState", "State", "state"},
        {left, "edtZip", "Zip", "zip"},
        {left, "edtEmail", "E-Mail", "email"},
        {left, "edtWebsite", "Website", "website"},
        {right, "edtPhoneBusiness", "Phone # (Business)", "phone_business"},
        {right, "edtPhoneHome", "Phone # (Home)", "phone_home"},
        {right, "edtPhoneMobile", "Phone # (Mobile)", "phone_mobile"},
        {right, "edtPager", "Pager", "phone_pager"},
        {right, "edtFax", "Fax", "fax"},
    };
    for (const Box &box : boxes)
        box.rows->AddField<TDBEdit>(QLatin1String(box.caption), box.name, adsMaster, QLatin1String(box.field));
    // The box is found by the object name given in the table above. If that entry were renamed,
    // edtName would be null and adding a contact would fail at setFocus.
    edtName = pnlEdit->findChild<TDBEdit *>(QStringLiteral("edtName"));
    // Added after the loop, so the notes stand below the phone numbers in the right column.
    memNotes = right->AddField<TDBMemo>(QStringLiteral("Notes"), "memNotes", adsMaster, QStringLiteral("notes"));

    connect(adsMaster, &TAstaClientDataSet::newRecord, this, &TfrmRolodex::adsMasterNewRecord);
}

void TfrmRolodex::adsMasterNewRecord()
{
    // Without the pool id the new contact would not match the query's pool_id filter and would be
    // missing after the next read.
    if (TParam *pool = adsMaster->FindParam(QStringLiteral("id")))
        adsMaster->FieldByName(QStringLiteral("pool_id"))->SetValue(pool->Value());
    edtName->setFocus();
}

void TfrmRolodex::edtSearchChange(const QString &text)
{
    SearchGridFor(*Grid, text);
}
