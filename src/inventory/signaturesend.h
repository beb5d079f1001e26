#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class TdmMain;

// What the signature service answered: the HTTP status (0 when no answer came), its reason
// text, the body, and the network's error text when there was no answer.
struct TSignatureReply
{
    int Status = 0;
    QString StatusText;
    QByteArray Body;
    QString Error;
};

struct TSignatureSendResult
{
    bool Sent = false;
    QString Text; // what the user is told: the service's reply, or why nothing was accepted
};

// Sends an unsent envelope with its documents to the signature service as one request. Every
// document's PDF must exist: one that cannot be made stops the send, named, so that no envelope
// goes out short of a document.
class TSignatureSender
{
public:
    explicit TSignatureSender(TdmMain &dataModule);

    // The service's address (the setting ASSURESIGN_URL unless set).
    QString ServiceUrl;
    // The PDF of a document (an existing file), or empty when it cannot be made. By default the
    // file made for it today in the cache folder.
    std::function<QString(qint64 envelopeId, qint64 documentId, const QString &code)> DocumentPdf;
    // POSTs the body; tests and the window may replace it.
    std::function<TSignatureReply(const QUrl &url, const QByteArray &body)> HttpPost;

    // The request address: https, or http only to this machine; invalid otherwise.
    static QUrl ServiceRequest(const QString &serviceUrl);
    // POSTs an XML body and waits for the answer (a minute at most).
    static TSignatureReply PostRequest(const QUrl &url, const QByteArray &body);
    // "Cache/AssureSign_<envelope>/<document>_<code>_<yyyyMMdd>.pdf" beside the program.
    static QString DocumentPdfPath(const QString &programDir, qint64 envelopeId, qint64 documentId, const QString &code);

    TSignatureSendResult Send(qint64 envelopeId);

private:
    TdmMain &m_dm;
};
