// The layouts of the sale-day documents: each reads, is a Letter portrait page, declares the
// variables the program sets and carries the memos and barcodes it finds by name.
#include "sharedlayouts.h"

#include <QTest>

class TestSaleDayLayouts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QStringList>("barcodes"); // name=value expression

        const QString stock = QStringLiteral("barcodeCtrlNum=[Master.CTRL_NUM]");
        const QStringList user{QStringLiteral("USERNAME")};
        QTest::newRow("sale receipt") << "SaleReceipt.frf" << user << QStringList{stock};
        QTest::newRow("block ticket") << "BlockTicket.frf" << user << QStringList{stock};
        QTest::newRow("bill of sale") << "BillOfSale.frf" << user << QStringList{};
        QTest::newRow("gate pass") << "GatePass.frf" << QStringList{"USERNAME", "CODE"}
                                   << QStringList{"barcodeCode=[CODE]", stock};
        QTest::newRow("misc doc") << "MiscDoc.frf" << user << QStringList{stock};
        QTest::newRow("delivery ticket") << "DeliveryTicket.frf" << user << QStringList{stock};
        QTest::newRow("relocation ticket") << "RelocationTicket.frf" << user << QStringList{stock};
    }

    void layout()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, variables);
        QFETCH(QStringList, barcodes);

        QString error;
        const std::optional<Layout> layout = ReadSharedLayout(file, &error);
        QVERIFY2(layout, qPrintable(error));
        QCOMPARE(layout->page.size, PageSetup::Size::Letter);
        QCOMPARE(layout->page.orientation, PageSetup::Orientation::Portrait);

        QCOMPARE(layout->variables.size(), variables.size());
        for (const QString &name : std::as_const(variables)) {
            const LayoutVariable *variable = layout->findVariable(name);
            QVERIFY2(variable, qPrintable(name));
            QCOMPARE(variable->value, QStringLiteral("''"));
        }

        // The program writes into these two by name, often an empty text, so each layout also
        // carries a title of its own that does not depend on them.
        for (const char *name : {"Header_Center", "Report_title"}) {
            const ReportObject *memo = layout->findObject(QLatin1String(name));
            QVERIFY2(memo, name);
            QCOMPARE(memo->kind, ReportObject::Kind::Memo);
        }
        const ReportObject *title = layout->findObject(QStringLiteral("DocTitle"));
        QVERIFY(title);
        QVERIFY(!title->text.isEmpty());
        QVERIFY2(!title->text.contains(u'['), qPrintable(title->text));

        for (const QString &entry : std::as_const(barcodes)) {
            const QString name = entry.section(u'=', 0, 0);
            const ReportObject *barcode = layout->findObject(name);
            QVERIFY2(barcode, qPrintable(name));
            QCOMPARE(barcode->kind, ReportObject::Kind::Barcode);
            QCOMPARE(barcode->symbology, ReportObject::Symbology::Code128);
            QCOMPARE(barcode->text, entry.section(u'=', 1));
        }
        if (file == QLatin1String("GatePass.frf"))
            QVERIFY(layout->findObject(QStringLiteral("barcodeCode"))->showText);

        // Every object lies within the printable width of the page.
        QCOMPARE(ObjectsBeyondPage(*layout), QStringList());
    }
};

QTEST_MAIN(TestSaleDayLayouts)
#include "tst_saleday_layouts.moc"
