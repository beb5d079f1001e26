/*
 * Asks for a payment type and a document number in one dialog, with the lookup filled from the
 * caller's id list.
 */
#include "accounting/paymentprompt.h"

#include "printing/dialogs/filterdialog.h"

bool PromptPaymentTypeAndDocument(QWidget *parent, TdmMain *dataModule, const QString &typeIds, int &type, QString &document)
{
    TdlgFilter prompt(parent, dataModule);
    QString label = QStringLiteral("Payment Type");
    QString chosen = QStringLiteral("Check");
    QString number = QStringLiteral("Document #");
    // typeIds must be comma-separated ids: "1,3" makes the condition "id in (1,3)".
    const bool accepted = prompt.Execute(TdlgFilter::fkLookupAndText, label, chosen, number, QStringLiteral("Select..."),
                                         QStringLiteral("select id as key, name as display from pl_payment_type where id in (%1)").arg(typeIds))
                          == QDialog::Accepted;
    type = accepted ? chosen.toInt() : 0;
    // Set on cancel too, unlike type.
    document = number.trimmed();
    return accepted;
}
