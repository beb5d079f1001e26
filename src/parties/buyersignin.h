#pragma once

#include "parties/driverlicense.h"

#include "frame/barcode/barcodetargets.h"
#include "frame/bases/editdata.h"

#include <QColor>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class TDBGrid;

// The values of a paper badge (buyer or guest label) at the sign-in desk.
struct TPaperBadge
{
    QString ReportFile; // "PrintLabel.frf" or "PrintGuestLabel.frf"
    QString Type;
    QString MidText;
    QString Company;
    QString Name;
    QString TempCode;
    QString CodePrefix;
    QString ID;
    QString BarcodeValue;
};

// The sale-day sign-in desk: a clerk scans a bidder's badge (or finds the bidder) and signs the
// bidder in for the active auction, or out in sign-out mode; a second page lists the bidders
// registered for the auction with what they bought.
class TfrmBuyerSignIn : public TfrmEditData, public IBarcodeBuyerSignIn
{
    Q_OBJECT

public:
    explicit TfrmBuyerSignIn(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    // The registration status colours.
    static const QColor StatusNone;
    static const QColor StatusOk;
    static const QColor StatusWarning;
    static const QColor StatusRefused;
    static const QColor StatusOther;

    QTabWidget *pgMain;
    QWidget *tshSignIn;
    QWidget *tshBuyers;
    QLabel *lblAuctionName;
    QFrame *shpActive1;
    QLabel *lblActive1;
    QLabel *imgPhoto;
    QLabel *lblNum;
    QLabel *lblName;
    QLabel *lblCompanyName;
    QLabel *lblPhone;
    QLabel *lblFax;
    QLabel *lblEmail;
    QLabel *lblBalance;
    QLabel *lblCreditLimit;
    QPushButton *btnToggleMode;
    QPushButton *btnFindByNumber;
    QPushButton *btnFindByBidder;
    QPushButton *btnFindByCompany;
    QPushButton *btnSearch;
    QMenu *popSearch;
    QPushButton *btnAddNewBuyer;
    QPushButton *btnFindPublicBidderByLicense;
    QAction *actSignInPublicBidderByLicense;
    QPushButton *btnRefreshBuyerList;
    QCheckBox *cbxAutoPrint;
    QComboBox *cmbFilter;
    TDBGrid *gridRegister;

    TAstaClientDataSet *adsAllBuyers;
    TAstaClientDataSet *adsRegister;
    TAstaClientDataSet *adsCheckBidderBadge;

    QAction *actEditBuyerInfo;
    QAction *actPrintBuyerLabel;
    QAction *actPrintGuestLabel;
    QAction *actProcessBuyer;
    QAction *actRegisterRefresh;
    QAction *actRegisterDelete;
    QAction *actBuyerComments;
    QAction *actCheckOut;
    QAction *actTrySignAgain;
    // The report actions of the Buyers page (see ReportActions) and the grid print.
    QList<QAction *> ReportActions;
    QPushButton *btnPrintGrid;

    int AuctionId = 0;
    QString AuctionName;
    bool SignOutMode = false;
    qint64 CurrentBuyerId = 0;
    qint64 LastCompanyId = 0;
    QString SearchField;
    QString SearchText;

    void SetAuctionId(int auctionId) { AuctionId = auctionId; }
    void SetAuctionName(const QString &name);

    // ---- Barcode readers ----
    // A badge by id alone: the bidder of the valid badge with that id.
    void ProcessBadge(qint64 badgeId) override;
    // A scanned card: the badge must also carry its stored check number.
    void ProcessBadgeCard(qint64 badgeId, int check) override;
    void LocateBuyer(qint64 orgboxId) override;

    // Signs one bidder in (or out in sign-out mode), showing its data, photo and status.
    void ProcessBuyer(qint64 orgboxId);
    bool SignInBuyer(qint64 buyerId);
    bool SignOutBuyer(qint64 buyerId);
    // The colour of the status panel.
    QColor StatusColor() const { return m_statusColor; }
    // The bidder shown on the Sign In page; 0 when none.
    qint64 ShownBuyerId() const { return m_shownBuyerId; }
    // Whether the register row of that bidder is hidden by the register filter.
    bool RegisterRowHidden(qint64 buyerId) const;

    // The paper badges of the current register row. The guest label counts the guest up and,
    // when it is not printed, down again.
    bool PrintBuyerLabel(bool showDialog);
    bool PrintGuestLabel();
    static TPaperBadge BuyerBadge(const QString &company, const QString &name, const QString &paddle,
                                  const QString &number, qint64 buyerId, const QDate &today);

    // What the desk asks of the other subsystems and of the workstation; set for the program
    // at start, replaced by tests.
    std::function<void()> Beep;
    // The driver-licence parser: its address (empty: the action is off) and the exchange.
    std::function<QUrl()> LicenseParserUrl;
    std::function<TLicenseAnswer(const QUrl &url, const QByteArray &body)> SendLicense;
    // The folder the parser's replies are kept in (the program's cache folder).
    std::function<QString()> LicenseReplyFolder;
    // The reply file of the last answer of the parser; empty when none was kept.
    QString LastLicenseReplyFile;
    // Picks a bidder of the lookup list (sorted by the caller; only the rows listed in shown,
    // when it is not empty); 0 when cancelled.
    std::function<qint64(const QString &caption, TAstaClientDataSet *rows, const QList<int> &shown)> ChooseBuyer;
    // The field the last lookup or search sorted the lookup list by.
    QString LookupSortField;
    // The lookup dialog's columns (field, title): Buyer #, Bidder Name, Company Name, Active and
    // Bidder Notes, the sort field's column first.
    static QList<std::pair<QString, QString>> LookupColumns(const QString &sortField);
    // Previews the document of a report action (by its name) with its arguments; replaced by tests.
    std::function<void(const QString &action, const QVariantList &args)> PrintReport;

    // The title of printed lists: the given one, else the window caption.
    virtual QString GetPrintTitle(const QString &title = QString()) const;
    // The bidders of the active auction who bought (unpaidOnly: with an unpaid vehicle), or
    // who bid (bidders), as an id list; empty when none.
    QString AuctionBuyerIds(bool bidders, bool unpaidOnly) const;
    void btnPrintGridClick();

    void btnToggleModeClick();
    // The three lookup finds (by NUM, NAME or COMPANY_NAME).
    void FindBuyer(const QString &field);
    // The part-text searches (COMPANY_NAME, NAME or BIDDER_NOTES).
    void SearchBuyer(const QString &field);
    void btnAddNewBuyerClick();
    void RefreshRegister();
    // A walk-in bidder from a scanned driver licence: the parser reads it, the server finds or
    // makes the bidder, and the desk signs the bidder in; an unreadable scan is kept.
    void SignInPublicBidderByLicense();
    // The buyer company editor on the shown (or the register row's) bidder's company.
    void EditBuyerInfo();
    // The row order of the dataset sorted by a field's text (ignoring case).
    static std::vector<int> SortedRows(TAstaClientDataSet *rows, const QString &field);
    void ApplyRegisterFilter();

protected:
    void PrepareData() override;
    void CloseAll() override;

private:
    void buildSignInPage();
    void buildBuyersPage();
    void buildActions();
    void setStatus(const QColor &color);
    void showBuyer();
    void clearBuyer();
    void openAllBuyers();
    // Re-reads the register row of that bidder (from the register's view).
    void rereadRegisterRow(qint64 buyerId);
    bool locateRegister(qint64 buyerId);
    std::optional<int> registerValue(const char *field) const;
    qint64 currentRegisterBuyer() const;
    bool registerRow() const;
    void updateActions();
    void deleteRegisterRow();
    TdmMain *dm() const { return DataModule(); }

    QColor m_statusColor;
    qint64 m_shownBuyerId = 0;
    QString m_shownPaddle;
    // The paddle the bidder holds in the desk's auction, empty when none.
    QString auctionPaddle(qint64 buyerId);
};

// Opens the desk for the active auction (the sale-day menu's "Buyer Sign In/Out...").
void ShowBuyerSignIn(TdmMain &dataModule, QWidget *parent);
