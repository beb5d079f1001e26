// The lookup windows without a server: the partner message tree (and its refusal of document
// type declarations and entities), the partner viewer's reapply, and the template preview.
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "frame/lookups/notificationtemplates.h"
#include "frame/lookups/partnerupdates.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>
#include <QUrlQuery>

namespace tst_lookups {

namespace {

using Dm = OfflineDataModule<ScriptedConnection>;

// The tree as one line: "name(child,child)".
QString flat(const TXmlTreeNode &node)
{
    // Calls itself for the children, so a node without children comes out as its bare text. An
    // element <b>one</b> has the text as its child node and gives "b(one)"; an empty <e/> gives
    // "e".
    QStringList children;
    for (const TXmlTreeNode &child : node.children)
        children << flat(child);
    return children.isEmpty() ? node.text : node.text + QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Well-formed XML, so a refusal comes from the declared entity and not from a syntax error. The
// tree test expects no tree from it; the viewer test also expects this text back unchanged in the
// memo.
const QString kEntityMessage = QStringLiteral("<?xml version=\"1.0\"?>\n"
                                              "<!DOCTYPE LotUpdate [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>\n"
                                              "<LotUpdate><LotNumber>&secret;</LotNumber></LotUpdate>");

QList<ColumnDesc> messageColumns()
{
    // The scripted rows of the viewer test list their values in this order, so a column added here
    // needs a value at the same place in both rows.
    return {{QStringLiteral("id"), ColumnType::Integer, 0},          {QStringLiteral("carid"), ColumnType::String, 30},
            {QStringLiteral("created"), ColumnType::DateTime, 0},    {QStringLiteral("processed"), ColumnType::DateTime, 0},
            {QStringLiteral("lot_stage"), ColumnType::Integer, 0},   {QStringLiteral("status"), ColumnType::String, 4000},
            {QStringLiteral("override"), ColumnType::Integer, 0},    {QStringLiteral("xml_data"), ColumnType::String, 0}};
}

} // namespace

// A slot named X_data fills the rows for X, which then runs once for each row and reads the
// columns with QFETCH. The window tests build their own data module inside the test function, so
// the calls recorded for one row are not counted in the next.
class TestLookups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends Qt's writable standard paths to separate test locations, so whatever is
    // saved through them leaves the user's own files alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void partnerXmlTree_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("tree"); // empty: refused
        // The line break and blanks between <a> and <b> make no node, and " one " loses its outer
        // blanks.
        QTest::newRow("elements and trimmed texts") << QStringLiteral("<a>\n  <b> one </b><c><d>two</d></c><e/></a>")
                                                     << QStringLiteral("a(b(one),c(d(two)),e)");
        // The cut text keeps 197 characters and adds three dots, which makes 200 in all.
        QTest::newRow("long text cut") << QStringLiteral("<a>%1</a>").arg(QString(250, u'x'))
                                       << QStringLiteral("a(%1...)").arg(QString(197, u'x'));
        // The limit itself: exactly 200 characters stay whole, without dots.
        QTest::newRow("200 characters stay") << QStringLiteral("<a>%1</a>").arg(QString(200, u'y'))
                                             << QStringLiteral("a(%1)").arg(QString(200, u'y'));
        // Text that is not well formed gives no tree at all, not the part read before the mistake.
        QTest::newRow("misspelt closing tag") << QStringLiteral("<a><b>1</bb></a>") << QString();
        QTest::newRow("external entity") << kEntityMessage << QString();
        // Refused although the entities name no file: the declarations alone are enough. Expanded,
        // y would be three times x, 30 characters.
        QTest::newRow("internal entity expansion")
            << QStringLiteral("<!DOCTYPE a [<!ENTITY x \"xxxxxxxxxx\"><!ENTITY y \"&x;&x;&x;\">]><a>&y;</a>") << QString();
        // There is no document type here, so the name has no declaration to resolve it.
        QTest::newRow("undeclared entity") << QStringLiteral("<a>&secret;</a>") << QString();
        // XML itself defines amp, lt and gt, so they need no declaration and must not be caught by
        // the refusal of entities.
        QTest::newRow("predefined entities read as text") << QStringLiteral("<a>R&amp;D &lt;1&gt;</a>")
                                                         << QStringLiteral("a(R&D <1>)");
        // Other nodes show by their names.
        QTest::newRow("comment") << QStringLiteral("<a><!-- sent twice --><b>1</b></a>") << QStringLiteral("a(#comment,b(1))");
        // The node shows the target "route"; its data "north" does not appear.
        QTest::newRow("processing instruction") << QStringLiteral("<a><?route north?></a>") << QStringLiteral("a(route)");
        QTest::newRow("cdata section") << QStringLiteral("<a><![CDATA[x < y]]></a>") << QStringLiteral("a(#cdata-section)");
    }
    void partnerXmlTree()
    {
        QFETCH(QString, xml);
        QFETCH(QString, tree);
        // A refusal is an empty optional and becomes an empty string. A parsed root has an element
        // name, so the two cannot be mixed up.
        const std::optional<TXmlTreeNode> root = ParsePartnerXml(xml);
        QCOMPARE(root ? flat(*root) : QString(), tree);
    }

    // A processed message with an external entity shows the refusal line and its raw text, and
    // can be reapplied; an unprocessed one cannot.
    void partnerViewerShowsAndReapplies()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        const QDateTime at(QDate(2026, 5, 4), QTime(10, 0));
        // The rows differ in the fourth value, the processed date: message 7 has one and message 8
        // has a null. That date decides whether the reapply action is enabled.
        dm.connection.answer(QStringLiteral("copart_xml_in"), messageColumns(),
                             {{qint64(7), QStringLiteral("AIMS-1"), at, at, qint64(2), QStringLiteral("bad lot"), qint64(0), kEntityMessage},
                              {qint64(8), QStringLiteral("AIMS-1"), at, QVariant(), qint64(3), QVariant(), qint64(0),
                               QStringLiteral("<LotUpdate><Stage>3</Stage></LotUpdate>")}});
        // Has to exist before the action is triggered, because the reapply asks a modal question
        // that needs an answer before the code goes on.
        ModalWatcher watcher(QMessageBox::Yes);
        TfrmCopartUpdates viewer(nullptr, &dm);
        // The partner's number is set before show(), since the checks after it expect the rows to
        // be loaded already.
        viewer.adsMaster->ParamByName(QStringLiteral("id"))->SetValue(QStringLiteral("AIMS-1"));
        viewer.show();
        QVERIFY(viewer.adsMaster->SQL().contains(QStringLiteral("lot_stage >= 0")));
        // A refused message still gets one top-level item, the refusal line, so the tree is not
        // left empty.
        QCOMPARE(viewer.tvXML->topLevelItemCount(), 1);
        QCOMPARE(viewer.tvXML->topLevelItem(0)->text(0), TfrmCopartUpdates::ParseFailedText);
        QCOMPARE(viewer.memXML->toPlainText(), kEntityMessage);
        QVERIFY(viewer.actReapplyUpdate->isEnabled());

        viewer.actReapplyUpdate->trigger();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Do You Really Want to Execute This Copart Update Again?")});
        // One confirmed question leads to exactly one statement. It clears the processed date and
        // sets the override for the current message, number 7.
        QCOMPARE(dm.connection.executed.size(), 1);
        QVERIFY(dm.connection.executed.first().sql.contains(QStringLiteral("processed = null, override = 1")));
        QCOMPARE(dm.connection.executed.first().params.value("id").toInt(), 7);
        QCOMPARE(viewer.adsMaster->FieldByName(QStringLiteral("id"))->Value().toInt(), 7); // the refresh keeps the row

        // Moving the cursor is enough: the action and the tree follow to message 8 with no further
        // call from the test.
        viewer.adsMaster->Next();
        QVERIFY(!viewer.actReapplyUpdate->isEnabled());
        QCOMPARE(viewer.tvXML->topLevelItem(0)->text(0), QStringLiteral("LotUpdate"));
        // The path is LotUpdate, Stage, "3": the text of an element is a child item of its own.
        QCOMPARE(viewer.tvXML->topLevelItem(0)->child(0)->child(0)->text(0), QStringLiteral("3"));

        // This window is not shown, so its SQL must be in place once the constructor returns.
        // Negative stages belong here, zero and above to the other viewer.
        TfrmToCopartUpdates outgoing(nullptr, &dm);
        QVERIFY(outgoing.adsMaster->SQL().contains(QStringLiteral("lot_stage < 0")));
    }

    void templatePreview_data()
    {
        QTest::addColumn<int>("retval");
        QTest::addColumn<QString>("carBox");
        QTest::addColumn<qint64>("carSent");
        QTest::addColumn<QString>("message"); // empty: the mail opens
        QTest::newRow("expanded") << 1 << QStringLiteral("16000") << qint64(16000) << QString();
        // "16a" is not a number as a whole, so the leading 16 is not used and 0 is sent.
        QTest::newRow("letters sent as 0") << 1 << QStringLiteral("16a") << qint64(0) << QString();
        // With retval 0 the subject field carries the error text, which the message quotes.
        QTest::newRow("expansion failed") << 0 << QStringLiteral("16000") << qint64(16000)
                                          << QStringLiteral("Cannot generate E-Mail using these Values!!! Oracle Error "
                                                            "\"ORA-01403: no data found\" was encountered!!!");
    }
    void templatePreview()
    {
        QFETCH(int, retval);
        QFETCH(QString, carBox);
        QFETCH(qint64, carSent);
        QFETCH(QString, message);
        Dm dm;
        dm.DataAccessEnabled = true;
        // Domain 10 is what the window must put into its "domain" parameter, checked after show().
        dm.connection.answer(QStringLiteral("web_domain_of"), {{QStringLiteral("d"), ColumnType::Integer, 0}}, {{qint64(10)}});
        dm.connection.answer(QStringLiteral("pl_not_template"),
                             {{QStringLiteral("id"), ColumnType::Integer, 0},
                              {QStringLiteral("event_key"), ColumnType::String, 2},
                              {QStringLiteral("car_domainid"), ColumnType::Integer, 0}},
                             {{qint64(1), QStringLiteral("SO"), qint64(10)}});
        ParamList result;
        result.add(QStringLiteral("retval"), retval);
        result.add(QStringLiteral("rsubj"), retval == 1 ? QStringLiteral("Sold & gone: 2019 FORD") : QStringLiteral("ORA-01403: no data found"));
        // The & in the subject and the "bcc=" line in the body would break up a link built without
        // escaping. The checks at the end expect both texts back whole.
        result.add(QStringLiteral("rbody"), QStringLiteral("Dear Ann,\nsold.\nbcc=evil@x"));
        result.add(QStringLiteral("rto"), QStringLiteral("ann@example.com"));
        result.add(QStringLiteral("rbcc"), QStringLiteral("office@example.com"));
        dm.connection.procResult = result;
        ScriptedInteraction user;
        TfrmNotTemplates templates(nullptr, &dm);
        // A reference, not a copy: the list is still empty here and fills when the click opens a
        // mail.
        const QList<QUrl> &mails = user.opened;
        templates.show();
        QCOMPARE(templates.adsMaster->ParamByName(QStringLiteral("domain"))->Value().toInt(), 10);
        // The user box starts with this number, and the test leaves it alone, so the same 2235
        // must arrive as nuserid.
        QCOMPARE(templates.edtUserId->text(), QStringLiteral("2235"));
        templates.edtCarId->setText(carBox);
        templates.btnPreview->click();

        // Holds for all three rows: neither "16a" nor a failing expansion changes the number of
        // calls, which stays at one.
        QCOMPARE(dm.connection.called.size(), 1);
        const ParamList &sent = dm.connection.called.first().params;
        QCOMPARE(sent.value("sevent_key").toString(), QStringLiteral("SO"));
        QCOMPARE(sent.value("ncarid").toLongLong(), carSent);
        QCOMPARE(sent.value("nuserid").toLongLong(), qint64(2235));
        if (!message.isEmpty()) {
            QCOMPARE(user.texts, QStringList{message});
            QVERIFY(mails.isEmpty());
            return;
        }
        QCOMPARE(mails.size(), 1);
        const QUrl &mail = mails.first();
        // In a mailto link the path is the recipient.
        QCOMPARE(mail.path(), QStringLiteral("ann@example.com"));
        const QUrlQuery query(mail);
        // Full decoding is needed to compare with the plain text, as the & travels as %26 inside
        // the link.
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Sold & gone: 2019 FORD"));
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), QStringLiteral("Dear Ann,\nsold.\nbcc=evil@x"));
        // Asks for all the bcc items, so a second one split off from the body would make the list
        // longer and fail the check.
        QCOMPARE(query.allQueryItemValues(QStringLiteral("bcc"), QUrl::FullyDecoded), QStringList{QStringLiteral("office@example.com")});
    }

    // A call that fails on the way (the connection, the server) opens no mail and no message box.
    void templatePreviewFailureOnlyBeeps()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        dm.connection.answer(QStringLiteral("web_domain_of"), {{QStringLiteral("d"), ColumnType::Integer, 0}}, {{qint64(10)}});
        dm.connection.answer(QStringLiteral("pl_not_template"),
                             {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("event_key"), ColumnType::String, 2}},
                             {{qint64(1), QStringLiteral("SO")}});
        // The error is stored under the procedure's full name, before the click that calls it.
        dm.connection.procErrors.insert(QStringLiteral("QUENDRIX.PKG_PL_NOTIFY.EXPAND_EMAIL_TEMPLATE"),
                                        QStringLiteral("server closed the connection"));
        ScriptedInteraction user;
        TfrmNotTemplates templates(nullptr, &dm);
        templates.show();
        templates.btnPreview->click();
        // The call did go out, so the silence checked next comes from the failed call and not from
        // a preview that never started.
        QCOMPARE(dm.connection.called.size(), 1);
        QCOMPARE(user.asked, QStringList());
    }
};

} // namespace tst_lookups

// Defines main(), so this file is built as a program of its own. The moc file is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_lookups::TestLookups)
#include "tst_lookups.moc"
