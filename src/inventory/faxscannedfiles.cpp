/*
 * Collects files for one vehicle, adds generated PDF pages on request and mails them all to a
 * chosen party. Files is the central state: the list box mirrors it row by row, ApplyAddition adds
 * and removes generated pages in it, and SendFiles attaches it as it stands. LoadData fixes the
 * work folder and the address before it writes the pages whose boxes are still ticked, since both
 * go into them. Pressing OK just sets a flag in FinishEdit; the mail goes out in AfterFinishEdit.
 */
#include "inventory/faxscannedfiles.h"

#include "frame/bases/vehiclemail.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/radiogroup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "inventory/inventoryseams.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {

// Each box of the "Add" group: the name its file carries, and the charge types of an invoice
// (none for the cover page).
struct TAddition
{
    // Becomes the object name of the check box, by which additionOf finds the entry again.
    const char *Name;
    const char *Caption;
    // Ends the name of the generated file, and unticking the box searches the list for it. No
    // entry's text may be part of another's, or removing one page would also remove the other.
    const char *FileType;
    // Null marks the cover page, which is written by another call and placed first.
    const char *Charges;
};
// The order has to match the array of check box members in the constructor, and g_added uses the
// same index.
const TAddition kAdditions[] = {
    {"chbCoverPage", "Cover Page", "CoverPage", nullptr},
    {"chbAdvChargesInvoice", "Advance Charges Invoice", "AdvChargesInv", "5,50"},
    {"chbPoolChargesInvoice", "Pool Charges Invoice", "PoolChargesInv", "6"},
    {"chbAllChargesInvoice", "All Charges Invoice", "AllChargesInv", "5,6,50"},
};

// The boxes the user ticked last: they keep their state from one showing of the window to the
// next for the whole run, as the one window of the program did.
bool g_added[std::size(kAdditions)] = {};

// Gives null for a box that is not in the table, and ApplyAddition then does nothing.
const TAddition *additionOf(const QCheckBox *box)
{
    for (const TAddition &addition : kAdditions) {
        if (box->objectName() == QLatin1String(addition.Name))
            return &addition;
    }
    return nullptr;
}

} // namespace

TfrmFaxScannedCarFiles::TfrmFaxScannedCarFiles(TdmMain *dataModule, QWidget *parent)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmFaxScannedCarFiles"));
    setWindowTitle(QStringLiteral("E-Fax/E-Mail Scanned Car Files"));
    resize(760, 560);
    adsMaster->SetSQL(QStringLiteral(
        "select I.id,I.ctrl_num,I.year,I.make,I.model,I.vin,I.color,I.loss_date,I.call_date,I.release_date,I.dispatch_date,"
        "I.pickup_date,I.adjuster_id,I.adjuster_name,I.adjuster_email,I.adjuster_fax,I.filing_id,I.filing_entity_name,"
        "I.filing_email,I.filing_fax,I.vendor_id,I.vendor_name,I.vendor_email,I.vendor_fax,I.pool_fax_suffix "
        "from vw_pl_assignment_vendor I where I.id=:Key"));
    btnOk->setText(QStringLiteral("E-Fax/E-Mail"));
    // Sending goes through this member and not straight to SendMail, so a caller can put another
    // function in its place.
    SendMailMessage = [](const TMailMessage &message, QString *error) { return SendMail(message, error); };

    auto *info = Named("gbVehicleInfo", new QGroupBox(QStringLiteral("Vehicle Info"), pnlClient));
    auto *infoRows = new TFormRows(info);
    info->setLayout(infoRows);
    const std::pair<const char *, const char *> shown[] = {
        {"Control #:", "CTRL_NUM"},     {"Year:", "YEAR"},
        {"Make:", "MAKE"},              {"Model:", "MODEL"},
        {"Color:", "COLOR"},            {"VIN:", "VIN"},
        {"Loss Date:", "LOSS_DATE"},    {"Call Date:", "CALL_DATE"},
        {"Release Date:", "RELEASE_DATE"}, {"Dispatch Date:", "DISPATCH_DATE"},
        {"Pickup Date:", "PICKUP_DATE"}};
    // The control's name is made from the field: CTRL_NUM gives txtctrl_num.
    for (const auto &[caption, field] : shown)
        infoRows->AddField<TDBText>(QLatin1String(caption), qPrintable(QStringLiteral("txt") + QString::fromLatin1(field).toLower()),
                                    adsMaster, QLatin1String(field));

    gbFiles = Named("gbFiles", new QGroupBox(QStringLiteral("Files To Send"), pnlClient));
    lbFiles = Named("lbFiles", new QListWidget(gbFiles));
    lbFiles->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *filesLayout = new QVBoxLayout(gbFiles);
    filesLayout->addWidget(lbFiles);
    connect(lbFiles, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        const int row = lbFiles->row(item);
        // The row of the list is used directly as the index into Files, which holds as long as
        // refillList runs after each change of Files.
        if (row >= 0 && row < Files.size())
            Interaction().OpenFile(Files.at(row));
    });

    rgEmailFax = Named("rgEmailFax", new TRadioGroup(QStringLiteral("Value Type"), pnlClient));
    rgEmailFax->SetItems({QStringLiteral("E-Fax"), QStringLiteral("E-Mail")});
    rgEmailFax->SetItemIndex(0);
    rgType = Named("rgType", new TRadioGroup(QStringLiteral("Using Value Of"), pnlClient));
    // UpdateAddress uses the position as an index into its field names, so vendor, office and
    // adjuster must stay in the same order there.
    rgType->SetItems({QStringLiteral("Vendor"), QStringLiteral("Office"), QStringLiteral("Adjuster")});
    rgType->SetItemIndex(0);
    connect(rgEmailFax, &TRadioGroup::itemIndexChanged, this, &TfrmFaxScannedCarFiles::UpdateAddress);
    connect(rgType, &TRadioGroup::itemIndexChanged, this, &TfrmFaxScannedCarFiles::UpdateAddress);

    auto *add = Named("gbAdd", new QGroupBox(QStringLiteral("Add"), pnlClient));
    auto *addLayout = new QVBoxLayout(add);
    // Holds the addresses of the members, so that the loop can create each box and store it in its
    // own member.
    QCheckBox **boxes[] = {&chbCoverPage, &chbAdvChargesInvoice, &chbPoolChargesInvoice, &chbAllChargesInvoice};
    for (int i = 0; i < int(std::size(kAdditions)); ++i) {
        QCheckBox *box = *boxes[i] = Named(kAdditions[i].Name, new QCheckBox(QLatin1String(kAdditions[i].Caption), add));
        addLayout->addWidget(box);
        // The state is restored before the signals are connected, so it is not written back to
        // g_added.
        box->setChecked(g_added[i]);
        connect(box, &QCheckBox::toggled, this, [i](bool checked) { g_added[i] = checked; });
        // Qt sends clicked for the user's action but not for setChecked, while toggled comes with
        // both. Files are therefore written or deleted here just when the user clicks.
        connect(box, &QCheckBox::clicked, this, [this, box] { ApplyAddition(box); });
    }
    edCurrentEmail = Named("edCurrentEmail", new QLineEdit(pnlClient));
    auto *addressRow = new TFormRows(pnlClient);
    addressRow->Add(QStringLiteral("Current E-Fax/E-Mail Address"), edCurrentEmail);

    auto *choices = new QHBoxLayout;
    choices->addWidget(rgEmailFax);
    choices->addWidget(rgType);
    choices->addWidget(add);
    auto *layout = new QVBoxLayout(pnlClient);
    layout->addWidget(info);
    layout->addWidget(gbFiles, 1);
    layout->addLayout(choices);
    layout->addLayout(addressRow);
}

// An empty dataset, a closed one and an unknown column all give an empty text, so callers can
// build names and addresses without checks of their own.
QString TfrmFaxScannedCarFiles::text(const char *field) const
{
    const TField *column = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(field)) : nullptr;
    return column ? column->AsString().trimmed() : QString();
}

void TfrmFaxScannedCarFiles::LoadData()
{
    TfrmEditData::LoadData();
    // Generated pages are put beside the first file to send, or in the run's temporary folder when
    // there is none.
    WorkFolder = Files.isEmpty() ? RunTempFolder() : QFileInfo(Files.first()).absolutePath();
    // ApplyAddition joins folder and name without a separator, so the slash has to be there.
    if (!WorkFolder.endsWith(QLatin1Char('/')))
        WorkFolder += QLatin1Char('/');
    gbFiles->setTitle(DocType.isEmpty() ? QStringLiteral("Files To Send") : DocType + QStringLiteral(" Files To Send"));
    refillList();
    // Has to come before the additions below, because the cover page is written with the address
    // in edCurrentEmail.
    UpdateAddress();
    // Boxes left ticked from an earlier showing were restored without a click, so their pages are
    // written for this vehicle here.
    for (QCheckBox *box : {chbCoverPage, chbAdvChargesInvoice, chbPoolChargesInvoice, chbAllChargesInvoice}) {
        if (box->isChecked())
            ApplyAddition(box);
    }
}

void TfrmFaxScannedCarFiles::refillList()
{
    lbFiles->clear();
    // The width -40 pads the name with spaces on the right: a name of 9 characters gets 31 of
    // them. Longer names are not cut.
    for (const QString &file : std::as_const(Files))
        lbFiles->addItem(QStringLiteral("%1").arg(QFileInfo(file).fileName(), -40));
}

// Runs on every change of the two choices and overwrites the address, including one the user has
// typed.
void TfrmFaxScannedCarFiles::UpdateAddress()
{
    static const char *const mails[] = {"VENDOR_EMAIL", "FILING_EMAIL", "ADJUSTER_EMAIL"};
    static const char *const faxes[] = {"VENDOR_FAX", "FILING_FAX", "ADJUSTER_FAX"};
    // Keeps the index within the two arrays; a value below 0 counts as the vendor.
    const int party = qBound(0, rgType->ItemIndex(), 2);
    if (rgEmailFax->ItemIndex() == 1) {
        edCurrentEmail->setText(text(mails[party]));
        return;
    }
    // A fax is sent as mail too: the address is made from the party's fax number and the pool's
    // suffix.
    edCurrentEmail->setText(FaxGatewayAddress(text(faxes[party]), text("POOL_FAX_SUFFIX")));
}

void TfrmFaxScannedCarFiles::ApplyAddition(QCheckBox *box)
{
    const TAddition *addition = additionOf(box);
    if (!addition)
        return;
    const QString type = QLatin1String(addition->FileType);
    if (!box->isChecked()) {
        // Goes from the end to the start, since removeAt moves the later entries down and a
        // forward loop would skip one.
        for (qsizetype i = Files.size() - 1; i >= 0; --i) {
            if (Files.at(i).contains(type)) {
                QFile::remove(Files.at(i));
                Files.removeAt(i);
            }
        }
        refillList();
        return;
    }
    // With the folder /work/ and control number 1234 the cover page becomes
    // /work/1234_CoverPage.pdf, so writing the same page again uses the same name.
    const QString file = QStringLiteral("%1%2_%3.pdf").arg(WorkFolder, text("CTRL_NUM"), type);
    // The old file is removed first, so that the test after writing cannot mistake it for a new
    // one.
    QFile::remove(file);
    {
        // The braces end the life of the wait cursor before the error message can open.
        WaitCursor wait;
        const int id = int(Key.toLongLong());
        TInventoryPrints &prints = TSeam<TInventoryPrints>::Get();
        if (!addition->Charges)
            prints.WriteFaxCoverPage(id, edCurrentEmail->text(), file);
        else
            prints.WriteChargesInvoice(id, QLatin1String(addition->Charges), file);
    }
    if (!QFileInfo(file).isFile()) {
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("Cannot Create PDF File \"%1\"!").arg(file));
        return;
    }
    // The cover page goes first, the invoices last; a file of the same kind is replaced.
    Files.removeAll(file);
    // Attachments follow the order of Files, so the position chosen here is the one in the mail.
    if (!addition->Charges)
        Files.prepend(file);
    else
        Files.append(file);
    refillList();
}

QString TfrmFaxScannedCarFiles::Subject() const
{
    // Passing all values in one arg call fills the places in a single pass, so a percent sign with
    // a digit inside a value is not taken for another place.
    return QStringLiteral("%1 for: Stock # %2, %3 %4 %5...")
        .arg(DocType, text("CTRL_NUM"), text("YEAR"), text("MAKE"), text("MODEL"))
        .left(255);
}

// Just remembers whether the window ended with OK; any other result clears the flag and nothing is
// sent.
void TfrmFaxScannedCarFiles::FinishEdit(int modalResult)
{
    TfrmEditData::FinishEdit(modalResult);
    m_send = modalResult == ModalResult::Ok;
}

void TfrmFaxScannedCarFiles::AfterFinishEdit()
{
    TfrmEditData::AfterFinishEdit();
    // The flag is reset before sending, so a second call does not send the same mail again.
    if (std::exchange(m_send, false))
        SendFiles();
}

// Without files or without an address it returns silently. Success is silent as well; a failure
// shows the sender's own text, or a general one when it gave none.
void TfrmFaxScannedCarFiles::SendFiles()
{
    const QString address = edCurrentEmail->text().trimmed();
    if (Files.isEmpty() || address.isEmpty())
        return;
    TMailMessage message;
    message.To = {address};
    message.Subject = Subject();
    message.Attachments = Files;
    QString error;
    // An empty SendMailMessage counts as a failure and is not called, as calling an empty
    // std::function would throw.
    if (!SendMailMessage || !SendMailMessage(message, &error))
        Interaction().Error(this, windowTitle(), error.isEmpty() ? QStringLiteral("No mail program took the mail.") : error);
}
