/*
 * Builds the ZIP and e-mail rows of an address form, fills city, state and country from a ZIP, and
 * makes mail links. Both rows come from pairedRow, which puts a bound edit and one more control
 * into a shared box; the caller gets that second control back, with no signal connected yet.
 */
#include "parties/addressrows.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

// A widget holding an edit bound to field and one more control beside it.
QWidget *pairedRow(QWidget *owner, TAstaClientDataSet *dataSet, const char *editName, const QString &field, QWidget *(*side)(QWidget *))
{
    auto *box = new QWidget(owner);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *edit = Named(editName, new TDBEdit(box));
    edit->SetDataSource(dataSet, field);
    row->addWidget(edit);
    // side creates its control as a child of the box, which lets the callers find it again through
    // the box.
    row->addWidget(side(box));
    return box;
}

} // namespace

QPushButton *AddZipRow(TFormRows *rows, QWidget *owner, TAstaClientDataSet *dataSet, const QString &caption)
{
    QWidget *box = pairedRow(owner, dataSet, "edtZip", QStringLiteral("zip"), [](QWidget *parent) -> QWidget * {
        return NamedButton(parent, "btnZipDecode", QStringLiteral("..."), QStringLiteral("Decode ZIP"));
    });
    rows->Add(caption, box);
    return box->findChild<QPushButton *>(QStringLiteral("btnZipDecode"));
}

QLabel *AddEmailRow(TFormRows *rows, QWidget *owner, TAstaClientDataSet *dataSet, const QString &caption, const char *linkName)
{
    QWidget *box = pairedRow(owner, dataSet, "edtEmail", QStringLiteral("email"), [](QWidget *parent) -> QWidget * {
        return new QLabel(QStringLiteral("<a href=\"#\">E-Mail</a>"), parent);
    });
    auto *link = box->findChild<QLabel *>();
    // side is a plain function pointer, so its lambda cannot capture linkName; the label is named
    // here instead.
    link->setObjectName(QLatin1String(linkName));
    rows->Add(caption, box);
    return link;
}

bool DecodeZipInto(TdmMain *dataModule, TAstaClientDataSet *dataSet)
{
    QString city, county, state;
    TField *zip = dataSet->Active() ? dataSet->FindField(QStringLiteral("zip")) : nullptr;
    // Nothing has been changed yet when this returns false, so the record keeps its values and its
    // state.
    if (!dataModule || !zip || !dataModule->DecodeZip(zip->AsString(), city, county, state) || city.isEmpty())
        return false;
    // A record already being edited or inserted stays in that state.
    if (dataSet->state() == TDataSet::dsBrowse)
        dataSet->Edit();
    dataSet->FieldByName(QStringLiteral("city"))->SetValue(city);
    dataSet->FieldByName(QStringLiteral("state"))->SetValue(state);
    dataSet->FieldByName(QStringLiteral("country"))->SetValue(QStringLiteral("USA"));
    return true;
}

QUrl MailtoUrl(const QString &address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // setPath takes plain text, so a "?" in the address is written as %3F and starts no query.
    url.setPath(address.trimmed());
    return url;
}
