#pragma once

#include <QSslConfiguration>
#include <QString>

// The server side of TLS from a PEM certificate chain and its RSA or EC private key; false
// with *error set when either cannot be used.
bool loadServerTls(const QString &certificatePath, const QString &keyPath, QSslConfiguration *configuration,
                   QString *error);
