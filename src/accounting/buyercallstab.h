#pragma once

#include <QHash>
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QToolBar;
class TfrmBuyerPayments;

// "Calls/IFs" of the buyer payment desk: the buyer's open will calls and IFs (a conditional sale
// that waits for the seller's or the buyer's answer) with the seller, the claim and the counter
// offer of each, and under the list the seller and the call of the current row, so that the
// cashier calls the right office and knows what was said. Its actions are the desk's
// (TBuyerDeskActions). Built by the desk, which owns it.
class TBuyerCallsTab : public QWidget
{
    Q_OBJECT

public:
    explicit TBuyerCallsTab(TfrmBuyerPayments *desk);

    QToolBar *tbCalls;
    QGroupBox *gbSellerInfo;
    QGroupBox *gbCallInfo;

    // What the panel shows for the field of the current call; empty without one.
    QString Shown(const QString &field) const;

private:
    void showCurrent();

    TfrmBuyerPayments *m_desk;
    QHash<QString, QLineEdit *> m_values; // by field
};
