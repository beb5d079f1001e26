/*
 * Holds the text rules around a signature envelope: splitting signer names, choosing a state,
 * writing the request XML and laying out replies and errors for display. The functions keep no
 * shared data and work on their arguments alone. LienholderSigner builds on SplitSignerName; the
 * others stand by themselves.
 */
#include "inventory/signaturerules.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

TSignerName SplitSignerName(const QString &name)
{
    // After this call single blanks are the only separators, so the first one found ends the first
    // name: "  Ana   de la Cruz " gives "Ana" and "de la Cruz". Blank input gives two empty names.
    const QString single = name.simplified();
    const qsizetype blank = single.indexOf(u' ');
    if (blank < 0)
        return {QString(), single};
    return {single.left(blank).trimmed(), single.mid(blank + 1).trimmed()};
}

TSignerName LienholderSigner(const QString &representative, const QString &company)
{
    TSignerName signer = SplitSignerName(representative.trimmed().isEmpty() ? company : representative);
    // A single word already lands in Last, so this is reached only when both the representative
    // and the company are blank.
    if (signer.Last.isEmpty())
        signer.Last = QStringLiteral("Representative");
    return signer;
}

QString PackageState(const QString &plateState, const QString &titleState)
{
    if (!plateState.trimmed().isEmpty())
        return plateState.trimmed();
    if (!titleState.trimmed().isEmpty())
        return titleState.trimmed();
    return QStringLiteral("N/A");
}

QByteArray EnvelopeXml(const TEnvelopeRequest &envelope)
{
    QByteArray xml;
    QXmlStreamWriter out(&xml);
    out.writeStartElement(QStringLiteral("ZeltoEnvelope"));
    out.writeTextElement(QStringLiteral("EnvelopeId"), envelope.Id);
    // value() yields an empty signer when the list is too short, so the first signer's elements
    // are written even then, without text.
    const TEnvelopeSigner first = envelope.Signers.value(0);
    out.writeTextElement(QStringLiteral("SentToFirstName"), first.FirstName);
    out.writeTextElement(QStringLiteral("SentToLastName"), first.LastName);
    out.writeTextElement(QStringLiteral("SentToEmail"), first.Email);
    const bool second = !envelope.Signers.value(1).FirstName.trimmed().isEmpty();
    const bool third = second && !envelope.Signers.value(2).FirstName.trimmed().isEmpty();
    // The first signer's elements carry no number, the later ones end in 2 and 3. A counted signer
    // has a non-blank first name and so exists in the list, which keeps at() within range.
    for (int n = 2; n <= (third ? 3 : second ? 2 : 1); ++n) {
        const TEnvelopeSigner &signer = envelope.Signers.at(n - 1);
        const QString suffix = QString::number(n);
        out.writeTextElement(QStringLiteral("SentToCondition") + suffix, envelope.Condition);
        out.writeTextElement(QStringLiteral("SentToFirstName") + suffix, signer.FirstName);
        out.writeTextElement(QStringLiteral("SentToLastName") + suffix, signer.LastName);
        out.writeTextElement(QStringLiteral("SentToEmail") + suffix, signer.Email);
    }
    out.writeStartElement(QStringLiteral("EnvelopeDocuments"));
    for (const TEnvelopeDocument &document : envelope.Documents) {
        out.writeStartElement(QStringLiteral("Document"));
        out.writeTextElement(QStringLiteral("DocumentId"), document.Id);
        out.writeTextElement(QStringLiteral("DocumentType"), document.Code);
        out.writeTextElement(QStringLiteral("DocumentContent"), QString::fromLatin1(document.Pdf.toBase64()));
        out.writeEndElement();
    }
    out.writeEndElement();
    out.writeEndElement();
    return xml;
}

QString SignatureReplyText(const QString &reply)
{
    static const QRegularExpression breaks(QStringLiteral("(<|EnvelopeId=|AuthToken=|StaleDate=)"));
    QString text = reply;
    // \\1 puts the matched text back behind the line break, so nothing is lost: "<A>x</A>" gets a
    // break before "<A>" and another before "</A>".
    text.replace(breaks, QStringLiteral("\r\n\\1"));
    return text;
}

QString SignatureHttpError(int status, const QString &statusText)
{
    // The status text is inserted last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("AssureSign Error:\r\n[HTTP Result:%1] %2").arg(status).arg(statusText);
}

QString SignatureError(const QString &message)
{
    return QStringLiteral("AssureSign Error:\r\n") + message;
}
