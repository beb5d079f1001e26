#pragma once

#include "printing/host/frbase.h"

#include <QList>
#include <QString>

#include <functional>

class TdmMain;
class TfrmPrint_Card;

// A bidder whose badge card a batch prints, with the values the card shows.
struct TBadgeCardRow
{
    int id = 0; // the organisation entity
    QString companyName;
    QString name;
    QString phone;
    QString fax;
    QString email;
    QString companyCode;
};

// Prints the badge cards of several bidders at once, without the dialog: each with its stored
// photo and its first valid badge's barcode. A card that printed with its barcode is no longer
// pending; one without a photo or an entity row gets no card.
class TBadgeCardBatch
{
public:
    TBadgeCardBatch(TdmMain *dataModule, TfrmPrint_Card *card);

    // Usage mode on "Card_Printer", or printer mode on a named printer ("Protected").
    bool PrinterMode = false;
    QString PrinterName = QStringLiteral("Card_Printer");
    QString TemplateFile;
    QString LogoFile;
    // Fetches the stored "photo.jpg" of a bidder (object type "Zelto.People", key the id).
    TStoredFileFetch FetchStoredFile;
    // "Printing Buyers Badges %d of %d" per row.
    std::function<void(const QString &status)> ShowStatus;

    // The ids whose cards printed and are marked printed.
    QList<int> Print(const QList<TBadgeCardRow> &rows);

private:
    bool printOne(const TBadgeCardRow &row);

    TdmMain *m_dataModule;
    TfrmPrint_Card *m_card;
};
