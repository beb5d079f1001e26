#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QUrl;
class QWidget;
class TAstaClientDataSet;
class TDBEdit;
class TFormRows;
class TdmMain;

// The rows an address form shares: the ZIP with its "..." decode button and the e-mail with
// the blue "E-Mail" link that opens the mail composer.

// A row with the ZIP edit (bound to "zip") and its decode button; returns the button.
QPushButton *AddZipRow(TFormRows *rows, QWidget *owner, TAstaClientDataSet *dataSet, const QString &caption);
// A row with the e-mail edit (bound to "email") and the link; returns the link.
QLabel *AddEmailRow(TFormRows *rows, QWidget *owner, TAstaClientDataSet *dataSet, const QString &caption,
                    const char *linkName);
// The city and state of the record's ZIP, country "USA"; false when the ZIP gives no city.
bool DecodeZipInto(TdmMain *dataModule, TAstaClientDataSet *dataSet);
// A mail to the address (a comma list is allowed): the address is the URL's path only, so a
// stored value cannot add headers or a body to the mail.
QUrl MailtoUrl(const QString &address);
