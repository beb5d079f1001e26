/*
 * Turns vehicle ids into a numbered query, the query into map entries, and the entries into a JPEG
 * for the layout report. RunLayoutReport reads its list with the same CarsLayoutSql, so the
 * numbers drawn on the map agree with the numbers listed. ShowCarsLayout needs its steps in order,
 * and a ZException from one of them ends the run in an error box.
 */
#include "inventory/carslayout.h"

#include "common/zexception.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/commatext.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "inventory/inventoryseams.h"
#include "inventory/mapeditor.h"
#include "inventory/yardmap.h"
#include "frame/interaction/interaction.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Rebuilds the list from parsed numbers, so no other text gets into the SQL: "12, x,,7" becomes
// "12,7".
QString plainIdList(const QString &ids)
{
    QStringList plain;
    for (const QString &id : ids.split(u',', Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const qint64 value = id.trimmed().toLongLong(&isNumber);
        if (isNumber)
            plain << QString::number(value);
    }
    return plain.join(u',');
}

} // namespace

QString CarsLayoutSql(const QString &ids)
{
    const QString plain = plainIdList(ids);
    // An empty list becomes "in (null)", which is valid SQL and matches no row, where "in ()"
    // would be a syntax error. The id breaks ties between equal stock numbers, so the numbering is
    // the same each time the query runs on the same rows.
    return QStringLiteral("select row_number() over (order by ctrl_num, id) as num, id, ctrl_num, claim_num, lot_row, lot_slot, "
                          "vin, year, make, model, color from pl_inventory where id in (%1) order by ctrl_num, id")
        .arg(plain.isEmpty() ? QStringLiteral("null") : plain);
}

QStringList CarsLayoutEntries(TDataConnection *connection, const QString &ids)
{
    TAstaClientDataSet cars(nullptr, connection);
    cars.SetSQL(CarsLayoutSql(ids));
    cars.Open();
    QStringList entries;
    for (cars.First(); !cars.Eof(); cars.Next()) {
        const QString row = cars.FieldByName(QStringLiteral("lot_row"))->AsString().trimmed();
        const QString slot = cars.FieldByName(QStringLiteral("lot_slot"))->AsString().trimmed();
        // Quoted like any comma text: a row name with a blank stays one value.
        entries << MakeCommaText({cars.FieldByName(QStringLiteral("num"))->AsString(), row.isEmpty() ? QStringLiteral("ZZZZ") : row,
                                  slot.isEmpty() ? QStringLiteral("1") : slot});
    }
    return entries;
}

void ShowCarsLayout(TdmMain &dataModule, QWidget *parent, const QString &ids, qint64 yardId, const QString &yardName)
{
    try {
        const QStringList entries = CarsLayoutEntries(dataModule.DataConnection(), ids);
        const QString mapFile = YardMapFile(dataModule, int(yardId), yardId == dataModule.Session.DefaultYardId);
        // Tested before drawing, because a yard without a map gets its own message and not the
        // general error text.
        if (mapFile.isEmpty() || !QFileInfo::exists(mapFile)) {
            Interaction().Error(parent, QStringLiteral("Error"), QStringLiteral("There is NO MAP of Auction Yard \"%1\"!!!").arg(yardName));
            return;
        }
        const QString jpeg = QDir(RunTempFolder()).filePath(QStringLiteral("map.jpg"));
        // Thrown so that a failed drawing reaches the same error box as a failed query, and the
        // report is not started without its picture.
        if (!RenderMapToJpeg(mapFile, jpeg, entries))
            throw ZException(QStringLiteral("The map %1 could not be drawn into %2.").arg(mapFile, jpeg));
        TSeam<TInventoryPrints>::Get().CarsLayoutReport(dataModule, jpeg, ids);
    } catch (const ZException &error) {
        Interaction().Error(parent, QStringLiteral("Error"), QStringLiteral("Error was encountered!!!\r\n") + error.message());
    }
}
