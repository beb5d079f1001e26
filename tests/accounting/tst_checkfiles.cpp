// The check files of an advance run: their bytes, their accounts and how they reach the folder.
#include "accounting/checkfiles.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace tst_checkfiles {

namespace {

// Takes the amount as whole cents, so no rounding can creep in. Adjuster and address are the same
// in every row because the expected texts spell them out. Leaving out claim and vehicle gives the
// row of a grouped check.
TCheckFileRow check(const char *number, qint64 cents, const char *payee, const char *vendor, const char *stock, const char *claim = "",
                    const char *vehicle = "")
{
    TCheckFileRow row;
    row.CheckNum = QString::fromLatin1(number);
    row.Amount = Money::fromCents(cents);
    row.Payee = QString::fromLatin1(payee);
    row.Vendor = QString::fromLatin1(vendor);
    row.CtrlNum = QString::fromLatin1(stock);
    row.AdjusterName = QStringLiteral("Ann Adjuster");
    row.FilingAddress = QStringLiteral("1 Main St");
    row.FilingCSZ = QStringLiteral("Springfield, IL 62701");
    row.ClaimNum = QString::fromLatin1(claim);
    row.Vehicle = QString::fromLatin1(vehicle);
    return row;
}

// A vehicle check, a grouped check of the same vendor and payee, the same vendor with another
// payee, and a loss record.
QList<TCheckFileRow> run()
{
    // The padded number and the padded stock number are deliberate: the IIF test expects "1001"
    // and "5001" without the blanks. The "LOS" row must leave no trace in either file, so four
    // rows make three checks.
    return {check("      1001", 123450, "Acme Insurance", "Acme Insurance", " 5001 ", "CL-77", "2019 Ford Focus"),
            check("      1002", 20000, "Acme Insurance", "Acme Insurance", ""),
            check("      1003", 7525, "John Doe c/o Acme", "Acme Insurance", "5003", "CL-78", "2015 Kia Rio"),
            check("LOS", 5000, "Acme Insurance", "Acme Insurance", "5004")};
}

// A day and a month of one digit each show that dates are written month first and zero-padded, as
// 03/07/2026.
const QDate kToday(2026, 3, 7);

// Splits the file into lines and each line into its tab-separated fields. Empty fields are kept,
// so a line's size counts trailing tabs too. The last character of a line is cut off unseen as its
// carriage return, which is why the tests also compare the counts of line feeds and of CR LF
// pairs.
QList<QStringList> iifLines(const QByteArray &bytes)
{
    QList<QStringList> result;
    const QList<QByteArray> lines = bytes.split('\n');
    // The piece after the final line feed is empty and is no line of the file.
    for (const QByteArray &line : lines)
        if (!line.isEmpty())
            result << QString::fromLatin1(line.chopped(1)).split(QLatin1Char('\t'));
    return result;
}

} // namespace

class TestCheckFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The default locale belongs to the whole process. Qt Test runs this after each test, even one
    // that a failed comparison ended early, so a German locale never reaches the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void qifBytes()
    {
        // Each check takes 13 lines, and a grouped check keeps its empty claim and vehicle lines.
        // The amount with its minus sign is padded to 11 characters: "-1234.50" gets three blanks,
        // "-75.25" five. The check number is not written; five asterisks stand in its place.
        const QByteArray expected = "!Type:Bank\r\n"
                                    "D03/07/2026\r\nT-1234.50   \r\nN*****\r\nPAcme Insurance\r\nMStock#5001 \r\nAAnn Adjuster\r\n"
                                    "AAcme Insurance\r\nA1 Main St\r\nASpringfield, IL 62701\r\nACL-77\r\nA2019 Ford Focus\r\n"
                                    "LAUCTION SALE\r\n^\r\n"
                                    "D03/07/2026\r\nT-200.00    \r\nN*****\r\nPAcme Insurance\r\nMStock# \r\nAAnn Adjuster\r\n"
                                    "AAcme Insurance\r\nA1 Main St\r\nASpringfield, IL 62701\r\nA\r\nA\r\nLAUCTION SALE\r\n^\r\n"
                                    "D03/07/2026\r\nT-75.25     \r\nN*****\r\nPJohn Doe c/o Acme\r\nMStock#5003 \r\nAAnn Adjuster\r\n"
                                    "AAcme Insurance\r\nA1 Main St\r\nASpringfield, IL 62701\r\nACL-78\r\nA2015 Kia Rio\r\n"
                                    "LAUCTION SALE\r\n^\r\n";
        QCOMPARE(QifFileText(run(), kToday), expected);
        // A German workstation writes the same bytes.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // German number format would give 1.234,50, so this fails as soon as an amount is
        // formatted by the default locale.
        QCOMPARE(QifFileText(run(), kToday), expected);
        // Without checks, the header alone.
        QCOMPARE(QifFileText({run().last()}, kToday), QByteArray("!Type:Bank\r\n"));
    }

    void iifLinesAndFields()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QByteArray bytes = IifFileText(run(), {QStringLiteral("Checking"), QStringLiteral("Payable"), false}, kToday);
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        const QList<QStringList> lines = iifLines(bytes);
        QStringList kinds;
        for (const QStringList &line : lines)
            kinds << line.first() + QLatin1Char(':') + QString::number(line.size());
        // Vendor lines come before the transactions. Three checks give only two of them, because
        // the first two share vendor and payee. The sizes matter as well: a VEND line has one
        // field more than its header, and SPL and ENDTRNS lines are also longer than theirs.
        QCOMPARE(kinds, (QStringList{"!ACCNT:26", "!VEND:26", "VEND:27", "VEND:27", "!TRNS:26", "!SPL:11", "!ENDTRNS:1",
                                     "TRNS:12", "SPL:15", "ENDTRNS:4", "TRNS:12", "SPL:15", "ENDTRNS:4", "TRNS:12", "SPL:15",
                                     "ENDTRNS:4"}));
        // The 116 blanks are part of the header's last field; iifLines does not trim, so they can
        // be compared here.
        QCOMPARE(lines.at(5).last(), QStringLiteral("QNTY") + QString(116, QLatin1Char(' ')));
        // One vendor line per payee of the vendor.
        QCOMPARE(lines.at(2).mid(0, 6), (QStringList{"VEND", "Acme Insurance", "", "Acme Insurance", "1 Main St", "Springfield, IL 62701"}));
        QCOMPARE(lines.at(3).at(3), QStringLiteral("John Doe c/o Acme"));
        // The TRNS line takes the amount from the first account and the SPL line puts the same
        // amount on the second, so each transaction adds up to zero.
        QCOMPARE(lines.at(7), (QStringList{"TRNS", "", "CHECK", "03/07/2026", "Checking", "Acme Insurance", "-1234.50", "1001",
                                           "Stock#: 5001, Claim#: CL-77, Veh: 2019 Ford Focus", "N", "N", ""}));
        QCOMPARE(lines.at(8), (QStringList{"SPL", "", "CHECK", "03/07/2026", "Payable", "Acme Insurance", "1234.50", "1001",
                                           "Stock#: 5001, Claim#: CL-77, Veh: 2019 Ford Focus", "", "", "N", "", "", ""}));
        // A grouped check's memo has its three values empty.
        QCOMPARE(lines.at(10).at(8), QStringLiteral("Stock#: , Claim#: , Veh: "));
        QCOMPARE(lines.at(10).at(7), QStringLiteral("1002"));
    }

    // Line breaks and tabs typed into a payee, an address or an account stay inside their own
    // line and field: each becomes a blank, and no amount line or field of their own appears.
    void typedBreaksStayInTheirField()
    {
        // Written as typed, this payee would add an amount line and an end-of-record mark to the
        // QIF file. A CR LF pair becomes two blanks, one for each character.
        TCheckFileRow odd = check("      2001", 10000, "Acme\r\nT-99999.00\r\n^", "Acme\tInsurance", "6001");
        odd.FilingAddress = QStringLiteral("1 Main St\nSuite 2");
        // U+2028 is Unicode's line separator; it has to become a blank like the ordinary breaks.
        odd.FilingCSZ = QStringLiteral("Springfield,\u2028IL");
        const QByteArray qif = QifFileText({odd}, kToday);
        // The header and the 13 lines of one check.
        QCOMPARE(qif.count("\r\n"), 14);
        QCOMPARE(qif.count('\n'), 14);
        QVERIFY(qif.contains("\r\nPAcme  T-99999.00  ^\r\n"));
        QVERIFY(qif.contains("\r\nA1 Main St Suite 2\r\nASpringfield, IL\r\n"));
        QCOMPARE(qif.count("\r\nT-"), 1);

        const QByteArray bytes = IifFileText({odd}, {QStringLiteral("Check\ting"), QStringLiteral("Pay\r\nable"), true}, kToday);
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        const QList<QStringList> lines = iifLines(bytes);
        QStringList kinds;
        for (const QStringList &line : lines)
            kinds << line.first() + QLatin1Char(':') + QString::number(line.size());
        QCOMPARE(kinds, (QStringList{"!ACCNT:26", "!VEND:26", "VEND:27", "!TRNS:26", "!SPL:11", "!ENDTRNS:1", "TRNS:12", "SPL:15", "ENDTRNS:4"}));
        QCOMPARE(lines.at(2).mid(1, 5), (QStringList{"Acme Insurance", "", "Acme  T-99999.00  ^", "1 Main St Suite 2", "Springfield, IL"}));
        QCOMPARE(lines.at(6).at(4), QStringLiteral("Check ing"));
        QCOMPARE(lines.at(7).at(4), QStringLiteral("Pay  able"));
        // The amount is still at index 6, so the tab typed into the account before it has not
        // shifted the fields.
        QCOMPARE(lines.at(6).at(6), QStringLiteral("-100.00"));
    }

    void accountsByYard()
    {
        QStringList asked;
        // Stands in for the database: it notes each query and answers the two account queries, the
        // first with blanks around it to be trimmed. Whatever else is asked gets "1", which serves
        // as the print flag.
        const auto yard = [&asked](const QString &sql) -> QVariant {
            asked << sql;
            if (sql.startsWith(QLatin1String("select debit_account")))
                return QStringLiteral(" 1010 Yard Bank ");
            if (sql.startsWith(QLatin1String("select credit_account")))
                return QStringLiteral("2020 Yard Payable");
            return QStringLiteral("1");
        };
        // A negative yard id takes the accounts passed in, trimmed, and runs no query. A null flag
        // means to print; only the value 1, as number or as text, turns that off in the cases
        // here.
        const TCheckFileAccounts pool = CheckFileAccounts(-11, QStringLiteral(" Pool Bank"), QStringLiteral("Pool Payable "), QVariant(), yard);
        QCOMPARE(pool.Debit, QStringLiteral("Pool Bank"));
        QCOMPARE(pool.Credit, QStringLiteral("Pool Payable"));
        QVERIFY(pool.ToPrint);
        QVERIFY(asked.isEmpty());
        QVERIFY(!CheckFileAccounts(0, QString(), QString(), 1, yard).ToPrint);
        QVERIFY(CheckFileAccounts(0, QString(), QString(), QStringLiteral("yes"), yard).ToPrint);
        const TCheckFileAccounts one = CheckFileAccounts(7, QString(), QString(), QVariant(), yard);
        QCOMPARE(one.Debit, QStringLiteral("1010 Yard Bank"));
        QCOMPARE(one.Credit, QStringLiteral("2020 Yard Payable"));
        QVERIFY(!one.ToPrint);
        // Being the first query noted, this also shows that the two calls with yard 0 asked
        // nothing before it.
        QCOMPARE(asked.first(), QStringLiteral("select debit_account from pl_location where id=7"));
    }

    // Named after the minute the run ended in; a second run of that minute gets its own pair
    // beside the first ("-2"), which keeps its files; a folder that cannot be made gives the
    // reason and no file.
    void filesInTheFolder()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("QIF"));
        const TCheckFileAccounts accounts{QStringLiteral("Checking"), QStringLiteral("Payable"), true};
        // Seven seconds into the minute: 40 seconds later is still 10:15 and needs the suffix, 60
        // seconds later is 10:16 and does not.
        const QDateTime start(kToday, QTime(10, 15, 7));
        const auto names = [&folder] { return QDir(folder).entryList(QDir::Files, QDir::Name); };
        QString error;
        const QString first = CheckFileBaseName(folder, start);
        QCOMPARE(first, QStringLiteral("20260307-1015"));
        QVERIFY2(WriteCheckFiles(folder, first, run(), accounts, kToday, &error), qPrintable(error));
        QCOMPARE(names(), (QStringList{"20260307-1015.iif", "20260307-1015.qif"}));
        QFile qif(QDir(folder).filePath(QStringLiteral("20260307-1015.qif")));
        QVERIFY(qif.open(QIODevice::ReadOnly));
        QCOMPARE(qif.readAll(), QifFileText(run(), kToday));
        const QString second = CheckFileBaseName(folder, start.addSecs(40));
        QCOMPARE(second, QStringLiteral("20260307-1015-2"));
        // A run without checks still writes both files.
        QVERIFY(WriteCheckFiles(folder, second, {}, accounts, kToday, &error));
        QCOMPARE(CheckFileBaseName(folder, start.addSecs(60)), QStringLiteral("20260307-1016"));
        // The "-2" names come first because a hyphen sorts before a dot.
        QCOMPARE(names(), (QStringList{"20260307-1015-2.iif", "20260307-1015-2.qif", "20260307-1015.iif", "20260307-1015.qif"}));
        QFile kept(QDir(folder).filePath(QStringLiteral("20260307-1015.qif")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QifFileText(run(), kToday));

        // A plain file in the place of the parent folder makes creation fail whatever rights the
        // user running the test has.
        QFile blocker(dir.filePath(QStringLiteral("NotAFolder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        error.clear();
        QVERIFY(!WriteCheckFiles(blocker.fileName() + QStringLiteral("/QIF"), first, run(), accounts, kToday, &error));
        QVERIFY(error.contains(QStringLiteral("NotAFolder")));
    }
};

} // namespace tst_checkfiles

QTEST_GUILESS_MAIN(tst_checkfiles::TestCheckFiles)
#include "tst_checkfiles.moc"
