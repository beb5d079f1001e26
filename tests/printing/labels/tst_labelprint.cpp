// Label printing: each kind of label element rendered to a PDF whose barcodes are read back
// (poppler-utils, zbar-tools), the label's data query with its condition bound, copies, the
// text labels' output and the messages of labels that cannot print.
#include "common/reportforms.h"
#include "../pdftext.h"
#include "frame/datamodule/astaclientdataset.h"
#include "printing/engine/pageoutput.h"
#include "printing/labels/labelmacro.h"
#include "printing/labels/labelprint.h"
#include "printing/routing/printerbackend.h"
#include "printing/routing/printerrouting.h"
#include "frame/ucl/ucl.h"
#include "scriptedconnection.h"
#include "scriptedinteraction.h"
#include "testdatamodules.h"
#include "scopedrestore.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace tst_labelprint {

namespace {

const QList<ColumnDesc> kVehicleColumns = {{QStringLiteral("ID"), ColumnType::Integer, 0},
                                           {QStringLiteral("CTRL_NUM"), ColumnType::Integer, 0},
                                           {QStringLiteral("MAKE"), ColumnType::String, 0},
                                           {QStringLiteral("ZIP"), ColumnType::String, 0},
                                           {QStringLiteral("PRICE"), ColumnType::String, 0}};
const QVariantList kVehicle = {qint64(42), qint64(1234), QStringLiteral("Toyota"), QStringLiteral("12345-6789"),
                               QStringLiteral("4250")};

const QString kQuery = QStringLiteral("select * from v_label_car where :assignment and pool_id = :pool_id");

struct Printed
{
    QList<RenderedPage> pages;
    QString usage;
};

} // namespace

class TestLabelPrint : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QList<Printed> printed;
    QStringList messages;
    int copiesAnswer = 1;
    bool accepted = true;
    bool printerFails = false;
    std::unique_ptr<OfflineDm> dm;
    // The hook as the program has it: the session's printer routing.
    decltype(LabelPrintHooks().PrintPages) m_routedPrint;
    // The label steps each function replaces, put back after it.
    std::optional<ScopedRestore<TLabelPrintHooks>> m_keepHooks;
    // The user, who reads the messages.
    std::optional<ScriptedInteraction> m_user;

    // Each element alone on a label of the sample vehicle.
    QList<RenderedPage> printLine(const QString &line)
    {
        printed.clear();
        TAstaClientDataSet data(nullptr, &dm->connection);
        data.SetSQL(QStringLiteral("select * from v_label_car"));
        data.Open();
        QString error;
        if (!PrintLabelMacro(&data, kLabelMapHeader + QStringLiteral("\r\n") + line, kLabelPrinterUsage, QString(), &error))
            return {};
        return printed.value(0).pages;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_routedPrint = LabelPrintHooks().PrintPages;
    }

    void init()
    {
        printed.clear();
        messages.clear();
        copiesAnswer = 1;
        accepted = true;
        printerFails = false;
        dm = std::make_unique<OfflineDm>();
        dm->DataAccessEnabled = true;
        dm->connection.answer(QStringLiteral("from v_label_car"), kVehicleColumns, {kVehicle});
        m_keepHooks.emplace(LabelPrintHooks());
        LabelPrintHooks().PrintPages = [this](const QList<RenderedPage> &pages, const QString &usage, QString *error) {
            printed.append({pages, usage});
            if (printerFails)
                *error = QStringLiteral("Error printing to Zebra");
            return !printerFails;
        };
        LabelPrintHooks().LayoutFile = [](TdmMain *) { return QString(); };
        m_user.emplace();
        m_user->tellInto(messages);
        LabelPrintHooks().Exec = [this](QDialog *dialog) {
            auto *copies = dialog->findChild<QSpinBox *>(QStringLiteral("spnCopies"));
            copies->setValue(copiesAnswer);
            auto *labels = dialog->findChild<QComboBox *>(QStringLiteral("cmbLabel"));
            if (labels->isVisibleTo(dialog) && labels->count() > 0)
                labels->setCurrentIndex(labels->count() - 1);
            return accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }

    void cleanup()
    {
        m_keepHooks.reset();
        m_user.reset();
    }

    // Every kind of element on a PDF: the text as printed, the Code 128 bars read back to the
    // digits, POSTNET bars counted (frame bars, five per digit, the check digit).
    void elementsToPdf_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("postnetBars");
        QTest::newRow("text, mask, frame, grey, bold, centred")
            << "Left=10,Top=10,Width=300,Height=40,\"Caption=Price {PRICE}\",PrintType=0,\"Picture=$#,##0.00\",Frame=1,"
               "BackgroundFill=20,FontName=DejaVu Sans,FontSize=14,Bold=1,Italic=0,Underline=1,Alignment=2,Layout=1"
            << QStringList{} << "Price 4250" << 0;
        QTest::newRow("number with mask") << "Left=10,Top=10,Width=300,Height=40,\"Caption={PRICE}\",\"Picture=$#,##0.00\""
                                          << QStringList{} << "$4,250.00" << 0;
        QTest::newRow("barcode padded to eight digits")
            << "Left=10,Top=10,Width=300,Height=80,\"Caption={CTRL_NUM}\",PrintType=1" << QStringList{"4000001234"} << ""
            << 0;
        QTest::newRow("barcode of nine digits") << "Left=10,Top=10,Width=300,Height=80,\"Caption=123456789\",PrintType=1"
                                                << QStringList{"40123456789"} << "" << 0;
        QTest::newRow("barcode with frame and fill")
            << "Left=10,Top=10,Width=300,Height=80,\"Caption={CTRL_NUM}\",PrintType=1,Frame=1,BackgroundFill=10"
            << QStringList{"4000001234"} << "" << 0;
        QTest::newRow("postnet of ZIP+4") << "Left=10,Top=10,Width=300,Height=20,\"Caption={ZIP}\",PrintType=2"
                                          << QStringList{} << "" << 52;
        QTest::newRow("postnet of five") << "Left=10,Top=10,Width=300,Height=20,\"Caption=12345\",PrintType=2"
                                         << QStringList{} << "" << 32;
    }
    void elementsToPdf()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, codes);
        QFETCH(QString, text);
        QFETCH(int, postnetBars);
        for (const char *tool : {"pdftotext", "pdftoppm", "zbarimg"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP("poppler-utils or zbar-tools is not installed");
        }
        const QList<RenderedPage> pages = printLine(line);
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed.first().usage, QStringLiteral("LabelPrinter"));
        QCOMPARE(pages.size(), 1);
        const QString pdf = m_dir.filePath(QStringLiteral("label.pdf"));
        QString error;
        QVERIFY2(writePdf(pages, pdf, &error), qPrintable(error));
        QCOMPARE(PdfBarcodes(pdf, m_dir.path(), 300), codes);
        if (!text.isEmpty())
            QVERIFY2(PdfText(pdf).contains(text), qPrintable(PdfText(pdf)));
        int bars = 0;
        for (const PagePrimitive &item : pages.first().items) {
            if (const auto *code = std::get_if<BarcodePrimitive>(&item); code && code->symbology == ReportObject::Symbology::Postnet)
                bars += int(code->bars.size());
        }
        QCOMPARE(bars, postnetBars);
    }

    // A ZIP of the wrong length leaves its element out; the rest of the label prints.
    void postnetWrongLengthLeftOut()
    {
        const QList<RenderedPage> pages = printLine(QStringLiteral("\"Caption=1234\",PrintType=2\r\n\"Caption={MAKE}\""));
        QCOMPARE(pages.size(), 1);
        QStringList kinds;
        for (const PagePrimitive &item : pages.first().items) {
            if (std::holds_alternative<BarcodePrimitive>(item))
                kinds << QStringLiteral("barcode");
            else if (const auto *t = std::get_if<TextPrimitive>(&item))
                kinds << t->text;
        }
        QCOMPARE(kinds, QStringList{QStringLiteral("Toyota")});
    }

    // The ids go to the server as bound numbers in a condition of the program's own text; a
    // non-number means all records. Each id prints its copies. A vehicle id past 2^31 is its own
    // id, not a non-number (which would print the label of every vehicle of the pool).
    void macroLabelsBindTheCondition()
    {
        copiesAnswer = 2;
        PrintMacroLabels(dm.get(), QStringLiteral("42,x;drop table pl_inventory,3000000000"),
                         kLabelMapHeader + QStringLiteral("\r\n\"Caption={CTRL_NUM}\",PrintType=1"), kQuery, 1, false);
        QCOMPARE(messages, QStringList());
        QCOMPARE(printed.size(), 6);
        QList<ScriptedConnection::Call> queries;
        for (const auto &call : std::as_const(dm->connection.opened)) {
            if (call.sql.contains(u"v_label_car"))
                queries << call;
        }
        QCOMPARE(queries.size(), 3);
        QCOMPARE(queries.at(0).sql, QStringLiteral("select * from v_label_car where  id = :assignment_id  and pool_id = :pool_id"));
        QCOMPARE(queries.at(0).params.asInteger("assignment_id"), 42);
        QCOMPARE(queries.at(0).params.asInteger("pool_id"), 3);
        QCOMPARE(queries.at(1).sql, QStringLiteral("select * from v_label_car where 1=1 and pool_id = :pool_id"));
        QVERIFY(!queries.at(1).params.contains("assignment_id"));
        QCOMPARE(queries.at(2).sql, queries.at(0).sql);
        QCOMPARE(queries.at(2).params.asInteger("assignment_id"), Q_INT64_C(3000000000));
        // The label's query is a stored text: the server runs it read-only.
        for (const ScriptedConnection::Call &query : std::as_const(queries))
            QCOMPARE(query.params.asString(QString(kStoredQueryItem)), QStringLiteral("label query"));
    }

    // A label that did not go to the printer says so and stops: no further copy, no further id.
    void failedPrintStopsTheCopies()
    {
        printerFails = true;
        copiesAnswer = 3;
        PrintMacroLabels(dm.get(), QStringLiteral("42,43"), kLabelMapHeader + QStringLiteral("\r\n\"Caption={MAKE}\""), kQuery, 1, false);
        QCOMPARE(printed.size(), 1);
        QCOMPARE(messages, QStringList{QStringLiteral("Error printing to Zebra")});
        messages.clear();
        PrintMacroLabel(dm.get(), 42, kLabelMapHeader + QStringLiteral("\r\n\"Caption={MAKE}\""), kQuery, 3, false);
        QCOMPARE(printed.size(), 2);
        QCOMPARE(messages, QStringList{QStringLiteral("Error printing to Zebra")});
    }

    // Through the session's routing: a label printer that is not set up prints nothing and says
    // nothing, however many copies and ids were asked for.
    void labelPrinterNotSetUp()
    {
        QTemporaryDir spool;
        SetPrinterRouting(std::make_unique<PrinterRouting>(std::make_unique<FolderPrinterBackend>(spool.path())));
        LabelPrintHooks().PrintPages = m_routedPrint;
        copiesAnswer = 2;
        PrintMacroLabels(dm.get(), QStringLiteral("42,43"), kLabelMapHeader + QStringLiteral("\r\n\"Caption={MAKE}\""), kQuery, 1, false);
        SetPrinterRouting(nullptr);
        QCOMPARE(messages, QStringList());
        int queries = 0;
        for (const auto &call : std::as_const(dm->connection.opened))
            queries += call.sql.contains(u"v_label_car") ? 1 : 0;
        QCOMPARE(queries, 1);
        QVERIFY(QDir(spool.path()).entryList({QStringLiteral("job-*")}).isEmpty());
    }

    void cancelledCopiesPrintNothing()
    {
        accepted = false;
        PrintMacroLabels(dm.get(), QStringLiteral("42"), kLabelMapHeader, kQuery, 1, false);
        QVERIFY(printed.isEmpty());
    }

    // A list with no vehicle in it (an empty grid) prints no label, rather than the label of
    // whichever vehicle comes first among all records; empty items between ids are skipped.
    void emptyIdsPrintNothing()
    {
        const QString macro = kLabelMapHeader + QStringLiteral("\r\n\"Caption={MAKE}\"");
        const auto labelQueries = [this] {
            QList<ScriptedConnection::Call> queries;
            for (const auto &call : std::as_const(dm->connection.opened)) {
                if (call.sql.contains(u"v_label_car"))
                    queries << call;
            }
            return queries;
        };
        PrintMacroLabels(dm.get(), QString(), macro, kQuery, 1, false);
        QVERIFY(printed.isEmpty());
        QCOMPARE(labelQueries().size(), 0);
        PrintMacroLabels(dm.get(), QStringLiteral("42, ,"), macro, kQuery, 1, false);
        QCOMPARE(printed.size(), 1);
        QCOMPARE(labelQueries().size(), 1);
        QCOMPARE(labelQueries().first().params.asInteger("assignment_id"), 42);
    }

    // A label that cannot print says why and prints nothing of itself.
    void refusedLabels_data()
    {
        QTest::addColumn<QString>("macro");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown field") << kLabelMapHeader + QStringLiteral("\r\n\"Caption={MAKE}\"\r\n\"Caption={COLOUR}\"")
                                       << kQuery << "Unknown field : COLOUR";
        QTest::newRow("no query") << kLabelMapHeader << "  "
                                  << "Error: Cannot create Label for this Type of Labels. Please, Check this Type of Labels";
    }
    void refusedLabels()
    {
        QFETCH(QString, macro);
        QFETCH(QString, query);
        QFETCH(QString, message);
        PrintMacroLabel(dm.get(), 42, macro, query, 3, false);
        QCOMPARE(messages, QStringList{message});
        QVERIFY(printed.isEmpty());
    }

    // The vehicle's label chosen in "Print Label": without a choice OK stays open.
    void labelForCar()
    {
        dm->connection.answer(QStringLiteral("from vw_pl_label"),
                              {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("name"), ColumnType::String, 0},
                               {QStringLiteral("macro"), ColumnType::String, 0},
                               {QStringLiteral("skip_blank_lines"), ColumnType::Integer, 0},
                               {QStringLiteral("query_text"), ColumnType::String, 0}},
                              {QVariantList{qint64(7), QStringLiteral("Windshield"), QString(kLabelMapHeader + QStringLiteral("\r\n\"Caption={MAKE}\"")),
                                qint64(0), kQuery}});
        TfrmLabelSelect dialog(dm.get());
        dialog.OpenLabels();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Print Label"));
        dialog.open();
        dialog.accept();
        QCOMPARE(messages, QStringList{QStringLiteral("Please select label you want to print")});
        QVERIFY(dialog.isVisible());
        dialog.reject();

        messages.clear();
        copiesAnswer = 3;
        PrintLabelForCar(dm.get(), 42, 0, 1);
        QCOMPARE(messages, QStringList());
        QCOMPARE(printed.size(), 3);
        QCOMPARE(dm->connection.lastQueryParams.asInteger("assignment_id"), 42);
    }

    // The pool's file label is the first whose name holds FILE and LABEL.
    void fileLabel()
    {
        dm->connection.answer(QStringLiteral("from vw_pl_label"),
                              {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("name"), ColumnType::String, 0},
                               {QStringLiteral("macro"), ColumnType::String, 0},
                               {QStringLiteral("skip_blank_lines"), ColumnType::Integer, 0},
                               {QStringLiteral("query_text"), ColumnType::String, 0},
                               {QStringLiteral("number_of_copies"), ColumnType::Integer, 0}},
                              {QVariantList{qint64(1), QStringLiteral("Bin tag"), QStringLiteral("{MAKE}"), qint64(0), kQuery, qint64(1)},
                               QVariantList{qint64(2), QStringLiteral("Big file label"),
                                QString(kLabelMapHeader + QStringLiteral("\r\n\"Caption={CTRL_NUM}\",PrintType=1")), qint64(0), kQuery,
                                qint64(2)}});
        copiesAnswer = 2;
        PrintFileLabel(dm.get(), 42);
        QCOMPARE(printed.size(), 2);
        QCOMPARE(printed.first().pages.size(), 1);
    }

    // A text label printed from a menu keeps its own "Skip Blank Lines": the lines that come
    // out blank move to the end as single blanks when it is on, and stay in place when off.
    void macroLabelsKeepTheLabelsSkipBlankLines_data()
    {
        QTest::addColumn<bool>("skipBlankLines");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("on") << true << QByteArray("Toyota\r\n#1234\r\n \r\n");
        QTest::newRow("off") << false << QByteArray("Toyota\r\n\r\n#1234\r\n");
    }
    void macroLabelsKeepTheLabelsSkipBlankLines()
    {
        QFETCH(bool, skipBlankLines);
        QFETCH(QByteArray, written);
        dm->connection.forgetAnswers();
        dm->connection.answer(QStringLiteral("from v_label_car"),
                              kVehicleColumns + QList<ColumnDesc>{{QStringLiteral("NOTE"), ColumnType::String, 0}},
                              {kVehicle + QVariantList{QString()}});
        const QString out = m_dir.filePath(QStringLiteral("menu-text-label.txt"));
        {
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Labels/TextDevice"), out);
        }
        const auto forget = qScopeGuard([] { QFile::remove(AppIniFileName()); });
        const QString macro = QStringLiteral("{MAKE}\r\n{NOTE}\r\n#{CTRL_NUM}");
        const auto read = [&out] {
            QFile file(out);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        PrintMacroLabels(dm.get(), QStringLiteral("42"), macro, kQuery, 1, skipBlankLines);
        QCOMPARE(messages, QStringList());
        QCOMPARE(read(), written);
        QFile::remove(out);
        PrintMacroLabel(dm.get(), 42, macro, kQuery, 1, skipBlankLines);
        QCOMPARE(messages, QStringList());
        QCOMPARE(read(), written);
    }

    // Text labels go to the one configured output, lines ending CR LF; no output, no file.
    void textLabel()
    {
        TAstaClientDataSet data(nullptr, &dm->connection);
        data.SetSQL(QStringLiteral("select * from v_label_car"));
        data.Open();
        const QString out = m_dir.filePath(QStringLiteral("text-label.txt"));
        QString error;
        QVERIFY(WriteLabelText(&data, {QStringLiteral("{MAKE}"), QStringLiteral("{NOTE_FREE}x"), QStringLiteral("#{CTRL_NUM}")},
                               true, out, &error)
                == false);
        QCOMPARE(error, QStringLiteral("Unknown field : NOTE_FREE"));
        QVERIFY(WriteLabelText(&data, {QStringLiteral("{MAKE}"), QString(), QStringLiteral("#{CTRL_NUM}")}, true, out, &error));
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("Toyota\r\n\r\n#1234\r\n"));
        QVERIFY(WriteLabelText(&data, {QStringLiteral("{MAKE}")}, false, QString(), &error));

        // A device that takes nothing (full) did not print the label.
        if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
            error.clear();
            QVERIFY(!WriteLabelText(&data, {QStringLiteral("{MAKE}")}, false, QStringLiteral("/dev/full"), &error));
            QVERIFY2(error.startsWith(QStringLiteral("/dev/full: ")), qPrintable(error));
        }
    }
};

} // namespace tst_labelprint

QTEST_MAIN(tst_labelprint::TestLabelPrint)
#include "tst_labelprint.moc"
