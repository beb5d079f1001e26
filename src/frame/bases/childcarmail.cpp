// The mail menu of the vehicle lists: grouped mails to the vehicles' representatives (or to
// an address the user types), faxes through the mail client's fax gateway, "mailto:" links and
// the vehicles' combined PDFs faxed to their vendors.
#include "frame/bases/childcardata.h"
#include "frame/bases/vehiclemail.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/combinedpdf.h"
#include "frame/interaction/interaction.h"

#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Reads a field of the current row as trimmed text. A null, closed or empty data set and an
// unknown field all give an empty string, so callers need no checks of their own.
QString fieldText(TAstaClientDataSet *dataSet, const QString &name)
{
    const TField *field = dataSet && dataSet->Active() && !dataSet->IsEmpty() ? dataSet->FindField(name) : nullptr;
    return field ? field->AsString().trimmed() : QString();
}

} // namespace

// Builds the one menu that the e-mail and the fax button share, the combined PDF action and the
// WEB button. The menus are children of this window, which therefore deletes them.
void TfrmChildCarData::buildMailMenu()
{
    popMail = new QMenu(this);
    popMail->setObjectName(QStringLiteral("popMail"));
    itmEmailAdjuster = popMail->addAction(QStringLiteral("Representative"));
    itmEmailAdjuster->setObjectName(QStringLiteral("itmEmailAdjuster"));
    itmEmailOther = popMail->addAction(QStringLiteral("Other"));
    itmEmailOther->setObjectName(QStringLiteral("itmEmailOther"));
    connect(itmEmailAdjuster, &QAction::triggered, this, [this] { SendEmailClick(MailRepresentative); });
    connect(itmEmailOther, &QAction::triggered, this, [this] { SendEmailClick(MailOther); });
    // aboutToShow fires before an item can be chosen, so FaxMode is settled by the time
    // SendEmailClick asks for recipients.
    connect(popMail, &QMenu::aboutToShow, this, &TfrmChildCarData::popMailPopup);
    // The vehicle lists call the fax action plainly "FAX" (the repeat button shows that too).
    actFAX->setText(QStringLiteral("FAX"));
    for (const char *name : {"btnEMail", "btnFAX"}) {
        if (auto *button = findChild<QToolButton *>(QLatin1String(name))) {
            button->setMenu(popMail);
            // InstantPopup opens the menu on the press itself, while the button is down;
            // popMailPopup depends on that to recognise the fax button.
            button->setPopupMode(QToolButton::InstantPopup);
        }
    }
    // The same action serves the list's Reports|Special menu and, appended below the separator,
    // the mail menu. The list passed in holds a single action, so first() is that one.
    const QList<QAction *> combined = AddListActions({
        TListAction("actEMailPDFFromDocs", QStringLiteral("E-Mail PDF File With All Vehicle Docs..."), TActionRule::AtLeastOne,
                    [this] { EmailCombinedPdfs(); })
            .Repeat(1)
            .Menu(QStringLiteral("Reports|Special")),
    });
    popMail->addSeparator();
    popMail->addAction(combined.first());

    popWEBLinks = new QMenu(this);
    popWEBLinks->setObjectName(QStringLiteral("popWEBLinks"));
    QToolButton *links = NamedToolButton(pnlTopInside, "btnWeb", QStringLiteral("WEB"),
                                         QStringLiteral("Go to the Web Sites for select car..."));
    links->setMenu(popWEBLinks);
    links->setPopupMode(QToolButton::InstantPopup);
    // pnlTopInside must already have its layout when this runs.
    pnlTopInside->layout()->addWidget(links);
}

// Finds out which button opened the shared menu and stores it in FaxMode, which GetMailRecipient
// reads later. If btnFAX is not down, or does not exist, the menu is in mail mode.
void TfrmChildCarData::popMailPopup()
{
    auto *fax = findChild<QToolButton *>(QStringLiteral("btnFAX"));
    FaxMode = fax && fax->isDown();
    const QString column = FaxMode ? QStringLiteral("adjuster_fax") : QStringLiteral("adjuster_email");
    // The representative can be chosen only if the current row is shown and has a fax number or
    // mail address, whichever the mode asks for.
    itmEmailAdjuster->setEnabled(HasShownCurrentRow() && adsMaster->FindField(column) && !fieldText(adsMaster, column).isEmpty());
}

// Gives the address for the current row. The representative's comes from the row itself, as a fax
// gateway address in fax mode; any other positive kind is taken as the id of an application user.
// All remaining kinds, an unknown id and a missing data module give an empty string.
QString TfrmChildCarData::GetMailRecipient(int recipientKind)
{
    if (recipientKind == MailRepresentative) {
        if (FaxMode)
            return RepresentativeFaxAddress(fieldText(adsMaster, QStringLiteral("adjuster_fax")), Session().FaxSuffix);
        return fieldText(adsMaster, QStringLiteral("adjuster_email"));
    }
    if (recipientKind > 0) {
        auto *dm = qobject_cast<TdmMain *>(DataModule());
        if (!dm || !dm->qryAppUsers)
            return QString();
        // The user list is opened on first need and stays open for later lookups.
        if (!dm->qryAppUsers->Active())
            dm->qryAppUsers->Open();
        // Locate also moves to the user it finds, so the field may be read only after a hit; after
        // a miss the row would belong to someone else.
        return dm->qryAppUsers->Locate(QStringLiteral("id"), recipientKind) ? fieldText(dm->qryAppUsers, QStringLiteral("email"))
                                                                           : QString();
    }
    return QString();
}

// The line for each vehicle is its web link; the kind makes no difference here.
QString TfrmChildCarData::GetMailLine(int recipientKind)
{
    return GetCarWebLink(recipientKind);
}

// Joins the pool's web site, a fixed path and the current key, so for key 15 the link ends in
// "carid=15". A missing pool leaves the site part empty.
QString TfrmChildCarData::GetCarWebLink(int)
{
    auto *dm = qobject_cast<TdmMain *>(DataModule());
    return fieldText(dm ? dm->qryPool : nullptr, QStringLiteral("web_site")) + QStringLiteral("/index.php?fuseaction=assignment.view&carid=")
           + CurrentKey().toString();
}

// Returns the query with its leading question mark, which actSendEmailExecute removes again.
QString TfrmChildCarData::GetMailToQuery(int recipientKind)
{
    return QLatin1Char('?') + GetMailToSubject(recipientKind) + QLatin1Char('&') + GetMailToBody(recipientKind);
}

QString TfrmChildCarData::GetMailToSubject(int)
{
    // The assignment number is named only when exactly one row is selected; with number 4711 this
    // gives "subject=Salvage Assignment# : 4711".
    if (gridMain->SelectedRows().size() == 1)
        return QStringLiteral("subject=Salvage Assignment# : %1").arg(RowValue("ctrl_num").toLongLong());
    return QStringLiteral("Subject");
}

QString TfrmChildCarData::GetMailToBody(int)
{
    return QString();
}

// Feeds Mailing with one entry per selected vehicle. The recipient and the line are both read from
// the current row, so the data set has to move before either is asked for.
void TfrmChildCarData::CollectMailItems(int recipientKind)
{
    // The two columns are looked up once before the loop, as they depend on the list and not on
    // the row.
    const bool hasStock = adsMaster->FindField(QStringLiteral("ctrl_num"));
    const bool hasClaim = adsMaster->FindField(QStringLiteral("claim_num"));
    // Body lines and stock lists follow the order the user picked the vehicles in.
    const QList<int> rows = gridMain->SelectedRowsInSelectionOrder();
    for (const int row : rows) {
        // Grid rows count from 0 and record numbers from 1, so row 0 is record 1.
        adsMaster->SetRecNo(row + 1);
        Mailing.Add(GetMailRecipient(recipientKind), GetMailLine(recipientKind),
                    hasStock ? fieldText(adsMaster, QStringLiteral("ctrl_num")) : QString(),
                    hasClaim ? fieldText(adsMaster, QStringLiteral("claim_num")) : QString());
    }
}

// Collects the selection into Mailing and sends the resulting mails one after another. A mail that
// fails is reported with its error, and the loop goes on with the next.
void TfrmChildCarData::SendEmailClick(int recipientKind)
{
    // Mailing is a member and keeps its contents between calls, so without this the vehicles of an
    // earlier run would be mailed again.
    Mailing.Clear();
    CollectMailItems(recipientKind);
    const QList<TVehicleMail> &mails = Mailing.Mails();
    // The number counts mails, not vehicles, and the notice is left out when there is only one.
    if (mails.size() > 1)
        Interaction().Inform(this, windowTitle(), QStringLiteral("You Are About To Process  %1  E-Mail(s)...").arg(mails.size()));
    for (const TVehicleMail &mail : mails) {
        TMailMessage message;
        // One recipient text may hold several addresses separated by commas. Empty parts are
        // dropped, so "one,,two" gives two addresses and an empty text gives none.
        for (const QString &address : mail.Recipient.split(QLatin1Char(','), Qt::SkipEmptyParts))
            message.To << address.trimmed();
        message.Subject = mail.Subject();
        message.Body = mail.Body;
        message.Attachments = mail.Attachments;
        QString error;
        if (SendMailMessage && !SendMailMessage(message, &error))
            Interaction().Warn(this, windowTitle(), error);
    }
}

// Opens a "mailto:" link for the representative instead of sending the mail itself.
void TfrmChildCarData::actSendEmailExecute()
{
    const QString recipient = GetMailRecipient(MailRepresentative);
    // The query is ours; the address is encoded so that it cannot add fields of its own.
    QUrl url(QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(recipient, "@.-_+")));
    // setQuery expects the text without its question mark, hence mid(1).
    url.setQuery(GetMailToQuery(MailRepresentative).mid(1), QUrl::TolerantMode);
    Interaction().OpenUrl(url);
}

// Works in two passes: first a PDF and a mail are prepared for each selected vehicle, then, after
// a second question, the mails are handed over. Problems are gathered on the way and shown between
// the passes, so no warning interrupts the building. Declining the first question keeps the
// selection; once the work has started, the selection is cleared at the end whatever the outcome.
void TfrmChildCarData::EmailCombinedPdfs()
{
    TdmMain *dm = Dm();
    if (!dm ||
        !Interaction().AskYesNo(
            this, windowTitle(),
            QStringLiteral("Are You Sure You Want To create E-Mails For Selected Cars With All Documents Combined?")))
        return;
    TDocConverter converter(dm);
    QList<TMailMessage> mails;
    QStringList problems;
    ForEachSelectedRow(QStringLiteral("Creating an E-Mail with Combined PDF-file for Car %1 of %2..."), [&] {
        const qint64 id = CurrentKey().toLongLong();
        const QString stock = CurrentStockNumber();
        // The name must be set before BuildCarPDF, as one converter serves all the vehicles and
        // would otherwise still carry the last stock number.
        converter.OutputName = stock;
        const QString file = converter.BuildCarPDF(id);
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            problems << (file.isEmpty() ? QStringLiteral("Stock # %1: %2").arg(stock, converter.LastError)
                                        : QStringLiteral("Error: File \"%1\" does not exist.").arg(file));
            // Leaves only the lambda, so this vehicle gets no mail and the run goes on with the
            // next one.
            return;
        }
        // The PDF goes without the documents it could not take; the user learns which.
        if (!converter.Skipped.isEmpty())
            problems << QStringLiteral("Stock # %1: left out of the combined PDF-file:\n%2").arg(stock, converter.Skipped.join(u'\n'));
        ParamList key;
        key.add(QStringLiteral("id"), id);
        // The vendor company's fax, through the pool's fax gateway.
        const QString fax = dm->GetSQLValue(QStringLiteral(" select C.fax from pl_company C  where C.id=(select O.company_id from "
                                                           "pl_orgbox O              where O.id=(select I.filing_id from "
                                                           "pl_inventory I                          where I.id=:id))"),
                                            key);
        TMailMessage mail;
        const QString address = VendorFaxGatewayAddress(fax, Session().FaxSuffix);
        // Without a gateway address the mail is still queued, only with no recipient.
        if (!address.isEmpty())
            mail.To << address;
        mail.Subject = QStringLiteral("Documents for Stock #%1 (Claim #%2)...").arg(stock, fieldText(adsMaster, QStringLiteral("claim_num")));
        mail.Attachments << file;
        mails << mail;
    });
    for (const QString &problem : std::as_const(problems))
        Interaction().Warn(this, windowTitle(), problem);
    if (mails.isEmpty()) {
        Interaction().Inform(this, windowTitle(), QStringLiteral("No E-Mail(s) was(were) generated!"));
    } else if (Interaction().AskYesNo(this, windowTitle(),
                                      QStringLiteral("You Are About To Process %1 E-Mail(s)...\r\nFiles are located in %2")
                                          .arg(mails.size())
                                          .arg(QDir::toNativeSeparators(converter.WorkFolder)))) {
        for (const TMailMessage &mail : std::as_const(mails)) {
            QString error;
            // A mail that cannot be handed over leaves the user the PDF to send by hand.
            if (!SendMailMessage || !SendMailMessage(mail, &error))
                Interaction().OpenFile(mail.Attachments.first());
        }
    }
    gridMain->clearSelection();
    gridMain->viewport()->update();
}
