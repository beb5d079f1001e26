#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The rules of electronic-signature envelopes that need no window: signer names, the envelope
// request the signature service takes, and how its answers are shown.

struct TSignerName
{
    QString First;
    QString Last;
};

// A person's name as first and last name: runs of blanks count as one, the first word is the
// first name and the rest the last name; a single word is a last name only.
TSignerName SplitSignerName(const QString &name);
// The lienholder's signer: its representative, else the company; an empty last name becomes
// "Representative".
TSignerName LienholderSigner(const QString &representative, const QString &company);
// The state whose packages a vehicle is offered: the plate's state, else the title's, else "N/A".
QString PackageState(const QString &plateState, const QString &titleState);

struct TEnvelopeSigner
{
    QString FirstName;
    QString LastName;
    QString Email;
};

struct TEnvelopeDocument
{
    QString Id;
    QString Code;
    QByteArray Pdf;
};

struct TEnvelopeRequest
{
    QString Id;
    // The first signer, then up to two more; a second is sent when it has a first name, a third
    // only together with a second.
    QList<TEnvelopeSigner> Signers;
    QString Condition; // "AND" or "OR"
    QList<TEnvelopeDocument> Documents;
};

// The envelope as the signature service takes it, every value escaped by the writer and each
// document's PDF in Base64.
QByteArray EnvelopeXml(const TEnvelopeRequest &envelope);

// The service's accepted reply as the user reads it: a line break before every element and before
// the envelope id, token and stale date.
QString SignatureReplyText(const QString &reply);
// The error box of a refused request and of one that never reached the service.
QString SignatureHttpError(int status, const QString &statusText);
QString SignatureError(const QString &message);
