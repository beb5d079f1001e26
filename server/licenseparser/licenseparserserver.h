#pragma once

#include <QSslConfiguration>
#include <QSslServer>

// The licence parser over HTTPS: each connection sends one "POST" with a JSON body and gets
// the JSON answer of ParseLicenseRequest, then the connection closes. Requests larger than a
// licence could need are refused.
class LicenseParserServer : public QSslServer
{
    Q_OBJECT

public:
    explicit LicenseParserServer(const QSslConfiguration &tls, QObject *parent = nullptr);

private:
    void serve(QSslSocket *socket);
};
