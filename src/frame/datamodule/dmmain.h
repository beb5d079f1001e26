#pragma once

#include "common/money.h"
#include "frame/connection/astaclientsocket.h"
#include "frame/datamodule/dmmainbase.h"
#include "frame/datamodule/session.h"

#include <QColor>
#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class TAstaClientDataSet;

// The program's data module: the connect parameters of the session, the login verdict, the
// server's end-of-work, notices and bidding events.
class TdmMain : public TdmMainBASE
{
    Q_OBJECT

public:
    explicit TdmMain(QObject *parent = nullptr);
    ~TdmMain() override;

    TAstaClientSocket *GetClientSocket() override;
    // Binds every dataset of the catalogue to the connection as well.
    void SetDataConnection(TDataConnection *connection) override;

    // ---- The shared datasets (read-only on the client, opened on demand) ----

    // The scratch dataset: whoever loads text into it owns it until the next load.
    TAstaClientDataSet *qryTemp;
    TAstaClientDataSet *adsSummary;
    TAstaClientDataSet *qryUserInfo;
    TAstaClientDataSet *qryAppInfo;
    TAstaClientDataSet *qryAppUsers;
    TAstaClientDataSet *qryPool;
    TAstaClientDataSet *qryOrgBoxType;
    TAstaClientDataSet *adsCompanyType;
    TAstaClientDataSet *adsRelatedPools;
    TAstaClientDataSet *adsCurrentAuction;
    TAstaClientDataSet *adsAuction;
    TAstaClientDataSet *qryLocations;
    TAstaClientDataSet *adsPDFForms;
    TAstaClientDataSet *adsLabelForms;
    TAstaClientDataSet *adsXLSReports;
    TAstaClientDataSet *adsTitleTypes;
    TAstaClientDataSet *qryBuyerDomain;
    TAstaClientDataSet *adsPictureSize;
    TAstaClientDataSet *adsNextCtrlNum;
    TAstaClientDataSet *adsNextCheckNum;
    TAstaClientDataSet *adsNextWireNum;
    TAstaClientDataSet *adsCalculateBuyerFee;
    TAstaClientDataSet *adsClearBid;
    TAstaClientDataSet *adsRegisterBidder;
    TAstaClientDataSet *adsRegisterPaddle;
    TAstaClientDataSet *adsTowRepossession;
    // The exception-event log, one procedure each.
    TAstaClientDataSet *adsLogDeleteCar;
    TAstaClientDataSet *adsLogCheckDelete;
    TAstaClientDataSet *adsLogBuyerPaymentDelete;
    TAstaClientDataSet *adsLogChangeSaleAmount;
    TAstaClientDataSet *adsLogReportRun;
    TAstaClientDataSet *adsLogCloseCar;
    TAstaClientDataSet *adsLogUnCloseCar;
    TAstaClientDataSet *adsLogMoveOffLot;
    TAstaClientDataSet *adsLogDownloadAllDocs;
    TAstaClientDataSet *adsLogBuyerPaymentClear;
    TAstaClientDataSet *adsLogBuyerRemoveCarOA;
    TAstaClientDataSet *adsLogBuyerRemoveCarAR;
    TAstaClientDataSet *adsLogDeleteARCharge;
    TAstaClientDataSet *adsLogDeleteARPayment;
    TAstaClientDataSet *adsLogBuyerRejectFeeGeneration;
    // Every dataset above, in that order.
    QList<TAstaClientDataSet *> Catalogue() const;

    // The "Load Picture" popup of the bidding screens' pictures.
    QMenu *popLoadPicture;
    QAction *mniLoadPicture;
    QAction *mniSaveSettings;

    // ---- The login context ----

    // The one session object: user, pool and active auction. Filled by the first accepted
    // verdict; every window reads it here.
    TSession Session;
    // Takes a session made elsewhere (tests, an offline data module).
    void SetSession(const TSession &session);
    // The session's login name and domain, else those typed at the login.
    QString LoginName() const;
    QString LoginDomain() const;

    // ---- Services ----

    // The first row's field values joined by ","; empty when there is no row or anything
    // fails. The field name is accepted for the callers' sake and not used.
    QString GetSQLValue(const QString &sql, const QString &fieldName = QString());
    // The same with the text's ":name" parameters bound from params; error, when given, gets
    // why the read failed (empty when it did not), for a caller that must not take a failed
    // read for an empty answer.
    QString GetSQLValue(const QString &sql, const ParamList &params, QString *error = nullptr);
    // The fields of the row with that id; table and field list come from code and must be a
    // plain identifier and a comma list of identifiers (else empty).
    QString GetFieldsById(qint64 id, const QString &tableName, const QString &fieldList);
    static bool IsPlainIdentifier(const QString &text);
    static bool IsIdentifierList(const QString &text);
    // A key of a sequence (a plain name from code) drawn for a row this session inserts next:
    // the database draws it (draw_key) and takes it for that insert from this session only.
    // Throws EDatabaseError when none comes: a new row never gets a made-up id such as 0.
    static qint64 DrawKey(TDataConnection *connection, const QString &sequenceName);
    qint64 NextSequenceValue(const QString &sequenceName);

    // A setting of the user (empty: the logged-in user; '*': everybody of the domain).
    QString GetUserSetting(const QString &name, const QString &userName = QString());
    // 1 written; 0 refused (blank name) or the statement failed (see LastSQLError()).
    int SetUserSetting(const QString &name, const QString &value, const QString &userName = QString());

    // A comment of blanks writes nothing. False only when the write failed.
    bool AddInventoryComment(int inventoryId, const QString &comment, int privateFlag, const QString &userName = QString());
    bool AddTowCallComment(int towCallId, const QString &comment, int privateFlag, const QString &userName = QString());

    // The badge colour of a bidder by its own and its company's licences; the pool's default
    // when none applies.
    QColor GetBadgeColor(int entityId);
    // City, county and state of a ZIP code from the server; false, after telling the user, when
    // the server cannot decode it (the three are then empty).
    bool DecodeZip(const QString &zip, QString &city, QString &county, QString &state);
    QColor GetDefaultBadgeColor();
    // GREEN, YELLOW, RED, BLUE, WHITE, GRAY (trimmed, any case); invalid for anything else.
    static QColor BadgeColorByName(const QString &name);

    // The licence type's text with each "(id)" of a title type replaced by ":" + its name.
    QString GetTitleTypesText(int licenseTypeId);

    // Empty when registered, else the reason.
    QString RegisterBidder(qint64 auctionId, qint64 bidderId, int online);
    QString RegisterPaddle(qint64 auctionId, int paddleNumber, int online);

    // These let the database's errors reach the caller.
    // The buyer fee of the sale line's schedule for the amount; 0.00 when no schedule applies.
    Money CalculateBuyerFee(qint64 auctionId, qint64 saleLineId, qint64 inventoryId, qint64 bidderId, Money saleAmount);
    void ClearBid(int auctionId, int inventoryId);

    // The new stock number of the repossessed vehicle; 0 when none was made.
    qint64 CreateRepossession(int inventoryId);
    // Copies the stored files of vehicles (comma lists of ids, in pairs) to others: photos only,
    // or every file. False when the server copied nothing.
    bool CopyCarPhotos(const QString &fromIds, const QString &toIds);
    bool CopyCarFiles(const QString &fromIds, const QString &toIds);
    // The file log's row: who did what to which stored file, names upper-cased.
    void LogFileAction(const QString &action, qint64 ownerId, const QString &fileType, const QString &fileName,
                       qint64 fileSize, const QString &folder, const QString &prefix) override;

    // The role's administrator flag in the database, the same flag the server runs the
    // session's rights by: no list of names or role numbers in the client decides it.
    bool IsPrivilegedUser() const;
    QString GetUserFirstName() const;
    QString GetUserLastName() const;

    // Adds the query's rows to the menu (caption sDesc, hint sValue); with a column sValue1 the
    // rows are grouped under one sub-menu per run of equal sValue1. Clicking an item calls
    // onClick with it.
    void FillPopupMenu(const QString &sql, QMenu *menu, const std::function<void(QAction *item)> &onClick,
                       const ParamList &params = {});

    // True unless the vehicle is sold and billed in that auction and the user declines.
    bool ConfirmClearBid(int inventoryId, int auctionId);

    // A statement cut off by a lost connection, sent again after the next accepted verdict.
    // What the login verdict asks of the main window; the main window fills these when it binds
    // to the data module. ApplyUserSecurity and ApplyFormSecurity return false when the rules
    // could not be loaded or applied: the session then ends rather than run unrestricted.
    struct TSessionWindow
    {
        std::function<bool(const QString &commaText)> SetTabs;
        std::function<int()> TabCount;
        std::function<void()> SelectFirstTab;
        std::function<bool(int userId, int roleId)> ApplyUserSecurity;
        std::function<bool(int userId, int roleId)> ApplyFormSecurity;
        std::function<void(bool visible)> SetAdminMenuVisible;
        std::function<void()> BuildYardMenu;
        std::function<void()> CreateVBMenu;
        std::function<void(const QString &caption)> SetEndAuctionCaption;
    };
    TSessionWindow SessionWindow;

    // Fills the main window's yard popup: all yards, the pool's own yards, its network yards;
    // every item's status tip carries its yard value.
    void BuildYardFilterMenu(QMenu *popup, const std::function<void(QAction *item)> &onYard,
                             const std::function<void()> &onSaveView);

    // "Deselect Active Auction: " and the first 30 characters of code-date, then "...".
    static QString EndAuctionCaption(const QString &code, const QDateTime &date);

    std::optional<TInterruptedSql> PendingSql;
    // Verdicts since the last accepted one.
    int LoginAttempts() const { return m_loginAttempts; }

    // Reads a user setting by name (the "GOTCARS" sound file).
    std::function<QString(const QString &name)> UserSettingReader;

    // The SQL text of a date or date-time value in generated SQL: 0 gives "Null", a value with
    // a time of day gives To_Date(...); both return true. A whole day is left to the date mask
    // (returns false, sqlText untouched).
    static bool AstaClientCustomSQLSyntax(double dayCount, QString &sqlText);

    void AstaClientCustomConnect() override;
    void AstaClientConnect() override;
    void AstaClientDisconnect() override;
    void AstaClientError(int errorCode, const QString &message) override;
    void AstaClientLoginAttempt(bool verified) override;
    void AstaClientCodedMessage(int msgId, const QString &text) override;
    void AstaClientCodedParamList(int msgId, const ParamList &list) override;

    // Notice 2202: a colleague's new vehicles in this pool ring the "GOTCARS" sound.
    void HandleServerNotification(const ParamList &list);
    // Event 2210, handed to the bidding consoles; one at a time.
    void ForwardBidUpdate(const ParamList &list);

protected:
    // The first accepted verdict: user, pool, auction, tabs, security; false ends the program.
    virtual bool LoadFirstSession();
    // Asks for a new password until the server takes one; false when the user gives up.
    bool ChangeOneTimePassword();
    // Every verdict that is not a reconnect: the user needs tabs, then the first one opens.
    virtual bool OpenSessionWindow();
    // The accepted verdict once no update holds it back: the session is loaded or resumed.
    void ContinueAcceptedVerdict() override;

Q_SIGNALS:
    void statusPanelRaised(int panel);
    void bidUpdate(const ParamList &list);

private:
    void CreateCatalogue();
    void CreateLoadPicturePopup();
    QString RegisterWith(TAstaClientDataSet *dataSet, const QString &numberParam, qint64 auctionId, qint64 number, int online,
                         const QString &what);
    bool AddComment(const QString &table, int assignmentId, const QString &comment, int privateFlag,
                    const QString &userName);

    std::unique_ptr<QMenu> m_popLoadPicture;
    QList<TAstaClientDataSet *> m_catalogue;
    void ResendPendingSql();
    // LoadFirstSession, with any failure of it shown and ending the program; true once the
    // session is loaded.
    bool LoadSessionOrEnd();
    void TakeInterruptedSql();

    int m_loginAttempts = 0;
    // The first accepted verdict began loading the session (it may not have finished).
    bool m_firstLoadStarted = false;
    bool m_inBidUpdate = false;
};
