/*
 * Builds edit boxes tied to a dataset field through a TFieldDataLink that the box owns. Show
 * carries the field's value into the box, SetEditable switches input on or off, and what the user
 * enters goes back through Write. The callbacks are set before SetDataSource binds the link.
 * TypedInCapitals needs no field and only alters typed text.
 */
#include "frame/bases/editorfields.h"

#include "common/money.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/moneyedit.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QComboBox>
#include <QLineEdit>

#include <optional>

QComboBox *CodeBox(QWidget *parent, const char *name, TAstaClientDataSet *dataSet, const QString &field,
                   const QStringList &captions, const QList<int> &codes)
{
    auto *box = Named(name, new QComboBox(parent));
    for (int i = 0; i < captions.size(); ++i)
        box->addItem(captions.at(i), i < codes.size() ? codes.at(i) : i);
    auto *link = new TFieldDataLink(box);
    // A null field, or a code that findData does not find (-1), leaves nothing selected.
    link->Show = [box](TField *f) { box->setCurrentIndex(f && !f->IsNull() ? box->findData(int(f->AsInteger())) : -1); };
    link->SetEditable = [box](bool editable) { box->setEnabled(editable); };
    link->SetDataSource(dataSet, field);
    // activated fires only on the user's choice, so the index set by Show is not written back.
    QObject::connect(box, &QComboBox::activated, link, [box, link](int index) { link->Write(box->itemData(index)); });
    return box;
}

QLineEdit *AmountBox(QWidget *parent, const char *name, TAstaClientDataSet *dataSet, const QString &field)
{
    auto *box = Named(name, new TMoneyEdit(parent));
    box->Limits.Decimals = 4;
    box->EmptyIsZero = false;
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *link = new TFieldDataLink(box);
    link->Show = [box](TField *f) { box->setText(f && !f->IsNull() ? f->AsMoney().format() : QString()); };
    link->SetEditable = [box](bool editable) { box->setReadOnly(!editable); };
    link->SetDataSource(dataSet, field);
    QObject::connect(box, &QLineEdit::editingFinished, link, [box, link] {
        // editingFinished also comes when focus merely leaves, so text the user did not edit is
        // not written.
        if (!box->isModified())
            return;
        box->setModified(false);
        if (box->text().trimmed().isEmpty()) {
            link->Write(QVariant());
            return;
        }
        box->FieldName = link->Caption();
        const std::optional<Money> amount = box->Value();
        if (!amount) {
            RefuseTypedValue(box, box->Error());
            return;
        }
        link->Write(QVariant::fromValue(*amount));
        box->setText(amount->format());
    });
    return box;
}

QComboBox *LocationTypeBox(QWidget *parent, TAstaClientDataSet *dataSet)
{
    // The codes run against the list order: index 0 stores 1 and index 1 stores 0.
    return CodeBox(parent, "cmbLocationType", dataSet, QStringLiteral("business_location"),
                   {QStringLiteral("Business"), QStringLiteral("Residence")}, {1, 0});
}

QLineEdit *TypedInCapitals(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        if (text != text.toUpper()) {
            // setText moves the cursor to the end, so its place is kept; it emits no textEdited,
            // so this handler does not re-enter.
            const int at = edit->cursorPosition();
            edit->setText(text.toUpper());
            edit->setCursorPosition(at);
        }
    });
    return edit;
}
