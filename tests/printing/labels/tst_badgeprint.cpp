#include "../pdftext.h"
#include "cardprinter.h"
#include "modalwatcher.h"
#include "printing/engine/layoutformat.h"
#include "printing/engine/textmeasure.h"
#include "printing/labels/printcard.h"
#include "printing/routing/printerbackend.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tst_badgeprint {

namespace {

const QString kShared = QStringLiteral(ZELTO_SHARED_LAYOUTS);

const ReportObject &view(const TfrmPrint_xxx_Base &dialog, const char *name)
{
    return *dialog.MainReport()->findObject(QLatin1String(name));
}

// Whether a memo's text, word-wrapped in its box at its font, fits the box's height.
bool fitsBox(const ReportObject &memo, const QString &text)
{
    TextMeasure measure;
    double lineHeight = 0;
    const QStringList lines = measure.lines(text, memo.font, memo.width, &lineHeight);
    return lines.size() * lineHeight <= memo.height + 0.01;
}

int imagesOn(const RenderedPage &page)
{
    int count = 0;
    for (const PagePrimitive &item : page.items)
        count += std::holds_alternative<ImagePrimitive>(item) ? 1 : 0;
    return count;
}

// A badge dialog over the test's printer, with its layout and printer named.
template<class Dialog>
void prepare(CardPrinter &printers, Dialog &dialog, QStringList *messages, const char *layout, const QString &printer)
{
    printers.connect(dialog, messages);
    dialog.TemplateFile = kShared + QLatin1Char('/') + QLatin1String(layout);
    dialog.PrinterName = printer;
}

} // namespace

class TestBadgePrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fittedFontSize_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("heightValue");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<double>("widthPerPoint"); // the text's width grows with the size
        QTest::addColumn<int>("expected");
        // Box width 190: a text that fits at its size stays; a long one shrinks and may take two,
        // three, then four lines once the size is below a half, third or quarter of 24.
        QTest::newRow("fits") << 12 << 24 << true << 10.0 << 12;
        QTest::newRow("one line") << 12 << 24 << true << 17.0 << 11;
        QTest::newRow("two lines") << 12 << 24 << true << 40.0 << 9;
        QTest::newRow("four lines") << 12 << 24 << true << 100.0 << 5;
        QTest::newRow("24 and above unchanged") << 24 << 24 << true << 1000.0 << 24;
        QTest::newRow("never below 2") << 12 << 24 << true << 100000.0 << 1;
        // Paper badges: one line only.
        QTest::newRow("shrink one line") << 72 << 150 << false << 10.0 << 19;
        QTest::newRow("shrink fits") << 14 << 150 << false << 10.0 << 14;
    }
    void fittedFontSize()
    {
        QFETCH(int, size);
        QFETCH(int, heightValue);
        QFETCH(bool, multi);
        QFETCH(double, widthPerPoint);
        QFETCH(int, expected);
        const int fitted = FittedFontSize(size, heightValue, multi,
                                          [&](int s, int lines) { return s * widthPerPoint <= lines * 190.0; });
        QCOMPARE(fitted, expected);
    }

    // The card as it prints: the name of 40 characters fits its box, the apostrophe prints as a
    // backquote, and the barcode reads back as the whole badge code with its check part.
    void cardPrintsFittedNameAndBadgeBarcode()
    {
        for (const char *tool : {"pdftotext", "pdftoppm", "zbarimg"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP("poppler-utils or zbar-tools is not installed");
        }
        CardPrinter printers;
        QStringList messages;
        TfrmPrint_Card card;
        printers.connect(card, &messages);
        const QString name = QStringLiteral("Bartholomew Alexander O'Neil-Worthington");
        QCOMPARE(name.size(), 40);
        const QString badge = QStringLiteral("22") + QStringLiteral("000004711") + QStringLiteral("08153");
        QImage photo(60, 80, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        const QString photoFile = printers.dir.filePath(QStringLiteral("photo.jpg"));
        QVERIFY(photo.save(photoFile));
        card.TemplateFile = kShared + QStringLiteral("/PrintCard_New.frf");
        card.PrinterName = QStringLiteral("\\\\yardserver\\CardPrinter");
        card.PhotoFile = photoFile;
        card.LogoFile = printers.dir.filePath(QStringLiteral("no-logo.jpg"));
        card.BackgroundColor = QColor(255, 255, 0);
        card.Variables = {QStringLiteral("Company=Acme Salvage"), QStringLiteral("Type=Bidder"), QStringLiteral("Name=") + name,
                          QStringLiteral("ID=ACME01"), QStringLiteral("BarcodeValue=") + badge,
                          QStringLiteral("Undeclared=ignored")};

        QVERIFY(card.ExecuteOnPrinter(true));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QCOMPARE(card.SelectedPrinter(), QStringLiteral("CardPrinter"));
        QCOMPARE(printers.jobs().size(), 1);
        QVERIFY(!card.isVisible());

        const QString printedName = QStringLiteral("Bartholomew Alexander O`Neil-Worthington");
        const ReportObject &memoName = view(card, "memoName");
        QVERIFY(memoName.font.size < 12); // shrunk from the layout's size
        QVERIFY(fitsBox(memoName, printedName));
        QCOMPARE(view(card, "memoCompany").font.size, 12.0); // a short one stays
        QCOMPARE(view(card, "Background").fill, QColor(255, 255, 0));
        QCOMPARE(imagesOn(card.PreparedPages().first()), 1); // the photo; the missing logo leaves its box empty

        const QString text = PdfText(printers.job(0), false).simplified();
        QVERIFY2(text.contains(printedName), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Acme Salvage")));
        QCOMPARE(PdfBarcodes(printers.job(0), printers.dir.path()), QStringList{badge});

        // Without a photo the box is empty; the list of values stays for the next run.
        card.PhotoFile = printers.dir.filePath(QStringLiteral("missing.jpg"));
        QVERIFY(card.ExecuteOnPrinter(true));
        QCOMPARE(imagesOn(card.PreparedPages().first()), 0);
        QCOMPARE(printers.jobs().size(), 2);
    }

    // The card's texts are fitted as the layout holds them, within their apostrophes: a name
    // that fits its box only without them is made smaller.
    void cardTextsFittedWithTheirApostrophes()
    {
        CardPrinter printers;
        QStringList messages;
        TfrmPrint_Card card;
        prepare(printers, card, &messages, "PrintCard_New.frf", QStringLiteral("CardPrinter"));
        const std::optional<Layout> layout = LayoutReader().read(card.TemplateFile);
        QVERIFY(layout);
        const FontSpec font = layout->findObject(QStringLiteral("memoName"))->font;
        QString name = QStringLiteral("i");
        while (TextWidthPixels(font, QLatin1Char('\'') + name + QLatin1Char('\'')) <= 190)
            name += u'i';
        // The name fits one line at the layout's size; with its apostrophes it does not.
        QVERIFY(TextWidthPixels(font, name) <= 190);
        card.Variables = {QStringLiteral("Company=Acme"), QStringLiteral("Type=Bidder"), QStringLiteral("Name=") + name};
        QVERIFY(card.ExecuteOnPrinter(true));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QVERIFY(view(card, "memoName").font.size < font.size);
        QCOMPARE(view(card, "memoCompany").font.size, layout->findObject(QStringLiteral("memoCompany"))->font.size);
    }

    // In printer mode a name that matches no printer, whole or by its last part, prints on the
    // workstation's default printer.
    void unknownPrinterNameGoesToTheDefaultPrinter()
    {
        CardPrinter printers;
        QVERIFY(WriteFolderPrinters(printers.dir.path(), R"({"printers": [{"name": "CardPrinter", "trays": []},
            {"name": "Front Desk", "default": true, "trays": []}]})"));
        QStringList messages;
        TfrmPrint_Label label;
        printers.connect(label, &messages);
        label.TemplateFile = kShared + QStringLiteral("/PrintLabel.frf");
        label.PrinterName = QStringLiteral("\\\\yardserver\\Gone Printer");
        label.Variables = {QStringLiteral("Type=BUYER"), QStringLiteral("TempCode=007"), QStringLiteral("Name=Dan Brien")};
        QVERIFY(label.ExecuteOnPrinter(true));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QCOMPARE(label.SelectedPrinter(), QStringLiteral("Front Desk"));
        QVERIFY(label.Printed);
        const QList<FolderJob> jobs = TakeFolderJobs(printers.dir.path());
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().printer, QStringLiteral("Front Desk"));
    }

    // Printer Setup opens the print dialog at the badge's printer and prints what it chose; a
    // cancelled dialog prints nothing.
    void printerSetupPrintsThroughTheDialog()
    {
        CardPrinter printers;
        QStringList messages;
        TfrmPrint_Label label;
        prepare(printers, label, &messages, "PrintLabel.frf", QStringLiteral("CardPrinter"));
        label.Variables = {QStringLiteral("Type=BUYER"), QStringLiteral("TempCode=007"), QStringLiteral("Name=Dan Brien")};
        QVERIFY(label.ExecuteOnPrinter(true));
        QCOMPARE(printers.jobs().size(), 1);
        QStringList proposed;
        bool accept = false;
        label.ChoosePrint = [&](PrintJob &job) {
            proposed << job.printer;
            return accept;
        };
        label.btnSetup->click();
        QCOMPARE(printers.jobs().size(), 1);
        accept = true;
        label.Printed = false;
        label.btnSetup->click();
        QCOMPARE(proposed, (QStringList{"CardPrinter", "CardPrinter"}));
        QCOMPARE(printers.jobs().size(), 2);
        QVERIFY(label.Printed);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
    }

    // A usage without a printer set up on this workstation: Printer Setup opens the print
    // dialog at the workstation's default printer, and the badge prints where the user chose.
    void printerSetupWithoutUsagePrinterLetsTheUserChoose()
    {
        CardPrinter printers;
        QVERIFY(WriteFolderPrinters(printers.dir.path(), R"({"printers": [{"name": "CardPrinter", "trays": []},
            {"name": "Front Desk", "default": true, "trays": []}]})"));
        QStringList messages;
        TfrmPrint_Label label;
        prepare(printers, label, &messages, "PrintLabel.frf", QStringLiteral("Paper_Badge"));
        label.Variables = {QStringLiteral("Type=BUYER"), QStringLiteral("TempCode=007"), QStringLiteral("Name=Dan Brien")};
        QStringList proposed;
        label.ChoosePrint = [&](PrintJob &job) {
            proposed << job.printer;
            job.printer = QStringLiteral("CardPrinter");
            return true;
        };
        ModalWatcher watcher;
        RunWhenShown(watcher, label, [&] {
            QTest::mouseClick(label.btnSetup, Qt::LeftButton);
            label.btnCancel->click();
        });
        QVERIFY(label.Execute(false));
        QCOMPARE(proposed, QStringList{QStringLiteral("Front Desk")});
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        const QList<FolderJob> jobs = TakeFolderJobs(printers.dir.path());
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().printer, QStringLiteral("CardPrinter"));
        QVERIFY(label.Printed);
    }

    void missingTemplateShowsNothing()
    {
        CardPrinter printers;
        QStringList messages;
        TfrmPrint_Card card;
        printers.connect(card, &messages);
        card.TemplateFile = printers.dir.filePath(QStringLiteral("PrintCard_New.frf"));
        QVERIFY(!card.ExecuteOnPrinter(true));
        QCOMPARE(messages, QStringList{QStringLiteral("FRF-File: %1 does not exist.").arg(card.TemplateFile)});
        QVERIFY(printers.jobs().isEmpty());
    }

    // The paper badge's code line: CodePrefix and TempCode when the layout declares CodePrefix,
    // TempCode alone otherwise; Printed only after the badge went to a printer.
    void paperBadgeCodeLineAndPrinted()
    {
        CardPrinter printers;
        QStringList messages;
        TfrmPrint_Label label;
        printers.connect(label, &messages);
        label.TemplateFile = kShared + QStringLiteral("/PrintLabel.frf");
        label.PrinterName = QStringLiteral("CardPrinter");
        label.Variables = {QStringLiteral("Type=BUYER"), QStringLiteral("TempCode=007"), QStringLiteral("CodePrefix=F11 "),
                           QStringLiteral("Name=Dan O'Brien")};
        QVERIFY(label.ExecuteOnPrinter(true));
        QVERIFY(label.Printed);
        const FontSpec withPrefix = view(label, "memo2").font;
        QVERIFY(withPrefix.size < 72);
        QVERIFY(TextWidthPixels(withPrefix, QStringLiteral("F11 007")) <= 325);
        QVERIFY(PdfText(printers.job(0), false).contains(QStringLiteral("F11 007")));
        QVERIFY(PdfText(printers.job(0), false).contains(QStringLiteral("Dan O`Brien")));

        // A layout without CodePrefix fits TempCode alone (a shorter text keeps a bigger font).
        Layout layout = *LayoutReader().read(label.TemplateFile);
        layout.variables.removeIf([](const LayoutVariable &v) { return v.name == u"CodePrefix"; });
        layout.findObject(QStringLiteral("memo2"))->text = QStringLiteral("[TempCode]");
        const QString guest = printers.dir.filePath(QStringLiteral("NoPrefix.frf"));
        QVERIFY(LayoutWriter().write(layout, guest));
        label.TemplateFile = guest;
        QVERIFY(label.ExecuteOnPrinter(true));
        const ReportObject &alone = view(label, "memo2");
        QVERIFY(alone.font.size > withPrefix.size);
        QVERIFY(TextWidthPixels(alone.font, QStringLiteral("007")) <= 325);

        // A usage without a printer prints nothing and says nothing; the badge stays unprinted.
        label.PrinterName = QStringLiteral("Paper_Badge");
        QVERIFY(label.Execute(true));
        QVERIFY(!label.Printed);
        QCOMPARE(messages, QStringList());
        QCOMPARE(printers.jobs().size(), 2);
    }
};

} // namespace tst_badgeprint

QTEST_MAIN(tst_badgeprint::TestBadgePrint)
#include "tst_badgeprint.moc"
