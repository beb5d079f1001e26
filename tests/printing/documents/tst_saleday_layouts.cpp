// The layouts of the sale-day documents: each reads, is a Letter portrait page, declares the
// variables the program sets and carries the memos and barcodes it finds by name.
#include "sharedlayouts.h"

#include "printing/engine/renderer.h"
#include "printing/engine/rowsource.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace tst_saleday_layouts {

namespace {

// The texts of a layout's first page over one row: every field the layout reads is blank but
// for those given, and the variables are set to the given expressions. Empty with the reason in
// *error when the layout cannot be read or rendered.
QStringList FirstPageTexts(QString *error, const QString &file, const QMap<QString, QString> &fields,
                           const QMap<QString, QString> &variables = {})
{
    const std::optional<Layout> layout = ReadSharedLayout(file, error);
    if (!layout)
        return {};
    QFile source(QDir(QStringLiteral(ZELTO_SHARED_LAYOUTS)).filePath(file));
    if (!source.open(QIODevice::ReadOnly)) {
        *error = file + QStringLiteral(" cannot be opened");
        return {};
    }
    static const QRegularExpression field(QStringLiteral("Master\\.([A-Z0-9_]+)"));
    QStringList columns;
    for (auto it = field.globalMatch(QString::fromUtf8(source.readAll())); it.hasNext();) {
        const QString column = it.next().captured(1);
        if (!columns.contains(column))
            columns << column;
    }
    QVariantList values;
    for (const QString &column : std::as_const(columns))
        values << fields.value(column);
    ReportRenderer renderer(*layout);
    renderer.setDataSet(QStringLiteral("Master"), std::make_shared<TableRowSource>(columns, QList<QVariantList>{values}));
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
        if (!renderer.setVariable(it.key(), it.value())) {
            *error = QStringLiteral("no variable ") + it.key();
            return {};
        }
    }
    if (!renderer.render()) {
        *error = renderer.errorString();
        return {};
    }
    return renderer.pages().first().texts();
}

const char *const kSaleDayLayouts[] = {"SaleReceipt.frf", "BlockTicket.frf",    "BillOfSale.frf",      "GatePass.frf",
                                       "MiscDoc.frf",     "DeliveryTicket.frf", "RelocationTicket.frf"};

} // namespace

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

    // A vehicle without a row or slot prints no "Row Slot ," with nothing in between: the
    // parts that are known, and the yard alone when neither is.
    void rowAndSlotOnlyWhenKnown_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("printed"); // empty: no row or slot on the page at all
        const QList<std::pair<const char *, const char *>> documents{
            {"SaleReceipt.frf", "Row A Slot 12, Lakeland Yard"}, {"MiscDoc.frf", "Row A Slot 12, Lakeland Yard"},
            {"GatePass.frf", "Row A Slot 12"}, {"DeliveryTicket.frf", "Row A Slot 12"},
            {"BlockTicket.frf", "Lot row A slot 12   Lakeland Yard"}};
        for (const auto &[file, printed] : documents) {
            QTest::addRow("%s known", file) << file << "A" << "12" << printed;
            QTest::addRow("%s none", file) << file << "" << "" << "";
        }
        QTest::newRow("row alone") << "SaleReceipt.frf" << "A" << "" << "Row A, Lakeland Yard";
        QTest::newRow("slot alone") << "GatePass.frf" << "" << "12" << "Slot 12";
    }

    void rowAndSlotOnlyWhenKnown()
    {
        QFETCH(QString, file);
        QFETCH(QString, row);
        QFETCH(QString, slot);
        QFETCH(QString, printed);

        const QMap<QString, QString> place{{QStringLiteral("LOT_ROW"), row},
                                          {QStringLiteral("LOT_SLOT"), slot},
                                          {QStringLiteral("YARD_NAME"), QStringLiteral("Lakeland Yard")}};
        QString error;
        const QStringList texts = FirstPageTexts(&error, file, place);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (!printed.isEmpty()) {
            QVERIFY2(texts.contains(printed), qPrintable(texts.join(u'|')));
        } else {
            static const QRegularExpression placeWords(QStringLiteral("\\b(row|slot)\\b|^\\s*,\\s*Lakeland"),
                                                       QRegularExpression::CaseInsensitiveOption);
            for (const QString &text : texts)
                QVERIFY2(!text.contains(placeWords), qPrintable(text));
        }
    }

    // Most of these documents are run with the user name empty: their pages then say when they
    // were printed, and "by" whom only when a name was given.
    void printedByOnlyWithUser_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("username"); // the variable's expression
        QTest::addColumn<QString>("by");       // how the printed line ends; empty: no "by" at all
        for (const char *file : kSaleDayLayouts) {
            QTest::addRow("%s, no user", file) << file << "''" << "";
            QTest::addRow("%s, a user", file) << file << "'John Smith'" << " by John Smith";
        }
    }

    void printedByOnlyWithUser()
    {
        QFETCH(QString, file);
        QFETCH(QString, username);
        QFETCH(QString, by);

        QString error;
        const QStringList texts = FirstPageTexts(&error, file, {}, {{QStringLiteral("USERNAME"), username}});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        static const QRegularExpression printedLine(QStringLiteral("^Printed \\d\\d/\\d\\d/\\d{4} "));
        QStringList printed;
        for (const QString &text : texts) {
            if (printedLine.match(text).hasMatch())
                printed << text;
        }
        QVERIFY2(printed.size() == 1, qPrintable(texts.join(u'|')));
        if (by.isEmpty())
            QVERIFY2(!printed.first().contains(QStringLiteral(" by")), qPrintable(printed.first()));
        else
            QVERIFY2(printed.first().endsWith(by) && printed.first().count(QStringLiteral(" by ")) == 1, qPrintable(printed.first()));
    }
};

} // namespace tst_saleday_layouts

QTEST_MAIN(tst_saleday_layouts::TestSaleDayLayouts)
#include "tst_saleday_layouts.moc"
