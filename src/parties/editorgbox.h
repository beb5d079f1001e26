#pragma once

#include "frame/bases/editdata.h"

#include <QColor>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QUrl;
class TDBEdit;
class TDBGrid;
class TDBLookupCombo;

// The values of a badge card print.
struct TBadgeCard
{
    QString Company;
    QString Type;
    QString Name;
    QString Phone;
    QString Fax;
    QString Email;
    QString ID;
    QString BarcodeValue;
    QString PhotoFile;
    QColor Background;
};

// The editor of one organisation entity (an office, a representative, a bidder...): its record,
// its web login (which several entities may share), its photo and its badges. Callers set the
// domain, the company and the type to preset, run Execute and read NewOrgboxId back.
class TfrmEditOrgbox : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditOrgbox(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QTabWidget *pgTabs;
    QWidget *tshGeneral;
    QWidget *tshLoginInfo;
    QWidget *tshPhotoCard;
    TDBLookupCombo *cmbCompany;
    TDBLookupCombo *cmbType;
    TDBEdit *edtName;
    TDBEdit *edtEmail;
    QLabel *lblLoginName;
    QPushButton *btnCreateNew;
    QPushButton *btnAddToExistingLogin;
    QPushButton *btnSendConfirmEMail;
    QPushButton *btnDisableSelectedLogin;
    TDBGrid *gridUmbrella;
    QLabel *imgPhoto;
    TDBGrid *gridBadge;
    QLabel *lblBadgeCode;
    QPushButton *btnNewCard;
    QPushButton *btnEnable;
    QPushButton *btnPrintCard;

    TAstaClientDataSet *adsCompanies;
    TAstaClientDataSet *adsLoginInfo;
    TAstaClientDataSet *adsLoginUmbrella;
    TAstaClientDataSet *adsBadge;

    int DomainId = 0;
    qint64 CompanyId = 0;
    int PresetType = 0;
    // A company the caller picked for this one run; cleared when the run ends.
    qint64 ChosenCompanyId = 0;
    qint64 NewOrgboxId = 0;
    QString WebContentRole;
    QString PhotoFile;

    void SetDomainId(int domainId) { DomainId = domainId; }

    // The two characters in front of the badge id on the card ("XX" here).
    virtual QString GetBadgePrefix() const { return QStringLiteral("XX"); }
    // The current badge's barcode: prefix, id in nine digits, stored check number in five.
    QString FullBadgeId() const;

    // Badges: a new valid badge (the others become invalid in the same statement), the current
    // badge made the only valid one, and the card print (refused for an invalid badge).
    void NewCard();
    void EnableBadge();
    bool PrintCard();
    void PrintLater();
    // Web logins: a new login with a one-time password made by the server, another entity's
    // login shared, the selected entity's link removed, the login mailed to the person.
    bool CreateLogin(const QString &loginName);
    void AddToExistingLogin();
    void DisableSelectedLogin();
    void SendLoginMail();

    // What the editor asks of the user and of other subsystems; replaced by tests.
    std::function<bool(const QString &text)> Confirm;
    std::function<void(const QString &text)> ShowMessage;
    std::function<std::optional<QString>(const QString &caption, const QString &label)> AskText;
    std::function<bool(const QUrl &url)> OpenUrl;
    static std::function<bool(TdmMain *dataModule, const TBadgeCard &card)> &PrintBadgeCard();

    int Execute(const QVariant &key, bool insert) override;
    void PrepareData() override;
    void SetNewRecordDefaults() override;
    bool ValidateData() override;

protected:
    void loadTab(int index);

private:
    void reopenBadges(std::optional<qint64> locate = std::nullopt);
    void reopenLogin();
    void updateLoginControls();
    qint64 key() const;

    // The one-time password of a login made or reset in this run, for its mail only.
    QString m_oneTimePassword;
};

// The bidder editor: the entity editor for bidders (badge prefix "22").
class TfrmEditBuyerOrgbox : public TfrmEditOrgbox
{
    Q_OBJECT

public:
    explicit TfrmEditBuyerOrgbox(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
    QString GetBadgePrefix() const override { return QStringLiteral("22"); }
};
