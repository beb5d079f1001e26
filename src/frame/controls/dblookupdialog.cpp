/*
 * Runs a modal choice of one row from a lookup dataset and stores that row's key in a bound field.
 * SetDataSource says where the key goes and SetLookup which rows to offer; without a lookup,
 * Execute returns false at once. Execute opens the lookup if it is closed, orders it, moves it to
 * the field's key and waits. The answer is read from the lookup's current row, not from the grid,
 * and is written through the field link only after an accepted dialog.
 */
#include "frame/controls/dblookupdialog.h"

#include "frame/controls/gridsearch.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// btnOk is declared ahead of m_link in the class, so it already exists when the link is built on
// it.
TDBLookupDialog::TDBLookupDialog(QWidget *parent)
    : QDialog(parent)
    , txtSearch(new QLineEdit(this))
    , grdLookup(new TDBGrid(this))
    , btnOk(new QPushButton(QStringLiteral("OK"), this))
    , btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
    , m_link(new TFieldDataLink(btnOk))
{
    setObjectName(QStringLiteral("dlgLookup"));
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setPlaceholderText(QStringLiteral("Search"));
    txtSearch->setAccessibleName(QStringLiteral("Search"));
    grdLookup->setObjectName(QStringLiteral("grdLookup"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // OK writes into the bound field, so it is enabled only while that field is there.
    btnOk->setAccessibleName(QStringLiteral("OK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOk->setDefault(true);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtSearch);
    layout->addWidget(grdLookup, 1);
    layout->addWidget(buttons);
    resize(420, 360);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdLookup, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    // textEdited fires for the user's typing only, so the clear() in Execute starts no search that
    // would move the lookup off the row just located.
    connect(txtSearch, &QLineEdit::textEdited, this, &TDBLookupDialog::search);
}

void TDBLookupDialog::SetDataSource(TAstaClientDataSet *dataSet, const QString &fieldName)
{
    m_link->SetDataSource(dataSet, fieldName);
}

void TDBLookupDialog::SetLookup(TAstaClientDataSet *lookup, const QString &keyField, const QString &displayField)
{
    m_lookup = lookup;
    m_keyField = keyField;
    m_displayField = displayField;
    grdLookup->SetDataSet(lookup);
}

QVariant TDBLookupDialog::SelectedKey() const
{
    if (!m_lookup || !m_lookup->Active() || m_lookup->IsEmpty())
        return QVariant();
    const TField *key = m_lookup->FindField(m_keyField);
    return key ? key->Value() : QVariant();
}

void TDBLookupDialog::search(const QString &text)
{
    SearchGridFor(*grdLookup, text);
}

bool TDBLookupDialog::Execute()
{
    if (!m_lookup)
        return false;
    if (!m_lookup->Active())
        m_lookup->Open();
    // A sort already set on the grid is kept. Ordering comes before Locate, so the key is looked
    // for in rows that are already in place.
    if (!KeepOrder && grdLookup->SortFields().isEmpty() && m_lookup->FindField(m_displayField)) {
        grdLookup->SetSortFields({{m_displayField, false}});
        grdLookup->ApplyGridSort();
    }
    if (const TField *field = m_link->Field(); field && !field->IsNull())
        m_lookup->Locate(m_keyField, field->Value());
    txtSearch->clear();
    txtSearch->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    const QVariant key = SelectedKey();
    // The key is invalid when the lookup has no rows or lacks the key field; OK then writes
    // nothing and counts as no choice.
    if (!key.isValid())
        return false;
    m_link->Write(key);
    return true;
}
