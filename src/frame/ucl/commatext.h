#pragma once

#include <QString>
#include <QStringList>

// Lists kept as one comma text in profile and registry values: items joined by commas, an item
// in double quotes (inner quotes doubled) when it is empty or holds a blank, a control
// character, a comma or a quote.
QString MakeCommaText(const QStringList &items);

// The reverse of MakeCommaText; outside quotes a blank separates items as a comma does.
QStringList ParseCommaText(const QString &text);
