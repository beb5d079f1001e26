#pragma once

#include "frame/bases/editgrid.h"

#include <QList>
#include <QString>

#include <optional>

class QAction;
class QDateEdit;
class QMenu;
class QToolButton;
class TFrameRegistry;

// The check registers: lists of the pool's checks by state, read from the server's register
// views, each moving its checks to the next state through the server (which checks the right and
// the pool and changes all the chosen checks or none). Execute(pool id) opens one.
class TfrmCheckRegister : public TfrmEditGrid
{
    Q_OBJECT

public:
    enum class Kind { Float, Deposit, Deposited, IncomingPayments, Clear, Cleared, OutgoingPayments, Void, Voided };

    Kind RegisterKind() const { return m_kind; }

    QAction *actFloat28Days = nullptr;
    QAction *actClearFloating = nullptr;
    QAction *actARCharges = nullptr;
    QAction *actPrintReceipt = nullptr;
    QAction *actPrintTill = nullptr;
    QAction *actMarkDeposited = nullptr;
    QAction *actMarkUndeposited = nullptr;
    QAction *actMarkCleared = nullptr;
    QAction *actMarkUncleared = nullptr;
    QAction *actFindByCheckNum = nullptr;
    QAction *actMarkVoided = nullptr;
    QAction *actDeleteVoidedCheck = nullptr;
    // The day shown (registers with a date chooser); the minimum date stands for "every day".
    QDateEdit *txtDate = nullptr;
    QToolButton *btnAllDays = nullptr;
    QMenu *popup = nullptr;
    QString LastMessage; // the last refusal or error shown

    // The day whose checks are listed; nullopt: every day (asks first, as the user would be asked;
    // a No keeps the rows and the empty date). Re-reads an open list.
    bool ShowDay(std::optional<QDate> day);
    std::optional<QDate> Day() const;
    // The ids of the selected rows (the current row's alone in a register without selection).
    QList<qint64> SelectedIds() const;
    // Goes to the first row whose document number is the text; false (message shown) when the
    // text is not a number; the first row stays current when none matches.
    bool FindByNumber(const QString &text);
    // The register's own step on the selected or current rows, after its questions.
    bool MarkSelected();
    bool Float(bool on);
    bool VoidCurrent();
    bool DeleteVoidedCurrent();

protected:
    TfrmCheckRegister(TdmMain *dataModule, QWidget *parent, Kind kind);
    void AddFilters() override;
    void showEvent(QShowEvent *event) override;

private:
    bool hasSelection() const;
    bool hasDate() const;
    QString currentText(const char *field) const;
    qint64 currentNumber(const char *field) const;
    QDateTime currentDate(const char *field) const;
    QAction *addAction(const char *name, const QString &caption, void (TfrmCheckRegister::*run)(), bool button, bool inPopup);
    // One call of the server's register step; its refusal (or the error) shown; re-reads.
    bool runStep(const char *step, const QList<qint64> &ids);
    // Reads the rows of these ids again through the register's query: rows it still lists are
    // replaced, the others leave the list. Throws when the rows cannot be read.
    void rereadRows(const QList<qint64> &ids);
    void bindDate();
    void updateActions();
    void addPaymentTypeFilters();
    void prompt();
    void printReceipt();
    void printTill();
    void openCharges();

    Kind m_kind;
    QList<std::pair<QString, int>> m_paymentTypes; // the payment registers' type filters
};

#define ZELTO_CHECK_REGISTER(Name, KindValue)                                                                            \
    class Name : public TfrmCheckRegister                                                                                \
    {                                                                                                                     \
    public:                                                                                                               \
        explicit Name(TdmMain *dataModule = nullptr, QWidget *parent = nullptr)                                           \
            : TfrmCheckRegister(dataModule, parent, Kind::KindValue)                                                      \
        {                                                                                                                 \
        }                                                                                                                 \
    };

// "Floating Buyer Checks": buyer checks not deposited, floated for 28 days or released.
ZELTO_CHECK_REGISTER(TfrmCheckFloat, Float)
// "Checks Need To Be Deposited": incoming checks of both sides, marked deposited together.
ZELTO_CHECK_REGISTER(TfrmCheckDeposit, Deposit)
// "Checks Deposited": the deposited checks of a day, marked undeposited.
ZELTO_CHECK_REGISTER(TfrmCheckDeposited, Deposited)
// "Incoming Payments": every payment received on a day.
ZELTO_CHECK_REGISTER(TfrmIncomingPayments, IncomingPayments)
// "Checks Need To Be Cleared": outgoing checks the bank has not paid yet.
ZELTO_CHECK_REGISTER(TfrmCheckClear, Clear)
// "Checks Cleared": the checks cleared on a day, marked uncleared.
ZELTO_CHECK_REGISTER(TfrmCheckCleared, Cleared)
// "Outgoing Payments": every payment made on a day.
ZELTO_CHECK_REGISTER(TfrmOutgoingPayments, OutgoingPayments)
// "Checks Can Be Voided": the checks not cleared, voided one at a time.
ZELTO_CHECK_REGISTER(TfrmCheckVoid, Void)
// "Checks Voided": the checks voided on a day, whose records may be deleted.
ZELTO_CHECK_REGISTER(TfrmCheckVoided, Voided)

#undef ZELTO_CHECK_REGISTER

// Binds the nine register entries of the "Sale Day" menu.
void RegisterCheckRegisters(TFrameRegistry &registry);
