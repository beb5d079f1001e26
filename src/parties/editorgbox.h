#pragma once

#include "frame/bases/editdata.h"

#include <QColor>
#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QPushButton;
class QTabWidget;
class QUrl;
class TDBEdit;
class TDBGrid;
class TDBLookupCombo;
class TFormRows;

// The values of a badge card print. A protected print goes to the named printer PrinterName
// instead of the card printer usage.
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
    bool Protected = false;
    QString PrinterName;
    // Printed at once without showing the card dialog (the Buyers list's batch of cards).
    bool PrintNow = false;
};

// The editor of one organisation entity (an office, a representative, a bidder...): its record,
// its web login (which several entities may share), its photo and its badges. Callers set the
// domain, the company, the type and the other presets, run Execute and read NewOrgboxId back.
// Descendants add their own rows to the General tab (GeneralRows) and tabs of their own.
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
    QPushButton *btnCompany;
    QAction *itmAddCompany01;
    QAction *itmEditCompany01;
    TDBEdit *edtNum;
    TDBLookupCombo *cmbType;
    TDBEdit *edtName;
    QPushButton *btnZipDecode;
    QLabel *Label11;
    QPushButton *btnOrgboxComments;
    QLabel *lblUsername;
    TDBEdit *edtLoginName;
    QPushButton *btnSaveLoginInfo;
    QPushButton *btnCancelLoginInfo;
    QPushButton *btnCreateNew;
    QPushButton *btnAddToExistingLogin;
    QPushButton *btnSendConfirmEMail;
    QPushButton *btnDisableSelectedLogin;
    TDBGrid *gridUmbrella;
    QLabel *imgPhoto;
    QPushButton *btnNewPhoto;
    QPushButton *btnErasePhoto;
    TDBGrid *gridBadge;
    QLabel *lblBadgeCode;
    QPushButton *btnNewCard;
    QPushButton *btnEnable;
    QPushButton *btnPrintCard;

    TAstaClientDataSet *adsCompanies;
    TAstaClientDataSet *adsLoginInfo;
    TAstaClientDataSet *adsLoginUmbrella;
    TAstaClientDataSet *adsBadge;

    // ---- Set by callers before Execute; all but ChosenCompanyId are cleared when the edit ends ----
    int DomainId = 0;
    qint64 CompanyId = 0;
    int PresetType = 0;
    QString PresetNameForTitle;
    // address1, address2, city, state, zip, phone, fax, e-mail of a new entity.
    QStringList PresetAddress;
    // The tab shown first (0 General, 1 Login Info, 2 Photo/Card).
    int StartPage = 0;
    // A company the caller picked for this one run, and the one the user picked: cleared when
    // the run ends, so it never reaches another entity.
    qint64 ChosenCompanyId = 0;
    qint64 NewOrgboxId = 0;
    // Set by the descendants at creation.
    QString WebContentRole;
    QColor CardColor = QColor(Qt::black);
    QString PhotoFile;

    void SetDomainId(int domainId) { DomainId = domainId; }
    void SetCompanyId(qint64 companyId) { CompanyId = companyId; }

    // The two characters in front of the badge id on the card ("XX" here).
    virtual QString GetBadgePrefix() const { return QStringLiteral("XX"); }
    // The current badge's barcode: prefix, id in nine digits, stored check number in five.
    QString FullBadgeId() const;

    // Badges: a new valid badge (the others become invalid in the same statement), the current
    // badge made the only valid one, and the card print (refused for an invalid badge) on the
    // card printer usage or, protected, on the named card printer.
    void NewCard();
    void EnableBadge();
    bool PrintCard(bool protectedPrint = false);
    void PrintLater();
    // The named printer of a protected print: the workstation's card printer when the user's
    // usages have "Card_Printer", else the pool's card printer.
    QString ProtectedCardPrinter() const;
    static QString ProtectedCardPrinter(TdmMain *dataModule);
    // Web logins: a new login with a one-time password made by the server, another entity's
    // login shared, the selected entity's link removed, the login mailed to the person.
    bool CreateLogin(const QString &loginName);
    // "Save" of the login page: the edited login name, trimmed, once no other login of the
    // domain has it; false with the reason shown when it is blank, taken or refused.
    bool SaveLoginName();
    void AddToExistingLogin();
    void DisableSelectedLogin();
    void SendLoginMail();
    // The mail text of a login: the pool's "Email_Password_" + role page with its fields filled.
    QString LoginMailBody(const QString &loginName, const QString &password) const;
    // The photo from the camera, stored at once; and erased from the store.
    void NewPhoto();
    void ErasePhoto();
    // The city, state and country of the typed ZIP.
    void btnZipDecodeClick();
    // Empty address fields of the entity take the picked company's.
    void FillEntityFromCompany();
    void cmbCompanyCloseUp();
    // The Company menu: a new company of the domain, or the entity's company, in the company
    // editor; the combo's list is read again after OK.
    void itmAddCompany01Click();
    void itmEditCompany01Click();

    // What the editor asks of other subsystems and of the camera; replaced by tests.
    // A pick list over the query (caption, sql): the chosen id, 0 for none.
    std::function<int(const QString &caption, const QString &sql)> SelectId;
    // The camera: a picture of the size saved to the file; true when it was.
    std::function<bool(const QString &file, int width, int height)> AcquirePhoto;
    // The company editor (company id, insert); returns its modal result. Without one the
    // Company button stays hidden.
    std::function<int(qint64 companyId, bool insert)> EditCompany;

    int Execute(const QVariant &key, bool insert) override;
    void PrepareData() override;
    void LoadData() override;
    void SetNewRecordDefaults() override;
    bool ValidateData() override;
    void ShowValidationMessages() override;
    void AfterFinishEdit() override;

protected:
    // The rows of the General tab: descendants add theirs below the base's.
    TFormRows *GeneralRows() const { return m_rows; }
    // Adds a bound edit row whose caption HideField can hide with it.
    TDBEdit *AddEditRow(const char *caption, const char *name, const char *column);
    // Remembers the caption of the last row added, for HideField.
    void KeepRowLabel(const char *name);
    // Hides a control of the General tab and its caption.
    void HideField(const char *name);
    void ShowField(const char *name);
    qint64 EntityId() const;
    virtual void loadTab(int index);
    void showPhoto();
    // Why a login name cannot be stored (blank, or another login of the domain has it); empty
    // when it can. The server's check may raise.
    QString LoginNameRefusal(const QString &name);
    // OK is refused where the user already sees why (a field focused, a question answered):
    // no box of reasons follows.
    void RefuseQuietly() { m_refusedAtField = true; }

private:
    void reopenBadges(std::optional<qint64> locate = std::nullopt);
    void reopenLogin();
    void reopenCompanies();
    void updateLoginControls();
    void runCompanyEditor(qint64 companyId, bool insert);

    TFormRows *m_rows;
    QHash<QString, QWidget *> m_labels;
    // The one-time password of a login made or reset in this run, for its mail only.
    QString m_oneTimePassword;
    // OK was refused for a missing name or company: the field has the focus, no message follows.
    bool m_refusedAtField = false;
};
