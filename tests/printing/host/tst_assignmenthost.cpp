// The assignment host over a scripted server (the assignment view is not needed): the ids are
// bound as one checked text, a list with anything but numbers is refused before anything runs,
// and the dataset is open only while a report runs. Also the list host's per-row car photo.
#include "scriptedinteraction.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "testdatamodules.h"
#include "frame/datamodule/session.h"
#include "printing/host/frassignment.h"
#include "printing/host/frlist.h"
#include "scriptedconnection.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace tst_assignmenthost {

namespace {

// Returns true only if at least one byte was written, so an empty text counts as a failure. The
// file is closed when the function returns, before the host reads it.
bool writeFile(const QString &path, const char *text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) > 0;
}

// One band with one memo is enough to show that a row of the Master dataset reached the page. The
// memo asks for YARD_CSZ while the scripted column is yard_csz, so the field must be found
// whatever its case.
const char *const assignmentLayout = R"({ "format": "zelto-layout", "version": 1, "title": "Pickup",
    "page": { "size": "Letter", "orientation": "portrait" },
    "bands": [
      { "type": "masterData", "name": "MasterData1", "height": 8, "dataset": "Master", "objects": [
        { "kind": "memo", "name": "Yard", "x": 0, "y": 0, "width": 100, "height": 6, "text": "[Master.YARD_CSZ]" } ] } ] })";

// The picture's tag equals the column that holds the file name, while its own name, cr_picture1,
// is what the drawn image reports. The Id memo prints for each row, with or without a photo.
const char *const photoLayout = R"({ "format": "zelto-layout", "version": 1, "title": "Cars",
    "page": { "size": "Letter", "orientation": "portrait" },
    "bands": [
      { "type": "masterData", "name": "MasterData1", "height": 25, "dataset": "Master", "objects": [
        { "kind": "memo", "name": "Id", "x": 0, "y": 0, "width": 30, "height": 6, "text": "[Master.ID]" },
        { "kind": "picture", "name": "cr_picture1", "tag": "picture1", "x": 40, "y": 0, "width": 20, "height": 20 } ] } ] })";

} // namespace

class TestAssignmentHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void extraColumnsAndBoundIds()
    {
        const QString sql = TfrmFRAssignmentBase::AssignmentSql();
        const char *const columns[] = {"location_phone", "yard_address", "yard_csz", "yard_phone", "yard_fax",
                                       "pool_charges", "adv_charges", "adv_storage_charges", "adv_tow_charges",
                                       "loss_code", "loss_code_full", "sticker_vendor_name", "loss_cause",
                                       "third_party", "adv_storage_per_day", "twenty_point", "lienholder_dmv",
                                       "lienholder_name", "lienholder_address", "lienholder_city", "lienholder_state",
                                       "lienholder_zip", "lienholder_phone", "lienholder_fax", "lienholder_email",
                                       "owner_name", "owner_address", "owner_city", "owner_state", "owner_zip"};
        // A blank or dot is required before the name and a comma or line end after it. So
        // loss_code isn't satisfied by loss_code_full, nor owner_state by lienholder_state. The
        // match minds case.
        for (const char *column : columns)
            QVERIFY2(sql.contains(QRegularExpression(QStringLiteral("[ .]%1[,\\n]").arg(QLatin1String(column)))), column);
        QVERIFY(sql.contains(u"from vw_pl_assignment_vendor I"));
        // The ids are one bound parameter; the statement has no place where a list is pasted.
        QVERIFY(sql.endsWith(u"I.id = any(cast(string_to_array(cast(:assignment_id as text), ',') as bigint[]))"));
    }

    void assignmentIds_data()
    {
        // "bound" is the text expected in the parameter afterwards. For each refused list it is
        // empty, which is also the result of accepting no ids.
        QTest::addColumn<QString>("ids");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("bound");
        QTest::newRow("one id") << "501" << true << "501";
        // Blanks around the numbers are removed, and the parameter gets the bare comma list.
        QTest::newRow("blanks around ids") << " 501, 502 ,503 " << true << "501,502,503";
        QTest::newRow("statement after the list") << "1,2;drop" << false << "";
        QTest::newRow("closing the list") << "501) or 1=1 --" << false << "";
        // A gap between two commas is refused, although a wholly empty text, as in the next row,
        // is accepted.
        QTest::newRow("empty item") << "501,,502" << false << "";
        QTest::newRow("no ids") << "" << true << "";
    }

    void assignmentIds()
    {
        QFETCH(QString, ids);
        QFETCH(bool, accepted);
        QFETCH(QString, bound);
        OfflineDm dm;
        // The rows are scripted, so the ids are judged by the text bound to the query and not by
        // which rows come back.
        dm.connection.columns = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("yard_csz"), ColumnType::String, 0}};
        dm.connection.rows = {{qint64(501), QStringLiteral("Dover, DE 19901")}};
        TfrmFRAssignmentBase host(&dm);
        QStringList messages;
        ScriptedInteraction user;
        user.tellInto(messages);
        QList<RenderedPage> shown;
        // The preview is replaced by a function that keeps the pages. "shown" stays empty if the
        // host never previews, and the checks below count on that.
        host.DefaultPreview = [&](const QList<RenderedPage> &pages, const QString &) { shown = pages; };

        // A list kept from an earlier print must not survive a refused one.
        QVERIFY(host.SetAssignmentIds(QStringLiteral("900")));
        QCOMPARE(host.SetAssignmentIds(ids), accepted);
        // After a refusal the host holds an empty list, not the 900 set just before, so a later
        // print can't use the old ids by mistake.
        QCOMPARE(host.AssignmentIds(), bound);
        // A refused list tells the user exactly once, and the message names the parameter; an
        // accepted one is silent.
        QCOMPARE(messages.size(), accepted ? 0 : 1);
        if (!accepted)
            QVERIFY(messages.first().contains(u"assignment_id"));
        TParam *param = host.adsMaster->FindParam(QStringLiteral("assignment_id"));
        QVERIFY(param);
        QCOMPARE(param->AsString(), bound);
        // The whole list travels as one text and is split into numbers by the statement itself,
        // hence a string and not an integer.
        QCOMPARE(param->DataType(), ParamType::String);

        QTemporaryDir dir;
        const QString layout = dir.filePath(QStringLiteral("PickupOrder.frf"));
        QVERIFY(writeFile(layout, assignmentLayout));
        // Clearing the log here leaves in it only the statements that Execute runs.
        dm.connection.log.clear();
        // The result is 1 even when there are no ids and nothing is read, so it doesn't tell
        // whether a page came out. The log and the shown pages do.
        QCOMPARE(host.Execute(u'"' + layout + u'"', true, QString(), QString(), QString(), {}, QString(), false,
                              QStringLiteral("DefaultReport"), 0),
                 1);
        // An empty list, whether given or left by a refusal, must run no statement and open no
        // preview. Otherwise exactly one of each is expected.
        const bool reads = !bound.isEmpty();
        QCOMPARE(dm.connection.log.size(), reads ? 1 : 0);
        QCOMPARE(shown.size(), reads ? 1 : 0);
        if (reads) {
            QCOMPARE(dm.connection.log.first(), TfrmFRAssignmentBase::AssignmentSql());
            QCOMPARE(dm.connection.lastQueryParams.asString("assignment_id"), bound);
            QVERIFY(shown.first().texts().contains(QStringLiteral("Dover, DE 19901")));
        }
        // The dataset is open only while the report runs.
        QVERIFY(!host.adsMaster->Active());
    }

    void carPhotoOfEachRow_data()
    {
        QTest::addColumn<QString>("picture1");
        QTest::addColumn<bool>("storeDelivers");
        // Each entry is "id/name" as asked of the store, in row order. "colors" lists the pictures
        // that end up on the page, so the two differ when the store is asked in vain.
        QTest::addColumn<QStringList>("fetched");
        QTest::addColumn<QList<QRgb>>("colors");
        const QRgb red = qRgb(255, 0, 0);
        const QRgb blue = qRgb(0, 0, 255);
        QTest::newRow("stored photo") << "front.png" << true << QStringList{"501/front.png", "502/front.png"}
                                      << QList<QRgb>{red, blue};
        // A name of blanks counts as no photo: the store isn't asked and nothing is drawn.
        QTest::newRow("no file name") << " " << true << QStringList{} << QList<QRgb>{};
        QTest::newRow("store without the file") << "front.png" << false
                                                << QStringList{"501/front.png", "502/front.png"} << QList<QRgb>{};
        // A name with a path in it is turned down before the store is asked, which the empty
        // "fetched" list shows.
        QTest::newRow("name leaving the folder") << "../front.png" << true << QStringList{} << QList<QRgb>{};
    }

    void carPhotoOfEachRow()
    {
        QFETCH(QString, picture1);
        QFETCH(bool, storeDelivers);
        QFETCH(QStringList, fetched);
        QFETCH(QList<QRgb>, colors);
        OfflineDm dm;
        dm.connection.columns = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("picture1"), ColumnType::String, 0}};
        // Both cars have the same file name, so only the folder of their id keeps the photos
        // apart. Using the first photo again for the second row would give red twice.
        dm.connection.rows = {{qint64(501), picture1}, {qint64(502), picture1}};
        TfrmFRList host(&dm);
        ScriptedInteraction user;
        host.OpenReportQuery(QStringLiteral("select id, picture1 from pl_inventory"));
        host.adsMaster1->SetSQL(QStringLiteral("select id, picture1 from pl_inventory_photo"));
        host.adsMaster1->Open();

        QTemporaryDir dir;
        host.PhotoRoot = dir.filePath(QStringLiteral("photos"));
        QStringList asked;
        // The request is noted before anything is checked, so failed ones count too. A wrong type
        // or folder is answered with false, and the missing colour then fails the test. The folder
        // is expected with its closing slash, as the name is simply appended.
        host.FetchStoredFile = [&](const QString &type, const QString &id, const QString &name, const QString &folder) {
            asked << id + u'/' + name;
            if (type != u"Zelto.CarPhotos" || folder != dir.filePath(QStringLiteral("photos/%1/").arg(id)) || !storeDelivers)
                return false;
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(id == u"501" ? Qt::red : Qt::blue);
            // QImage::save creates no folders, so the host must have made photos/501/ before it
            // calls this function.
            return image.save(folder + name);
        };
        QList<RenderedPage> shown;
        host.DefaultPreview = [&](const QList<RenderedPage> &pages, const QString &) { shown = pages; };
        const QString layout = dir.filePath(QStringLiteral("Cars.frf"));
        QVERIFY(writeFile(layout, photoLayout));
        // A photo that is missing or refused doesn't make the report fail: the result is 1 and one
        // page is shown in each case.
        QCOMPARE(host.Execute(u'"' + layout + u'"', true, QString(), QString(), QString(), {}, QString(), false,
                              QStringLiteral("DefaultReport"), 0),
                 1);

        QCOMPARE(asked, fetched);
        QCOMPARE(shown.size(), 1);
        QList<QRgb> drawn;
        // A page holds primitives of several kinds; only images are picked out. Each photo is
        // filled with one colour, so a single pixel identifies it, and PNG keeps that colour
        // exactly.
        for (const auto &item : shown.first().items) {
            if (const auto *image = std::get_if<ImagePrimitive>(&item)) {
                QCOMPARE(image->object, QStringLiteral("cr_picture1"));
                drawn << image->image.pixel(0, 0);
            }
        }
        // The order matters: red belongs to 501 and blue to 502. An empty list means that a
        // missing photo leaves no image item, not even a blank one.
        QCOMPARE(drawn, colors);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("front.png"))));
    }
};

} // namespace tst_assignmenthost

QTEST_MAIN(tst_assignmenthost::TestAssignmentHost)
#include "tst_assignmenthost.moc"
