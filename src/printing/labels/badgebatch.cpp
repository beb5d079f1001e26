/*
 * Prints badge cards one by one through a single shared card object and collects the ids that
 * succeeded. For each row printOne fetches the photo, reads type and barcode, fills the card,
 * prints it and then clears the pending mark in the database. A row that fails is skipped and the
 * batch goes on with the next.
 */
#include "printing/labels/badgebatch.h"

#include "frame/datamodule/dmmain.h"
#include "printing/labels/printcard.h"
#include "frame/ucl/ucl.h"

#include <QDir>
#include <QFileInfo>

TBadgeCardBatch::TBadgeCardBatch(TdmMain *dataModule, TfrmPrint_Card *card)
    : m_dataModule(dataModule)
    , m_card(card)
{
}

QList<int> TBadgeCardBatch::Print(const QList<TBadgeCardRow> &rows)
{
    QList<int> printed;
    for (int i = 0; i < rows.size(); ++i) {
        if (ShowStatus)
            ShowStatus(QStringLiteral("Printing Buyers Badges %1 of %2").arg(i + 1).arg(rows.size()));
        if (printOne(rows.at(i)))
            printed << rows.at(i).id;
    }
    if (ShowStatus)
        ShowStatus(QString());
    return printed;
}

bool TBadgeCardBatch::printOne(const TBadgeCardRow &row)
{
    const QString id = QString::number(row.id);
    const QString folder = QDir(RunTempFolder()).filePath(QStringLiteral("People_") + id);
    QDir().mkpath(folder);
    const QString photo = QDir(folder).filePath(QStringLiteral("photo.jpg"));
    // The photo comes first, so a bidder without one costs no query. Both the fetch's result and
    // the file on disk are tested.
    if (!FetchStoredFile || !FetchStoredFile(QStringLiteral("Zelto.People"), id, QStringLiteral("photo.jpg"), folder)
        || !QFileInfo(photo).isFile())
        return false;

    // The entity's type and the barcode of its first valid badge: "type,code", empty without a row.
    ParamList params;
    params.add(QStringLiteral("id"), row.id);
    // The barcode is "22", the badge id padded to nine digits and the hash padded to five: id 123
    // and hash 456 give 2200000012300456.
    const QString found = m_dataModule->GetSQLValue(
        QStringLiteral("select (select T.name from pl_orgbox_type T where T.id = O.type) as orgbox_type,"
                       " (select '22' || lpad(B.id::text, 9, '0') || lpad(B.hash::text, 5, '0') from pl_badge B"
                       " where B.orgbox_id = O.id and B.valid = 1 order by B.id limit 1) as fullbadgeid"
                       " from pl_orgbox O where O.id = :id"),
        params);
    if (found.isEmpty())
        return false;
    // Cutting at the last comma keeps commas inside the type name: "A, B,2200000012300456" gives
    // the type "A, B".
    const QString type = found.section(u',', 0, -2);
    const QString barcode = found.section(u',', -1);

    // The card object is reused, so each of these values is set again for every row; one left out
    // would carry over from the card before.
    m_card->TemplateFile = TemplateFile;
    m_card->PrinterName = PrinterName;
    m_card->LogoFile = LogoFile;
    m_card->PhotoFile = photo;
    m_card->BackgroundColor = m_dataModule->GetBadgeColor(row.id);
    m_card->Variables = {QStringLiteral("Company=") + row.companyName, QStringLiteral("Type=") + type,
                         QStringLiteral("Name=") + row.name,         QStringLiteral("Phone=") + row.phone,
                         QStringLiteral("FAX=") + row.fax,           QStringLiteral("Email=") + row.email,
                         QStringLiteral("ID=") + row.companyCode,    QStringLiteral("BarcodeValue=") + barcode};
    if (PrinterMode)
        m_card->ExecuteOnPrinter(true);
    else
        m_card->Execute(true);
    // A card that did not print, or printed without a valid badge's barcode, stays pending.
    if (!m_card->PrintedNow() || barcode.isEmpty())
        return false;
    ParamList key;
    key.add(QStringLiteral("id"), row.id);
    // When this update fails the card is already printed, yet its id is not returned and the
    // bidder stays pending.
    if (!m_dataModule->ExecSQL(QStringLiteral("update pl_orgbox set badge_pending = 0 where id = :id"), key)) {
        DebugLog(QStringLiteral("Badge printed, not marked: ") + id, m_dataModule->LastSQLError());
        m_card->ShowMessage(m_dataModule->LastSQLError());
        return false;
    }
    return true;
}
