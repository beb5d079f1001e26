#pragma once

#include <QString>

class QWidget;
class TdmMain;

// "Select...": the kind of payment (one of the payment types whose ids are listed, Check
// offered) and its document number. False when cancelled; then type is 0. The document number
// comes trimmed.
bool PromptPaymentTypeAndDocument(QWidget *parent, TdmMain *dataModule, const QString &typeIds, int &type, QString &document);
