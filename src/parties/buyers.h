#pragma once

#include "frame/barcode/barcodetargets.h"
#include "frame/bases/notcardata.h"
#include "frame/capture/dropfiles.h"
#include "frame/ucl/mailclient.h"

#include <QAction>

#include <functional>
#include <memory>

class QDateTime;
class TdmMain;

// An item of the Buyers tab's "Labels" menu: one of the pool's buyer label forms.
class TLabelMenuItem : public QAction
{
    Q_OBJECT

public:
    using QAction::QAction;

    QString Macro;
    QString QueryText;
    int Copies = 1;
    // The form's "Skip Blank Lines", for text labels.
    bool SkipBlankLines = false;
};

// The "Buyers" tab window: every bidder of the login pool's buyer domain with its company.
// It opens empty under "Find Buyers...": finds then go to the server over the whole domain;
// under any other sub-filter the rows are read with it and finds filter them on the client.
class TfrmBuyers;

// The Buyers list's editor: its rows are bidders, the editor is their company's.
class TBuyerCompanyEdit : public TListEditor
{
public:
    explicit TBuyerCompanyEdit(TfrmBuyers &list) : m_list(list) {}
    int Execute(const QVariant &key, bool insert) override;

private:
    TfrmBuyers &m_list;
};

class TfrmBuyers : public TfrmNotCarData, public IBarcodeBuyerList
{
    Q_OBJECT

public:
    explicit TfrmBuyers(QWidget *parent = nullptr);

    // The list's own statement and the head of a server find.
    static const QString ListSQL;
    static const QString FindSQL;

    QAction *actEditBidder;
    QAction *actEditBidderComplex;
    QAction *actAddBuyer;
    QAction *actCombineBuyerCompany;
    QAction *actBuyerOrganizations;
    // The grid's popup (its "A/R" submenu).
    QMenu *popGrid = nullptr;

    // Dropped files become documents of the one selected bidder.
    bool StoreDroppedFiles(const QStringList &files) override
    {
        return StoreDroppedDocuments(this, files, QStringLiteral("DriverLicense,PermToBid,BuyerMisc"),
                                     QStringLiteral("Zelto.People"));
    }

    // ---- Barcode readers ----
    void LocateBadge(qint64 badgeId) override;
    // A scanned card whose check number is not the badge's own is an invalid badge.
    void LocateBadgeCard(qint64 badgeId, int check) override;
    void LocateBuyer(qint64 orgboxId) override;

    // Re-reads the rows of the current row's company (a company of ten or fewer people row by
    // row, a larger one by reopening the list).
    void RefreshCompanyRows();
    // After "Edit Buyer Company..." the company's rows were read already: nothing more.
    void RefreshEditedRecord() override;
    // The buyer company editor on the current row's company, or on a new company; the switches
    // to the vendor editor follow when the pool's buyers and vendors are one domain.
    int EditBuyerCompany(bool insert);
    // Badge cards of the selected bidders that have a photo and a valid badge, printed at once
    // (protected: on the named card printer); their badge_pending is cleared. The count printed.
    int PrintBuyerBadges(bool protectedPrint);
    // The bidder editor on the current row (the company fixed, or open to move the bidder), and
    // on a new bidder; the edited row is read again.
    void EditBidder(bool fixedCompany);
    void AddBidder();
    // Merges the current row's company into one the user picks.
    void actCombineBuyerCompanyExecute();

    void ApplyMenuFilter(int code, const QString &value, const QString &value2 = QString()) override;
    QString GetSecurityCondition() const override;
    QString GetServerFilterCondition() const override;
    void AddSubFilters() override;
    void SubFilterClick(TSubFilterMenuItem *item) override;
    bool CommentsEditable() const override;
    bool HasCommentsEditor() const override;
    void EditComments() override;

    // Whether finds go to the server (on from creation and under "Find Buyers...").
    bool ServerFindMode() const { return !ServerSQL.isEmpty(); }

    // ---- Labels, mail and fax, scans, documents and reports of the selected bidders ----
    // "Labels" of the Action menu: the pool's label forms named like BUYER, in name order
    // (once, at the first open). Null until built.
    QMenu *mnuLabels = nullptr;
    QList<TLabelMenuItem *> LabelItems;
    void BuildLabelsMenu();
    // The item's label printed for each selected bidder, without a dialog.
    void LabelMenuItemClick(TLabelMenuItem *item);
    // The address-label sheet (2 x 10: 210, 3 x 10: 310) over every loaded row.
    void PrintAddressLabels(int layoutCode);

    enum TBuyerMail { MailSaleList, MailSaleFlyer, MailStatement, MailStatementCarsOnly, MailExpiredNotice, MailPlain };
    // One mail (or fax: a mail to the fax number's digits and the pool's fax suffix) per selected
    // bidder that has the address; the mail program's window opens for each. The count handed
    // over; false results and errors stop the loop at that row.
    int SendBuyerMails(TBuyerMail kind, bool fax);
    // "Send E-Mail" and "Send FAX": a mail without subject or body to each selected bidder.
    void actSendEmailExecute() override { SendBuyerMails(MailPlain, false); }
    void actFAXExecute() override { SendBuyerMails(MailPlain, true); }
    // What the mail PDFs are made by; tests replace it.
    std::function<QString(TBuyerMail kind, qint64 bidderId)> MakeMailPdf;
    // The e-mail and fax drop-downs and the scan drop-down of the tool bar.
    QMenu *popCommunicate = nullptr;
    QMenu *popScan = nullptr;

    // A scanned paper document of the current row: of its company or of the bidder.
    void ScanBuyerDocument(bool ofCompany, const QString &documentType);
    void ShowDocManager();
    void ShowCommentManager();
    // "Vehicles Purchased By Buyer": the filter dialog, then the report.
    void PrintBuyerCars();
    // The report's run (dates, paid condition, buyer list); tests replace it.
    std::function<void(const QString &from, const QString &to, const QString &paid, const QString &buyers)> PrintCarsPurchased;

protected:
    void InitAfterFirstOpen() override;
    void adsMasterBeforeOpen() override;

private:
    friend class TBuyerCompanyEdit;
    std::unique_ptr<TBuyerCompanyEdit> m_companyEdit;
    bool m_companyRowsRead = false;
    TdmMain *dataModule() const;
    void addFindMenu();
    void addDataSubFilters();
    // Makes the row of that bidder the one selected row, when it is loaded.
    void selectBidder(qint64 orgboxId);
    void showInvalidBadge();
    void dateFind(const QString &label, const QString &field);

    QMenu *m_status = nullptr;
    bool m_dataSubFiltersAdded = false;
    // The actions of labels, mail, scans, documents and reports (buyersactions.cpp).
    void addDocumentActions();
    // A number of the current row; 0 without a row or the column.
    int rowNumber(const char *column) const;
};

// The mail address of a fax to a buyer through the pool's fax gateway: the number's digits and
// decimal separators (everything else goes, letters too), then the pool's fax suffix. Empty when
// the number holds no digit, so that no mail goes to the bare suffix.
QString BuyerFaxAddress(const QString &number, const QString &suffix);
