// The cars layout report over a scripted server and the shared layout: the vehicles are read in
// stock-number order with their numbers, ids that are not numbers never reach the SQL, and the
// page carries the drawn map and the listed vehicles.
#include "scriptedinteraction.h"
#include "inventory/carslayoutreport.h"
#include "frame/datamodule/dmmain.h"
#include "printing/engine/renderedpage.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace tst_carslayoutreport {

class TestCarsLayoutReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mapAndVehiclesOnThePage()
    {
        QTemporaryDir programDir;
        // The report gets this directory as its ProgramDir below, so the form has to lie under
        // Shared/Reports before RunLayoutReport is called.
        QVERIFY(QDir(programDir.path()).mkpath(QStringLiteral("Shared/Reports")));
        QVERIFY(QFile::copy(QStringLiteral(ZELTO_SOURCE_DIR "/reports/Shared/map.frf"),
                            programDir.filePath(QStringLiteral("Shared/Reports/map.frf"))));
        QImage map(320, 200, QImage::Format_RGB32);
        map.fill(Qt::white);
        const QString jpeg = programDir.filePath(QStringLiteral("map.jpg"));
        QVERIFY(map.save(jpeg, "JPG"));

        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        // Each scripted row lists its values in the order of these columns: three integers, then
        // the eight strings added by the loop, eleven values in all.
        QList<ColumnDesc> columns{{QStringLiteral("num"), ColumnType::Integer, 0}, {QStringLiteral("id"), ColumnType::Integer, 0},
                                  {QStringLiteral("ctrl_num"), ColumnType::Integer, 0}};
        for (const char *text : {"claim_num", "lot_row", "lot_slot", "vin", "year", "make", "model", "color"})
            columns.append({QLatin1String(text), ColumnType::String, 30});
        // The second vehicle has neither a claim number nor a VIN, so the page must also cope with
        // empty cells.
        dm.connection.answer(QStringLiteral("from pl_inventory"), columns,
                             {{qint64(1), qint64(501), qint64(1001), QStringLiteral("CL-1"), QStringLiteral("A"), QStringLiteral("12"),
                               QStringLiteral("1HGCR2F35HA012345"), QStringLiteral("2017"), QStringLiteral("HONDA"), QStringLiteral("ACCORD"),
                               QStringLiteral("SILVER")},
                              {qint64(2), qint64(502), qint64(1002), QString(), QStringLiteral("B"), QStringLiteral("3"), QString(),
                               QStringLiteral("2018"), QStringLiteral("FORD"), QStringLiteral("F-150"), QStringLiteral("WHITE")}});
        TfrmFRCarsLayout report(&dm);
        report.ProgramDir = programDir.path();
        report.MapImageFile = jpeg;
        QStringList messages;
        QList<RenderedPage> pages;
        ScriptedInteraction told;
        told.tellInto(messages);
        // Copies the rendered pages out instead of opening a preview window, so the run needs
        // nobody to close it.
        report.DefaultPreview = [&pages](const QList<RenderedPage> &shown, const QString &) { pages = shown; };
        // Split at the commas this gives 502, "x;drop" and 501. The middle part is no number and
        // is dropped, and the other two keep the order they were given in.
        QVERIFY2(report.RunLayoutReport(QStringLiteral("502, x;drop, 501")), qPrintable(messages.join(u'\n')));
        // Leaves the last statement opened, which is the one compared below.
        QString sql;
        for (const auto &opened : dm.connection.opened)
            sql = opened.sql;
        // The list stays 502,501 as typed; the order of the vehicles comes from ctrl_num and not
        // from the list.
        QVERIFY2(sql.contains(QLatin1String("where id in (502,501) order by ctrl_num")), qPrintable(sql));
        QVERIFY(!pages.isEmpty());
        const QStringList texts = pages.first().texts();
        for (const char *shown : {"Cars Layout", "1001", "HONDA", "1002", "FORD"})
            QVERIFY2(texts.join(u'|').contains(QLatin1String(shown)), shown);
        // An image counts as the map only when it belongs to imgMap and has pixels, so neither
        // another picture on the page nor an empty frame passes.
        bool drawn = false;
        for (const PagePrimitive &item : pages.first().items) {
            if (const auto *image = std::get_if<ImagePrimitive>(&item))
                drawn = drawn || (image->object == QLatin1String("imgMap") && !image->image.isNull());
        }
        QVERIFY(drawn);
    }
};

} // namespace tst_carslayoutreport

QTEST_MAIN(tst_carslayoutreport::TestCarsLayoutReport)
#include "tst_carslayoutreport.moc"
