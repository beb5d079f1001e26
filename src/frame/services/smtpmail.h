#pragma once

#include "frame/ucl/mailclient.h"

#include <QString>

#include <optional>

// Mail that the program sends itself, through the SMTP server of the settings (libcurl).

// [SMTP] of the program INI: Host, Port (25), Security ("none", "starttls" (the default: the
// server must offer it) or "tls" for a connection that starts encrypted), User and Timeout in
// seconds (30). The password is not in the INI, which every program of the workstation and
// every backup reads: it is the first line of PasswordFile (default: "smtp-password" in the
// user's configuration folder of the program), a file only its owner may read or write. A
// Password left in the INI is never used. The password is used for the login only and never
// logged.
struct TSmtpSettings
{
    QString Host;
    int Port = 25;
    QString Security = QStringLiteral("starttls");
    QString User;
    QString Password;
    int TimeoutSeconds = 30;
};
// PasswordError says why a set user has no password (a missing file, or one that others
// may read).
TSmtpSettings SmtpSettingsFromIni(QString *passwordError = nullptr);
// The first line of a file only its owner may read or write; nullopt with *error otherwise.
std::optional<QString> ReadOwnerOnlySecret(const QString &fileName, QString *error);
// Mail to the support address (also its sender) with one attachment: through the SMTP server
// when [SMTP] Host is set, else handed to the desktop's mail program.
bool SendSupportMail(const QString &to, const QString &subject, const QString &attachment, QString *error);

// Sends the message from the sender (also its name and its reply-to address): to, cc, bcc and
// attachments as comma texts. The addresses and attachments are checked first (nothing leaves
// when one is wrong). False with *error (the server's or libcurl's text, never the password)
// when the mail did not leave.
bool SendSmtpMail(const TSmtpSettings &settings, const QString &to, const QString &from, const QString &cc,
                  const QString &bcc, const QString &attachments, const QString &subject, const QString &body,
                  QString *error);
