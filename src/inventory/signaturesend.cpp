#include "inventory/signaturesend.h"

#include "common/zexception.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "inventory/signaturerules.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

constexpr int kSignatureRequestMs = 60000;

TSignatureReply postSignatureRequest(const QUrl &url, const QByteArray &body)
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setTransferTimeout(kSignatureRequestMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml; charset=utf-8"));
    QNetworkReply *reply = network.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    TSignatureReply answer;
    answer.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.StatusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    answer.Body = reply->readAll();
    if (answer.Status == 0)
        answer.Error = reply->errorString();
    reply->deleteLater();
    return answer;
}

} // namespace

TSignatureSender::TSignatureSender(TdmMain &dataModule)
    : m_dm(dataModule)
{
    ServiceUrl = m_dm.GetUserSetting(QStringLiteral("ASSURESIGN_URL"));
    DocumentPdf = [](qint64 envelopeId, qint64 documentId, const QString &code) {
        const QString path = DocumentPdfPath(QCoreApplication::applicationDirPath(), envelopeId, documentId, code);
        return QFileInfo::exists(path) ? path : QString();
    };
    HttpPost = postSignatureRequest;
}

TSignatureReply TSignatureSender::PostRequest(const QUrl &url, const QByteArray &body)
{
    return postSignatureRequest(url, body);
}

QUrl TSignatureSender::ServiceRequest(const QString &serviceUrl)
{
    const QUrl url(serviceUrl.trimmed(), QUrl::StrictMode);
    const bool local = QHostAddress(url.host()).isLoopback() || url.host() == QLatin1String("localhost");
    if (!url.isValid() || url.host().isEmpty()
        || !(url.scheme() == QLatin1String("https") || (local && url.scheme() == QLatin1String("http"))))
        return QUrl();
    return url;
}

QString TSignatureSender::DocumentPdfPath(const QString &programDir, qint64 envelopeId, qint64 documentId, const QString &code)
{
    // The code names a form file; anything that could leave the folder is dropped from it.
    QString plain = code.trimmed().toUpper();
    plain.remove(QRegularExpression(QStringLiteral("[^A-Z0-9_\\-]")));
    return QDir(programDir).filePath(QStringLiteral("Cache/AssureSign_%1/%2_%3_%4.pdf")
                                         .arg(envelopeId)
                                         .arg(documentId)
                                         .arg(plain, QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
}

TSignatureSendResult TSignatureSender::Send(qint64 envelopeId)
{
    TSignatureSendResult result;
    const QUrl url = ServiceRequest(ServiceUrl);
    if (!url.isValid()) {
        result.Text = SignatureError(QStringLiteral("The address of the signature service (ASSURESIGN_URL) is missing or not https."));
        return result;
    }
    TAstaClientDataSet envelope(nullptr, m_dm.DataConnection());
    TAstaClientDataSet documents(nullptr, m_dm.DataConnection());
    envelope.SetSQL(QStringLiteral("select P.* from pl_inventory_env P where P.id = :id"));
    envelope.ParamByName(QStringLiteral("id"))->SetValue(envelopeId);
    documents.SetSQL(QStringLiteral("select P.id, P.doc_code from pl_inventory_doc P where P.env_id = :id order by P.date_created, P.id"));
    documents.ParamByName(QStringLiteral("id"))->SetValue(envelopeId);
    try {
        envelope.Open();
        documents.Open();
    } catch (const ZException &error) {
        result.Text = SignatureError(error.message());
        return result;
    }
    const auto text = [&envelope](const char *field) {
        const TField *f = envelope.FindField(QLatin1String(field));
        return f ? f->AsString().trimmed() : QString();
    };
    if (envelope.IsEmpty() || text("status") != QLatin1String("CREATED_IN_ZELTO") || text("e_mail").isEmpty()
        || text("first_name").isEmpty() || documents.IsEmpty()) {
        result.Text = SignatureError(QStringLiteral("Envelope %1 is not ready to be sent: it needs the first signer's name and "
                                                    "e-mail and at least one document, and must not have been sent.")
                                         .arg(envelopeId));
        return result;
    }

    TEnvelopeRequest request;
    request.Id = QString::number(envelopeId);
    request.Condition = text("condition");
    request.Signers = {{text("first_name"), text("last_name"), text("e_mail")},
                       {text("first_name_2"), text("last_name_2"), text("e_mail_2")},
                       {text("first_name_3"), text("last_name_3"), text("e_mail_3")}};
    QString lastPdf;
    for (documents.First(); !documents.Eof(); documents.Next()) {
        const qint64 id = documents.FieldByName(QStringLiteral("id"))->AsInteger();
        const QString code = documents.FieldByName(QStringLiteral("doc_code"))->AsString().trimmed();
        const QString pdf = DocumentPdf ? DocumentPdf(envelopeId, id, code) : QString();
        QFile file(pdf);
        if (pdf.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            result.Text = SignatureError(QStringLiteral("Error: Cannot Create PDF File for document %1 (%2); the envelope was not sent.")
                                             .arg(id)
                                             .arg(code));
            return result;
        }
        request.Documents.append({QString::number(id), code, file.readAll()});
        lastPdf = pdf;
    }

    const TSignatureReply reply = HttpPost(url, EnvelopeXml(request));
    if (reply.Status == 0) {
        result.Text = SignatureError(reply.Error);
        return result;
    }
    if (reply.Status != 200) {
        result.Text = SignatureHttpError(reply.Status, reply.StatusText);
        return result;
    }
    // The reply is kept beside the last document, as the record of what the service said.
    QSaveFile saved(QFileInfo(lastPdf).path() + u'/' + QFileInfo(lastPdf).completeBaseName() + QStringLiteral(".xml"));
    if (saved.open(QIODevice::WriteOnly)) {
        saved.write(reply.Body);
        saved.commit();
    }
    result.Sent = true;
    result.Text = reply.StatusText + QStringLiteral("\r\n") + SignatureReplyText(QString::fromUtf8(reply.Body));
    return result;
}
