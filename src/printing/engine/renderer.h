#pragma once

#include "printing/engine/expression.h"
#include "printing/engine/layout.h"
#include "printing/engine/renderedpage.h"
#include "printing/engine/rowsource.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// Makes the pages of a report once, from a layout, the row sources of its named datasets
// (Master, Master1, Master2, Clone) and variables. The layout is copied: change objects (findObject) before
// handing it over, or through layout() before render().
class ReportRenderer
{
public:
    explicit ReportRenderer(const Layout &layout);
    ~ReportRenderer();
    ReportRenderer(const ReportRenderer &) = delete;
    ReportRenderer &operator=(const ReportRenderer &) = delete;

    Layout &layout() { return m_layout; }
    // The rows of a dataset the layout names; names compare without case. The renderer moves
    // the source's cursor.
    void setDataSet(const QString &name, RowSourcePtr rows);
    // A variable's expression ('text' in single quotes is a text; see quotedExpression). Names
    // the layout does not declare are added. An expression that does not parse is refused
    // (false) and the variable keeps its value, so one bad value does not stop the report.
    bool setVariable(const QString &name, const QString &expression);
    // The time DATE and TIME print (default: the time render() starts).
    void setNow(const QDateTime &now) { m_now = now; }
    // Where picture files named without a folder are looked for. A picture whose file name
    // comes from data is only ever read from inside this folder (or where the lookup says).
    void setPictureFolder(const QString &folder) { m_pictureFolder = folder; }
    // Where a picture named by data is read from, asked with the band and the plain file name
    // (no folder part); empty shows nothing. A caller keeps such files in folders of its own
    // (vehicle photos fetched from the file store). Without it, the picture folder.
    using PictureLookup = std::function<QString(const Band &band, const QString &fileName)>;
    void setPictureLookup(PictureLookup lookup) { m_pictureLookup = std::move(lookup); }

    // Called before each object is drawn, with its band, a copy of the object that the hook may
    // change for that one drawing (picture, visibility, box; the text stays as compiled), and the
    // current row of Master (RecNo, 0 when Master has no row).
    using BeforePrint = std::function<void(const Band &band, ReportObject &object, int masterRow)>;
    void setBeforePrint(BeforePrint hook) { m_beforePrint = std::move(hook); }

    // False with a message naming the band or object at fault; the pages are then empty.
    bool render();
    const QList<RenderedPage> &pages() const { return m_pages; }
    QList<RenderedPage> takePages() { return std::move(m_pages); }
    QString errorString() const { return m_error; }

private:
    class Run;
    Layout m_layout;
    QHash<QString, RowSourcePtr> m_dataSets;
    QDateTime m_now;
    QString m_pictureFolder;
    BeforePrint m_beforePrint;
    PictureLookup m_pictureLookup;
    QList<RenderedPage> m_pages;
    QString m_error;
};
