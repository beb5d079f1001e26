/*
 * Pairs a small mail reader with the tests that need it. parseMail splits a draft into headers and
 * parts by way of parsePart and parseHeaders; parameter, decodeWords and decodeQuotedPrintable
 * turn the pieces back into plain values, so the tests compare content and leave the composer free
 * in how it folds and encodes. init gives each test and each data row a new folder for attachments
 * and outboxes. The ini file lies outside that folder, so cleanup deletes it separately.
 */
#include "frame/ucl/mailclient.h"
#include "frame/ucl/ucl.h"

#include <QTest>

namespace tst_mailclient {

namespace {

// A reader for the drafts, written apart from the composer so that it cannot share its faults.
struct ParsedPart
{
    QMap<QByteArray, QByteArray> headers; // lower-case names, unfolded values
    // Still in its transfer encoding; the tests decode it according to the part's headers.
    QByteArray body;
};

// A header that occurs twice keeps its last value, because insert replaces the earlier one.
QMap<QByteArray, QByteArray> parseHeaders(const QByteArray &block)
{
    QByteArray unfolded = block;
    // Unfolding has to come before the split, or a continuation would count as a line of its own.
    // "a\r\n b" becomes "a b", and a tab at the fold is kept.
    unfolded.replace("\r\n ", " ");
    unfolded.replace("\r\n\t", "\t");
    QMap<QByteArray, QByteArray> headers;
    for (const QByteArray &line : unfolded.split('\n')) {
        const QByteArray trimmed = line.endsWith('\r') ? line.chopped(1) : line;
        const qsizetype colon = trimmed.indexOf(':');
        // Skips lines without a colon (-1) or without a name before it (0), among them the empty
        // piece after the last line break.
        if (colon > 0)
            headers.insert(trimmed.left(colon).toLower(), trimmed.mid(colon + 1).trimmed());
    }
    return headers;
}

// The first empty line separates headers from body: in "A: 1\r\n\r\nxyz" end is 4 and the body
// starts at 8. Without an empty line the whole text counts as headers.
ParsedPart parsePart(const QByteArray &text)
{
    const qsizetype end = text.indexOf("\r\n\r\n");
    if (end < 0)
        return {parseHeaders(text), QByteArray()};
    return {parseHeaders(text.left(end)), text.mid(end + 4)};
}

QByteArray parameter(const QByteArray &headerValue, const QByteArray &name)
{
    // The name goes into the pattern as it is, so a caller must escape special characters.
    // Requiring the start or a semicolon before it keeps "name" from matching inside "filename". A
    // quoted value ends at the first quote, even an escaped one.
    const QRegularExpression pattern(QStringLiteral("(?:^|;)\\s*%1=(\"([^\"]*)\"|[^;\\s]+)").arg(QString::fromLatin1(name)));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(headerValue));
    if (!match.hasMatch())
        return QByteArray();
    // Group 2 is the text between the quotes; a bare value leaves it unset and is taken from group
    // 1.
    return (match.capturedLength(2) > 0 ? match.captured(2) : match.captured(1)).toLatin1();
}

// RFC 2047 "B" words; the blanks between two encoded words belong to neither.
QString decodeWords(const QByteArray &value)
{
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?=(\\s+(?==\\?))?"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps each byte to one character and back, so the regular expression can work on text
    // without changing the bytes.
    QString text = QString::fromLatin1(value);
    // Bytes are collected over the whole value and decoded as UTF-8 once at the end, so text from
    // neighbouring words joins before decoding.
    QByteArray bytes;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = word.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        bytes += text.mid(last, match.capturedStart() - last).toLatin1();
        bytes += QByteArray::fromBase64(match.captured(1).toLatin1());
        last = match.capturedEnd();
    }
    // The rest after the last encoded word; for a value without such words it is the whole value.
    bytes += text.mid(last).toLatin1();
    return QString::fromUtf8(bytes);
}

QByteArray decodeQuotedPrintable(const QByteArray &text)
{
    QByteArray joined = text;
    // Soft line breaks go first, so that an '=' met in the loop starts a hex pair.
    joined.replace("=\r\n", "");
    QByteArray out;
    for (qsizetype i = 0; i < joined.size(); ++i) {
        // "=C3" becomes the single byte C3. An '=' with fewer than two characters after it is kept
        // as it is.
        if (joined[i] == '=' && i + 2 < joined.size()) {
            out += QByteArray::fromHex(joined.mid(i + 1, 2));
            // Together with the loop's own step this moves past all three characters.
            i += 2;
        } else {
            out += joined[i];
        }
    }
    return out;
}

struct ParsedMail
{
    QMap<QByteArray, QByteArray> headers;
    QList<ParsedPart> parts;
};

// Reads the body line by line and collects the lines between two delimiters as one part. Text
// before the first delimiter and after the closing one is dropped. A last part without a closing
// delimiter is not added, so a test that counts the parts notices it.
ParsedMail parseMail(const QByteArray &mail)
{
    const ParsedPart top = parsePart(mail);
    // A delimiter line is the boundary parameter with two hyphens in front; the closing one has
    // two more at its end.
    const QByteArray boundary = "--" + parameter(top.headers.value("content-type"), "boundary");
    ParsedMail parsed{top.headers, {}};
    const QList<QByteArray> pieces = top.body.split('\n');
    QByteArray current;
    bool inPart = false;
    for (const QByteArray &rawLine : pieces) {
        // Lines are put together again with CR LF whatever they ended in, so this reader cannot
        // reveal a bare LF; composedFile looks for those in the raw text.
        const QByteArray line = rawLine.endsWith('\r') ? rawLine.chopped(1) : rawLine;
        if (line == boundary || line == boundary + "--") {
            if (inPart) {
                current.chop(2); // the line break before the delimiter is the delimiter's
                parsed.parts.append(parsePart(current));
            }
            current.clear();
            // The closing delimiter leaves this false, which ends the collecting.
            inPart = line == boundary;
            continue;
        }
        if (inPart)
            current += line + "\r\n";
    }
    return parsed;
}

// Ends the program on failure, because the QVERIFY macros return without a value and so do not fit
// a function that returns the path.
QString write(const QDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the test file");
    return path;
}

// Hidden files are listed too, so a leftover temporary file with a leading dot would show in the
// counts. A missing folder gives an empty list.
QStringList outboxEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// The mail hand-over: address checks, the composer's command line and the outbox drafts,
// which are read back by a parser of this test's own.
class TestMailClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void isValidMailAddress_data();
    void isValidMailAddress();
    void checkMailMessage_data();
    void checkMailMessage();
    void clear();
    void composerArguments_data();
    void composerArguments();
    void composedFile();
    void composedSubject_data();
    void composedSubject();
    void sendMailToOutbox();
    void sendMailNeverOverwrites();
    void sendMailRefusesInvalidMessage();
    void outboxFromIniFile();

private:
    // A pointer, so that init can replace the folder; the assignment deletes the previous one with
    // its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMailClient::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestMailClient::cleanup()
{
    QFile::remove(AppIniFileName());
}

void TestMailClient::isValidMailAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << QStringLiteral("anna@example.com") << true;
    QTest::newRow("dots and plus") << QStringLiteral("anna.berg+orders@mail.example.co.uk") << true;
    QTest::newRow("hyphen inside") << QStringLiteral("a-b@ex-ample.de") << true;
    QTest::newRow("non-ASCII") << QStringLiteral("jürgen@müller.de") << true;
    // 242 letters and the 12 characters of "@example.com" make 254, the longest address accepted;
    // the next row is one longer.
    QTest::newRow("254 characters") << QString(QString(242, u'a') + QStringLiteral("@example.com")) << true;
    QTest::newRow("255 characters") << QString(QString(243, u'a') + QStringLiteral("@example.com")) << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("no @") << QStringLiteral("anna.example.com") << false;
    QTest::newRow("two @") << QStringLiteral("anna@berg@example.com") << false;
    QTest::newRow("nothing before @") << QStringLiteral("@example.com") << false;
    QTest::newRow("nothing after @") << QStringLiteral("anna@") << false;
    QTest::newRow("blank inside") << QStringLiteral("anna berg@example.com") << false;
    QTest::newRow("trailing blank") << QStringLiteral("anna@example.com ") << false;
    QTest::newRow("tab") << QStringLiteral("anna\t@example.com") << false;
    // The composer gets the To addresses as bare arguments, where a leading hyphen would read as
    // an option.
    QTest::newRow("leading -") << QStringLiteral("-anna@example.com") << false;
    QTest::newRow("option in disguise") << QStringLiteral("--attach=/etc/passwd@x.de") << false;
    // One string is one address. Several belong in the list as separate entries and are not split
    // here.
    QTest::newRow("comma list") << QStringLiteral("anna@example.com,bob@example.com") << false;
    QTest::newRow("semicolon list") << QStringLiteral("anna@example.com;bob@example.com") << false;
    QTest::newRow("angle brackets") << QStringLiteral("Anna <anna@example.com>") << false;
    QTest::newRow("bracket only") << QStringLiteral("anna@example.com>") << false;
    QTest::newRow("parentheses") << QStringLiteral("anna(office)@example.com") << false;
    QTest::newRow("double quote") << QStringLiteral("\"anna\"@example.com") << false;
    // Stricter than the mail standards, which allow an apostrophe before the @.
    QTest::newRow("single quote") << QStringLiteral("o'neil@example.com") << false;
    // In a draft a line break inside an address would begin a new header line, here a Bcc.
    QTest::newRow("newline") << QStringLiteral("anna@example.com\nBcc: eve@example.com") << false;
    QTest::newRow("carriage return") << QStringLiteral("anna@exa\rmple.com") << false;
    QTest::newRow("no dot in domain") << QStringLiteral("anna@localhost") << false;
    QTest::newRow("domain ends with dot") << QStringLiteral("anna@example.") << false;
    QTest::newRow("empty domain label") << QStringLiteral("anna@example..com") << false;
    QTest::newRow("mailto URI") << QStringLiteral("mailto:anna@example.com") << false;
}

void TestMailClient::isValidMailAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(IsValidMailAddress(address), valid);
}

void TestMailClient::checkMailMessage_data()
{
    // Attachment names are files of the test folder; "folder" is a sub-folder, "missing.pdf"
    // does not exist. The expected text takes the attachment's full path for %1.
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<QStringList>("cc");
    QTest::addColumn<QStringList>("bcc");
    QTest::addColumn<QStringList>("attachments");
    QTest::addColumn<QString>("expected");

    const QStringList anna{QStringLiteral("anna@example.com")};
    QTest::newRow("fine") << anna << QStringList{QStringLiteral("bob@example.com")} << anna
                          << QStringList{QStringLiteral("invoice.pdf")} << QString();
    // A message without recipients passes, since they can still be added in the composer. An empty
    // string in the list does not, as the last row shows.
    QTest::newRow("nobody yet") << QStringList() << QStringList() << QStringList() << QStringList() << QString();
    QTest::newRow("missing attachment") << anna << QStringList() << QStringList()
                                        << QStringList{QStringLiteral("invoice.pdf"), QStringLiteral("missing.pdf")}
                                        << QStringLiteral("Attachment \"%1\" not found.");
    QTest::newRow("folder attached") << anna << QStringList() << QStringList() << QStringList{QStringLiteral("folder")}
                                     << QStringLiteral("Attachment \"%1\" is not a file.");
    QTest::newRow("bad To") << QStringList{QStringLiteral("anna")} << QStringList() << QStringList() << QStringList()
                            << QStringLiteral("Invalid e-mail address \"anna\".");
    // The first address is good, so the check has to go through the whole list; the second fails
    // for want of a dot in its domain.
    QTest::newRow("bad Cc") << anna << QStringList{QStringLiteral("bob@example.com"), QStringLiteral("bob@example")}
                            << QStringList() << QStringList{QStringLiteral("invoice.pdf")}
                            << QStringLiteral("Invalid e-mail address \"bob@example\".");
    // The message quotes the entry as it was given and does not pick out the faulty half.
    QTest::newRow("bad Bcc") << anna << QStringList() << QStringList{QStringLiteral("eve@example.com; x@y.de")}
                             << QStringList() << QStringLiteral("Invalid e-mail address \"eve@example.com; x@y.de\".");
    QTest::newRow("empty address") << QStringList{QString()} << QStringList() << QStringList() << QStringList()
                                   << QStringLiteral("Invalid e-mail address \"\".");
}

void TestMailClient::checkMailMessage()
{
    QFETCH(QStringList, to);
    QFETCH(QStringList, cc);
    QFETCH(QStringList, bcc);
    QFETCH(QStringList, attachments);
    QFETCH(QString, expected);

    const QDir dir(m_dir->path());
    write(dir, QStringLiteral("invoice.pdf"), "%PDF-1.4");
    QVERIFY(dir.mkdir(QStringLiteral("folder")));

    TMailMessage message;
    message.To = to;
    message.Cc = cc;
    message.Bcc = bcc;
    message.Subject = QStringLiteral("Line\r\nbreaks are cleaned, not refused");
    for (const QString &name : std::as_const(attachments))
        message.Attachments.append(dir.filePath(name));
    // arg() warns when there is no placeholder. The rows that have one put the offending
    // attachment last, hence last().
    if (expected.contains(u"%1"))
        expected = expected.arg(message.Attachments.last());
    QCOMPARE(CheckMailMessage(message), expected);
}

void TestMailClient::clear()
{
    TMailMessage message;
    // The fields are filled first, so that one which Clear leaves alone shows up below.
    message.To = {QStringLiteral("anna@example.com")};
    message.Cc = message.To;
    message.Bcc = message.To;
    message.Subject = QStringLiteral("s");
    message.Body = QStringLiteral("b");
    message.Attachments = {QStringLiteral("/tmp/a")};
    message.Clear();
    QVERIFY(message.To.isEmpty() && message.Cc.isEmpty() && message.Bcc.isEmpty());
    QVERIFY(message.Subject.isEmpty() && message.Body.isEmpty() && message.Attachments.isEmpty());
}

void TestMailClient::composerArguments_data()
{
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<QStringList>("cc");
    QTest::addColumn<QStringList>("bcc");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("attachment"); // relative to the current folder
    QTest::addColumn<QStringList>("expected"); // %1 is the attachment's absolute path

    // The options come first and the To addresses last, without an option of their own.
    QTest::newRow("full") << QStringList{QStringLiteral("anna@example.com"), QStringLiteral("bob@example.com")}
                          << QStringList{QStringLiteral("carl@example.com")} << QStringList()
                          << QStringLiteral("Invoice 4711") << QStringLiteral("Dear customer,\nplease find attached.")
                          << QStringLiteral("invoice.pdf")
                          << QStringList{QStringLiteral("--utf8"), QStringLiteral("--cc"), QStringLiteral("carl@example.com"),
                                         QStringLiteral("--subject"), QStringLiteral("Invoice 4711"),
                                         QStringLiteral("--body"), QStringLiteral("Dear customer,\nplease find attached."),
                                         QStringLiteral("--attach"), QStringLiteral("%1"),
                                         QStringLiteral("anna@example.com"), QStringLiteral("bob@example.com")};
    // Each blind copy gets its own --bcc, an empty body drops --body altogether, and CR LF in the
    // subject turns into one blank, not two.
    QTest::newRow("no body, blind copies") << QStringList{QStringLiteral("anna@example.com")} << QStringList()
                                           << QStringList{QStringLiteral("d@example.com"), QStringLiteral("e@example.com")}
                                           << QStringLiteral("Two\r\nlines\nhere") << QString() << QString()
                                           << QStringList{QStringLiteral("--utf8"), QStringLiteral("--bcc"),
                                                          QStringLiteral("d@example.com"), QStringLiteral("--bcc"),
                                                          QStringLiteral("e@example.com"), QStringLiteral("--subject"),
                                                          QStringLiteral("Two lines here"), QStringLiteral("anna@example.com")};
    // The subject is cut from 300 to 255 characters, and without To addresses nothing follows it.
    QTest::newRow("long subject cut") << QStringList() << QStringList() << QStringList() << QString(300, u'x')
                                      << QString() << QString()
                                      << QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QString(255, u'x')};
}

void TestMailClient::composerArguments()
{
    QFETCH(QStringList, to);
    QFETCH(QStringList, cc);
    QFETCH(QStringList, bcc);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QString, attachment);
    QFETCH(QStringList, expected);

    // A relative attachment path is handed over as an absolute one.
    const QString saved = QDir::currentPath();
    // The relative name resolves against the current folder, so the arguments have to be built
    // while that is the test folder.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    TMailMessage message{to, cc, bcc, subject, body, {}, {}};
    // An empty column means no attachment, not an attachment with an empty name.
    if (!attachment.isEmpty())
        message.Attachments.append(attachment);
    const QStringList arguments = MailComposerArguments(message);
    // Restored before the comparison, which returns on failure; otherwise later tests would start
    // in a folder that is about to be deleted.
    QVERIFY(QDir::setCurrent(saved));

    for (QString &argument : expected) {
        // Only an argument that is exactly "%1" is replaced, so subject and body texts stay
        // untouched.
        if (argument == u"%1")
            argument = QDir(m_dir->path()).absoluteFilePath(attachment);
    }
    QCOMPARE(arguments, expected);
}

void TestMailClient::composedFile()
{
    const QDir dir(m_dir->path());
    QByteArray binary;
    // 37 is odd, so 256 steps in a row give every byte value once: 0, 37, 74 and so on. The 1000
    // bytes therefore include zero, CR, LF and '='.
    for (int i = 0; i < 1000; ++i)
        binary += char(i * 37 % 256);
    const QString pdf = write(dir, QStringLiteral("invoice.pdf"), binary);
    const QString csv = write(dir, QStringLiteral("Übersicht März.csv"), "a;b\r\n1;2\r\n");
    // Two edge cases in one file: quotes in the name and no content.
    const QString other = write(dir, QStringLiteral("say \"hi\".dat"), QByteArray());

    TMailMessage message;
    message.To = {QStringLiteral("anna@example.com"), QStringLiteral("bob@example.com")};
    message.Cc = {QStringLiteral("carl@example.com")};
    message.Bcc = {QStringLiteral("dora@example.com")};
    message.Subject = QStringLiteral("Rechnung für März – Nr. 4711");
    // Bare LF and CR line ends, a blank at a line's end, '=' and a line far beyond 76 characters.
    message.Body = QStringLiteral("Grüße aus Köln,\nanbei die Rechnung. \rSumme = 12,50 €\r\n") + QString(200, u'z');
    message.Attachments = {pdf, csv, other};

    const QByteArray mail = ComposeMailFile(message);

    // Every line ends in CR LF and stays within the 998 characters of a mail line.
    for (qsizetype i = 0; i < mail.size(); ++i) {
        if (mail[i] == '\n')
            QVERIFY2(i > 0 && mail[i - 1] == '\r', qPrintable(QStringLiteral("bare LF at %1").arg(i)));
        if (mail[i] == '\r')
            QVERIFY2(i + 1 < mail.size() && mail[i + 1] == '\n', qPrintable(QStringLiteral("bare CR at %1").arg(i)));
    }
    QVERIFY(mail.endsWith("\r\n"));
    for (const QByteArray &line : mail.split('\n'))
        QVERIFY2(line.size() <= 998, line.constData());

    const ParsedMail parsed = parseMail(mail);
    const auto &headers = parsed.headers;
    // value() gives an empty result for a missing header as well, so the presence of From is
    // checked on its own before its emptiness.
    QVERIFY(headers.contains("from"));
    QCOMPARE(headers.value("from"), QByteArray());
    QCOMPARE(headers.value("to"), QByteArray("anna@example.com, bob@example.com"));
    QCOMPARE(headers.value("cc"), QByteArray("carl@example.com"));
    QCOMPARE(headers.value("bcc"), QByteArray("dora@example.com"));
    QCOMPARE(headers.value("mime-version"), QByteArray("1.0"));
    // Mail programs that know this header open the file as a draft still to be sent.
    QCOMPARE(headers.value("x-unsent"), QByteArray("1"));
    QVERIFY(headers.value("subject").startsWith("=?UTF-8?B?"));
    QCOMPARE(decodeWords(headers.value("subject")), message.Subject);
    const QDateTime date = QDateTime::fromString(QString::fromLatin1(headers.value("date")), Qt::RFC2822Date);
    QVERIFY2(date.isValid(), headers.value("date").constData());
    // The message sets no Date, so the composer takes the current time; a minute leaves room for a
    // slow run.
    QVERIFY(qAbs(date.secsTo(QDateTime::currentDateTime())) < 60);
    QVERIFY(headers.value("content-type").startsWith("multipart/mixed;"));

    // The text and three attachments. The comparison returns on failure, so the indexing below
    // stays within the list.
    QCOMPARE(parsed.parts.size(), 4);
    const ParsedPart &text = parsed.parts[0];
    QCOMPARE(text.headers.value("content-type"), QByteArray("text/plain; charset=UTF-8"));
    QCOMPARE(text.headers.value("content-transfer-encoding"), QByteArray("quoted-printable"));
    for (const QByteArray &line : text.body.split('\n'))
        QVERIFY2(line.size() <= 77, line.constData()); // 76 and the CR
    // Bare LF, bare CR and CR LF all come out as CR LF, the blank before a line end survives, and
    // the 200 letters are joined again from their shorter lines.
    QCOMPARE(QString::fromUtf8(decodeQuotedPrintable(text.body)),
             QStringLiteral("Grüße aus Köln,\r\nanbei die Rechnung. \r\nSumme = 12,50 €\r\n") + QString(200, u'z'));

    struct Expected
    {
        QByteArray type;
        QString name;
        QByteArray content;
    };
    const QList<Expected> expected{{"application/pdf", QStringLiteral("invoice.pdf"), binary},
                                   {"text/csv", QStringLiteral("Übersicht März.csv"), "a;b\r\n1;2\r\n"},
                                   {"application/octet-stream", QStringLiteral("say \"hi\".dat"), QByteArray()}};
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Part 0 is the text, so attachment i is part i + 1.
        const ParsedPart &part = parsed.parts[i + 1];
        const QByteArray type = part.headers.value("content-type");
        const QByteArray disposition = part.headers.value("content-disposition");
        // The type follows the file's suffix, with octet-stream for .dat; the semicolon shows that
        // a parameter comes after it.
        QVERIFY2(type.startsWith(QByteArray(expected[i].type + ';')), type.constData());
        QVERIFY2(disposition.startsWith("attachment;"), disposition.constData());
        QCOMPARE(part.headers.value("content-transfer-encoding"), QByteArray("base64"));
        for (const QByteArray &line : part.body.split('\n'))
            QVERIFY2(line.size() <= 77, line.constData());
        // fromBase64 skips characters outside its alphabet, so the line breaks in the body need no
        // removal.
        QCOMPARE(QByteArray::fromBase64(part.body), expected[i].content);

        const QByteArray plain = parameter(disposition, "filename");
        // The backslash is for the regular expression in parameter(): the star belongs to the
        // parameter's name and must not act as a repeat.
        const QByteArray extended = parameter(disposition, "filename\\*");
        if (i == 1) {
            // Not ASCII: RFC 2231 in the disposition, encoded words in the type's name.
            QVERIFY(plain.isEmpty());
            QVERIFY2(extended.startsWith("UTF-8''"), extended.constData());
            // "UTF-8''" is 7 characters long; what follows is the percent-encoded name.
            QCOMPARE(QUrl::fromPercentEncoding(extended.mid(7)), expected[i].name);
            QCOMPARE(decodeWords(parameter(type, "name")), expected[i].name);
        } else {
            QByteArray name = plain;
            name.replace("\\\"", "\"");
            // parameter() stops at the first quote and would give only "say" and a backslash, so
            // the escaped name is compared against the end of the whole header.
            if (i == 2)
                QVERIFY2(disposition.endsWith("filename=\"say \\\"hi\\\".dat\""), disposition.constData());
            else
                QCOMPARE(QString::fromLatin1(name), expected[i].name);
        }
    }
}

void TestMailClient::composedSubject_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("decoded");
    QTest::addColumn<bool>("encoded");

    // 8 times 28 characters less the trailing blank make 223: too long for one line, but below the
    // cut at 255.
    const QString words = QStringLiteral("Order 4711 of customer 0815 ").repeated(8).trimmed();
    const QString umlautWords = QStringLiteral("Prüfbericht für Fahrzeug ").repeated(6).trimmed();
    QTest::newRow("ASCII") << QStringLiteral("Invoice 4711") << QStringLiteral("Invoice 4711") << false;
    QTest::newRow("empty") << QString() << QString() << false;
    QTest::newRow("long ASCII folded") << words << words << false;
    QTest::newRow("line breaks") << QStringLiteral("One\r\nTwo\nThree") << QStringLiteral("One Two Three") << false;
    // Plain ASCII, but sent as it is it would be decoded by the reader's mail program, so it has
    // to be encoded itself.
    QTest::newRow("looks encoded") << QStringLiteral("=?UTF-8?B?eA==?=") << QStringLiteral("=?UTF-8?B?eA==?=") << true;
    QTest::newRow("umlauts") << QStringLiteral("Grüße") << QStringLiteral("Grüße") << true;
    QTest::newRow("long non-ASCII") << umlautWords << umlautWords << true;
    // There is no blank to fold at, so the text is encoded and can be split over several encoded
    // words.
    QTest::newRow("word too long for a line") << QString(100, u'x') << QString(100, u'x') << true;
    // 257 characters are cut to 255, which leaves the 254 umlauts and the "x". The limit counts
    // characters, not UTF-8 bytes, of which an umlaut takes two.
    QTest::newRow("cut at 255") << QString(QStringLiteral("ä").repeated(254) + QStringLiteral("xyz"))
                                << QString(QStringLiteral("ä").repeated(254) + u'x') << true;
    // The emoji takes two UTF-16 units, 255 and 256. A cut between them would leave half a
    // character, so it is dropped whole and 254 letters remain.
    QTest::newRow("surrogate pair at cut") << QString(QString(254, u'a') + QStringLiteral("😀"))
                                           << QString(254, u'a') << true;
}

void TestMailClient::composedSubject()
{
    QFETCH(QString, subject);
    QFETCH(QString, decoded);
    QFETCH(bool, encoded);

    TMailMessage message;
    message.Subject = subject;
    const QByteArray mail = ComposeMailFile(message);
    // The added 2 keeps the line break of the last header line.
    const QByteArray head = mail.left(mail.indexOf("\r\n\r\n") + 2);
    for (const QByteArray &line : head.split('\n'))
        QVERIFY2(line.size() <= 79, line.constData()); // 78 and the CR
    const QByteArray value = parseMail(mail).headers.value("subject");
    QCOMPARE(value.startsWith("=?UTF-8?B?"), encoded);
    // A subject that is not encoded has to be readable as it stands, once the folds are undone.
    QCOMPARE(encoded ? decodeWords(value) : QString::fromLatin1(value), decoded);
}

void TestMailClient::sendMailToOutbox()
{
    const QDir dir(m_dir->path());
    const QString outbox = dir.filePath(QStringLiteral("out/box")); // made on the way
    TMailMessage message;
    message.To = {QStringLiteral("anna@example.com")};
    message.Subject = QStringLiteral("First");
    message.Attachments = {write(dir, QStringLiteral("list.xls"), "xls")};

    QString error;
    QString first;
    QVERIFY2(SendMail(message, outbox, &error, &first), qPrintable(error));
    QCOMPARE(outboxEntries(outbox), QStringList{QFileInfo(first).fileName()});
    QCOMPARE(QFileInfo(first).absolutePath(), QFileInfo(outbox).absoluteFilePath());
    // Date, time and milliseconds, such as 20261218-091949-601. The counter is optional, because
    // two mails may fall into the same millisecond.
    static const QRegularExpression name(QStringLiteral("^\\d{8}-\\d{6}-\\d{3}(-\\d+)?\\.eml$"));
    QVERIFY2(name.match(QFileInfo(first).fileName()).hasMatch(), qPrintable(first));
    QFile firstFile(first);
    QVERIFY(firstFile.open(QIODevice::ReadOnly));
    const QByteArray firstContent = firstFile.readAll();
    // Closed so that the same object can be opened again below and read from the start.
    firstFile.close();
    QCOMPARE(parseMail(firstContent).headers.value("subject"), QByteArray("First"));
    QVERIFY(firstContent.contains("Content-Type: application/vnd.ms-excel; name=\"list.xls\""));

    message.Subject = QStringLiteral("Second");
    QString second;
    QVERIFY2(SendMail(message, outbox, &error, &second), qPrintable(error));
    QVERIFY(second != first);
    QCOMPARE(outboxEntries(outbox).size(), 2);
    QVERIFY(firstFile.open(QIODevice::ReadOnly));
    // The second mail must leave the first draft as it was, byte for byte.
    QCOMPARE(firstFile.readAll(), firstContent);
}

void TestMailClient::sendMailNeverOverwrites()
{
    // The name the mail's time gives is taken already: the mail gets a counter instead of
    // replacing it.
    const QString outbox = m_dir->path();
    const QDateTime at(QDate(2026, 12, 18), QTime(9, 19, 49, 601));
    // The name that 18 December 2026, 09:19:49.601 leads to.
    write(QDir(outbox), QStringLiteral("20261218-091949-601.eml"), "taken");
    const int taken = int(outboxEntries(outbox).size());

    TMailMessage message;
    message.To = {QStringLiteral("anna@example.com")};
    // The fixed time decides both the file name and the Date header, which makes the clash
    // certain.
    message.Date = at;
    QString error;
    QString written;
    QVERIFY2(SendMail(message, outbox, &error, &written), qPrintable(error));
    QCOMPARE(QFileInfo(written).fileName(), QStringLiteral("20261218-091949-601-1.eml"));
    QCOMPARE(int(outboxEntries(outbox).size()), taken + 1); // no temporary file left behind

    // "-1.eml" is 6 characters long; without it and with the suffix put back, this is the path of
    // the file that was there first.
    QFile original(written.chopped(6) + QStringLiteral(".eml"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), QByteArray("taken"));
    QFile mail(written);
    QVERIFY(mail.open(QIODevice::ReadOnly));
    const auto headers = parseMail(mail.readAll()).headers;
    QCOMPARE(headers.value("x-unsent"), QByteArray("1"));
    // Only date and time are compared, since the offset after them depends on the machine's time
    // zone.
    QVERIFY2(headers.value("date").contains("18 Dec 2026 09:19:49"), headers.value("date").constData());
}

void TestMailClient::sendMailRefusesInvalidMessage()
{
    const QString outbox = QDir(m_dir->path()).filePath(QStringLiteral("outbox"));
    TMailMessage message;
    message.To = {QStringLiteral("anna@example.com"), QStringLiteral("bob at example.com")};
    QString error;
    // A marker to show that a refused mail leaves the output argument alone.
    QString written = QStringLiteral("untouched");
    QVERIFY(!SendMail(message, outbox, &error, &written));
    QCOMPARE(error, QStringLiteral("Invalid e-mail address \"bob at example.com\"."));
    QCOMPARE(written, QStringLiteral("untouched"));
    // The message is checked before the outbox is made, so a refusal leaves no empty folder
    // behind.
    QVERIFY(!QFileInfo::exists(outbox));

    // With the bad address gone, only the missing attachment is left to object to.
    message.To.removeLast();
    message.Attachments = {QDir(m_dir->path()).filePath(QStringLiteral("gone.pdf"))};
    QVERIFY(!SendMail(message, outbox, &error));
    QCOMPARE(error, QStringLiteral("Attachment \"%1\" not found.").arg(message.Attachments[0]));
    QVERIFY(!QFileInfo::exists(outbox));
}

void TestMailClient::outboxFromIniFile()
{
    const QString iniFolder = QFileInfo(AppIniFileName()).absolutePath();
    // An invalid QVariant removes the key, so a missing setting and a blank one can be tested
    // apart.
    const auto setOutbox = [](const QVariant &value) {
        const std::unique_ptr<QSettings> ini = OpenAppIniFile();
        if (value.isValid())
            ini->setValue(QStringLiteral("Mail/Outbox"), value);
        else
            ini->remove(QStringLiteral("Mail/Outbox"));
        // Writes the change to the file at once, so that the next MailOutboxFolder call finds it
        // there.
        ini->sync();
    };

    setOutbox(QVariant());
    QCOMPARE(MailOutboxFolder(), QString());
    // A value of blanks counts as no outbox.
    setOutbox(QStringLiteral("  "));
    QCOMPARE(MailOutboxFolder(), QString());
    // A relative folder is taken from the ini file's folder, not from the current one; the
    // absolute path below is used unchanged.
    setOutbox(QStringLiteral("mail/out"));
    QCOMPARE(MailOutboxFolder(), iniFolder + QStringLiteral("/mail/out"));

    const QString outbox = QDir(m_dir->path()).filePath(QStringLiteral("ini-outbox"));
    setOutbox(outbox);
    QCOMPARE(MailOutboxFolder(), outbox);

    TMailMessage message;
    message.To = {QStringLiteral("anna@example.com")};
    QString error;
    // This overload gets no folder and takes the one from the ini file.
    QVERIFY2(SendMail(message, &error), qPrintable(error));
    QCOMPARE(outboxEntries(outbox).size(), 1);
}

} // namespace tst_mailclient

// No widgets are involved, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(tst_mailclient::TestMailClient)
#include "tst_mailclient.moc"
