// The envelope rules: signer names, the lienholder's signer, the package state, the request's
// signer blocks and escaping, and the texts of the service's answers.
#include "inventory/signaturerules.h"

#include <QTest>
#include <QXmlStreamReader>

namespace tst_signaturerules {

namespace {

// The element texts of a request in document order, as "name=text".
QStringList elementTexts(const QByteArray &xml)
{
    // Collected leaf by leaf in document order, so a comparison with the whole list also catches
    // an element that is extra, absent or out of place.
    QStringList texts;
    QXmlStreamReader in(xml);
    while (!in.atEnd()) {
        if (in.readNext() == QXmlStreamReader::StartElement) {
            const QString name = in.name().toString();
            // These three hold child elements, on which readElementText() raises an error by
            // default, so they are stepped over and their children read in turn. A new container
            // in the request has to be named here as well.
            if (name != QLatin1String("ZeltoEnvelope") && name != QLatin1String("EnvelopeDocuments") && name != QLatin1String("Document"))
                texts << name + u'=' + in.readElementText();
        }
    }
    // A request that does not parse yields the parser's message as the only entry, so the
    // comparison fails with the reason instead of a list cut short.
    return in.hasError() ? QStringList{in.errorString()} : texts;
}

} // namespace

class TestSignatureRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signerNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // The first word becomes First; the rest are joined with single blanks, so "Ann    Lopez"
        // becomes "Ann Lopez".
        QTest::newRow("three words, runs of blanks") << QStringLiteral("  Mary   Ann    Lopez ") << QStringLiteral("Mary") << QStringLiteral("Ann Lopez");
        // A single word goes to Last and leaves First empty.
        QTest::newRow("one word") << QStringLiteral("Prince") << QString() << QStringLiteral("Prince");
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void signerNames()
    {
        QFETCH(QString, name);
        const TSignerName split = SplitSignerName(name);
        QTEST(split.First, "first");
        QTEST(split.Last, "last");
    }

    void lienholderSigners()
    {
        // The representative's name is used before the company's, and is split like a signer's
        // name.
        const TSignerName rep = LienholderSigner(QStringLiteral("Tom  Reed"), QStringLiteral("First Bank"));
        QCOMPARE(rep.First, QStringLiteral("Tom"));
        QCOMPARE(rep.Last, QStringLiteral("Reed"));
        // A name of blanks counts as none. The company's name is then split as if it were a
        // person's: "First" and "Coast Bank".
        const TSignerName company = LienholderSigner(QStringLiteral("  "), QStringLiteral("First Coast Bank"));
        QCOMPARE(company.First, QStringLiteral("First"));
        QCOMPARE(company.Last, QStringLiteral("Coast Bank"));
        // With neither name there is still a last name to send.
        QCOMPARE(LienholderSigner(QString(), QString()).Last, QStringLiteral("Representative"));
        // The first state wins, the second is used only when the first is empty, and "N/A" stands
        // in when both are.
        QCOMPARE(PackageState(QStringLiteral("FL"), QStringLiteral("GA")), QStringLiteral("FL"));
        QCOMPARE(PackageState(QString(), QStringLiteral("GA")), QStringLiteral("GA"));
        QCOMPARE(PackageState(QString(), QString()), QStringLiteral("N/A"));
    }

    // A second signer is sent with its condition; a third only with a second; names that look
    // like markup stay text; the PDF travels in Base64.
    void requestBlocks()
    {
        // The third signer has a last name and an address but no first name, so the expected list
        // below goes straight from Bo's address to the document.
        TEnvelopeRequest envelope;
        envelope.Id = QStringLiteral("17");
        envelope.Condition = QStringLiteral("AND");
        envelope.Signers = {{QStringLiteral("Ann"), QStringLiteral("O'Neil <Jr> & Co"), QStringLiteral("ann@example.com")},
                            {QStringLiteral("Bo"), QStringLiteral("Lee"), QStringLiteral("bo@example.com")},
                            {QString(), QStringLiteral("Nobody"), QStringLiteral("x@example.com")}};
        envelope.Documents = {{QStringLiteral("40"), QStringLiteral("POA"), QByteArray("%PDF-1.4 body")}};
        const QByteArray xml = EnvelopeXml(envelope);
        // Looked for in the raw bytes, because elementTexts() returns the text already unescaped
        // and could not show the escaping.
        QVERIFY(xml.contains("&lt;Jr&gt; &amp; Co"));
        QCOMPARE(elementTexts(xml),
                 (QStringList{QStringLiteral("EnvelopeId=17"), QStringLiteral("SentToFirstName=Ann"),
                              QStringLiteral("SentToLastName=O'Neil <Jr> & Co"), QStringLiteral("SentToEmail=ann@example.com"),
                              QStringLiteral("SentToCondition2=AND"), QStringLiteral("SentToFirstName2=Bo"), QStringLiteral("SentToLastName2=Lee"),
                              QStringLiteral("SentToEmail2=bo@example.com"), QStringLiteral("DocumentId=40"), QStringLiteral("DocumentType=POA"),
                              QStringLiteral("DocumentContent=") + QString::fromLatin1(QByteArray("%PDF-1.4 body").toBase64())}));

        // A third signer without a second is not sent.
        envelope.Signers[1].FirstName.clear();
        // Bo keeps his last name and address; clearing his first name alone makes him absent and
        // takes the condition along. Cy is now complete, so only the missing second signer holds
        // him back.
        envelope.Signers[2].FirstName = QStringLiteral("Cy");
        const QStringList texts = elementTexts(EnvelopeXml(envelope));
        QVERIFY(!texts.join(u'\n').contains(QStringLiteral("SentToFirstName3")));
        QVERIFY(!texts.join(u'\n').contains(QStringLiteral("SentToCondition2")));
    }

    void answers()
    {
        // The breaks go round the tags and before AuthToken and StaleDate; the blank that
        // separated the values stays at the end of each line.
        QCOMPARE(SignatureReplyText(QStringLiteral("<a>EnvelopeId=5 AuthToken=x StaleDate=1</a>")),
                 QStringLiteral("\r\n<a>\r\nEnvelopeId=5 \r\nAuthToken=x \r\nStaleDate=1\r\n</a>"));
        // An answer with an HTTP status shows it in brackets; a failure without one, as below, has
        // the same heading and only the message.
        QCOMPARE(SignatureHttpError(500, QStringLiteral("Internal Server Error")),
                 QStringLiteral("AssureSign Error:\r\n[HTTP Result:500] Internal Server Error"));
        QCOMPARE(SignatureError(QStringLiteral("Connection refused")), QStringLiteral("AssureSign Error:\r\nConnection refused"));
    }
};

} // namespace tst_signaturerules

QTEST_GUILESS_MAIN(tst_signaturerules::TestSignatureRules)
#include "tst_signaturerules.moc"
