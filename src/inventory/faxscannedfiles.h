#pragma once

#include "frame/bases/editdata.h"
#include "frame/ucl/mailclient.h"

#include <QStringList>

#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QGroupBox;
class TRadioGroup;

// "E-Fax/E-Mail Scanned Car Files": the pages just scanned for a vehicle, sent as one e-mail or
// e-fax (a mail to the fax number at the pool's fax gateway) to its vendor, office or
// representative, optionally after a fax cover page and before charge invoices the window
// writes as PDFs. Execute takes the inventory id; DocType and Files come first.
class TfrmFaxScannedCarFiles : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmFaxScannedCarFiles(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    // The scanned document type and the files to send (full paths), set by the caller.
    QString DocType;
    QStringList Files;
    // Where the window writes its PDFs: the folder of the first file, else the run's temporary
    // folder.
    QString WorkFolder;

    QGroupBox *gbFiles;
    QListWidget *lbFiles;
    TRadioGroup *rgEmailFax;
    TRadioGroup *rgType;
    QCheckBox *chbCoverPage, *chbAdvChargesInvoice, *chbPoolChargesInvoice, *chbAllChargesInvoice;
    QLineEdit *edCurrentEmail;

    // Hands the mail to the mail program; false with *error when none took it.
    std::function<bool(const TMailMessage &message, QString *error)> SendMailMessage;

    void LoadData() override;
    void FinishEdit(int modalResult) override;
    void AfterFinishEdit() override;
    // The address of the chosen kind and party: an e-mail, or the fax number at the gateway.
    void UpdateAddress();
    // A box of the "Add" group clicked: its PDF written and added, or taken out and deleted.
    void ApplyAddition(QCheckBox *box);
    // The subject of the mail.
    QString Subject() const;
    // OK: the files mailed to the address; nothing is sent without files or an address.
    void SendFiles();

private:
    void refillList();
    QString text(const char *field) const;

    bool m_send = false;
};
