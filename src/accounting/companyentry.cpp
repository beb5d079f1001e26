#include "companyentry.h"

#include "frame/datamodule/astaclientdataset.h"

#include <QKeyEvent>
#include <QPushButton>

int TfrmEditCompanyEntry::Execute(const QVariant &key, bool insert)
{
    const int result = TfrmEditData::Execute(key, insert);
    // The presets hold for one edit only.
    CompanyId = 0;
    FilingId = 0;
    return result;
}

void TfrmEditCompanyEntry::keyPressEvent(QKeyEvent *event)
{
    // F12 answers like OK only when the window itself has the key: typed into one of its boxes
    // (which pass it on unused), it does nothing.
    if (event->key() == Qt::Key_F12) {
        QWidget *focus = focusWidget();
        if ((!focus || focus == this) && btnOk->isEnabled())
            btnOk->click();
        return;
    }
    TfrmEditData::keyPressEvent(event);
}

void TfrmEditCompanyEntry::OpenLookup(TAstaClientDataSet *lookup)
{
    lookup->SetConnection(adsMaster->Connection());
    lookup->Close();
    if (lookup->Connection())
        lookup->Open();
}

qint64 TfrmEditCompanyEntry::MasterInteger(const char *field) const
{
    const TField *f = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsInteger() : 0;
}
