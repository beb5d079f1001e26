/*
 * Lists and edits the mail notification templates and previews the current one as a mail. Each
 * show first sets the query's domain parameter from the session's pool, then lets the base window
 * read the rows. The grid and the edit panel share adsMaster, while adsExpand holds the stored
 * procedure used only by the preview. A preview sends the template's event key and the sample
 * values to the server, then turns the returned subject, body and recipients into a mailto address
 * for the mail program.
 */
#include "frame/lookups/notificationtemplates.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>

namespace {

// A box's text as a whole number; 0 when it is not one.
int numberIn(const QLineEdit *box)
{
    // Spaces around the number are accepted, so " 16000 " gives 16000. An empty box, letters, or a
    // number too large for int give 0, so a preview goes ahead with 0 instead of stopping at a bad
    // entry.
    bool ok = false;
    const int value = box->text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

TfrmNotTemplates::TfrmNotTemplates(QWidget *parent, TdmMain *dataModule)
    : TfrmEditGrid(parent, dataModule)
    , adsExpand(new TAstaClientDataSet(this))
{
    setObjectName(QStringLiteral("frmNotTemplates"));
    setWindowTitle(QStringLiteral("E-Mail Notification Templates"));
    resize(860, 600);
    // The templates of the pool's own web domain; a pool without one (domain 0) lists every domain's.
    adsMaster->SetSQL(QStringLiteral(
        "select * from pl_not_template where ((car_domainid=:domain) or (0=:domain)) order by user_code,event_key"));
    // Rows are read from pl_not_template but written to qx_not_template, with id telling which row
    // to change. Both must therefore keep the same id for a template.
    adsMaster->UpdateTableName = QStringLiteral("qx_not_template");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    // The id is taken before the post, so a new template can be changed again at once.
    SequenceName = QStringLiteral("seq_qx_not_template");
    SetColumns({{QStringLiteral("user_code"), QStringLiteral("User Code")},
                {QStringLiteral("event_key"), QStringLiteral("Event Key")},
                {QStringLiteral("car_domainid"), QStringLiteral("Car Domain")},
                {QStringLiteral("sdesc"), QStringLiteral("Description")},
                {QStringLiteral("stoaddress"), QStringLiteral("To Address")},
                {QStringLiteral("sfromaddress"), QStringLiteral("From Address")},
                {QStringLiteral("sreturnaddress"), QStringLiteral("Return Address")}});

    adsExpand->setObjectName(QStringLiteral("adsExpand"));
    adsExpand->SetStoredProcName(QStringLiteral("QUENDRIX.PKG_PL_NOTIFY.EXPAND_EMAIL_TEMPLATE"));
    adsExpand->AddParam(QStringLiteral("sevent_key"), ParamDirection::Input, ParamType::String);
    for (const char *name : {"ndomainid", "nuserid", "ncarid"})
        adsExpand->AddParam(QLatin1String(name), ParamDirection::Input, ParamType::Integer);
    for (const char *name : {"sfullname", "sspcl"})
        adsExpand->AddParam(QLatin1String(name), ParamDirection::Input, ParamType::String);
    // The procedure reports through retval, where 1 means success. On any other value the preview
    // shows rsubj as the error text, so that parameter carries either the subject or the error.
    adsExpand->AddParam(QStringLiteral("retval"), ParamDirection::Output, ParamType::Integer);
    for (const char *name : {"rsubj", "rbody", "rto", "rbcc"})
        adsExpand->AddParam(QLatin1String(name), ParamDirection::Output, ParamType::String);
    if (dataModule)
        adsExpand->SetConnection(dataModule->DataConnection());

    pnlEdit->resize(pnlEdit->width(), 300);
    auto *panel = new QHBoxLayout(pnlEdit);
    auto *rows = new TFormRows(pnlEdit);
    rows->AddField<TDBEdit>(QStringLiteral("User Code"), "edtUserCode", adsMaster, QStringLiteral("user_code"));
    rows->AddField<TDBEdit>(QStringLiteral("Subject:"), "edtSubject", adsMaster, QStringLiteral("ssubj"));
    rows->AddField<TDBMemo>(QStringLiteral("Body:"), "memBody", adsMaster, QStringLiteral("sbody"));
    panel->addLayout(rows, 3);
    auto *preview = new TFormRows(pnlEdit);
    edtDomainId = preview->Add(QStringLiteral("Domain ID:"), Named("edtDomainId", new QLineEdit(pnlEdit)));
    edtUserId = preview->Add(QStringLiteral("User ID:"), Named("edtUserId", new QLineEdit(pnlEdit)));
    edtCarId = preview->Add(QStringLiteral("Car ID:"), Named("edtCarId", new QLineEdit(pnlEdit)));
    edtFullName = preview->Add(QStringLiteral("Full Name:"), Named("edtFullName", new QLineEdit(pnlEdit)));
    edtSpecial = preview->Add(QStringLiteral("Special:"), Named("edtSpecial", new QLineEdit(pnlEdit)));
    btnPreview = preview->Add(QString(), NamedButton(pnlEdit, "btnPreview", QStringLiteral("Preview..."),
                                                     QStringLiteral("The current template expanded for these values, as a mail")));
    panel->addLayout(preview, 2);
    connect(btnPreview, &QPushButton::clicked, this, &TfrmNotTemplates::btnPreviewClick);
    // A new template takes its domain from the parameter that filters the list. With domain 5 the
    // row gets car_domainid 5 and still matches the query after a refresh; with domain 0 it gets
    // 0, and the unfiltered list shows it too.
    connect(adsMaster, &TAstaClientDataSet::newRecord, this, [this] {
        adsMaster->FieldByName(QStringLiteral("car_domainid"))->SetValue(adsMaster->ParamByName(QStringLiteral("domain"))->Value());
    });
}

// Without a data module, or when the query's value does not convert to a number, the result is 0.
// The list query reads 0 as "no filter", so the value decides between one domain's templates and
// all of them.
int TfrmNotTemplates::WebDomainId() const
{
    if (!DataModule())
        return 0;
    ParamList params;
    params.add(QStringLiteral("pool"), DataModule()->Session.PoolId);
    return DataModule()->GetSQLValue(QStringLiteral("select web_domain_of(:pool)"), params).toInt();
}

void TfrmNotTemplates::showEvent(QShowEvent *event)
{
    // The domain is set before the base's show reads the templates.
    adsMaster->ParamByName(QStringLiteral("domain"))->SetValue(WebDomainId());
    TfrmEditGrid::showEvent(event);
    // Only empty boxes are filled, so sample values typed earlier survive when the window is shown
    // again, and a box that was cleared gets its default back. The special text has no default
    // because it may stay empty.
    const QList<QPair<QLineEdit *, QString>> defaults = {
        {edtDomainId, QStringLiteral("0")},
        {edtUserId, QStringLiteral("2235")},
        {edtCarId, QStringLiteral("16000")},
        {edtFullName, QStringLiteral("Full Name")}};
    for (const auto &[box, text] : defaults)
        if (box->text().isEmpty())
            box->setText(text);
}

QUrl TfrmNotTemplates::PreviewMailUrl(const QString &to, const QString &bcc, const QString &subject, const QString &body)
{
    // Percent-encoding turns characters such as "&", "=", "?" and line breaks into plain ASCII
    // codes, so a subject "A & B" stays one value instead of starting a new header.
    const auto encoded = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    QString query;
    const QList<QPair<QString, QString>> parts = {
        {QStringLiteral("bcc"), bcc}, {QStringLiteral("subject"), subject}, {QStringLiteral("body"), body}};
    for (const auto &[name, value] : parts) {
        if (value.isEmpty())
            continue;
        // The first part that is not empty starts the query with "?", later ones follow with "&".
        // With no bcc the query therefore begins with "?subject=".
        query += (query.isEmpty() ? QStringLiteral("?") : QStringLiteral("&")) + name + QLatin1Char('=') + encoded(value);
    }
    // "@" and "," stay as they are in the recipient, so several addresses joined by commas remain
    // separate recipients.
    return QUrl(QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(to.trimmed(), "@,")) + query,
                QUrl::StrictMode);
}

void TfrmNotTemplates::btnPreviewClick()
{
    // The preview needs a current row for its event key, so a closed or empty list only beeps.
    if (!adsMaster->Active() || adsMaster->IsEmpty()) {
        QApplication::beep();
        return;
    }
    try {
        // Only the event key identifies the template to the server. The subject and body in the
        // panel are not passed, and the domain comes from the sample box, not from the template's
        // own car_domainid.
        adsExpand->ParamByName(QStringLiteral("sevent_key"))->SetValue(adsMaster->FieldByName(QStringLiteral("event_key"))->Value());
        adsExpand->ParamByName(QStringLiteral("ndomainid"))->SetValue(numberIn(edtDomainId));
        adsExpand->ParamByName(QStringLiteral("nuserid"))->SetValue(numberIn(edtUserId));
        adsExpand->ParamByName(QStringLiteral("ncarid"))->SetValue(numberIn(edtCarId));
        adsExpand->ParamByName(QStringLiteral("sfullname"))->SetValue(edtFullName->text());
        adsExpand->ParamByName(QStringLiteral("sspcl"))->SetValue(edtSpecial->text());
        adsExpand->ExecProc();
        const auto out = [this](const char *name) { return adsExpand->ParamByName(QLatin1String(name))->Value().toString(); };
        if (adsExpand->ParamByName(QStringLiteral("retval"))->Value().toInt() != 1) {
            Interaction().Box(
                this, QMessageBox::Critical, QStringLiteral("Error"),
                QStringLiteral("Cannot generate E-Mail using these Values!!! Oracle Error \"%1\" was encountered!!!")
                    .arg(out("rsubj")),
                QMessageBox::Yes);
            return;
        }
        // The subject is cut to 255 characters before encoding; the body goes in whole. A beep
        // tells the user that the address could not be opened.
        if (!Interaction().OpenUrl(PreviewMailUrl(out("rto"), out("rbcc"), out("rsubj").left(255), out("rbody"))))
            QApplication::beep();
    } catch (const ZException &) {
        QApplication::beep();
    }
}
