#pragma once

#include "common/money.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TAstaClientDataSet;
class TDBGrid;
class TDBNavigator;
class TdmMain;

// Whose account a panel keeps: a bidder's or a buyer company's.
struct TOnAccountHolder
{
    // The server functions' prefix ("PL_BIDDER" or "PL_BUYER") and their id parameter.
    QString FunctionPrefix;
    QString IdParam;
    // The holder's table and the history table's column naming the holder.
    QString Table;
    QString HistoryTable;
    QString HistoryKey;
    // The caption of the settings group ("Bidder Settings", "Buyer Settings").
    QString SettingsCaption;

    static TOnAccountHolder Bidder();
    static TOnAccountHolder BuyerCompany();
};

// The On Account page of the bidder and the buyer company editors: the balance and the credit
// limit, the changes of both (made by the server, which writes the balance, its history row
// and the audit entry together) and the history with its prints.
class TOnAccountPanel : public QWidget
{
    Q_OBJECT

public:
    TOnAccountPanel(const TOnAccountHolder &holder, std::function<TdmMain *()> dataModule, QWidget *parent = nullptr);

    TAstaClientDataSet *adsAccount;
    TAstaClientDataSet *adsOnAccount;
    QGroupBox *grpSettings;
    QLineEdit *edtCreditLimit;
    QLineEdit *edtOnAccount;
    QPushButton *btnChangeOnAccount;
    QPushButton *btnRefreshOnAccount;
    QPushButton *btnCreditLimit;
    TDBGrid *gridOnAccount;
    TDBNavigator *navOnAccount;
    QPushButton *btnPrintAll;
    QPushButton *btnPrintReceipt;

    QAction *actRefreshOnAccount;
    QAction *actCreditLimit;
    QAction *actAddOnAccount;
    QAction *actDelFromAccount;
    QAction *actPrintReceipt;
    QAction *actPrintAll;

    // The holder shown (0: none yet).
    qint64 HolderId = 0;
    // Whether the settings group may change anything; decided by the editor at each show.
    void SetSettingsEnabled(bool enabled);
    // Whether a credit limit may be changed from here (the server still checks the right).
    bool CreditLimitAllowed = false;

Q_SIGNALS:
    // The balance, the limit and the history were read again.
    void Refreshed();

public:
    // The amount and comment the panel asks, in the frame's own box; replaced by tests.
    std::function<bool(const QString &caption, Money &amount, QString &comment)> AskAmountAndComment;
    // The prints of the whole history and of one row's receipt.
    std::function<void()> PrintAll;
    std::function<void(qint64 receiptId)> PrintReceipt;

    // Reads the balance, the limit and the history of HolderId again.
    void Refresh();
    // A payment on account (take false) or money taken from it; false when nothing was written.
    bool ChangeOnAccount(bool take);
    bool ChangeCreditLimit();
    void UpdateActions();

    // A typed limit as an amount, as the amount fields read it ("$1,750", the workstation's
    // notation, cents at most); nothing for any other text, and *why says so naming the field.
    static std::optional<Money> ParseAmount(const QString &text, QString *why = nullptr);

private:
    bool call(const QString &function, const QList<std::pair<QString, QVariant>> &params);

    TOnAccountHolder m_holder;
    std::function<TdmMain *()> m_dataModule;
    bool m_settingsEnabled = false;
};
