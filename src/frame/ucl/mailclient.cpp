// Mails handed to the desktop's composer or written as drafts into an outbox folder.

#include "frame/ucl/mailclient.h"

#include "frame/ucl/ucl.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryFile>
#include <QUrl>
#include <QUuid>

#include <unistd.h>

void TMailMessage::Clear()
{
    *this = TMailMessage();
}

namespace {

QDateTime writtenAt(const TMailMessage &message)
{
    return message.Date.isValid() ? message.Date : QDateTime::currentDateTime();
}

// Header lines are kept to this length where they can be folded.
constexpr qsizetype FoldWidth = 78;
constexpr qsizetype MaxSubjectLength = 255;

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7E || c.unicode() < 0x20)
            return false;
    }
    return true;
}

// Line breaks and other control characters would end the header (or smuggle in another one),
// so they become blanks; a cut never splits a surrogate pair.
QString cleanSubject(const QString &subject)
{
    QString clean = subject;
    clean.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : clean) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    if (clean.size() > MaxSubjectLength) {
        qsizetype length = MaxSubjectLength;
        if (clean[length - 1].isHighSurrogate())
            --length;
        clean.truncate(length);
    }
    return clean;
}

// RFC 2047 encoded words short enough that "Subject: " and one word fit in a folded line;
// a character's bytes stay in one word.
QList<QByteArray> encodedWords(const QString &text)
{
    constexpr qsizetype maxBytes = 39; // 52 base64 characters, 64 with "=?UTF-8?B?" and "?="
    QList<QByteArray> words;
    QByteArray bytes;
    const auto flush = [&] {
        words.append("=?UTF-8?B?" + bytes.toBase64() + "?=");
        bytes.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, length).toUtf8();
        if (bytes.size() + character.size() > maxBytes)
            flush();
        bytes += character;
        i += length - 1;
    }
    if (!bytes.isEmpty() || words.isEmpty())
        flush();
    return words;
}

QByteArray encodedPhrase(const QString &text)
{
    return encodedWords(text).join(' ');
}

// An unstructured header; folded before blanks, so unfolding gives back the value. Text that
// is not ASCII, or has a word too long for a line, goes as encoded words, which fold anywhere.
QByteArray unstructuredHeader(const QByteArray &name, const QString &value)
{
    const QByteArray encoded = name + ": " + encodedWords(value).join("\r\n ") + "\r\n";
    // "=?" in plain text would be read back as the start of an encoded word.
    if (!isAscii(value) || value.contains(QStringLiteral("=?")))
        return encoded;

    QByteArray header = name + ": ";
    qsizetype lineStart = 0;
    const QByteArray text = value.toLatin1();
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype blank = text.indexOf(' ', start + 1);
        if (blank < 0)
            blank = text.size();
        const QByteArray piece = text.mid(start, blank - start);
        if (header.size() - lineStart + piece.size() > FoldWidth && start > 0 && !piece.trimmed().isEmpty()) {
            header += "\r\n";
            lineStart = header.size();
        }
        header += piece;
        start = blank;
    }
    if (header.size() - lineStart > FoldWidth)
        return encoded;
    return header + "\r\n";
}

QByteArray addressHeader(const QByteArray &name, const QStringList &addresses)
{
    QByteArray header = name + ":";
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const QByteArray address = addresses[i].toUtf8();
        if (i > 0)
            header += ',';
        if (i > 0 && header.size() - lineStart + 1 + address.size() > FoldWidth) {
            header += "\r\n";
            lineStart = header.size();
        }
        header += ' ' + address;
    }
    return header + "\r\n";
}

// Quoted-printable keeps the text readable in the file and every line within 76 characters,
// whatever the body holds.
QByteArray quotedPrintable(const QString &text)
{
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    const QStringList lines = normalized.split(u'\n');

    QByteArray out;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        if (l > 0)
            out += "\r\n";
        const QByteArray bytes = lines[l].toUtf8();
        qsizetype lineLength = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uchar c = uchar(bytes[i]);
            const bool last = i + 1 == bytes.size();
            QByteArray token;
            // A blank at the end of a line would be lost on the way, so it is encoded there.
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                token = QByteArray(1, char(c));
            else
                token = '=' + QByteArray(1, char(c)).toHex().toUpper();
            if (lineLength + token.size() > 75) {
                out += "=\r\n";
                lineLength = 0;
            }
            out += token;
            lineLength += token.size();
        }
    }
    return out;
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

QByteArray contentTypeOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"pdf")
        return "application/pdf";
    if (suffix == u"csv")
        return "text/csv";
    if (suffix == u"xls")
        return "application/vnd.ms-excel";
    return "application/octet-stream";
}

QByteArray quoted(const QString &text)
{
    QByteArray bytes = text.toLatin1();
    bytes.replace('\\', "\\\\");
    bytes.replace('"', "\\\"");
    return '"' + bytes + '"';
}

QByteArray attachmentHeaders(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QByteArray type = contentTypeOf(name);
    QByteArray headers;
    if (isAscii(name)) {
        headers += "Content-Type: " + type + "; name=" + quoted(name) + "\r\n";
        headers += "Content-Disposition: attachment; filename=" + quoted(name) + "\r\n";
    } else {
        // RFC 2231 for readers that know it, the encoded-word name for the others.
        headers += "Content-Type: " + type + ";\r\n name=\"" + encodedPhrase(name) + "\"\r\n";
        headers += "Content-Disposition: attachment;\r\n filename*=UTF-8''" + QUrl::toPercentEncoding(name) + "\r\n";
    }
    headers += "Content-Transfer-Encoding: base64\r\n";
    return headers;
}

QString invalidAddress(const QString &address)
{
    return QStringLiteral("Invalid e-mail address \"%1\".").arg(address);
}

// A draft (empty from) keeps its Bcc for the mail program and is marked unsent; a mail that
// leaves through SMTP names its sender, who also takes the replies, and never shows its Bcc.
bool composeMail(const TMailMessage &message, QByteArray *mail, QString *error, const QString &from = QString())
{
    const QByteArray boundary = "=_zelto_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const bool draft = from.isEmpty();

    QByteArray out;
    if (draft) {
        out += "From: \r\n";
    } else {
        out += addressHeader("From", {from});
        out += addressHeader("Reply-To", {from});
    }
    out += addressHeader("To", message.To);
    if (!message.Cc.isEmpty())
        out += addressHeader("Cc", message.Cc);
    if (draft && !message.Bcc.isEmpty())
        out += addressHeader("Bcc", message.Bcc);
    out += unstructuredHeader("Subject", cleanSubject(message.Subject));
    out += "Date: " + writtenAt(message).toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    // Mail programs open a file with this header as a draft to complete and send.
    if (draft)
        out += "X-Unsent: 1\r\n";
    out += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n";
    out += "\r\n";
    out += "This is a multi-part message in MIME format.\r\n";

    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: quoted-printable\r\n";
    out += "\r\n";
    out += quotedPrintable(message.Body) + "\r\n";

    bool ok = true;
    for (const QString &path : message.Attachments) {
        QFile file(path);
        QByteArray data;
        if (file.open(QIODevice::ReadOnly)) {
            data = file.readAll();
        } else if (ok) {
            ok = false;
            if (error)
                *error = QStringLiteral("Attachment \"%1\" could not be read.").arg(path);
        }
        out += "--" + boundary + "\r\n";
        out += attachmentHeaders(path);
        out += "\r\n";
        out += base64Lines(data);
    }
    out += "--" + boundary + "--\r\n";
    *mail = out;
    return ok;
}

// Written under a hidden temporary name and then renamed without replacing anything, so a
// program watching the outbox never sees half a mail and no earlier mail is overwritten.
bool writeOutboxFile(const QByteArray &mail, const QDateTime &at, const QString &folder, QString *written, QString *error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("The mail outbox \"%1\" could not be created.").arg(folder);
        return false;
    }
    const QDir dir(folder);
    QTemporaryFile part(dir.filePath(QStringLiteral(".outbox-XXXXXX.part")));
    const auto failed = [&] {
        *error = QStringLiteral("The mail could not be written into \"%1\".").arg(folder);
        return false;
    };
    if (!part.open() || part.write(mail) != mail.size() || !part.flush() || ::fsync(part.handle()) != 0)
        return failed();
    const QString partName = part.fileName();
    part.close();

    const QString base = at.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    for (int counter = 0; counter < 1000; ++counter) {
        const QString suffix = counter == 0 ? QString() : u'-' + QString::number(counter);
        const QString name = dir.filePath(base + suffix + QStringLiteral(".eml"));
        if (QFileInfo::exists(name))
            continue;
        if (QFile::rename(partName, name)) {
            *written = name;
            return true;
        }
        // Taken between the look and the rename; anything else will not get better.
        if (!QFileInfo::exists(name))
            break;
    }
    return failed();
}

} // namespace

bool IsValidMailAddress(const QString &address)
{
    if (address.isEmpty() || address.size() > 254 || address.startsWith(u'-'))
        return false;
    static const QString forbidden = QStringLiteral("\"',;<>()[]:\\");
    for (const QChar c : address) {
        const QChar::Category category = c.category();
        if (c.isSpace() || category == QChar::Other_Control || category == QChar::Other_Format || forbidden.contains(c))
            return false;
    }
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || address.lastIndexOf(u'@') != at)
        return false;
    const QStringList labels = address.mid(at + 1).split(u'.');
    if (labels.size() < 2)
        return false;
    for (const QString &label : labels) {
        if (label.isEmpty())
            return false;
    }
    return true;
}

QString CheckMailMessage(const TMailMessage &message)
{
    for (const QStringList *list : {&message.To, &message.Cc, &message.Bcc}) {
        for (const QString &address : *list) {
            if (!IsValidMailAddress(address))
                return invalidAddress(address);
        }
    }
    for (const QString &path : message.Attachments) {
        const QFileInfo file(path);
        if (path.isEmpty() || !file.exists())
            return QStringLiteral("Attachment \"%1\" not found.").arg(path);
        if (!file.isFile())
            return QStringLiteral("Attachment \"%1\" is not a file.").arg(path);
        if (!file.isReadable())
            return QStringLiteral("Attachment \"%1\" could not be read.").arg(path);
    }
    return QString();
}

QStringList MailComposerArguments(const TMailMessage &message)
{
    QStringList arguments{QStringLiteral("--utf8")};
    for (const QString &address : message.Cc)
        arguments << QStringLiteral("--cc") << address;
    for (const QString &address : message.Bcc)
        arguments << QStringLiteral("--bcc") << address;
    arguments << QStringLiteral("--subject") << cleanSubject(message.Subject);
    if (!message.Body.isEmpty())
        arguments << QStringLiteral("--body") << message.Body;
    for (const QString &path : message.Attachments)
        arguments << QStringLiteral("--attach") << QFileInfo(path).absoluteFilePath();
    arguments += message.To;
    return arguments;
}

QByteArray ComposeMailFile(const TMailMessage &message)
{
    QByteArray mail;
    composeMail(message, &mail, nullptr);
    return mail;
}

QByteArray ComposeSentMail(const TMailMessage &message, const QString &from)
{
    QByteArray mail;
    composeMail(message, &mail, nullptr, from);
    return mail;
}

QString MailOutboxFolder()
{
    const std::unique_ptr<QSettings> ini = OpenAppIniFile();
    const QString folder = ini->value(QStringLiteral("Mail/Outbox")).toString().trimmed();
    if (folder.isEmpty())
        return QString();
    return QDir::cleanPath(QFileInfo(ini->fileName()).absoluteDir().absoluteFilePath(folder));
}

bool SendMail(const TMailMessage &message, const QString &outboxFolder, QString *error, QString *outboxFile)
{
    QString problem = CheckMailMessage(message);
    if (problem.isEmpty()) {
        if (!outboxFolder.isEmpty()) {
            QByteArray mail;
            QString written;
            if (composeMail(message, &mail, &problem) && writeOutboxFile(mail, writtenAt(message), outboxFolder, &written, &problem)) {
                if (outboxFile)
                    *outboxFile = written;
                return true;
            }
        } else if (QProcess::startDetached(QStringLiteral("xdg-email"), MailComposerArguments(message))) {
            return true;
        } else {
            problem = QStringLiteral("No mail program could be started (xdg-email).");
        }
    }
    DebugLog(QStringLiteral("SendMail"), problem);
    if (error)
        *error = problem;
    return false;
}

bool SendMail(const TMailMessage &message, QString *error)
{
    return SendMail(message, MailOutboxFolder(), error);
}
