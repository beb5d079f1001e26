#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Hands a mail to the workstation's mail program: the desktop's composer (xdg-email), which
// opens its send window for the user to complete, or an outbox folder that receives the mail
// as an unsent .eml draft (for machines without a desktop mail program, and for tests).

// One mail to hand over; every field may be empty.
struct TMailMessage
{
    QStringList To, Cc, Bcc;
    QString Subject, Body;
    QStringList Attachments; // paths of local files
    QDateTime Date; // when it was written: the Date header and the outbox file's name; now when not set
    void Clear();
};

// A plain address "local@domain", at most 254 characters: no blanks, control characters,
// quotes, commas, semicolons, angle brackets, parentheses, square brackets, colons or
// backslashes; no leading '-' (the composer would take it for an option); exactly one '@' with
// text before it and a domain of dot-separated, non-empty labels (at least two) after it.
bool IsValidMailAddress(const QString &address);
// Empty when the message may leave, else the first problem: an invalid address in To, Cc or
// Bcc, or an attachment that is not an existing, readable regular file. The subject is never
// a problem: it is cleaned where it is used (line breaks become blanks, at most 255 characters).
QString CheckMailMessage(const TMailMessage &message);
// The arguments for xdg-email: --utf8, --cc and --bcc per address, --subject, --body (only
// when there is one), --attach per file (absolute path), then the To addresses.
QStringList MailComposerArguments(const TMailMessage &message);
// The message as an unsent MIME draft ("X-Unsent: 1", From empty, CRLF line ends): a
// multipart/mixed body of the text (UTF-8, quoted-printable) and one base64 part per
// attachment, named by its file name. Unreadable attachments become empty parts; SendMail
// checks them first.
QByteArray ComposeMailFile(const TMailMessage &message);
// The same message as it leaves through SMTP: From and Reply-To are the sender (a valid
// address), no Bcc header, no draft mark.
QByteArray ComposeSentMail(const TMailMessage &message, const QString &from);
// [Mail] Outbox of the program INI, a relative path taken from the INI's folder; empty when
// not configured.
QString MailOutboxFolder();
// Checks the message (CheckMailMessage) and sends nothing when that fails. With an outbox
// folder (made when missing) the draft is written there as "yyyyMMdd-HHmmss-zzz[-N].eml",
// never over an existing file, and its path returned through outboxFile; without one,
// xdg-email is started detached. False with *error set on failure.
bool SendMail(const TMailMessage &message, const QString &outboxFolder, QString *error,
              QString *outboxFile = nullptr);
// The same with the program INI's outbox (MailOutboxFolder).
bool SendMail(const TMailMessage &message, QString *error);
