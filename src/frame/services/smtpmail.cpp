/*
 * Delivers mail over SMTP with libcurl, or hands a support mail to the desktop's mail program when
 * no server is set. The settings come from the INI and, when a user is set, the password from its
 * own file; a support mail stops if that password cannot be had. The SMTP path splits its comma
 * texts into a message, has it checked before the network is touched, composes the whole mail in
 * memory and lets libcurl draw it out piece by piece through a callback.
 */
#include "frame/services/smtpmail.h"

#include "frame/ucl/ucl.h"

#include <QSettings>
#include <QStandardPaths>
#include <QFileInfo>
#include <QFile>
#include <QDir>

#include <curl/curl.h>

#include <cstring>
#include <memory>

namespace {

// Blank parts vanish: "a, ,b," gives "a" and "b", and an empty text gives an empty list, which the
// recipient test in SendSmtpMail relies on.
QStringList commaList(const QString &text)
{
    QStringList items;
    const QStringList parts = text.split(u',', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            items << part.trimmed();
    }
    return items;
}

struct TUpload
{
    QByteArray data;
    qsizetype offset = 0;
};

// libcurl calls this until it returns 0, which ends the mail. With 20000 bytes and room for 16384,
// the calls return 16384, 3616 and then 0.
size_t readUpload(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<TUpload *>(user);
    const size_t room = size * count;
    const size_t left = size_t(upload->data.size() - upload->offset);
    const size_t n = qMin(room, left);
    std::memcpy(buffer, upload->data.constData() + upload->offset, n);
    upload->offset += qsizetype(n);
    return n;
}

struct TCurlFree
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

} // namespace

// error must not be null here, unlike in the senders below. An empty file yields an empty secret,
// not nullopt.
std::optional<QString> ReadOwnerOnlySecret(const QString &fileName, QString *error)
{
    const QFileInfo info(fileName);
    if (!info.isFile()) {
        *error = QStringLiteral("The password file %1 does not exist.").arg(fileName);
        return std::nullopt;
    }
    // One of these bits is enough to refuse the file: mode 0640 fails on ReadGroup, while 0600 and
    // 0400 pass.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther;
    if (info.permissions() & others) {
        *error = QStringLiteral("The password file %1 may be read or changed by other users; only its owner may (chmod 600).")
                     .arg(fileName);
        return std::nullopt;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The password file %1 cannot be read.").arg(fileName);
        return std::nullopt;
    }
    const QByteArray line = file.readLine();
    // readLine keeps the line end, so it is removed here; spaces stay, as they may belong to the
    // password.
    return QString::fromUtf8(line).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
}

// passwordError is written only when a set user's password cannot be had, so the caller must pass
// it in empty to be able to test it.
TSmtpSettings SmtpSettingsFromIni(QString *passwordError)
{
    TSmtpSettings settings;
    const std::unique_ptr<QSettings> ini = OpenAppIniFile();
    if (!ini)
        return settings;
    ini->beginGroup(QStringLiteral("SMTP"));
    settings.Host = ini->value(QStringLiteral("Host")).toString().trimmed();
    settings.Port = ini->value(QStringLiteral("Port"), settings.Port).toInt();
    // Lower case matters: SendSmtpMail compares with "tls" and "none" exactly.
    settings.Security = ini->value(QStringLiteral("Security"), settings.Security).toString().trimmed().toLower();
    settings.User = ini->value(QStringLiteral("User")).toString();
    const QString defaultFile =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(QStringLiteral("smtp-password"));
    const QString passwordFile = ini->value(QStringLiteral("PasswordFile"), defaultFile).toString().trimmed();
    settings.TimeoutSeconds = ini->value(QStringLiteral("Timeout"), settings.TimeoutSeconds).toInt();
    ini->endGroup();
    if (!settings.User.isEmpty()) {
        QString error;
        if (const std::optional<QString> password = ReadOwnerOnlySecret(passwordFile, &error))
            settings.Password = *password;
        else if (passwordError)
            *passwordError = error;
    }
    return settings;
}

bool SendSupportMail(const QString &to, const QString &subject, const QString &attachment, QString *error)
{
    QString passwordError;
    const TSmtpSettings settings = SmtpSettingsFromIni(&passwordError);
    // Tested before the password, since the desktop's mail program needs no SMTP login.
    if (settings.Host.isEmpty()) {
        TMailMessage message;
        message.To = QStringList{to};
        message.Subject = subject;
        message.Attachments = QStringList{attachment};
        return SendMail(message, error);
    }
    // A login without its password would only earn the server's refusal: say what is missing.
    if (!passwordError.isEmpty()) {
        if (error)
            *error = passwordError;
        return false;
    }
    QString failure;
    const bool sent = SendSmtpMail(settings, to, to, QString(), QString(), attachment, subject, QString(), &failure);
    if (!sent && error)
        *error = failure;
    return sent;
}

bool SendSmtpMail(const TSmtpSettings &settings, const QString &to, const QString &from, const QString &cc,
                  const QString &bcc, const QString &attachments, const QString &subject, const QString &body,
                  QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    TMailMessage message;
    message.To = commaList(to);
    message.Cc = commaList(cc);
    message.Bcc = commaList(bcc);
    message.Attachments = commaList(attachments);
    message.Subject = subject;
    message.Body = body;
    const QString sender = from.trimmed();
    // The sender is not part of the message, so CheckMailMessage cannot see it and it is checked
    // on its own.
    if (!IsValidMailAddress(sender))
        return fail(QStringLiteral("Invalid e-mail address \"%1\".").arg(sender));
    if (message.To.isEmpty() && message.Cc.isEmpty() && message.Bcc.isEmpty())
        return fail(QStringLiteral("The mail has no recipient."));
    const QString problem = CheckMailMessage(message);
    if (!problem.isEmpty())
        return fail(problem);
    if (settings.Host.isEmpty())
        return fail(QStringLiteral("No mail server is set ([SMTP] Host)."));

    // Runs once per process, at the first mail that gets this far; a failed start is remembered
    // and refuses later mails too.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        return fail(QStringLiteral("The mail library could not start."));
    std::unique_ptr<CURL, TCurlFree> curl(curl_easy_init());
    if (!curl)
        return fail(QStringLiteral("The mail library could not start."));

    const bool implicitTls = settings.Security == QLatin1String("tls");
    // The port is taken as set, not derived from Security: "tls" without a Port still goes to 25.
    const QByteArray url = (implicitTls ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://"))
        + settings.Host.toUtf8() + ':' + QByteArray::number(settings.Port);
    const QByteArray mailFrom = '<' + sender.toUtf8() + '>';
    std::unique_ptr<curl_slist, TCurlFree> recipients;
    // Delivery follows this envelope list, not the mail's headers, so the Bcc addresses must be in
    // it. The append returns the head of the list, normally the pointer already held; without
    // release() the reset would free it.
    for (const QStringList *list : {&message.To, &message.Cc, &message.Bcc}) {
        for (const QString &address : *list)
            recipients.reset(curl_slist_append(recipients.release(), QByteArray('<' + address.toUtf8() + '>').constData()));
    }
    TUpload upload{ComposeSentMail(message, sender), 0};
    const QByteArray user = settings.User.toUtf8();
    const QByteArray password = settings.Password.toUtf8();

    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    // libcurl keeps only pointers to the recipient list, the upload and the error buffer, so these
    // locals must live through curl_easy_perform.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    // 0 would mean no limit to libcurl, so a Timeout of 0, or one that is not a number, becomes 1
    // second.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(qMax(1, settings.TimeoutSeconds)));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A value other than "tls" and "none" lands here, even a misspelt one: the transfer then fails
    // when the server offers no STARTTLS, instead of going on unencrypted.
    if (!implicitTls && settings.Security != QLatin1String("none"))
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);

    const CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) {
        // libcurl may leave the buffer empty; the general text for the result code is used then.
        const QString text = detail[0] ? QString::fromUtf8(detail) : QString::fromUtf8(curl_easy_strerror(result));
        DebugLog(QStringLiteral("SMTP: the mail to %1 did not leave:").arg(message.To.join(u',')), text);
        return fail(QStringLiteral("The mail could not be sent: %1").arg(text));
    }
    return true;
}
