#pragma once

#include <QGroupBox>

class QLabel;
class QPlainTextEdit;
class TAstaClientDataSet;

// "Buyer Info" of the buyer payment desk: who the bidder is (name, code, company, phone, fax),
// the buyer company's notes and the bidder's own, the credit limit and the account balance (red
// when the buyer owes the pool money), and "Do Not Accept Checks!" while checks are refused.
// The notes are read here only; they are kept in the company and bidder editors.
class TBuyerInfoBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit TBuyerInfoBox(QWidget *parent = nullptr);

    QLabel *lblBalances;
    QLabel *lblNoChecks;
    QPlainTextEdit *memCompanyNote;
    QPlainTextEdit *memBidderNote;

    // Shows the bidder row of the desk (fields name, num, company_name, phone, fax,
    // company_notes, bidder_notes, display_creditlimit, display_onaccount); a closed or empty
    // row clears the box.
    void ShowBidder(const TAstaClientDataSet *bidder, bool checksRefused);
};
