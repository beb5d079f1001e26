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

// The name a run's two files take in the folder: the run's start as "YYYYMMDD-HHNN"; when the
// files of an earlier run of that minute are there, "-2", "-3" ... after it, so that no run's
// files are written over.
QString CheckFileBaseName(const QString &folder, const QDateTime &runStart);
// Writes the QIF file, then the IIF file, as the base name in the folder (made with its parents
// when missing). False with the file system's reason when one cannot be written; a file that
// could not be written whole is not left behind.
bool WriteCheckFiles(const QString &folder, const QString &baseName, const QList<TCheckFileRow> &checks,
                     const TCheckFileAccounts &accounts, const QDate &today, QString *error);
