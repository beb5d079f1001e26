#include "frame/bases/editdata.h"

#include "frame/connection/modalresult.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QMouseEvent>
#include <QToolTip>

TfrmEditData::TfrmEditData(QWidget *parent, TdmMain *dataModule)
    : TfrmEditBase(parent)
    , adsMaster(new TAstaClientDataSet(this))
    , m_hint(new TWhyStringHint(this, SavedHint, [this] { return m_dataModule ? m_dataModule->WhyString : QString(); }))
{
    setObjectName(QStringLiteral("frmEditData"));
    setWindowTitle(QStringLiteral("EditData"));
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    adsMaster->setObjectName(QStringLiteral("adsMaster"));
    dsMaster->SetDataSet(adsMaster);
    // First, so the master is reopened and posted before any detail.
    RegisterDataSet(adsMaster);
    SetDataModule(dataModule);
    BindWhyStringHint(pnlBottom);
    BindWhyStringHint(pnlClient);
}

void TfrmEditData::SetDataModule(TdmMain *dataModule)
{
    m_dataModule = dataModule;
    if (m_dataModule)
        adsMaster->SetConnection(m_dataModule->DataConnection());
}

void TfrmEditData::PrepareData()
{
    TfrmEditBase::PrepareData();
    // The data module may have connected since the editor was made.
    if (m_dataModule && m_dataModule->DataConnection())
        adsMaster->SetConnection(m_dataModule->DataConnection());
    if (InsertMode) {
        adsMaster->Close();
        adsMaster->Open();
        adsMaster->Append();
        SetNewRecordDefaults();
        if (adsMaster->Modified()) {
            adsMaster->Post();
            if (!adsMaster->PrimeFields.isEmpty())
                Key = adsMaster->FieldByName(adsMaster->PrimeFields.first())->Value();
        }
    }
    adsMaster->ParamByName(QStringLiteral("Key"))->SetValue(Key);
}

void TfrmEditData::LoadData()
{
    TfrmEditBase::LoadData();
}

void TfrmEditData::FinishEdit(int modalResult)
{
    try {
        TfrmEditBase::FinishEdit(modalResult);
    } catch (...) {
        // A cancelled editor closes even when its clean-up failed; a failed post keeps it open
        // and active.
        if (modalResult == ModalResult::Cancel)
            sendSavedWhyString();
        throw;
    }
    sendSavedWhyString();
}

void TfrmEditData::AnnounceChanges()
{
    if (!adsMaster->UpdateTableName.isEmpty() && !Key.isNull())
        RecordChanges().Announce(adsMaster->UpdateTableName, Key);
}

void TfrmEditData::sendSavedWhyString()
{
    m_whySaved = false;
    if (m_dataModule)
        m_dataModule->SendWhyString(SavedWhyString);
}

void TfrmEditData::FormActivate()
{
    SavedHint.clear();
    ActivateWhyString(m_dataModule, windowTitle(), SavedWhyString, m_whySaved);
}

void ActivateWhyString(TdmMain *dataModule, const QString &caption, QString &saved, bool &kept)
{
    if (!dataModule)
        return;
    if (!kept) {
        saved = dataModule->WhyString;
        kept = true;
    }
    dataModule->SendWhyString(caption);
}

bool TfrmEditData::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return TfrmEditBase::event(event);
}

void TfrmEditData::BindWhyStringHint(QWidget *control)
{
    m_hint->Bind(control);
}

void TfrmEditData::pnlBottomMouseDown(QWidget *control, QMouseEvent *event)
{
    m_hint->MouseDown(control, event);
}

void TfrmEditData::pnlBottomMouseUp(QWidget *control, QMouseEvent *event)
{
    Q_UNUSED(control)
    Q_UNUSED(event)
    m_hint->MouseUp();
}

TWhyStringHint::TWhyStringHint(QObject *parent, QString &savedHint, std::function<QString()> whyText)
    : QObject(parent)
    , m_savedHint(savedHint)
    , m_whyText(std::move(whyText))
{
}

void TWhyStringHint::Bind(QWidget *control)
{
    control->installEventFilter(this);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
        area->viewport()->installEventFilter(this);
}

bool TWhyStringHint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // A grid's mouse arrives at its viewport; the hint is the grid's own.
        if (widget && qobject_cast<QAbstractScrollArea *>(widget->parentWidget())
            && static_cast<QAbstractScrollArea *>(widget->parentWidget())->viewport() == widget)
            widget = widget->parentWidget();
        if (widget) {
            if (event->type() == QEvent::MouseButtonPress)
                MouseDown(widget, static_cast<QMouseEvent *>(event));
            else
                MouseUp();
        }
    }
    return QObject::eventFilter(watched, event);
}

void TWhyStringHint::MouseDown(QWidget *control, QMouseEvent *event)
{
    const Qt::MouseButtons both = Qt::LeftButton | Qt::RightButton;
    if ((event->buttons() & both) != both || m_control)
        return;
    m_control = control;
    m_savedHint = control->toolTip();
    control->setToolTip(QStringLiteral("WhyString of Log Changes Procedure: ") + m_whyText() + QStringLiteral("..."));
    QToolTip::showText(QCursor::pos(), control->toolTip(), control);
}

void TWhyStringHint::MouseUp()
{
    if (!m_control)
        return;
    QToolTip::hideText();
    m_control->setToolTip(m_savedHint);
    m_savedHint.clear();
    m_control = nullptr;
}
