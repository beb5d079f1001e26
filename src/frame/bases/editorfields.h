#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QWidget;
class TAstaClientDataSet;

// The field boxes the record editors of every subsystem share, each bound to a field of the
// dataset.

// An amount bound to a number field, shown "#,##0.00" and read back as typed (up to four
// decimals); text that is no amount is refused and stores nothing.
QLineEdit *AmountBox(QWidget *parent, const char *name, TAstaClientDataSet *dataSet, const QString &field);

// A drop-down of captions bound to a number field: each caption stores its code (its place in
// the list when no codes are given).
QComboBox *CodeBox(QWidget *parent, const char *name, TAstaClientDataSet *dataSet, const QString &field,
                   const QStringList &captions, const QList<int> &codes = {});
// "Business" (1) or "Residence" (0), bound to the dataset's business_location.
QComboBox *LocationTypeBox(QWidget *parent, TAstaClientDataSet *dataSet);
// What the user types into the box turns to capitals as it is typed (states, plates, VINs);
// answers the box.
QLineEdit *TypedInCapitals(QLineEdit *edit);
