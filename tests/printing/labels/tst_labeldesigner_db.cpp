#include "../pdftext.h"
#include "frame/datamodule/astaclientdataset.h"
#include "printing/engine/pageoutput.h"
#include "printing/labels/frmlabel.h"
#include "printing/labels/labelmap.h"
#include "printing/labels/labelprint.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "scopedrestore.h"
#include "testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QTest>

#include <algorithm>

#include <memory>

namespace tst_labeldesigner_db {

namespace {

// The designer with its questions answered Yes, its messages kept, the typed stock number given
// and its test prints kept as PDF text.
struct Designer
{
    // Made before the window and gone after it, so that it answers everything the window asks.
    ScriptedInteraction user;
    TfrmLabel window;
    QStringList messages;
    QStringList printed;
    QString typed = QStringLiteral("1002");
    // The answer to the window's questions.
    bool yes = true;
    bool printerFails = false;
    QTemporaryDir dir;

    explicit Designer(Dm *dm)
        : window(dm)
    {
        user.tellInto(messages);
        user.answerWith(QStringLiteral("Enter "), [this] { return QVariant(typed); });
        user.answerWith(QString(), [this] { return QVariant(yes); });
        window.PrintPages = [this](const QList<RenderedPage> &pages, QString *error) {
            if (printerFails) {
                *error = QStringLiteral("Error printing to Zebra");
                return false;
            }
            const QString pdf = dir.filePath(QStringLiteral("label%1.pdf").arg(printed.size()));
            const bool written = writePdf(pages, pdf, error);
            printed << (written ? PdfText(pdf, false).simplified() : *error);
            return written;
        };
        window.Open();
    }
};

void mouse(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestLabelDesignerDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;

    QString storedMacro()
    {
        return m_db->value(QStringLiteral("SELECT macro FROM quendrix.pl_label WHERE name = 'File Label'")).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // The session of the offline data module is pool 3.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_pool (id, code, name) VALUES (3, 'LBL', 'Label Pool')")));
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO quendrix.pl_label_type (name, field_list, query_text) VALUES ('Vehicle File', "
            "'{CTRL_NUM},{MAKE},{MODEL}', 'select id, ctrl_num, make, model from pl_inventory "
            "where pool_id = :pool_id and :assignment order by id')")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, make, model) VALUES "
                                          "(3, 1001, 'Ford', 'Focus'), (3, 1002, 'Dodge', 'Dart')")));
    }

    // A label drawn on the canvas is saved as its macro; read back in a new window and printed
    // again it gives the same text, for the stock number typed.
    void drawnLabelPrintsTheSameAfterSaving()
    {
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        QString firstPrint;
        {
            Designer designer(&dm);
            TfrmLabel &w = designer.window;
            QCOMPARE(w.cmbLabelType->currentText(), QStringLiteral("Vehicle File"));
            QCOMPARE(w.LabelCount(), 0);
            QCOMPARE(w.lsbLabelFields->count(), 3);
            QVERIFY(w.btnAdd->isEnabled());
            w.btnAdd->click();
            QVERIFY(w.GraphicMode());
            QVERIFY(w.btnSave->isEnabled() && !w.btnAdd->isEnabled());
            w.grdLabels->item(0)->setText(QStringLiteral("File Label"));

            // Two fields from the list; the second is moved below the first with the mouse and
            // its caption typed in the inspector.
            w.AddField(QStringLiteral("{CTRL_NUM}"));
            w.AddField(QStringLiteral("{MAKE}"));
            QCOMPARE(w.LabelMap->Nodes().size(), 2);
            TLabelNode *make = w.LabelMap->Nodes().at(1);
            mouse(make, QEvent::MouseButtonPress, QPoint(50, 20), Qt::LeftButton);
            QVERIFY(make->Selected() && !w.LabelMap->Nodes().at(0)->Selected());
            mouse(make, QEvent::MouseMove, QPoint(50, 80), Qt::LeftButton);
            mouse(make, QEvent::MouseButtonRelease, QPoint(50, 80), Qt::NoButton);
            QCOMPARE(make->pos(), QPoint(0, 60));
            w.edtCaption->setText(QStringLiteral("{MAKE} {MODEL}"));
            Q_EMIT w.edtCaption->textEdited(w.edtCaption->text());
            QCOMPARE(make->Caption(), QStringLiteral("{MAKE} {MODEL}"));
            // The alignment buttons read left, centre, right; the middle one centres the text.
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QList<QAbstractButton *> aligns = w.grpAlignment->buttons();
            std::sort(aligns.begin(), aligns.end(), [](QAbstractButton *a, QAbstractButton *b) { return a->x() < b->x(); });
            QStringList alignTexts;
            for (QAbstractButton *button : std::as_const(aligns))
                alignTexts << button->text();
            QCOMPARE(alignTexts, (QStringList{"Left", "Centre", "Right"}));
            QTest::mouseClick(aligns.at(1), Qt::LeftButton);
            QCOMPARE(make->Alignment(), 2);
            QTest::mouseClick(aligns.at(2), Qt::LeftButton);
            QCOMPARE(make->Alignment(), 1);
            QTest::mouseClick(aligns.at(0), Qt::LeftButton);
            QCOMPARE(make->Alignment(), 0);

            w.btnSave->click();
            QVERIFY2(designer.messages.isEmpty(), qPrintable(designer.messages.join(u'\n')));
            QVERIFY(!w.Editing());
            const QString macro = storedMacro();
            QVERIFY(macro.startsWith(QStringLiteral("//**LabelMap\r\n")));
            QVERIFY2(macro.contains(QStringLiteral("Left=0,Top=60,Width=100,Height=40,\"Caption={MAKE} {MODEL}\",PrintType=0")),
                     qPrintable(macro));

            w.btnPrint->click();
            QCOMPARE(designer.printed.size(), 1);
            firstPrint = designer.printed.first();
            QCOMPARE(firstPrint, QStringLiteral("$1,002.00 Dodge Dart")); // the designer's default money mask

            // Only moving the mouse over an element changes nothing that is stored.
            mouse(make, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton);
            QVERIFY(w.LabelMap->Modified);
            w.close();
            QCOMPARE(storedMacro(), macro);
        }
        Designer again(&dm);
        QCOMPARE(again.window.LabelCount(), 1);
        QVERIFY(again.window.GraphicMode());
        QCOMPARE(again.window.LabelMap->Nodes().size(), 2);
        again.window.btnPrint->click();
        QCOMPARE(again.printed, QStringList{firstPrint});
        // A label printer that fails says so.
        again.printerFails = true;
        again.window.btnPrint->click();
        QCOMPARE(again.messages, QStringList{QStringLiteral("Error printing to Zebra")});
        again.messages.clear();
        again.printerFails = false;

        // The typed number stays a value: a quote in it is part of the number the database is
        // asked for, which it refuses; nothing prints.
        again.typed = QStringLiteral("1002' or '1'='1");
        again.window.btnPrint->click();
        QCOMPARE(again.printed.size(), 1);
        QCOMPARE(again.messages.size(), 1);
        QVERIFY2(again.messages.first().contains(QStringLiteral("\"1002' or '1'='1\"")), qPrintable(again.messages.first()));
        again.messages.clear();
        again.typed = QStringLiteral("1001");

        // A marker the sample data does not have stops the print.
        again.window.AddField(QStringLiteral("{NOPE}"));
        again.window.btnPrint->click();
        QCOMPARE(again.messages, QStringList{QStringLiteral("Unknown field : NOPE")});
        QCOMPARE(again.printed.size(), 1);
        again.window.btnCancel->click();
        QCOMPARE(again.window.LabelMap->Nodes().size(), 2);
    }

    // The pool's file label printed for a vehicle by its id: the condition is the program's own,
    // the id a bound number, and only that vehicle prints.
    void fileLabelForOneVehicle()
    {
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO quendrix.pl_label (pool_id, name, macro, label_type_id, number_of_copies) "
            "SELECT 3, 'Big File Label', E'//**LabelMap\\r\\nWidth=300,Height=30,\"Caption={MAKE} {MODEL}\"', id, 2 "
            "FROM quendrix.pl_label_type WHERE name = 'Vehicle File'")));
        const int id = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_inventory WHERE ctrl_num = 1002")).toInt();
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        QTemporaryDir dir;
        QStringList printed;
        QStringList messages;
        const ScopedRestore keepHooks(LabelPrintHooks());
        LabelPrintHooks().LayoutFile = [](TdmMain *) { return QString(); };
        ScriptedInteraction user;
        user.tellInto(messages);
        LabelPrintHooks().Exec = [](QDialog *) { return int(QDialog::Accepted); };
        LabelPrintHooks().PrintPages = [&](const QList<RenderedPage> &pages, const QString &usage, QString *error) {
            const QString pdf = dir.filePath(QStringLiteral("file%1.pdf").arg(printed.size()));
            const bool written = writePdf(pages, pdf, error);
            printed << usage + u':' + (written ? PdfText(pdf, false).simplified() : *error);
            return written;
        };
        PrintFileLabel(&dm, id);
        QCOMPARE(messages, QStringList());
        QCOMPARE(printed, (QStringList{QStringLiteral("LabelPrinter:Dodge Dart"), QStringLiteral("LabelPrinter:Dodge Dart")}));
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_label WHERE name = 'Big File Label'"));
    }

    // A text label shows its memo: what is typed there is its macro, written raw with its fields
    // and the blank lines moved to the end; deleting asks first.
    void textLabelWritesItsLines()
    {
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO quendrix.pl_label (pool_id, name, macro, label_type_id, skip_blank_lines) "
            "SELECT 3, 'Text Label', '{CTRL_NUM}', id, 0 FROM quendrix.pl_label_type WHERE name = 'Vehicle File'")));
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        Designer designer(&dm);
        TfrmLabel &w = designer.window;
        w.TextLabelDevice = designer.dir.filePath(QStringLiteral("lp0"));
        QVERIFY(w.LabelCount() >= 1);
        w.SelectLabel(w.LabelCount() - 1);
        QVERIFY(!w.GraphicMode());
        QVERIFY(!w.memLabelText->isHidden() && !w.chkSkipBlankLines->isHidden() && w.scrlBox->isHidden());
        w.memLabelText->moveCursor(QTextCursor::End);
        w.memLabelText->insertPlainText(QStringLiteral("\n{MODEL}\n"));
        w.lsbLabelFields->setCurrentRow(1);
        w.AddField(QStringLiteral("{MAKE}"));
        w.chkSkipBlankLines->setChecked(true);
        w.btnSave->click();
        QCOMPARE(m_db->value(QStringLiteral("SELECT macro || '/' || skip_blank_lines FROM quendrix.pl_label "
                                            "WHERE name = 'Text Label'")).toString(),
                 QStringLiteral("{CTRL_NUM}\n{MODEL}\n{MAKE}/1"));
        designer.typed = QStringLiteral("1001");
        m_db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET model = NULL WHERE ctrl_num = 1001"));
        w.btnPrint->click();
        QVERIFY2(designer.messages.isEmpty(), qPrintable(designer.messages.join(u'\n')));
        QFile device(w.TextLabelDevice);
        QVERIFY(device.open(QIODevice::ReadOnly));
        QCOMPARE(device.readAll(), QByteArray("1001\r\nFord\r\n \r\n"));
        device.close();
        // Accented names go out in the label printer's code page, one byte a letter.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, make, model) VALUES "
                                          "(3, 1003, 'Citro\u00ebn', '\u0160ko\u20ac')")));
        designer.typed = QStringLiteral("1003");
        w.btnPrint->click();
        QVERIFY2(designer.messages.isEmpty(), qPrintable(designer.messages.join(u'\n')));
        QVERIFY(device.open(QIODevice::ReadOnly));
        QCOMPARE(device.readAll(), QByteArray("1003\r\n\x8Ako\x80\r\nCitro\xEBn\r\n"));
        m_db->exec(QStringLiteral("DELETE FROM quendrix.pl_inventory WHERE ctrl_num = 1003"));
        // A device that takes nothing (full) says so instead of passing for printed.
        if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
            w.TextLabelDevice = QStringLiteral("/dev/full");
            w.btnPrint->click();
            QCOMPARE(designer.messages.size(), 1);
            QVERIFY2(designer.messages.first().startsWith(QStringLiteral("/dev/full: ")), qPrintable(designer.messages.first()));
        }

        const int before = w.LabelCount();
        w.btnDelete->click();
        QCOMPARE(w.LabelCount(), before - 1);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_label WHERE name = 'Text Label'")).toInt(), 0);
    }

    // "No" to saving on a change of type leaves the stored layout as it was, drawn changes
    // included; a label that cannot be saved keeps the user on it, with the edits, under its type.
    void unsavedLabelStays()
    {
        const QString keep = QStringLiteral("//**LabelMap\r\nLeft=5,Top=5,Width=80,Height=30,\"Caption={CTRL_NUM}\"");
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_label_type (name) VALUES ('Buyer Badge')")));
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO quendrix.pl_label (pool_id, name, macro, label_type_id) SELECT 3, 'Keep Label', '%1', id "
            "FROM quendrix.pl_label_type WHERE name = 'Vehicle File'").arg(keep)));
        const auto stored = [this] {
            return m_db->value(QStringLiteral("SELECT name || '|' || macro FROM quendrix.pl_label WHERE macro LIKE "
                                              "'%Top=5,%'")).toString();
        };
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        Designer designer(&dm);
        TfrmLabel &w = designer.window;
        const auto rowOf = [&w](const QString &name) {
            for (int row = 0; row < w.grdLabels->count(); ++row) {
                if (w.grdLabels->item(row)->text() == name)
                    return row;
            }
            return -1;
        };
        const int keepRow = rowOf(QStringLiteral("Keep Label"));
        QVERIFY(keepRow >= 0 && w.LabelCount() >= 2);
        w.SelectLabel(keepRow);
        QVERIFY(w.GraphicMode());
        QCOMPARE(w.LabelMap->Nodes().size(), 1);

        designer.yes = false;
        w.AddField(QStringLiteral("{MAKE}"));
        QVERIFY(w.Editing());
        w.cmbLabelType->setCurrentIndex(w.cmbLabelType->findText(QStringLiteral("Buyer Badge")));
        QCOMPARE(w.LabelCount(), 0);
        QCOMPARE(stored(), QStringLiteral("Keep Label|") + keep);
        QVERIFY(designer.messages.isEmpty());

        // Back on the label: a name longer than the column holds is refused by the database.
        w.cmbLabelType->setCurrentIndex(w.cmbLabelType->findText(QStringLiteral("Vehicle File")));
        w.SelectLabel(rowOf(QStringLiteral("Keep Label")));
        w.AddField(QStringLiteral("{MODEL}"));
        const QString longName = QString(60, u'K');
        w.grdLabels->currentItem()->setText(longName);
        QVERIFY(w.Editing());
        const int other = rowOf(QStringLiteral("File Label"));
        QVERIFY(other >= 0);
        w.SelectLabel(other);
        QCOMPARE(designer.messages.size(), 1);
        QVERIFY(w.Editing());
        QCOMPARE(w.grdLabels->currentItem()->text(), longName);
        QCOMPARE(w.LabelMap->Nodes().size(), 2);
        designer.yes = true;
        w.cmbLabelType->setCurrentIndex(w.cmbLabelType->findText(QStringLiteral("Buyer Badge")));
        QCOMPARE(w.cmbLabelType->currentText(), QStringLiteral("Vehicle File"));
        QVERIFY(w.Editing());
        QCOMPARE(w.LabelMap->Nodes().size(), 2);
        QCOMPARE(stored(), QStringLiteral("Keep Label|") + keep);
        // Closing, and Escape, neither lose the edits nor pass them for saved.
        w.show();
        QVERIFY(!w.close());
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible() && w.Editing());
        QCOMPARE(w.grdLabels->currentItem()->text(), longName);
        w.btnCancel->click();
        QVERIFY(!w.Editing());
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
    }
};

} // namespace tst_labeldesigner_db

QTEST_MAIN(tst_labeldesigner_db::TestLabelDesignerDb)
#include "tst_labeldesigner_db.moc"
