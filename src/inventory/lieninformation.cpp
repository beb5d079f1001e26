/*
 * Shows and edits one vehicle's lien row beside the vehicle itself, on a feed page, a lien page
 * and a raw payload page. PrepareData makes sure the lien row exists and binds the query
 * parameters, and LoadData resets the pages. Values come in by two routes, a pasted report through
 * ParseFeed or a service reply through ApplyInquiryReply. Both put their changes into the edits of
 * adsDMVData and adsMaster without posting them; Apply posts them through PostAll. UpdateActions
 * listens to both data sets and derives from their state which actions are enabled.
 */
#include "inventory/lieninformation.h"

#include "common/paramlist.h"
#include "common/zexception.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "inventory/assuresigndocs.h"
#include "inventory/careditor.h"
#include "frame/tabs/seam.h"
#include "inventory/careditorseams.h"
#include "inventory/lienrules.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Looks for the row first and inserts only when the lookup comes back empty, so a later call for
// the same vehicle finds the first row and adds no second one.
bool EnsureLienRow(TdmMain &dataModule, qint64 inventoryId)
{
    ParamList key;
    key.add(QStringLiteral("id"), inventoryId);
    if (!dataModule.GetSQLValue(QStringLiteral("select id from pl_inventory_dmv where inventory_id = :id"), key).isEmpty())
        return true;
    // The copy carries the vehicle id on as :id, and :dmv adds the new row's own id from the
    // sequence. In the insert, column id therefore takes :dmv while inventory_id takes :id.
    ParamList row = key;
    row.add(QStringLiteral("dmv"), dataModule.NextSequenceValue(QStringLiteral("seq_pl_inventory_dmv")));
    return dataModule.ExecSQL(QStringLiteral("insert into pl_inventory_dmv (id, inventory_id) values (:dmv, :id)"), row);
}

// The data module may be null: the data sets then get no connection, and OpenSignatureDocs and
// OpenVehicle stay empty, which UpdateActions turns into disabled actions.
TfrmParseDMVLinkFeed::TfrmParseDMVLinkFeed(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
    , adsDMVData(Named("adsDMVData", new TAstaClientDataSet(this, dataModule ? dataModule->DataConnection() : nullptr)))
    , adsLienholder(Named("adsLienholder", new TAstaClientDataSet(this, dataModule ? dataModule->DataConnection() : nullptr)))
{
    setObjectName(QStringLiteral("frmParseDMVLinkFeed"));
    setWindowTitle(QStringLiteral("Lien Information"));
    resize(900, 640);
    // The :key of this query and of the lien query below is the vehicle's id: here it is matched
    // with the row's own id, there with inventory_id.
    adsMaster->SetSQL(QStringLiteral("select a.* from pl_inventory a where a.id=:key"));
    adsMaster->UpdateTableName = QStringLiteral("PL_INVENTORY");
    adsMaster->PrimeFields = {QStringLiteral("ID")};
    adsDMVData->SetSQL(QStringLiteral("select a.* from pl_inventory_dmv a where a.inventory_id=:key"));
    adsDMVData->UpdateTableName = QStringLiteral("PL_INVENTORY_DMV");
    adsDMVData->PrimeFields = {QStringLiteral("ID")};
    // Hands the lien row to the base class; no method of this class opens it. adsLienholder is
    // left out, since it only serves the lookup and the letter's e-mail address, and PrepareData
    // opens it itself.
    RegisterDataSet(adsDMVData);
    adsLienholder->SetSQL(QStringLiteral("select v.id,v.name, v.address,v.city,v.state,v.zip, v.phone,v.fax,v.email from pl_company v "
                                         "where v.domain_id = :vendor_domain_id and v.company_type_id=22 order by upper(v.name)"));
    ReplyFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Cache/DDI"));
    HttpPost = TSignatureSender::PostRequest;

    // The object name given here is used again: the button helper below builds the button's name
    // from it, so it has to keep its three-letter prefix.
    const auto action = [this](const char *name, const QString &caption, void (TfrmParseDMVLinkFeed::*slot)()) {
        QAction *made = Named(name, new QAction(caption, this));
        connect(made, &QAction::triggered, this, slot);
        return made;
    };
    actParse = action("actParse", QStringLiteral("Parse DMVLink"), &TfrmParseDMVLinkFeed::actParseExecute);
    actDDIInquiry = action("actDDIInquiry", QStringLiteral("DDI VIN Inquiry"), &TfrmParseDMVLinkFeed::actDDIInquiryExecute);
    actApply = action("actApply", QStringLiteral("Apply"), &TfrmParseDMVLinkFeed::actApplyExecute);
    actLOGPreview = action("actLOGPreview", QStringLiteral("Preview"), &TfrmParseDMVLinkFeed::actLOGPreviewExecute);
    actLOGEmail = action("actLOGEmail", QStringLiteral("E-Mail..."), &TfrmParseDMVLinkFeed::actLOGEmailExecute);
    actAssureSignDocs = Named("actAssureSignDocs", new QAction(QStringLiteral("AssureSign Documents..."), this));
    actEditVehicle = Named("actEditVehicle", new QAction(QStringLiteral("Edit Vehicle..."), this));
    if (dataModule) {
        // Both functions keep the data module's pointer, so the data module has to outlive the
        // window.
        OpenSignatureDocs = [this, dataModule](qint64 id) { ShowSignatureDocuments(*dataModule, id, this); };
        OpenVehicle = [dataModule](qint64 id) { OpenCarEditor(*dataModule, id, 0); };
    }
    connect(actAssureSignDocs, &QAction::triggered, this, [this] {
        if (OpenSignatureDocs && Key.toLongLong() > 0)
            OpenSignatureDocs(Key.toLongLong());
    });
    // The editor may have changed the vehicle, so the row is closed and opened again to show what
    // is stored now. An edit of the vehicle still open in this window is cancelled first;
    // adsDMVData is not touched here.
    connect(actEditVehicle, &QAction::triggered, this, [this] {
        if (!OpenVehicle || Key.toLongLong() <= 0)
            return;
        OpenVehicle(Key.toLongLong());
        if (adsMaster->isEditing())
            adsMaster->Cancel();
        adsMaster->Close();
        adsMaster->Open();
    });

    auto *layout = new QVBoxLayout(pnlClient);
    pgMain = Named("pgMain", new QTabWidget(pnlClient));
    layout->addWidget(pgMain);
    // Swaps the three-letter prefix of the action's name for "btn": actParse gives btnParse. The
    // default action supplies the caption, the enabled state and the click, so UpdateActions needs
    // to handle the actions only.
    const auto button = [](QWidget *owner, QAction *act) {
        auto *made = new QToolButton(owner);
        made->setObjectName(QStringLiteral("btn") + act->objectName().mid(3));
        made->setDefaultAction(act);
        return made;
    };

    // The pasted report and what was read from it.
    tsFeed = Named("tsFeed", new QWidget(pgMain));
    auto *feed = new QVBoxLayout(tsFeed);
    memFeed = Named("memFeed", new QPlainTextEdit(tsFeed));
    memFeed->setPlaceholderText(QStringLiteral("Paste the DMVLink registration inquiry report here"));
    memResult = Named("memResult", new QPlainTextEdit(tsFeed));
    memResult->setReadOnly(true);
    auto *feedButtons = new QHBoxLayout;
    feedButtons->addWidget(button(tsFeed, actParse));
    feedButtons->addWidget(button(tsFeed, actDDIInquiry));
    feedButtons->addStretch(1);
    feed->addWidget(memFeed, 1);
    feed->addLayout(feedButtons);
    feed->addWidget(memResult, 1);
    pgMain->addTab(tsFeed, QStringLiteral("DMVLink Feed"));

    // The lien the pool pays off and its paperwork.
    tsLienData = Named("tsLienData", new QWidget(pgMain));
    auto *lien = new QVBoxLayout(tsLienData);
    auto *rows = new TFormRows(tsLienData);
    rows->AddField<TDBEdit>(QStringLiteral("Payoff Amount"), "txtPayoffAmount", adsDMVData, QStringLiteral("PAYOFF_AMOUNT"));
    rows->AddField<TDBDateEdit>(QStringLiteral("Payoff Expires"), "dtpPayoffValidDate", adsDMVData, QStringLiteral("PAYOFF_VALID_DATE"));
    rows->AddField<TDBEdit>(QStringLiteral("Payoff Account Number"), "txtPayoffAccount", adsDMVData, QStringLiteral("PAYOFF_ACCOUNT"));
    // The combo shows the company's name and works on its id in LIENHOLDER_ID, the field
    // lienholderChosen and UpdateActions test. The name read from the report is a separate,
    // read-only field below, so a parsed name alone does not enable the letter.
    cmbLienholder = rows->AddField<TDBLookupCombo>(QStringLiteral("Lienholder of Vehicle"), "cmbLienholder", adsDMVData,
                                                   QStringLiteral("LIENHOLDER_ID"));
    cmbLienholder->SetLookup(adsLienholder, QStringLiteral("id"), QStringLiteral("name"));
    rows->AddField<TDBEdit>(QStringLiteral("Lienholder by DMV"), "txtLienholderName", adsDMVData, QStringLiteral("LIENHOLDER_NAME"))
        ->DataLink()
        .SetReadOnly(true);
    // The second string is both the field name and the source of the control's name:
    // OWNER_PAPERWORK_SIGNED gives dtpowner_paperwork_signed. It has to match the column's
    // spelling exactly, including LIENHOLDER_LG_REQUET_SENT.
    const std::pair<const char *, const char *> dates[] = {
        {"Letter of Guarantee Request", "LIENHOLDER_LG_REQUET_SENT"}, {"Letter of Guarantee Received", "LIENHOLDER_LG_RECEIVED"},
        {"Owner Paperwork Signed", "OWNER_PAPERWORK_SIGNED"},          {"Lienholder Money Sent", "LIENHOLDER_MONEY_SENT"},
        {"Lienholder Lien Released", "LIENHOLDER_LIEN_RELEASED"}};
    for (const auto &[caption, column] : dates) {
        const QByteArray name = QByteArray("dtp") + QByteArray(column).toLower();
        rows->AddField<TDBDateEdit>(QLatin1String(caption), name.constData(), adsDMVData, QLatin1String(column));
    }
    lien->addLayout(rows);
    auto *letter = new QHBoxLayout;
    letter->addWidget(new QLabel(QStringLiteral("Letter of Guarantee Request:"), tsLienData));
    letter->addWidget(button(tsLienData, actLOGPreview));
    letter->addWidget(button(tsLienData, actLOGEmail));
    letter->addStretch(1);
    lien->addLayout(letter);
    lien->addStretch(1);
    pgMain->addTab(tsLienData, QStringLiteral("Lien Data"));

    // What the row was read from; privileged users only.
    tsPayload = Named("tsPayload", new QWidget(pgMain));
    auto *payload = new QVBoxLayout(tsPayload);
    auto *memPayload = Named("memPayload", new TDBMemo(tsPayload));
    memPayload->SetDataSource(adsDMVData, QStringLiteral("ORIGINAL_PAYLOAD"));
    memPayload->DataLink().SetReadOnly(true);
    payload->addWidget(memPayload);
    // The page is built for every user; LoadData decides at each load whether its tab is visible.
    pgMain->addTab(tsPayload, QStringLiteral("Original Payload"));

    btnAnother->hide();
    // The buttons are placed by hand from the left edge: Apply at 4 with a width of 75, the next
    // at 79 plus ButtonSpacing, and so on. A new action in the list moves those after it.
    int left = 4;
    for (QAction *act : {actApply, actAssureSignDocs, actEditVehicle}) {
        QToolButton *made = button(pnlBottom, act);
        made->setText(act->text()); // a tool button's own text drops the "..."
        made->setGeometry(left, 4, act == actApply ? 75 : 165, 25);
        left += made->width() + ButtonSpacing;
    }

    // Opening, closing, posting, cancelling or a change of state in either row can change what is
    // allowed, so all five signals lead to UpdateActions.
    for (TAstaClientDataSet *dataSet : {adsMaster, adsDMVData}) {
        for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose, &TAstaClientDataSet::afterPost,
                            &TAstaClientDataSet::afterCancel, &TAstaClientDataSet::stateChanged})
            connect(dataSet, signal, this, &TfrmParseDMVLinkFeed::UpdateActions);
    }
    // Picking a lienholder changes a field while the row may already be in edit, with no change of
    // state. Without this connection the letter actions would not follow the choice.
    connect(adsDMVData, &TAstaClientDataSet::fieldChanged, this, &TfrmParseDMVLinkFeed::UpdateActions);
    UpdateActions();
}

// Creates the lien row before its query is bound, so that the query has a row to find. The result
// of EnsureLienRow is not checked here: with no row, UpdateActions keeps Parse and the inquiry
// disabled and ParseFeed returns false.
void TfrmParseDMVLinkFeed::PrepareData()
{
    TfrmEditData::PrepareData();
    if (TdmMain *dm = DataModule()) {
        if (Key.toLongLong() > 0)
            EnsureLienRow(*dm, Key.toLongLong());
        // The list depends on the session's vendor domain, so it is closed, given the parameter
        // and opened anew at each preparation.
        adsLienholder->Close();
        adsLienholder->ParamByName(QStringLiteral("vendor_domain_id"))->SetValue(dm->Session.VendorDomainId);
        adsLienholder->Open();
    }
    adsDMVData->ParamByName(QStringLiteral("key"))->SetValue(Key);
}

// Clears the pasted text and the result so that nothing of a previously loaded vehicle remains,
// and returns to the first page. Without a data module the payload tab is hidden as well.
void TfrmParseDMVLinkFeed::LoadData()
{
    TfrmEditData::LoadData();
    memFeed->clear();
    memResult->clear();
    pgMain->setCurrentIndex(0);
    TdmMain *dm = DataModule();
    pgMain->setTabVisible(pgMain->indexOf(tsPayload), dm && dm->IsPrivilegedUser());
    UpdateActions();
}

// Gives an empty string for a closed or empty data set and for a missing field, so callers can
// test for "no value" without checking those cases. Blanks around the value are trimmed, and a
// field holding only blanks counts as empty.
QString TfrmParseDMVLinkFeed::text(TAstaClientDataSet *dataSet, const QString &field) const
{
    const TField *found = dataSet->Active() && !dataSet->IsEmpty() ? dataSet->FindField(field) : nullptr;
    return found ? found->AsString().trimmed() : QString();
}

// Leaves a running edit alone, so values from a report join what the user has already typed.
void TfrmParseDMVLinkFeed::edit(TAstaClientDataSet *dataSet)
{
    if (!dataSet->isEditing())
        dataSet->Edit();
}

// An empty value is written as null, which is how a parse clears old contents. A field the data
// set lacks is skipped silently. Callers put the data set into edit first.
void TfrmParseDMVLinkFeed::setText(TAstaClientDataSet *dataSet, const QString &field, const QString &value)
{
    if (TField *found = dataSet->FindField(field))
        found->SetValue(value.isEmpty() ? QVariant() : QVariant(value));
}

// Needs both rows open and present; otherwise it returns false with no message. On success both
// rows are left in edit, for the user to apply or cancel.
bool TfrmParseDMVLinkFeed::ParseFeed(const QString &pasted)
{
    if (!adsDMVData->Active() || adsDMVData->IsEmpty() || !adsMaster->Active() || adsMaster->IsEmpty())
        return false;
    edit(adsDMVData);
    // The text is stored exactly as pasted and before it is parsed, so it is in the edit even when
    // a date stops the parse.
    setText(adsDMVData, QStringLiteral("ORIGINAL_PAYLOAD"), pasted);
    TRegistrationFeed feed;
    QString error;
    const bool read = ParseRegistrationFeed(pasted, feed, &error);
    memResult->setPlainText(feed.Report);
    for (const auto &[column, value] : feed.Columns)
        setText(adsDMVData, column, value);
    // The vehicle keeps what it has; the report fills only what is empty.
    if (!feed.Value(QStringLiteral("OWNER_NAME")).isEmpty() && text(adsMaster, QStringLiteral("OWNER")).isEmpty()) {
        // OWNER alone decides for the whole block: when it is empty, name and address are taken
        // together, so the address belongs to the same owner. Only the name has a different column
        // in the report, OWNER_NAME; the other four match.
        edit(adsMaster);
        for (const char *column : {"OWNER", "OWNER_ADDRESS", "OWNER_CITY", "OWNER_STATE", "OWNER_ZIP"}) {
            const QString source = QLatin1String(column) == QLatin1String("OWNER") ? QStringLiteral("OWNER_NAME") : QLatin1String(column);
            setText(adsMaster, QLatin1String(column), feed.Value(source));
        }
    }
    // The list holds only dates that were present and valid. Qt turns the null time into midnight.
    for (const auto &[column, date] : feed.Dates) {
        if (TField *found = adsDMVData->FindField(column))
            found->SetValue(QDateTime(date, QTime()));
    }
    // A date that does not read stops here: what was read before it stays in the edit, for the
    // user to look at and to keep or cancel.
    if (!read) {
        UpdateActions();
        Interaction().Error(this, windowTitle(), error);
        return false;
    }
    const QString plate = feed.Value(QStringLiteral("VEHICLE_LICENSE"));
    if (!plate.isEmpty() && text(adsMaster, QStringLiteral("LICENSE_PLATE_NUM")).isEmpty()) {
        edit(adsMaster);
        setText(adsMaster, QStringLiteral("LICENSE_PLATE_NUM"), plate);
        setText(adsMaster, QStringLiteral("LICENSE_PLATE_STATE"), QStringLiteral("CA"));
    }
    // The refunds are set after every successful parse, whatever the vehicle held before, unlike
    // the owner and the plate. That is why the vehicle goes into edit here even if nothing was
    // filled above.
    edit(adsMaster);
    adsMaster->FieldByName(QStringLiteral("REFUND_TO_OWNER"))->SetAsMoney(feed.RefundToOwner);
    adsMaster->FieldByName(QStringLiteral("REFUND_TO_INSRANCE"))->SetAsMoney(feed.RefundToInsurance);
    UpdateActions();
    return true;
}

void TfrmParseDMVLinkFeed::actParseExecute()
{
    if (!Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Do you really want to parse DMVLink Feed?")))
        return;
    const QString pasted = memFeed->toPlainText();
    // An empty text is still parsed after the second question: the parser then returns its text
    // columns with empty values, and setText writes them as null.
    if (pasted.trimmed().isEmpty()
        && !Interaction().AskYesNo(this, windowTitle(),
                                   QStringLiteral("Do you really want to parse Empty DMVLink Feed?\r\nIt will clear All previous values")))
        return;
    ParseFeed(pasted);
}

// Works in two stages: the refusal and both dates are checked first, and only then is a row put
// into edit. A false result therefore leaves both rows as they were.
bool TfrmParseDMVLinkFeed::ApplyInquiryReply(const QString &reply)
{
    if (const QString refusal = InquiryReplyError(reply); !refusal.isEmpty()) {
        Interaction().Error(this, windowTitle(), refusal);
        return false;
    }
    const auto tag = [&reply](const char *name) { return InquiryTag(reply, QLatin1String(name)); };
    const std::pair<const char *, const char *> dates[] = {{"VEHICLE_EXPIRES", "plateExpiration"},
                                                           {"DATE_LAST_REGISTRATION", "registrationDate"}};
    // A date that does not read stops the parse before anything is written, as in the feed.
    for (const auto &[column, name] : dates) {
        if (!tag(name).isEmpty() && !RegistrationDate(tag(name)).isValid()) {
            Interaction().Error(this, windowTitle(), QStringLiteral("'%1' is not a valid date").arg(tag(name)));
            return false;
        }
    }
    edit(adsDMVData);
    // A carriage return between adjoining tags puts the elements on separate lines in the payload
    // memo: "<a>1</a><b>" becomes "<a>1</a>", a break and "<b>".
    setText(adsDMVData, QStringLiteral("ORIGINAL_PAYLOAD"), QString(reply).replace(QStringLiteral("><"), QStringLiteral(">\r<")));
    const std::pair<const char *, const char *> columns[] = {{"VEHICLE_VIN", "vin"},
                                                             {"VEHICLE_LICENSE", "plateNumber"},
                                                             {"OWNER_NAME", "rawOwnerName"},
                                                             {"OWNER_ADDRESS", "ownerAddress"},
                                                             {"LIENHOLDER_NAME", "lienholders"}};
    // These columns are written even when the tag is missing, which clears them; the dates below
    // are written only when the reply has them.
    for (const auto &[column, name] : columns)
        setText(adsDMVData, QLatin1String(column), tag(name));
    for (const auto &[column, name] : dates) {
        if (!tag(name).isEmpty())
            adsDMVData->FieldByName(QLatin1String(column))->SetValue(QDateTime(RegistrationDate(tag(name)), QTime()));
    }
    // The vehicle keeps its own title number, owner and plate.
    const auto fill = [this](const QString &column, const QString &value) {
        if (value.isEmpty() || !text(adsMaster, column).isEmpty())
            return false;
        edit(adsMaster);
        setText(adsMaster, column, value);
        return true;
    };
    fill(QStringLiteral("TITLE_NUM"), tag("titleNumber"));
    fill(QStringLiteral("OWNER"), tag("rawOwnerName"));
    // The state follows the plate: it is taken from the reply only if the plate was, so a plate
    // the vehicle already has keeps its own state.
    if (fill(QStringLiteral("LICENSE_PLATE_NUM"), tag("plateNumber")))
        setText(adsMaster, QStringLiteral("LICENSE_PLATE_STATE"), tag("type"));
    UpdateActions();
    return true;
}

// Runs in a fixed order: confirm, check the address, build the request, post it, save the reply
// and hand it to ApplyInquiryReply. Each failure before the saving ends the method with both rows
// untouched.
void TfrmParseDMVLinkFeed::actDDIInquiryExecute()
{
    TdmMain *dm = DataModule();
    if (!dm || !adsMaster->Active() || adsMaster->IsEmpty())
        return;
    if (!Interaction().AskYesNo(this, QStringLiteral("Send To DDI..."), QStringLiteral(" Do you really want to send this VIN to DDI?")))
        return;
    const QUrl url = TSignatureSender::ServiceRequest(dm->GetUserSetting(QStringLiteral("DDI_URL")));
    if (!url.isValid()) {
        Interaction().Error(this, windowTitle(), QStringLiteral("DDI Error:\r\nThe setting DDI_URL is not an https address"));
        return;
    }
    QString phone;
    // Keeps digits, "+", "-" and "." and drops the rest, so "(555) 010-1234" is sent as
    // "555010-1234".
    for (const QChar c : dm->GetSQLValue(QStringLiteral("select phone from pl_pool where id = %1").arg(dm->Session.PoolId))) {
        if (c.isDigit() || c == u'+' || c == u'-' || c == u'.')
            phone += c;
    }
    // The date of birth the service asks for is the pool's setting; nothing is built in.
    const QByteArray body = VinInquiryXml(Key.toString(), text(adsMaster, QStringLiteral("VIN")),
                                          text(adsMaster, QStringLiteral("LICENSE_PLATE_STATE")), dm->GetUserFirstName(),
                                          dm->GetUserLastName(), dm->GetUserSetting(QStringLiteral("DDI_DATE_OF_BIRTH")), phone);
    // The call returns only with the reply, so the wait cursor covers it. It is restored before
    // any message box can open.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TSignatureReply reply = HttpPost(url, body);
    QApplication::restoreOverrideCursor();
    // Status 0 stands for a request that brought no HTTP result, so the error text is shown; any
    // other status but 200 is shown with its number and text.
    if (reply.Status != 200) {
        Interaction().Error(this, windowTitle(),
                            reply.Status == 0 ? QStringLiteral("DDI Error:\r\n%1").arg(reply.Error)
                                              : QStringLiteral("DDI Error:\r\n[HTTP Result:%1] %2").arg(reply.Status).arg(reply.StatusText));
        return;
    }
    QDir().mkpath(ReplyFolder);
    // The name holds the vehicle and the day, such as ddi_123_20240315.xml, so a second inquiry on
    // the same day replaces the first. The reply is saved before it is read, which keeps a refused
    // one too. A failed save does not stop the inquiry.
    QSaveFile saved(QDir(ReplyFolder).filePath(
        QStringLiteral("ddi_%1_%2.xml").arg(Key.toString(), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))));
    if (saved.open(QIODevice::WriteOnly)) {
        saved.write(reply.Body);
        saved.commit();
    }
    ApplyInquiryReply(QString::fromUtf8(reply.Body));
}

// A ZException from PostAll is shown here instead of leaving the slot, and the window stays open
// for the user to correct the values. UpdateActions runs in both cases.
void TfrmParseDMVLinkFeed::actApplyExecute()
{
    try {
        PostAll();
    } catch (const ZException &error) {
        Interaction().Error(this, windowTitle(), error.message());
    }
    UpdateActions();
}

bool TfrmParseDMVLinkFeed::lienholderChosen()
{
    if (text(adsDMVData, QStringLiteral("LIENHOLDER_ID")).toLongLong() > 0)
        return true;
    Interaction().Error(this, windowTitle(), QStringLiteral("Lienholder is not selected in Lienholder dropdown!"));
    // The page has to come to the front first, because a control on a hidden page can't take the
    // focus.
    pgMain->setCurrentWidget(tsLienData);
    cmbLienholder->setFocus();
    return false;
}

void TfrmParseDMVLinkFeed::actLOGPreviewExecute()
{
    if (lienholderChosen())
        TSeam<TCarEditorPrints>::Get().PreviewGuaranteeLetterRequest(int(Key.toLongLong()));
}

void TfrmParseDMVLinkFeed::actLOGEmailExecute()
{
    if (!lienholderChosen())
        return;
    const QVariant lienholder = adsDMVData->FieldByName(QStringLiteral("LIENHOLDER_ID"))->Value();
    // Locate moves the list to the chosen company, and text then reads that row. If the company is
    // not in the list, the address is passed on empty.
    const QString email = adsLienholder->Locate(QStringLiteral("id"), lienholder) ? text(adsLienholder, QStringLiteral("email")) : QString();
    TSeam<TCarEditorPrints>::Get().EmailGuaranteeLetterRequest(int(Key.toLongLong()), email,
                                                               QStringLiteral("LetterOfGuaranteeRequest_") + text(adsMaster, QStringLiteral("VIN")));
}

// The one place that enables or disables the actions. The rules rest on the current rows, Key and
// the two replaceable functions, so code that changes Key or those functions without a data set
// signal has to call it.
void TfrmParseDMVLinkFeed::UpdateActions()
{
    const bool row = adsDMVData->Active() && !adsDMVData->IsEmpty();
    actParse->setEnabled(row);
    actDDIInquiry->setEnabled(row);
    actApply->setEnabled(adsDMVData->isEditing() || adsMaster->isEditing());
    const bool lienholder = text(adsDMVData, QStringLiteral("LIENHOLDER_ID")).toLongLong() > 0;
    actLOGPreview->setEnabled(lienholder);
    actLOGEmail->setEnabled(lienholder);
    actAssureSignDocs->setEnabled(Key.toLongLong() > 0 && bool(OpenSignatureDocs));
    actEditVehicle->setEnabled(Key.toLongLong() > 0 && bool(OpenVehicle));
}

int ShowLienInformation(TdmMain &dataModule, qint64 inventoryId, QWidget *parent)
{
    // The window lives on the stack, so it is gone when Execute returns and only the result goes
    // back to the caller.
    TfrmParseDMVLinkFeed window(parent, &dataModule);
    return window.Execute(inventoryId, false);
}
