// The layouts of the sale-day documents: each reads, is a Letter portrait page, declares the
// variables the program sets and carries the memos and barcodes it finds by name.
#include "printing/engine/layoutformat.h"

#include <QDir>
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

        // The exact name: the build copies the folder as it is, and file names matter on Linux.
        const QDir folder(QStringLiteral(ZELTO_SHARED_LAYOUTS));
        QVERIFY2(folder.entryList(QDir::Files).contains(file), qPrintable(file));

        LayoutReader reader;
        const std::optional<Layout> layout = reader.read(folder.filePath(file));
        QVERIFY2(layout, qPrintable(QStringLiteral("%1:%2:%3: %4")
                                        .arg(file)
                                        .arg(reader.errorLine())
                                        .arg(reader.errorColumn())
                                        .arg(reader.errorString())));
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
        const double printable = layout->page.paperSize().width() - layout->page.marginLeft - layout->page.marginRight;
        for (const Band &band : layout->bands) {
            for (const ReportObject &object : band.objects)
                QVERIFY2(object.x + object.width <= printable + 0.01, qPrintable(object.name));
        }
    }
};

QTEST_MAIN(TestSaleDayLayouts)
#include "tst_saleday_layouts.moc"
