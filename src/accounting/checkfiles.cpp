/*
 * Turns the checks of a payment run into a QIF and an IIF text and writes them to disk as two
 * files of one base name. Both texts start from paidChecks, which drops the losses and cleans the
 * text fields, and end in lines, which encodes them and adds the line ends. CheckFileAccounts
 * supplies the accounts and the print flag, which only the IIF text uses. CheckFileBaseName finds
 * a free name that a caller can hand to WriteCheckFiles. Nothing is remembered between calls.
 */
#include "accounting/checkfiles.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QSaveFile>

namespace {

const QString kLoss = QStringLiteral("LOS");

// "MM/DD/YYYY", the separator fixed: the files are read by other programs, not by people.
QString fileDate(const QDate &date)
{
    // The quoted slashes are literal text to Qt, and MM and dd always give two digits: the third
    // of July 2024 becomes 07/03/2024.
    return date.toString(QStringLiteral("MM'/'dd'/'yyyy"));
}

// Two decimals, "." and no grouping.
QString amountText(const Money &amount)
{
    return amount.rounded(Money::Step::Cent).toDecimalText();
}

// A text as one field of one line: the files are read line by line (QIF) and field by field
// (IIF), so a line break or tab typed into a name or an address would start a record or field
// of its own there, an amount line among them; every control character becomes a blank.
QString plain(const QString &text)
{
    // Characters are replaced one for one, so the length stays the same. The line and paragraph
    // separators are tested by value because Unicode gives them categories of their own, outside
    // Other_Control.
    QString result = text;
    for (QChar &c : result)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return result;
}

QList<TCheckFileRow> paidChecks(const QList<TCheckFileRow> &checks)
{
    // Works on copies, so the caller's rows keep their texts as typed. The check number is trimmed
    // for the comparison because it arrives padded with blanks.
    QList<TCheckFileRow> paid;
    for (const TCheckFileRow &check : checks) {
        if (check.CheckNum.trimmed() == kLoss)
            continue;
        TCheckFileRow row = check;
        // A text field added to TCheckFileRow has to be named here too, or a line break in it
        // would reach the files.
        for (QString *text : {&row.CheckNum, &row.Payee, &row.Vendor, &row.CtrlNum, &row.AdjusterName, &row.FilingAddress,
                              &row.FilingCSZ, &row.ClaimNum, &row.Vehicle})
            *text = plain(*text);
        paid << row;
    }
    return paid;
}

// One IIF line of exactly count fields, the given ones first, the rest empty.
QString fields(QStringList values, int count)
{
    // Only pads: a list that is already longer than count is joined as it is. ENDTRNS with a count
    // of 4 gives the word and three tabs.
    while (values.size() < count)
        values << QString();
    return values.join(QLatin1Char('\t'));
}

QByteArray lines(const QStringList &text)
{
    // Uses the system's local 8-bit encoding, so the bytes of an accented name depend on the
    // workstation. The last line gets its CR LF like the others.
    QByteArray bytes;
    for (const QString &line : text)
        bytes += line.toLocal8Bit() + "\r\n";
    return bytes;
}

bool numberAboveZero(const QVariant &value)
{
    // Text that is no number leaves ok false, so a null, blank or "N" setting counts the same as
    // 0.
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok && number > 0;
}

} // namespace

TCheckFileAccounts CheckFileAccounts(int yardId, const QString &poolDebit, const QString &poolCredit, const QVariant &poolChecksPrinted,
                                     const std::function<QVariant(const QString &sql)> &value)
{
    if (yardId < 1)
        return {poolDebit.trimmed(), poolCredit.trimmed(), !numberAboveZero(poolChecksPrinted)};
    // Each column is read by a statement of its own, so a yard's run calls value three times and a
    // pool's run not at all.
    const auto yard = [&value, yardId](const char *column) {
        return value(QStringLiteral("select %1 from pl_location where id=%2").arg(QLatin1String(column)).arg(yardId));
    };
    return {yard("debit_account").toString().trimmed(), yard("credit_account").toString().trimmed(),
            !numberAboveZero(yard("export_checks_printed"))};
}

QByteArray QifFileText(const QList<TCheckFileRow> &checks, const QDate &today)
{
    // The header line stands even when every check was a loss; the text then consists of this line
    // alone.
    QStringList text{QStringLiteral("!Type:Bank")};
    for (const TCheckFileRow &check : paidChecks(checks)) {
        // One record per check, closed by the "^" line. The minus sign belongs to the template and
        // the width of -10 pads on the right, so 250.00 gives "T-250.00" and four blanks. The
        // check's number is not written: the N line holds five asterisks.
        text << QStringLiteral("D") + fileDate(today) << QStringLiteral("T-%1").arg(amountText(check.Amount), -10)
             << QStringLiteral("N*****") << QStringLiteral("P") + check.Payee
             << QStringLiteral("MStock#%1 ").arg(check.CtrlNum.trimmed()) << QStringLiteral("A") + check.AdjusterName
             << QStringLiteral("A") + check.Vendor << QStringLiteral("A") + check.FilingAddress
             << QStringLiteral("A") + check.FilingCSZ << QStringLiteral("A") + check.ClaimNum
             << QStringLiteral("A") + check.Vehicle << QStringLiteral("LAUCTION SALE") << QStringLiteral("^");
    }
    return lines(text);
}

QByteArray IifFileText(const QList<TCheckFileRow> &checks, const TCheckFileAccounts &accounts, const QDate &today)
{
    // The order of the sections matters: an IIF line starting with "!" names the columns of the
    // lines after it, so each header has to come before its vendors or transactions.
    const QList<TCheckFileRow> paid = paidChecks(checks);
    QStringList text;
    text << fields({QStringLiteral("!ACCNT"), QStringLiteral("NAME"), QStringLiteral("ACCNTTYPE"), QStringLiteral("DESC"),
                    QStringLiteral("ACCNUM"), QStringLiteral("EXTRA")},
                   26);
    text << QStringList{QStringLiteral("!VEND"),   QStringLiteral("NAME"),     QStringLiteral("REFNUM"),     QStringLiteral("PRINTAS"),
                        QStringLiteral("ADDR1"),   QStringLiteral("ADDR2"),    QStringLiteral("ADDR3"),      QStringLiteral("ADDR4"),
                        QStringLiteral("ADDR5"),   QStringLiteral("VTYPE"),    QStringLiteral("CONT1"),      QStringLiteral("CONT2"),
                        QStringLiteral("PHONE1"),  QStringLiteral("PHONE2"),   QStringLiteral("FAXNUM"),     QStringLiteral("EMAIL"),
                        QStringLiteral("NOTE"),    QStringLiteral("TAXID"),    QStringLiteral("LIMIT"),      QStringLiteral("TERMS"),
                        QStringLiteral("NOTEPAD"), QStringLiteral("SALUTATION"), QStringLiteral("COMPANYNAME"), QStringLiteral("FIRSTNAME"),
                        QStringLiteral("MIDINIT"), QStringLiteral("LASTNAME")}
                .join(QLatin1Char('\t'));
    // One vendor line per distinct text, in the order the checks first give it.
    QSet<QString> vendorLines;
    for (const TCheckFileRow &check : paid) {
        // The whole line is the key. Two checks to the same vendor, payee and address share one
        // line, while the same vendor with a second address gets another.
        const QString line =
            fields({QStringLiteral("VEND"), check.Vendor, QString(), check.Payee, check.FilingAddress, check.FilingCSZ}, 27);
        if (!vendorLines.contains(line)) {
            vendorLines.insert(line);
            text << line;
        }
    }
    text << fields({QStringLiteral("!TRNS"), QStringLiteral("TRNSID"), QStringLiteral("TRNSTYPE"), QStringLiteral("DATE"),
                    QStringLiteral("ACCNT"), QStringLiteral("NAME"), QStringLiteral("AMOUNT"), QStringLiteral("DOCNUM"),
                    QStringLiteral("MEMO"), QStringLiteral("CLEAR"), QStringLiteral("TOPRINT")},
                   26);
    text << QStringList{QStringLiteral("!SPL"),   QStringLiteral("SPLID"),  QStringLiteral("TRNSTYPE"), QStringLiteral("DATE"),
                        QStringLiteral("ACCNT"),  QStringLiteral("NAME"),   QStringLiteral("AMOUNT"),   QStringLiteral("DOCNUM"),
                        QStringLiteral("MEMO"),   QStringLiteral("CLEAR"),  QStringLiteral("QNTY") + QString(116, QLatin1Char(' '))}
                .join(QLatin1Char('\t'));
    text << QStringLiteral("!ENDTRNS");
    const QString toPrint = accounts.ToPrint ? QStringLiteral("Y") : QStringLiteral("N");
    const QString debit = plain(accounts.Debit);
    const QString credit = plain(accounts.Credit);
    for (const TCheckFileRow &check : paid) {
        // The form of arg with several texts fills all places in one pass, so a "%1" typed into a
        // claim number stays plain text.
        const QString memo = QStringLiteral("Stock#: %1, Claim#: %2, Veh: %3").arg(check.CtrlNum.trimmed(), check.ClaimNum, check.Vehicle);
        // Going through an integer drops padding and leading zeros: "      1042" gives "1042".
        // Text that is no whole number gives "0".
        const QString number = QString::number(check.CheckNum.trimmed().toLongLong());
        const QString date = fileDate(today);
        // The two lines of a transaction have to cancel out: a check of 250.00 puts -250.00 on the
        // debit account here and 250.00 on the credit account in the SPL line.
        text << fields({QStringLiteral("TRNS"), QString(), QStringLiteral("CHECK"), date, debit, check.Payee,
                        amountText(-check.Amount), number, memo, QStringLiteral("N"), toPrint},
                       12);
        text << fields({QStringLiteral("SPL"), QString(), QStringLiteral("CHECK"), date, credit, check.Payee,
                        amountText(check.Amount), number, memo, QString(), QString(), QStringLiteral("N")},
                       15);
        text << fields({QStringLiteral("ENDTRNS")}, 4);
    }
    return lines(text);
}

QString CheckFileBaseName(const QString &folder, const QDateTime &runStart)
{
    const QDir dir(folder);
    const QString minute = runStart.toString(QStringLiteral("yyyyMMdd-HHmm"));
    QString base = minute;
    // One existing file of the pair is enough to make a name taken. With 20240105-0930.qif and
    // 20240105-0930-2.iif in the folder, the result is 20240105-0930-3.
    for (int n = 2; QFile::exists(dir.filePath(base + QStringLiteral(".qif"))) || QFile::exists(dir.filePath(base + QStringLiteral(".iif")));
         ++n)
        base = minute + QLatin1Char('-') + QString::number(n);
    return base;
}

bool WriteCheckFiles(const QString &folder, const QString &baseName, const QList<TCheckFileRow> &checks,
                     const TCheckFileAccounts &accounts, const QDate &today, QString *error)
{
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QDir dir(folder);
    // The QIF file first, then the IIF file.
    for (const auto &[extension, text] : {std::pair{QStringLiteral(".qif"), QifFileText(checks, today)},
                                          std::pair{QStringLiteral(".iif"), IifFileText(checks, accounts, today)}}) {
        // QSaveFile writes to a temporary file and puts it in place on commit, so leaving early
        // leaves no partial file. Each file is committed on its own: when the IIF file fails, the
        // QIF file written before it stays.
        QSaveFile file(dir.filePath(baseName + extension));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
            if (error)
                *error = QStringLiteral("Cannot write the check file \"%1\": %2")
                             .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
            return false;
        }
    }
    return true;
}
