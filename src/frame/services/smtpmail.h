#pragma once

#include "frame/ucl/mailclient.h"

#include <QString>

// Mail that the program sends itself, through the SMTP server of the settings (libcurl).

// [SMTP] of the program INI: Host, Port (25), Security ("none", "starttls" (the default: the
// server must offer it) or "tls" for a connection that starts encrypted), User, Password and
// Timeout in seconds (30). The password is used for the login only and never logged.
struct TSmtpSettings
{
    QString Host;
    int Port = 25;
    QString Security = QStringLiteral("starttls");
    QString User;
    QString Password;
    int TimeoutSeconds = 30;
};
TSmtpSettings SmtpSettingsFromIni();

// Sends the message from the sender (also its name and its reply-to address): to, cc, bcc and
// attachments as comma texts. The addresses and attachments are checked first (nothing leaves
// when one is wrong). False with *error (the server's or libcurl's text, never the password)
// when the mail did not leave.
bool SendSmtpMail(const TSmtpSettings &settings, const QString &to, const QString &from, const QString &cc,
                  const QString &bcc, const QString &attachments, const QString &subject, const QString &body,
                  QString *error);
// The same through the server of the program INI (SmtpSettingsFromIni).
bool SendSmtpMail(const QString &to, const QString &from, const QString &cc, const QString &bcc,
                  const QString &attachments, const QString &subject, const QString &body, QString *error);
