#pragma once

#include "common/paramlist.h"

#include <QDate>
#include <QDateTime>
#include <QFileDevice>
#include <QString>

#include <functional>

class TAstaClientDataSet;
class TdmMain;
class TfrmFRList;
struct TMailMessage;

// The data files the office sends its partners: vehicles picked up (mailed to Carfax and ASPA),
// salvage records (NICB, marking the vehicles reported; ISO), the electronic wholesale report,
// and a file of a query stored in the string table (Nation Wide). Each writer runs its query on
// the shared report host with the pool id and the dates bound, writes the file, then mails it or
// offers to open it. Files that carry personal data are only their user's (PartnerFileMode);
// nothing of their content is logged.

// Files of personal data are readable and writable by their user only.
inline constexpr QFileDevice::Permissions PartnerFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The queries; parameters :pool_id (integer), :start_date and :end_date ("DD-MON-YYYY" texts).
QString CarfaxQuery();
QString AspaQuery();
QString NicbDataQuery();
QString NicbIdQuery();
QString IsoQuery();
QString WholesaleQuery();
// The parameters of those queries.
ParamList PartnerFileParams(int poolId, const QString &startDate, const QString &endDate);
// The first and the last day of the month before today's.
QDate PreviousMonthFirst(const QDate &today);
QDate PreviousMonthLast(const QDate &today);

// The Nation Wide file's proposed name: the query key without its extension and the time as
// "yyyy-MM-dd_HH-mm-ss", ".txt".
QString QueryFileProposal(const QString &key, const QDateTime &now);

class TPartnerFiles
{
public:
    TPartnerFiles(TfrmFRList *host, TdmMain *dataModule);

    // Tab file of the vehicles picked up, mailed to the pool's Carfax (ASPA) address.
    void ExportCarfaxData(const ParamList &params, const QString &subject);
    void ExportAspaData(const ParamList &params, const QString &subject);
    // Salvage records back to back without line ends, then the question whether to mark the
    // vehicles reported.
    void ExportNicbData(const ParamList &params);
    // Salvage records (ISO), wholesale records: one line each.
    void ExportIsoData(const ParamList &params);
    void ExportWholesaleReport(const ParamList &params);
    // The stored query of the key: its first row is a title naming the data, the others are
    // written one line each.
    void ExportQueryFileToText(const QString &key, const ParamList &params);

    // The mail layer; the program's own by default.
    std::function<bool(const TMailMessage &message, QString *error)> SendMail;

private:
    QString poolField(const QString &name) const;
    // Opens the query with the parameters it names; false after showing the database's error.
    bool open(TAstaClientDataSet *dataSet, const QString &sql, const ParamList &params);
    void mailedTabFile(const QString &sql, const ParamList &params, const QString &subject, const QString &partner,
                       const QString &recipient);
    void setStatus(const QString &text);
    // The save dialog, then the fixed records of adsMaster; the path written, or empty
    // (cancelled, no rows or failed; the last two said to the user).
    QString fixedFile(const QString &proposal, const QString &defaultExtension, bool lineEnds,
                      QFileDevice::Permissions mode, const QString &noRowsText);
    void offerToOpen(const QString &path);
    void markReported(const QList<qint64> &ids);

    TfrmFRList *m_host;
    TdmMain *m_dataModule;
};
