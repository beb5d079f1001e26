// The parts of the server's request services that need no database: VIN checks, client-file
// names and dates, the password rules, the FTP answer, ZIP keys and the operator's broadcasts.
#include "app/adminchannel.h"
#include "app/clientfiles.h"
#include "app/passwordchange.h"
#include "app/requestservices.h"
#include "app/vin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace tst_server_requestservices {

// Checks the server's request helpers without a database, comparing each answer with a fixed one.
// Qt Test pairs a test slot with the slot of the same name plus _data: the _data slot fills a
// table first, then the test runs once per row. QFETCH finds a column by its name and type, so the
// two slots must change together. The tests of stored files have no table: each runs as one
// sequence in its own temporary folder, and later steps count on the files earlier ones left. The
// slots share no members, so their order does not matter.
class TestRequestServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What the operator types after "broadcast", and the comma text the clients receive.
    void broadcastCommaText_data()
    {
        // A C string streamed into a row is stored as a QString, so this column must stay a
        // QString for the plain literals below to fit.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("message alone") << "Yard closes early" << "\"Yard closes early\"";
        QTest::newRow("message, seconds, kind") << "Closing at noon,60,2" << "\"Closing at noon\",60,2";
        QTest::newRow("message and seconds") << "Closing at noon, 30" << "\"Closing at noon\",30";
        // Only the numbers at the end become fields: 60 and 2 are taken off, while the comma
        // before "sharp" stays inside the quoted message.
        QTest::newRow("comma inside the message") << "Back at five, sharp,60,2" << "\"Back at five, sharp\",60,2";
        QTest::newRow("a number in the message stays") << "Gate 3 closes,10,0" << "\"Gate 3 closes\",10,0";
        // Inside a quoted field a quote is written twice, otherwise it would end the message early
        // for the reader.
        QTest::newRow("quote in the message") << "The \"A\" lane is shut" << "\"The \"\"A\"\" lane is shut\"";
        // A text that already begins with a quoted field goes out unchanged; quoting it again
        // would make its quotes part of the message.
        QTest::newRow("already a comma text") << "\"Server restarts\",60,2" << "\"Server restarts\",60,2";
    }

    void broadcastCommaText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        // The leading :: is needed: inside this class the bare name finds the slot, which takes no
        // arguments and hides the free function. The same holds for the other slots named after
        // the function they test.
        QCOMPARE(::broadcastCommaText(typed), sent);
    }

    void vinCheckDigit_data()
    {
        QTest::addColumn<QString>("vin");
        QTest::addColumn<QString>("expected"); // the check digit it calls for; empty: not a VIN
        // Real identifiers, their own check digit first, then the same with a broken one.
        QTest::newRow("the standard's example, X") << "1M8GDM9AXKP042788" << "X";
        // Letters count by their standard values (H 8, G 7, C 3, M 4, A 1), each multiplied by the
        // weight of its place. The sum is 311, and 311 mod 11 leaves 3.
        QTest::newRow("Honda 2003") << "1HGCM82633A004352" << "3";
        QTest::newRow("Acura 1993") << "JH4KA7561PC008269" << "1";
        QTest::newRow("Chevrolet 2003, X") << "1GNEK13ZX3R298984" << "X";
        QTest::newRow("Ford 2004") << "1FAFP40634F172825" << "3";
        QTest::newRow("Ford 2013") << "1FMCU0GX3DUC59421" << "3";
        // The weights alone add up to 89, and 89 mod 11 is 1, so this string carries its own right
        // digit.
        QTest::newRow("all ones") << "11111111111111111" << "1";
        // The ninth character has weight 0, so a wrong one there does not change the result: the
        // sum stays 351, 351 mod 11 is 10, and 10 is written X.
        QTest::newRow("broken: X written as 1") << "1M8GDM9A1KP042788" << "X";
        QTest::newRow("broken: 3 written as 9") << "1HGCM82693A004352" << "3";
        // The function answers which digit is called for, not whether it is there: 8, although the
        // ninth character is Z.
        QTest::newRow("European, no check digit") << "WP0ZZZ99ZTS392124" << "8";
        QTest::newRow("16 characters") << "1HGCM82633A00435" << "";
        QTest::newRow("18 characters") << "1HGCM82633A0043521" << "";
        QTest::newRow("letter O") << "1HGCM82633AO04352" << "";
        QTest::newRow("letter I") << "1HGCM8I633A004352" << "";
        // Case is not folded at this level; checkVin does that before it looks at the characters.
        QTest::newRow("lower case") << "1hgcm82633a004352" << "";
    }

    void vinCheckDigit()
    {
        QFETCH(QString, vin);
        QFETCH(QString, expected);
        const QChar digit = ::vinCheckDigit(vin);
        // A null QChar means "not a VIN". It is turned into an empty string by hand, because
        // QString(QChar()) would hold one NUL character and not equal the empty column.
        QCOMPARE(digit.isNull() ? QString() : QString(digit), expected);
    }

    void vinModelYear_data()
    {
        QTest::addColumn<QString>("vin");
        QTest::addColumn<int>("year");
        // The tenth character gives the year within a cycle of 30, and the seventh tells the
        // cycle: a digit means 1980 to 2009, a letter 2010 to 2039. S stands for 1995 in the first
        // and therefore 2025 in the second.
        QTest::newRow("K, digit at 7: 1989") << "1M8GDM9AXKP042788" << 1989;
        QTest::newRow("3, digit at 7: 2003") << "1HGCM82633A004352" << 2003;
        QTest::newRow("P, digit at 7: 1993") << "JH4KA7561PC008269" << 1993;
        QTest::newRow("M, digit at 7: 1991") << "1HGBH41JXMN109186" << 1991;
        QTest::newRow("D, letter at 7: 2013") << "1FMCU0GX3DUC59421" << 2013;
        QTest::newRow("A, digit at 7: 1980") << "1FAFP4063AF172825" << 1980;
        // The check digit has no say in the year: this row and the next differ only in the tenth
        // character, so the 3 before it cannot be right for both, yet both get a year.
        QTest::newRow("Y, digit at 7: 2000") << "1FAFP4063YF172825" << 2000;
        QTest::newRow("9, digit at 7: 2009") << "1FAFP40639F172825" << 2009;
        QTest::newRow("A, letter at 7: 2010") << "1FAFP4G63AF172825" << 2010;
        QTest::newRow("S, letter at 7: 2025") << "1FAFP4G63SF172825" << 2025;
        QTest::newRow("9, letter at 7: 2039") << "1FAFP4G639F172825" << 2039;
        // Y is 2000 and 1 is 2001, so 0 has no place in the cycle. A result of 0 means no year.
        QTest::newRow("0 is no year") << "1FAFP40630F172825" << 0;
        QTest::newRow("U is no year") << "1FAFP4063UF172825" << 0;
        QTest::newRow("Z is no year") << "1FAFP4063ZF172825" << 0;
        QTest::newRow("too short") << "1FAFP4063" << 0;
    }

    void vinModelYear()
    {
        QFETCH(QString, vin);
        QFETCH(int, year);
        QCOMPARE(::vinModelYear(vin), year);
    }

    void checkVin_data()
    {
        QTest::addColumn<QString>("text");
        // 0 is a good VIN, 1 a wrong check digit, 2 a wrong length and 3 a character no VIN may
        // hold.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("vin");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("valid") << "1HGCM82633A004352" << 0 << "1HGCM82633A004352" << 2003 << "decoded";
        QTest::newRow("typed in lower case with blanks") << "  1hgcm82633a004352 " << 0 << "1HGCM82633A004352" << 2003
                                                         << "decoded";
        // A wrong check digit still lets the VIN be decoded: the year stays 2003, and the message
        // names the digit called for, 3, where 9 was typed.
        QTest::newRow("broken check digit") << "1HGCM82693A004352" << 1 << "1HGCM82693A004352" << 2003 << "calls for 3";
        QTest::newRow("short") << "1HGCM826" << 2 << "1HGCM826" << 0 << "has 8";
        QTest::newRow("empty") << "" << 2 << "" << 0 << "has 0";
        // Positions in the message count from 1: eleven characters stand before the Q, so it is at
        // 12.
        QTest::newRow("letter Q") << "1HGCM82633AQ04352" << 3 << "1HGCM82633AQ04352" << 0 << "position 12";
        QTest::newRow("a dash") << "1HGCM-2633A004352" << 3 << "1HGCM-2633A004352" << 0 << "position 6";
    }

    void checkVin()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(QString, vin);
        QFETCH(int, year);
        QFETCH(QString, messagePart);
        const VinCheck check = ::checkVin(text);
        QCOMPARE(check.code, code);
        QCOMPARE(check.vin, vin);
        QCOMPARE(check.modelYear, year);
        QVERIFY2(check.message.contains(messagePart), qPrintable(check.message));
        // Codes 0 and 1 both offer values, so a VIN without a valid check digit, such as a
        // European one, can still be used; codes 2 and 3 offer none.
        QCOMPARE(check.offersValues(), code <= 1);
    }

    void vinWmi()
    {
        QCOMPARE(::vinWmi(u"1HGCM82633A004352"), QStringLiteral("1HG"));
        // The wildcard form keeps two characters and puts * in place of the third.
        QCOMPARE(::vinWmiWildcard(u"1HGCM82633A004352"), QStringLiteral("1H*"));
    }

    void plainFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain"); // empty: refused
        QTest::newRow("plain") << "map.ini" << "map.ini";
        QTest::newRow("yard map") << "12_map.ini" << "12_map.ini";
        QTest::newRow("blanks around") << "  map.ini " << "map.ini";
        QTest::newRow("blank inside") << "yard map.ini" << "yard map.ini";
        // Only the part after the last separator is kept. A path in front of it is dropped, not
        // refused, so a client that sends its full local path still gets a usable name.
        QTest::newRow("parent folder") << "../map.ini" << "map.ini";
        QTest::newRow("deep climb") << "../../../etc/passwd" << "passwd";
        QTest::newRow("absolute") << "/etc/cron.d/job" << "job";
        // Backslashes separate just as slashes do; taken as ordinary characters, they would leave
        // the whole client path as one file name.
        QTest::newRow("client path") << "C:\\Zelto\\Custom\\DEMO\\map.ini" << "map.ini";
        QTest::newRow("mixed separators") << "..\\../x/map.ini" << "map.ini";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("dot") << "." << "";
        QTest::newRow("dot dot") << ".." << "";
        // The name is judged after the cut: "a/.." leaves ".." and "maps/" leaves nothing, and
        // both are refused.
        QTest::newRow("ends in dot dot") << "a/.." << "";
        QTest::newRow("ends in separator") << "maps/" << "";
        QTest::newRow("hidden") << ".bashrc" << "";
        QTest::newRow("hidden after a climb") << "../.ssh" << "";
        QTest::newRow("control character") << "map\n.ini" << "";
        // Put together from pieces, because a plain C string would end at the NUL and the row
        // would test "map" instead.
        QTest::newRow("nul") << QStringLiteral("map") + QChar(0) + QStringLiteral(".ini") << "";
        // 251 letters and the 4 of ".ini" make 255 bytes, the longest name accepted. One byte more
        // is refused, not shortened.
        QTest::newRow("255 bytes") << QString(251, QLatin1Char('m')) + ".ini" << QString(251, QLatin1Char('m')) + ".ini";
        QTest::newRow("256 bytes") << QString(252, QLatin1Char('m')) + ".ini" << "";
    }

    void plainFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, plain);
        QCOMPARE(::plainFileName(name), plain);
    }

    void fromDosDateTime_data()
    {
        QTest::addColumn<qint64>("dos");
        QTest::addColumn<QDateTime>("expected"); // invalid: not a date
        // Packs the DOS layout: years since 1980 from bit 25, month from 21, day from 16, hour
        // from 11, minute from 5, and halved seconds in the lowest five bits. Odd seconds would
        // lose one, so the rows use even ones: 58 is kept as 29 and read back as 58. Ranges are
        // not checked, which is what lets the impossible dates below be built.
        const auto dos = [](int y, int mo, int d, int h, int mi, int s) {
            return qint64(quint32(y - 1980) << 25 | quint32(mo) << 21 | quint32(d) << 16 | quint32(h) << 11
                          | quint32(mi) << 5 | quint32(s / 2));
        };
        QTest::newRow("2024-02-29 13:45:58") << dos(2024, 2, 29, 13, 45, 58)
                                             << QDateTime(QDate(2024, 2, 29), QTime(13, 45, 58));
        // Month and day count from 1, so the earliest date packs to 1 << 21 | 1 << 16 = 2162688.
        // Zero is therefore free to mean no date.
        QTest::newRow("1980-01-01 00:00:00") << dos(1980, 1, 1, 0, 0, 0) << QDateTime(QDate(1980, 1, 1), QTime(0, 0));
        QTest::newRow("zero") << qint64(0) << QDateTime();
        QTest::newRow("negative") << qint64(-1) << QDateTime();
        QTest::newRow("beyond 32 bits") << qint64(0x100000000LL) << QDateTime();
        // 13 fits the four bits of the month and 25 the five of the hour, so these values unpack
        // without a sign of trouble; only a check of the calendar and the clock finds them.
        QTest::newRow("month 13") << dos(2020, 13, 1, 0, 0, 0) << QDateTime();
        QTest::newRow("February 30") << dos(2021, 2, 30, 0, 0, 0) << QDateTime();
        QTest::newRow("hour 25") << dos(2021, 2, 3, 25, 0, 0) << QDateTime();
    }

    void fromDosDateTime()
    {
        QFETCH(qint64, dos);
        QFETCH(QDateTime, expected);
        // Invalid QDateTime values compare equal, so the rows that expect no date need no branch
        // of their own.
        QCOMPARE(::fromDosDateTime(dos), expected);
    }

    void storeClientFile()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // This only forms the path. The folder does not exist yet, and the first upload has to
        // create it.
        const QString folder = root.filePath(QStringLiteral("shared"));
        const QDateTime date(QDate(2023, 7, 14), QTime(9, 30, 12));
        // The same moment as date, packed by hand: 12 seconds become 6 and come back exactly, so
        // the comparison below needs no tolerance.
        const qint64 dos = qint64(quint32(2023 - 1980) << 25 | 7u << 21 | 14u << 16 | 9u << 11 | 30u << 5 | 6u);

        const ClientFileResult stored = ::storeClientFile(folder, QStringLiteral("../../map.ini"), "[Map]\n", dos);
        QVERIFY2(stored.stored, qPrintable(stored.reason));
        QCOMPARE(stored.reason, QString());
        // The climb in the sent name is dropped and the file lands in the folder itself.
        QCOMPARE(stored.path, QDir(folder).filePath(QStringLiteral("map.ini")));
        QFile file(stored.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[Map]\n"));
        QCOMPARE(QFileInfo(stored.path).lastModified(), date);
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("map.ini"))));

        // A second upload replaces the first; a file without a usable date keeps the time of writing.
        const ClientFileResult again = ::storeClientFile(folder, QStringLiteral("map.ini"), "[Map2]\n", 0);
        QVERIFY(again.stored);
        // A QFile that is open cannot be opened again, and this one has been open since the first
        // upload. Closing it and opening by path reads what the name leads to now.
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[Map2]\n"));
        QVERIFY(qAbs(QFileInfo(again.path).lastModified().secsTo(QDateTime::currentDateTime())) < 60);

        const ClientFileResult hidden = ::storeClientFile(folder, QStringLiteral("../.profile"), "x", dos);
        QVERIFY(!hidden.stored);
        QVERIFY(!hidden.reason.isEmpty());
        // Without QDir::Hidden the listing would skip dot files, and a stored .profile would go
        // unnoticed.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("map.ini")});

        // One byte over the limit, with an acceptable name and date, so that size is the only
        // ground for refusal.
        const ClientFileResult tooLarge =
            ::storeClientFile(folder, QStringLiteral("big.bin"), QByteArray(kMaxClientFileBytes + 1, 'x'), dos);
        QVERIFY(!tooLarge.stored);
        QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("big.bin"))));
    }

    // No link is followed, in place of the file or of the folder, and a folder's files stay
    // within the quota (the file being replaced not counted).
    void storeClientFileRefusesLinksAndKeepsTheQuota()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QDir dir(root.path());
        QVERIFY(dir.mkpath(QStringLiteral("pools/A")));
        QFile outside(dir.filePath(QStringLiteral("outside.txt")));
        QVERIFY(outside.open(QIODevice::WriteOnly) && outside.write("keep") == 4);
        // Closing flushes the four bytes to disk and frees the object to be opened for reading
        // further down.
        outside.close();
        const QString folder = dir.filePath(QStringLiteral("pools/A"));
        QVERIFY(QFile::link(outside.fileName(), QDir(folder).filePath(QStringLiteral("map.ini"))));
        // There are now two ways out: map.ini in A points at outside.txt, and the folder B points
        // at A.
        QVERIFY(QFile::link(folder, dir.filePath(QStringLiteral("pools/B"))));

        const ClientFileResult throughFileLink = ::storeClientFile(folder, QStringLiteral("map.ini"), "[Map]\n", 0);
        QVERIFY(!throughFileLink.stored);
        const ClientFileResult throughFolderLink =
            ::storeClientFile(dir.filePath(QStringLiteral("pools/B")), QStringLiteral("other.ini"), "[Map]\n", 0);
        QVERIFY(!throughFolderLink.stored);
        QVERIFY(outside.open(QIODevice::ReadOnly));
        QCOMPARE(outside.readAll(), QByteArray("keep"));
        QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("other.ini"))));

        // The last argument is the folder's quota in bytes. 600 fits in 1000, a second file of 600
        // would make 1200 and is refused, and replacing the first by 900 passes because its old
        // 600 no longer count.
        QVERIFY(::storeClientFile(folder, QStringLiteral("one.bin"), QByteArray(600, 'x'), 0, 1000).stored);
        QVERIFY(!::storeClientFile(folder, QStringLiteral("two.bin"), QByteArray(600, 'x'), 0, 1000).stored);
        QVERIFY(::storeClientFile(folder, QStringLiteral("one.bin"), QByteArray(900, 'y'), 0, 1000).stored);
        QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("two.bin"))));
    }

    void newPasswordRefusal_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("refusalPart"); // empty: accepted
        QTest::newRow("acceptable") << "alice" << "Correct horse 7" << "";
        QTest::newRow("exactly 8") << "alice" << "abcdefgh" << "";
        QTest::newRow("empty") << "alice" << "" << "empty";
        QTest::newRow("7 characters") << "alice" << "abcdefg" << "shorter than 8";
        // The name has nine letters so that it passes the length rule and meets the user name
        // rule; "alice" would be refused as too short.
        QTest::newRow("the user name") << "alexandra" << "alexandra" << "user name";
        // The comparison with the user name is exact, so another case is accepted.
        QTest::newRow("the user name in another case") << "alexandra" << "ALEXANDRA" << "";
    }

    void newPasswordRefusal()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(QString, refusalPart);
        const QString refusal = ::newPasswordRefusal(userName, password);
        if (refusalPart.isEmpty()) {
            QCOMPARE(refusal, QString());
        } else {
            QVERIFY2(refusal.contains(refusalPart), qPrintable(refusal));
            // The message must not repeat the password. The empty one is left out because every
            // string contains the empty string.
            if (!password.isEmpty())
                QVERIFY(!refusal.contains(password));
        }
    }

    void ftpInfoAnswer_data()
    {
        using Section = QList<std::pair<QString, QString>>;
        QTest::addColumn<Section>("section");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("withheld");
        const Section full{{"FTPAddress", "ftp.example.test"}, {"ClientPath", "/clients"}, {"FTPPassword", "s3cret"}};
        QTest::newRow("nothing configured") << Section{} << true << QStringList{} << QStringList{};
        // Without an address the whole answer is empty, even when a path is configured; an address
        // of blanks counts as none.
        QTest::newRow("no address") << Section{{"ClientPath", "/clients"}} << true << QStringList{} << QStringList{};
        QTest::newRow("empty address") << Section{{"FTPAddress", " "}, {"ClientPath", "/c"}} << true << QStringList{}
                                       << QStringList{};
        QTest::newRow("over TLS") << full << true << QStringList{"FTPAddress", "ClientPath", "FTPPassword"} << QStringList{};
        // The password does not travel without TLS; its name comes back through the last argument,
        // so the caller can tell it was held back.
        QTest::newRow("without TLS") << full << false << QStringList{"FTPAddress", "ClientPath"}
                                     << QStringList{"FTPPassword"};
        // An empty value is left out without being listed as withheld.
        QTest::newRow("empty password") << Section{{"FTPAddress", "ftp.example.test"}, {"Password", ""}} << true
                                        << QStringList{"FTPAddress"} << QStringList{};
    }

    void ftpInfoAnswer()
    {
        using Section = QList<std::pair<QString, QString>>;
        // The alias is required: QFETCH is a macro, and the comma inside the pair type would split
        // its arguments.
        QFETCH(Section, section);
        QFETCH(bool, tls);
        QFETCH(QStringList, names);
        QFETCH(QStringList, withheld);
        QStringList actualWithheld;
        const ParamList answer = RequestServices::ftpInfoAnswer(section, tls, &actualWithheld);
        QStringList actualNames;
        for (const ParamItem &item : answer)
            actualNames.append(item.name());
        QCOMPARE(actualNames, names);
        QCOMPARE(actualWithheld, withheld);
        for (const auto &[name, value] : section) {
            // Withheld and empty entries are absent, so values are compared only for the names
            // that were sent.
            if (answer.contains(name))
                QCOMPARE(answer.asString(name), value);
        }
    }

    void zipKey_data()
    {
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QString>("key");
        QTest::newRow("five digits") << "33801" << "33801";
        QTest::newRow("ZIP+4") << "33801-1234" << "33801";
        // The first five digits are the key, whether or not a dash precedes the other four.
        QTest::newRow("nine digits") << "338011234" << "33801";
        QTest::newRow("blanks") << " 33801 " << "33801";
        QTest::newRow("four digits") << "3380" << "";
        QTest::newRow("letters") << "3380A" << "";
        QTest::newRow("empty") << "" << "";
    }

    void zipKey()
    {
        QFETCH(QString, zip);
        QFETCH(QString, key);
        QCOMPARE(RequestServices::zipKey(zip), key);
    }
};

} // namespace tst_server_requestservices

// Runs the slots under a QCoreApplication, so no display is needed. The moc output has to be
// included after the class it describes.
QTEST_GUILESS_MAIN(tst_server_requestservices::TestRequestServices)
#include "tst_requestservices.moc"
