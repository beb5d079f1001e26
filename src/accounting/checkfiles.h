#pragma once

#include "common/money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// The check files of an advance vendor payment run for the bank and the accounting software: a
// QIF file (bank account type) and an IIF file (tab-separated, one check transaction per check).
// The texts use "." for decimals and "/" in dates whatever the workstation's locale, and every
// line ends with CR LF.

// One check of the run, as the run sorted and numbered it.
struct TCheckFileRow
{
    QString CheckNum; // right-aligned in ten characters; "LOS" for a loss, which no file lists
    Money Amount;
    QString Payee;
    QString Vendor;
    QString CtrlNum; // empty for a check that groups several vehicles
    QString AdjusterName;
    QString FilingAddress;
    QString FilingCSZ;
    QString ClaimNum;
    QString Vehicle;
};

// The accounts and the print flag of the run's transactions.
struct TCheckFileAccounts
{
    QString Debit;
    QString Credit;
    bool ToPrint = true;
};

// The accounts of a run over one yard (yardId above 0: that yard's, read through value with
// the statement it is given) or over several (below 1: the pool's). A print setting above 0
// means the checks are printed already, so the transactions are not to be printed.
TCheckFileAccounts CheckFileAccounts(int yardId, const QString &poolDebit, const QString &poolCredit, const QVariant &poolChecksPrinted,
                                     const std::function<QVariant(const QString &sql)> &value);

// The files' contents for the checks (loss records left out), dated today.
QByteArray QifFileText(const QList<TCheckFileRow> &checks, const QDate &today);
QByteArray IifFileText(const QList<TCheckFileRow> &checks, const TCheckFileAccounts &accounts, const QDate &today);

// The two files of one run. Write puts them in the folder under temporary names before the run
// posts; Commit gives them their names once it has posted and the server has given the run its
// process id ("YYYYMMDD-HHNNSS-<process>.qif" and
// ".iif", with "-2", "-3" ... when a pair of that name exists); Discard, or the destructor
// without a Commit, removes them, so a failed run leaves no files.
class TCheckFilePair
{
public:
    TCheckFilePair() = default;
    TCheckFilePair(const TCheckFilePair &) = delete;
    TCheckFilePair &operator=(const TCheckFilePair &) = delete;
    ~TCheckFilePair();

    // False with the file system's reason when a file cannot be written (nothing is left then).
    bool Write(const QString &folder, const QList<TCheckFileRow> &checks, const TCheckFileAccounts &accounts,
               const QDateTime &runStart, QString *error);
    bool Commit(qint64 processId, QString *error);
    void Discard();

    // Written and not yet committed or discarded.
    bool IsWritten() const { return !m_qifTemp.isEmpty(); }

    // The final names (valid after Commit).
    QString QifPath() const { return m_qifPath; }
    QString IifPath() const { return m_iifPath; }

private:
    QString m_folder;
    QString m_baseName;
    QString m_qifTemp;
    QString m_iifTemp;
    QString m_qifPath;
    QString m_iifPath;
};
