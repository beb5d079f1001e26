#pragma once

#include <QList>
#include <QString>

// A printer usage the program prints to, with the caption users know it by.
struct KnownPrinterUsage
{
    QString name;
    QString caption;
};

// Every usage a document, label, badge or grid print of the program names.
const QList<KnownPrinterUsage> &KnownPrinterUsages();
// The caption of a usage; a usage the program does not know shows its own name.
QString PrinterUsageCaption(const QString &usage);
// What a print to a usage without a printer tells the user ("No printer is set up for ...").
QString NoPrinterSetUpText(const QString &usage);
