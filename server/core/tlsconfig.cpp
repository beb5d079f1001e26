/*
 * Builds the server's TLS configuration from two PEM files. Each step that can fail sets *error
 * and returns early, and *configuration is assigned only after all of them passed, so a failure
 * leaves the caller's one unchanged.
 */
#include "core/tlsconfig.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

bool loadServerTls(const QString &certificatePath, const QString &keyPath, QSslConfiguration *configuration,
                   QString *error)
{
    if (!QSslSocket::supportsSsl()) {
        *error = QStringLiteral("this Qt has no TLS support");
        return false;
    }
    // The server's own certificate must come first in the file, with its issuers after it.
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(certificatePath, QSsl::Pem);
    if (chain.isEmpty()) {
        *error = QStringLiteral("no certificate in %1").arg(certificatePath);
        return false;
    }
    QFile keyFile(keyPath);
    if (!keyFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the key %1").arg(keyPath);
        return false;
    }
    const QByteArray pem = keyFile.readAll();
    QSslKey key(pem, QSsl::Rsa);
    // QSslKey has to be told the algorithm, so a key that does not load as RSA is tried as EC.
    if (key.isNull())
        key = QSslKey(pem, QSsl::Ec);
    if (key.isNull()) {
        *error = QStringLiteral("%1 holds no RSA or EC private key").arg(keyPath);
        return false;
    }
    *configuration = QSslConfiguration::defaultConfiguration();
    configuration->setLocalCertificateChain(chain);
    configuration->setPrivateKey(key);
    // Clients are not asked for a certificate.
    configuration->setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration->setProtocol(QSsl::TlsV1_2OrLater);
    return true;
}
