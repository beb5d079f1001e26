// The Buyers tab's work on the selected bidders: label forms and address-label sheets, mail
// and fax, scans, the document and comment managers and the buyer reports.
#include "parties/buyers.h"
#include "contracts/inventory.h"

#include "common/zexception.h"
#include "frame/bases/vehiclemail.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/scanning.h"
#include "parties/buyercompanyfilter.h"
#include "printing/dialogs/filterdialog.h"
#include "printing/documents/buyerlists.h"
#include "printing/documents/mailpdfs.h"
#include "printing/documents/statements.h"
#include "printing/labels/labelprint.h"

#include <QDateTime>
#include <QLocale>
#include <QLayout>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <iterator>

namespace {

// Company and bidder scans share this one option set; ScanBuyerDocument passes it unchanged, and
// just the key, the table and the document type differ between them.
const QString kBuyerScanOptions =
    QStringLiteral("PaperSize=3,DPI=150,Duplex=0,Print=0,Color=0,ShowPrintDlg=0,ShowPreview=0,SourceQuality=1");

// A scan item of the scan drop-down: its action, caption, whose document and its type.
struct TBuyerScan
{
    // Becomes the action's name in the list's action table.
    const char *name;
    const char *caption;
    // True files the scan under the row's company_id in "Companies", false under the bidder's ID
    // in "People".
    bool company;
    // Handed to the scan service as the document type, so a changed text files new scans under
    // another type than the existing ones.
    const char *type;
    // Null where the action gets no hint of its own.
    const char *hint;
};

// The order is the order of the drop-down, company documents first. addDocumentActions finds the
// actions by position and puts a separator before index 9, the first bidder document, so a company
// scan added here moves that index too.
constexpr TBuyerScan kBuyerScans[] = {
    {"actScanApp", "Company Application", true, "Application", "Scan Application Documents for the Current Buyer Company..."},
    {"actScanSalesTax", "Company Sales Tax Certificate", true, "SalesTaxCert", nullptr},
    {"actScanDealerLicense", "Company Dealer's License", true, "DealerLicense", nullptr},
    {"actScanSalvageLicense", "Company Salvage License", true, "SalvageLicense", nullptr},
    {"actScanBuyerStatement", "Company Signed Buyer Statement", true, "BuyerStatement", nullptr},
    {"actScanBondLetter", "Company Bond Letter", true, "BondLetter", nullptr},
    {"actScanBankLetter", "Company Bank Letter", true, "BankLetter", nullptr},
    {"actScanVoidedCheck", "Company Voided Check", true, "VoidedCheck", nullptr},
    {"actSanCompanyMisc", "Company Miscellaneous", true, "CompanyMisc", nullptr},
    {"actScanDriverLicense", "Buyer Driver License", false, "DriverLicense", "Scan Driver License for the Current Buyer..."},
    {"actScanPermToBid", "Buyer Permission To Bid", false, "PermToBid", nullptr},
    {"actScanMisc", "Buyer Miscellaneous", false, "BuyerMisc", nullptr},
};

// A mail of the communicate drop-down: its action, caption, kind and whether it is a fax.
struct TBuyerMailItem
{
    // Null marks a separator in the drop-down. Otherwise it is the object name by which
    // addDocumentActions finds the action again.
    const char *name;
    const char *caption;
    // MailPlain entries create no action here; they stand for the list's own actSendEmail and
    // actFAX.
    TfrmBuyers::TBuyerMail kind;
    bool fax;
};

// The order is that of the drop-down: mails, the separator entry, then faxes. The expired notice
// has a mail entry but no fax entry.
constexpr TBuyerMailItem kBuyerMailItems[] = {
    {"actSendEmailSaleList", "Send Next Auction Sale List E-Mail", TfrmBuyers::MailSaleList, false},
    {"actSendEmailSaleFlyer", "Send Next Auction Sale Flyer E-Mail", TfrmBuyers::MailSaleFlyer, false},
    {"actSendEmailCompanyStatement", "Send Company Statement E-Mail", TfrmBuyers::MailStatement, false},
    {"actSendEmailCompanyStatementOld", "Send Company Statement E-Mail (Cars Only)", TfrmBuyers::MailStatementCarsOnly, false},
    {"actSendEmailExiredNotice", "Send Exired Notice E-Mail", TfrmBuyers::MailExpiredNotice, false},
    {"actSendEmail", "Send E-Mail", TfrmBuyers::MailPlain, false},
    {nullptr, nullptr, TfrmBuyers::MailPlain, false},
    {"actSendFaxSaleList", "Send Next Auction Sale List FAX", TfrmBuyers::MailSaleList, true},
    {"actSendFaxSaleFlyer", "Send Next Auction Sale Flyer FAX", TfrmBuyers::MailSaleFlyer, true},
    {"actSendFaxCompanyStatement", "Send Company Statement FAX", TfrmBuyers::MailStatement, true},
    {"actSendFaxCompanyStatementOld", "Send Company Statement FAX (Cars Only)", TfrmBuyers::MailStatementCarsOnly, true},
    {"actFAX", "Send FAX", TfrmBuyers::MailPlain, true},
};

// A date in a mail's subject: "05-Mar-2024" (the month as it is written, not in capitals).
QString subjectDate(const QDate &date)
{
    // The C locale keeps the month's abbreviation English whatever language the workstation runs
    // in.
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

// The status text of a mail run, with the row and the count to fill in.
QString buyerMailStatus(TfrmBuyers::TBuyerMail kind, bool fax)
{
    // There is no default branch, so a compiler with switch warnings can point here when a kind is
    // added; until it has its own case, a new kind gets the plain mail or fax text at the end.
    switch (kind) {
    case TfrmBuyers::MailSaleList:
        return fax ? QStringLiteral("Sending Sales List FAX: %1 of %2...") : QStringLiteral("Sending Sale List E-mail: %1 of %2...");
    case TfrmBuyers::MailSaleFlyer:
        return fax ? QStringLiteral("Sending Sales Flyer FAX: %1 of %2...") : QStringLiteral("Sending Sales Flyer E-Mail: %1 of %2...");
    case TfrmBuyers::MailStatement:
    case TfrmBuyers::MailStatementCarsOnly:
        return fax ? QStringLiteral("Sending Company Statement FAX: %1 of %2...")
                   : QStringLiteral("Sending Company Statement E-mail: %1 of %2...");
    case TfrmBuyers::MailExpiredNotice:
        // One text is enough, since the menu table offers the notice as a mail and not as a fax.
        return QStringLiteral("Sending Expired Notice E-mail: %1 of %2...");
    case TfrmBuyers::MailPlain:
        break;
    }
    return fax ? QStringLiteral("Sending FAX: %1 of %2...") : QStringLiteral("Sending E-mail: %1 of %2...");
}

// The default behind MakeMailPdf. Sale list and flyer are the same for every bidder and ignore the
// id, which is why SendBuyerMails can pass 0 for them; the two statements are made for the bidder
// given.
QString defaultBuyerMailPdf(TfrmBuyers::TBuyerMail kind, qint64 bidderId)
{
    switch (kind) {
    case TfrmBuyers::MailSaleList:
        return MakeSalesListPdf();
    case TfrmBuyers::MailSaleFlyer:
        return MakeSalesFlyerPdf();
    case TfrmBuyers::MailStatement:
        return MakeBuyerCompanyComplexStatementPdf(bidderId);
    case TfrmBuyers::MailStatementCarsOnly:
        return MakeBuyerCompanyStatementPdf(bidderId);
    case TfrmBuyers::MailExpiredNotice:
    case TfrmBuyers::MailPlain:
        break;
    }
    // An empty name means that the kind has no PDF.
    return QString();
}

} // namespace

// Filters the number character by character. With a point as the decimal separator "(555) 010-1234
// x7" becomes "55501012347", followed by the trimmed suffix; the digit of an extension is kept as
// well.
QString BuyerFaxAddress(const QString &number, const QString &suffix)
{
    // The separator comes from the default locale, so the result depends on it: "555.0101" keeps
    // its point where the point is the separator and becomes "5550101" where the comma is.
    const QChar decimal = QLocale().decimalPoint().at(0);
    QString kept;
    for (const QChar c : number)
        if (c.isDigit() || c == decimal)
            kept += c;
    // Kept separators alone do not make a number: "n.a." leaves ".." and gives an empty address,
    // which SendBuyerMails takes as a row to skip.
    return std::any_of(kept.cbegin(), kept.cend(), [](QChar c) { return c.isDigit(); }) ? kept + suffix.trimmed() : QString();
}

// The one way the document, scan and report actions read the current row's keys. Since 0 stands
// for "nothing there", callers test for a value above 0 before they use it.
int TfrmBuyers::rowNumber(const char *column) const
{
    // A closed or empty list has no current row, so both are ruled out before the field is looked
    // up.
    const TField *field = adsMaster->Active() && !adsMaster->IsEmpty() ? adsMaster->FindField(QLatin1String(column)) : nullptr;
    return field ? int(field->AsInteger()) : 0;
}

// Works in a fixed order: the table is filled first, AddListActions turns it into actions, and
// only then can the two drop-downs pick those actions up by name or by position.
void TfrmBuyers::addDocumentActions()
{
    // Both hooks get their defaults here, so a replacement has to be set after this call or it is
    // overwritten.
    MakeMailPdf = defaultBuyerMailPdf;
    PrintCarsPurchased = [](const QString &from, const QString &to, const QString &paid, const QString &buyers) {
        PrintBuyerCarsPurchased(from, to, paid, buyers);
    };
    // Reads the row when an action runs, not when the table is built, so the reports follow the
    // current bidder.
    const auto rowId = [this] { return rowNumber("ID"); };

    using R = TActionRule;
    const QString reports = QStringLiteral("Reports");
    const QString sheets = QStringLiteral("Reports|Address Labels Sheet Reports");
    QList<TListAction> table{
        TListAction::Separator(reports),
        TListAction("actBuyerBids", QStringLiteral("Buyer Online Bids"), R::OnlyOne, [rowId] { PrintBuyerBids(rowId()); }).Menu(reports),
        TListAction::Separator(reports),
        TListAction("actPrintBuyerCars", QStringLiteral("Vehicles Purchased By Buyer"), R::OnlyOne, [this] { PrintBuyerCars(); })
            .Menu(reports),
        TListAction("actPrintBuyerCompanyStatement", QStringLiteral("Buyer Company Statement"), R::OnlyOne,
                    [rowId] { PrintBuyerCompanyComplexStatement(rowId()); })
            .Menu(reports),
        TListAction("actPrintBuyerCompanyStatementOld", QStringLiteral("Buyer Company Statement (Cars Only)"), R::OnlyOne,
                    [rowId] { PrintBuyerCompanyStatement(rowId()); })
            .Menu(reports),
        TListAction::Separator(reports),
        TListAction("actLabel2x10", QStringLiteral("Labels Sheet 2 X 10"), R::AtLeastOne, [this] { PrintAddressLabels(210); })
            .Menu(sheets),
        TListAction("actLabel3x10", QStringLiteral("Labels Sheet 3 X 10"), R::AtLeastOne, [this] { PrintAddressLabels(310); })
            .Menu(sheets),
        TListAction::Separator(),
        TListAction("actDocManagement", QStringLiteral("Document Manager..."), R::OnlyOne, [this] { ShowDocManager(); })
            .Key(Qt::CTRL | Qt::Key_D),
        TListAction("actCommentManager", QStringLiteral("Comment Manager..."), R::OnlyOne, [this] { ShowCommentManager(); }),
    };
    // "Send E-Mail" and "Send FAX" are the list's own actions, which mail each selected row here.
    for (const TBuyerMailItem &mail : kBuyerMailItems) {
        // The name is tested first because the separator entry has none to build an action from.
        if (mail.name && mail.kind != MailPlain)
            table << TListAction(mail.name, QLatin1String(mail.caption), R::AtLeastOne,
                                 [this, kind = mail.kind, fax = mail.fax] { SendBuyerMails(kind, fax); })
                         .NotInMenu();
    }
    // Taken before the scans are appended. The scan menu below counts on AddListActions returning
    // its actions in table order with a place for every entry, separators included, so that scan i
    // sits at firstScan + i.
    const int firstScan = int(table.size());
    for (const TBuyerScan &scan : kBuyerScans) {
        // The type is captured as a view of a string literal, which lives as long as the program,
        // so it remains valid whenever the action fires.
        TListAction entry(scan.name, QLatin1String(scan.caption), R::OnlyOne,
                          [this, company = scan.company, type = QLatin1String(scan.type)] { ScanBuyerDocument(company, type); });
        if (scan.hint)
            entry.Hint(QLatin1String(scan.hint));
        table << entry.NotInMenu();
    }
    // Has to come before the menus are filled: findChild can find the new actions only once they
    // exist.
    const QList<QAction *> actions = AddListActions(table);
    actSendEmail->setText(QStringLiteral("Send E-Mail"));

    // The e-mail button drops down the mails and faxes; the scan button the scans and the
    // document manager.
    popCommunicate = new QMenu(this);
    popCommunicate->setObjectName(QStringLiteral("popCommunicate"));
    // Actions are looked up by object name, which serves those just made from the table and the
    // list's own two alike.
    for (const TBuyerMailItem &mail : kBuyerMailItems) {
        if (mail.name)
            popCommunicate->addAction(findChild<QAction *>(QLatin1String(mail.name)));
        else
            popCommunicate->addSeparator();
    }
    if (auto *button = findChild<QToolButton *>(QStringLiteral("btnEMail"))) {
        // With MenuButtonPopup the button keeps its own click, and the arrow beside it opens the
        // menu.
        button->setMenu(popCommunicate);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    popScan = new QMenu(this);
    popScan->setObjectName(QStringLiteral("popScan"));
    for (int i = 0; i < int(std::size(kBuyerScans)); ++i) {
        // Indexes 0 to 8 are the nine company documents; 9 is the driver license, where the
        // bidder's documents begin.
        if (i == 9)
            popScan->addSeparator();
        popScan->addAction(actions.at(firstScan + i));
    }
    popScan->addSeparator();
    popScan->addAction(findChild<QAction *>(QStringLiteral("actDocManagement")));
    QToolButton *scan = NamedToolButton(pnlTopInside, "btnScan", QStringLiteral("Scan"),
                                        QStringLiteral("To Scan Specific Documents For Selected Vehicle..."));
    scan->setMenu(popScan);
    // The button has no action of its own, so a click anywhere on it opens the menu at once.
    scan->setPopupMode(QToolButton::InstantPopup);
    pnlTopInside->layout()->addWidget(scan);
}

// Fills the menu from the database once. mnuLabels is assigned after the query has succeeded, so a
// call without a connection or with a failed query leaves it null, and a later call tries again.
void TfrmBuyers::BuildLabelsMenu()
{
    TdmMain *dm = dataModule();
    if (mnuLabels || !dm || !adsMaster->Connection())
        return;
    TAstaClientDataSet labels(nullptr, adsMaster->Connection());
    // The name is compared in capitals, so a form called "Buyer badge" is found as well as "BUYER
    // BADGE". The order of the rows becomes the order of the menu.
    labels.SetSQL(QStringLiteral(" select id, name, macro, skip_blank_lines, query_text, number_of_copies from vw_pl_label "
                                 "where pool_id = :pool_id and upper(name) like '%BUYER%' order by name"));
    labels.ParamByName(QStringLiteral("pool_id"))->SetValue(SessionPoolId());
    try {
        // Opened before the menu is touched, so that a failure leaves no empty "Labels" entry
        // behind.
        labels.Open();
    } catch (const ZException &) {
        // Without its forms the list has no label menu; the rest of it works.
        return;
    }
    MainMenu1->addSeparator();
    mnuLabels = MainMenu1->addMenu(QStringLiteral("Labels"));
    mnuLabels->setObjectName(QStringLiteral("mnuLabels"));
    for (labels.First(); !labels.Eof(); labels.Next()) {
        const auto text = [&labels](const char *column) { return labels.FieldByName(QLatin1String(column))->AsString(); };
        // Each item takes over its form's values, because the dataset is local and gone by the
        // time the item is clicked.
        auto *item = new TLabelMenuItem(text("name"), mnuLabels);
        item->setToolTip(text("name"));
        item->Macro = text("macro");
        item->QueryText = text("query_text");
        item->Copies = int(labels.FieldByName(QStringLiteral("number_of_copies"))->AsInteger());
        // Just the text "1" switches the setting on; an empty or different value leaves it off.
        item->SkipBlankLines = text("skip_blank_lines") == u"1";
        connect(item, &QAction::triggered, this, [this, item] { LabelMenuItemClick(item); });
        mnuLabels->addAction(item);
        LabelItems << item;
    }
}

void TfrmBuyers::LabelMenuItemClick(TLabelMenuItem *item)
{
    TdmMain *dm = dataModule();
    // The field object is fetched once and read inside the loop, where it gives the id of the row
    // the run currently stands on.
    TField *id = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("ID")) : nullptr;
    if (!item || !dm || !id)
        return;
    // Copied out of the item before the run, so the printing loop does not depend on the menu
    // item.
    const QString macro = item->Macro;
    const QString query = item->QueryText;
    const int copies = item->Copies;
    // The form's blank-line setting is read with it but not applied to buyers' labels.
    ForEachSelectedRow(QStringLiteral("Printing Labels for buyers %1 of %2"), [dm, id, macro, query, copies] {
        PrintMacroLabel(dm, id->AsInteger(), macro, query, copies, false);
    });
}

void TfrmBuyers::PrintAddressLabels(int layoutCode)
{
    if (!adsMaster->Active())
        return;
    // The buyers as the list shows them: rows a find hides on the client are left out.
    QList<int> shown;
    // Row numbers of the dataset and of the grid are taken as the same. With five loaded rows of
    // which 1 and 3 are hidden, the list becomes 0, 2, 4; the selection plays no part.
    for (int row = 0; row < adsMaster->RecordCount(); ++row)
        if (!gridMain->isRowHidden(row))
            shown << row;
    PrintBuyerAddressLabels(QStringLiteral("Buyers Address Labels"),
                            QStringLiteral("\"USERNAME=%1\"").arg(Session().FullName), layoutCode, adsMaster, shown);
}

// Prepares what the mails have in common, then lets ForEachSelectedRow visit the rows and builds
// one message per row from the two fields, which follow the current row.
int TfrmBuyers::SendBuyerMails(TBuyerMail kind, bool fax)
{
    TField *address = adsMaster->Active() ? adsMaster->FindField(fax ? FaxFieldName : EMailFieldName) : nullptr;
    TField *id = adsMaster->Active() ? adsMaster->FindField(QStringLiteral("ID")) : nullptr;
    // These tests come before any PDF is made, so a run that cannot send anything does no work and
    // reports 0.
    if (!address || !id || !SendMailMessage || gridMain->SelectedRows().isEmpty())
        return 0;
    TdmMain *dm = dataModule();
    QString subject;
    QString sharedPdf;
    if (kind == MailSaleList || kind == MailSaleFlyer) {
        const TField *next = dm && dm->qryPool && dm->qryPool->Active() && !dm->qryPool->IsEmpty()
                                 ? dm->qryPool->FindField(QStringLiteral("next_auction_date"))
                                 : nullptr;
        // With 5 March 2024 as the pool's next auction the subject reads "Sale List For Next
        // Auction on 05-Mar-2024...". Without a known date that place stays empty.
        subject = QStringLiteral("Sale List For Next Auction on %1...")
                      .arg(next && !next->IsNull() ? subjectDate(next->AsDateTime().date()) : QString());
        // One file for every mail of the run.
        sharedPdf = MakeMailPdf ? MakeMailPdf(kind, 0) : QString();
    } else if (kind == MailStatement || kind == MailStatementCarsOnly) {
        // Dated by the workstation's clock on the day of the run.
        subject = QStringLiteral("Buyer Company Statement on %1...").arg(subjectDate(QDate::currentDate()));
    } else if (kind == MailExpiredNotice) {
        subject = QStringLiteral("Expired Notice");
    }
    int sent = 0;
    ForEachSelectedRow(buyerMailStatus(kind, fax), [&] {
        QString to = address->AsString().trimmed();
        // A fax differs from a mail just in its address; subject, body and attachments are built
        // the same way below.
        if (fax)
            to = BuyerFaxAddress(to, Session().FaxSuffix);
        // Leaves this one row and lets the run go on with the next.
        if (to.isEmpty())
            return;
        TMailMessage message;
        message.To << to;
        message.Subject = subject;
        // The clerk attaches the notice in the mail program's window, which opens for each mail.
        if (kind == MailExpiredNotice)
            message.Body = QStringLiteral("This is should have Expired Notice attached");
        // A shared file exists for sale list and flyer runs alone. Statements are made inside the
        // loop instead, because each shows the figures of its own bidder.
        if (!sharedPdf.isEmpty())
            message.Attachments << sharedPdf;
        else if ((kind == MailStatement || kind == MailStatementCarsOnly) && MakeMailPdf)
            message.Attachments << MakeMailPdf(kind, id->AsInteger());
        QString error;
        if (!SendMailMessage(message, &error))
            throw ZException(error); // the run names the buyer it stopped at
        // Counted after the mail program has accepted the message. Of five selected bidders, two
        // of them without an address, the result is 3.
        ++sent;
    });
    return sent;
}

void TfrmBuyers::ScanBuyerDocument(bool ofCompany, const QString &documentType)
{
    // The chosen column has to match the table named below: company_id goes with "Companies", ID
    // with "People". A key of 0 would file the scan under nobody, hence the test that follows.
    const int key = rowNumber(ofCompany ? "company_id" : "ID");
    if (!dataModule() || key <= 0)
        return;
    TScanService scanner(dataModule());
    scanner.ScanDocuments(key, kBuyerScanOptions, documentType,
                          ofCompany ? QStringLiteral("Companies") : QStringLiteral("People"), false);
}

void TfrmBuyers::ShowDocManager()
{
    TdmMain *dm = dataModule();
    if (!dm || rowNumber("ID") <= 0)
        return;
    const qint64 bidder = rowNumber("ID");
    // The company is asked of the database by the bidder's id rather than taken from the loaded
    // row.
    const qint64 company = dm->GetFieldsById(bidder, QStringLiteral("PL_ORGBOX"), QStringLiteral("COMPANY_ID")).toLongLong();
    TSeam<TInventoryContract>::Get().PartyDocuments({*dm, this}, 0, company, bidder, QStringLiteral("photo.jpg"));
}

void TfrmBuyers::ShowCommentManager()
{
    TdmMain *dm = dataModule();
    if (!dm || rowNumber("ID") <= 0)
        return;
    // Here company and bidder both come from the loaded row; the four zeros before them leave the
    // contract's other keys unset.
    TSeam<TInventoryContract>::Get().CommentManager({*dm, this}, 0, 0, 0, 0, rowNumber("company_id"), rowNumber("ID"));
}

// Collects its input in three steps: the dates and choices from the dialog, the company's bidder
// ids from the database, and then the texts that the report hook expects.
void TfrmBuyers::PrintBuyerCars()
{
    if (rowNumber("ID") <= 0 || !PrintCarsPurchased)
        return;
    // PreviousMonth supplies the dates the dialog opens with; what the user leaves in the filter
    // is what the report gets.
    const auto [first, last] = PreviousMonth(QDate::currentDate());
    TBuyerCompanyFilter filter;
    filter.FromDate = FilterDateText(first);
    filter.ToDate = FilterDateText(last);
    if (ExecuteBuyerCompanyFilter(this, filter) != ModalResult::Ok)
        return;
    // The report takes ids: every bidder of the company, as the database lists them now.
    QString companyBidders;
    // The ids are joined by the database, for example "12,15,40". Without the company choice the
    // text stays empty, and the current bidder's ID is passed beside it in either case.
    if (filter.ForCompany && dataModule()) {
        ParamList params;
        params.add(QStringLiteral("company_id"), rowNumber("company_id"));
        companyBidders = dataModule()->GetSQLValue(
            QStringLiteral("select string_agg(id::text, ',' order by id) from pl_orgbox where company_id = :company_id"), params);
    }
    PrintCarsPurchased(filter.FromDate, filter.ToDate, BuyerCarsPaidCondition(filter.Paid, filter.UnPaid),
                       BuyerCarsBuyerList(filter, rowNumber("ID"), companyBidders));
}
