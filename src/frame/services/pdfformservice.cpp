/*
 * Turns PDF templates into filled forms for vehicles, joins those into one file, and builds the
 * menus the forms are picked from. Both public fill methods go through fill, which checks its
 * input, runs the query for one vehicle, hands the row to FillPdfFormFile and appends the result
 * to PdfMergeList. That list is the state shared between the steps: fills add to it in call order,
 * and MergePdfForms empties it once the merge succeeds. FillOneVehicle runs the whole sequence for
 * a single vehicle. The menu methods are static and do not touch the list.
 */
#include "frame/services/pdfformservice.h"

#include "frame/connection/qxapplication.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/pdfforms.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>

namespace {

const QString kTitle = QStringLiteral("PDF Forms");

// Without a product name the fixed one is used, so the author, creator and title texts built from
// it do not lack the program's part.
QString appName()
{
    const QString name = qxApplication().ProductName;
    return name.isEmpty() ? QStringLiteral("Zelto") : name;
}

void errorBox(const QString &text)
{
    Interaction().Error(nullptr, kTitle, text);
}

} // namespace

TPdfFormService::TPdfFormService(TdmMain *dataModule)
    : m_dm(dataModule)
{
}

QString TPdfFormService::FillPdfForm(const QString &vehicleId, const QString &templatePath, const QString &queryPath)
{
    return fill(vehicleId, templatePath, queryPath, false);
}

QString TPdfFormService::FillAssureSignPdfForm(const QString &vehicleId, const QString &templatePath, const QString &queryPath)
{
    return fill(vehicleId, templatePath, queryPath, true);
}

// The signature flag changes only the document information and the field prefix; checks, query and
// output name are the same for both kinds. An empty return means that a box was shown and nothing
// was added to PdfMergeList.
QString TPdfFormService::fill(const QString &vehicleId, const QString &templatePath, const QString &queryPath, bool signature)
{
    const QString id = vehicleId.trimmed();
    if (id.isEmpty()) {
        errorBox(QStringLiteral("There Is No Vehicle # Passed To Create PDF-File \"%1\"!!!").arg(templatePath));
        return QString();
    }
    if (!QFileInfo(templatePath).isFile()) {
        errorBox(QStringLiteral("PDF-File \"%1\" To Create This Form Does Not Exist!!!").arg(templatePath));
        return QString();
    }
    // An empty query path is valid and means a form without a query file; only a path that was
    // given has to exist.
    if (!queryPath.isEmpty() && !QFileInfo(queryPath).isFile()) {
        errorBox(QStringLiteral("Query-file \"%1\" To Create This Form Does Not Exist!!!").arg(queryPath));
        return QString();
    }
    // The id becomes part of a file name and of the fields' names: digits only.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(id).hasMatch()) {
        errorBox(QStringLiteral("\"%1\" is no vehicle #.").arg(id));
        return QString();
    }
    WaitCursor wait;
    const QString cache = GetCacheFolder();
    QDir().mkpath(cache);
    // The time comes before the id, so the names sort by time; vehicle 1234 gives a name ending in
    // "_1234.pdf".
    const QString output = QDir(cache).filePath(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'_' + id + QStringLiteral(".pdf"));

    // Without a query file the row has the single column FORM_DATE, so such a template can still
    // show the current date.
    QString sql = QStringLiteral("Select current_date as form_date");
    if (!queryPath.isEmpty()) {
        QFile file(queryPath);
        if (!file.open(QIODevice::ReadOnly)) {
            errorBox(QStringLiteral("Query-file \"%1\" To Create This Form Does Not Exist!!!").arg(queryPath));
            return QString();
        }
        // The file holds the statement without its first word: text starting with "id, vin from"
        // becomes a complete Select here.
        sql = QStringLiteral("Select\r\n") + QString::fromUtf8(file.readAll());
    }
    TFormRow row;
    const QString fullName = m_dm->Session.FullName;
    std::unique_ptr<TAstaClientDataSet> query = std::make_unique<TAstaClientDataSet>();
    query->SetConnection(m_dm->DataConnection());
    try {
        query->SetSQL(sql);
        // A form's query file is kept beside the forms, not in the program: it runs read-only.
        if (!queryPath.isEmpty())
            query->StoredQueryName = QFileInfo(queryPath).fileName();
        // Each parameter is set only when the text names it, in upper or lower case, since a query
        // file may use one, both or neither.
        if (sql.contains(QStringLiteral(":USER_NAME"), Qt::CaseInsensitive))
            query->ParamByName(QStringLiteral("USER_NAME"))->SetValue(fullName);
        if (sql.contains(QStringLiteral(":CAR_ID"), Qt::CaseInsensitive))
            query->ParamByName(QStringLiteral("CAR_ID"))->SetValue(id.toLongLong());
        query->Open();
        // Only the first record is used. With no record the row stays empty and the form is still
        // written, with nothing to put in its fields. Names are upper-cased because TFormRow is
        // keyed that way; of two columns with one name the later one wins.
        if (!query->Eof()) {
            for (int i = 0; i < query->FieldCount(); ++i)
                row.insert(query->Field(i)->FieldName().toUpper(), query->Field(i)->AsString());
        }
        query->Close();
    } catch (const ZException &e) {
        errorBox(e.message());
        return QString();
    }
    TPdfInfo info;
    info.Author = signature ? QString(fullName + u'@' + appName()) : fullName;
    info.Creator = appName();
    if (signature)
        info.Title = appName() + QStringLiteral(": AssureSign Module");
    QString error;
    // For vehicle 1234 a top-level field VIN becomes 1234_VIN; a signature form passes no prefix
    // and keeps VIN.
    if (!FillPdfFormFile(templatePath, output, row, signature ? QString() : id + u'_', info, &error)) {
        errorBox(error);
        return QString();
    }
    PdfMergeList << output;
    return output;
}

bool TPdfFormService::MergePdfForms(const QString &outputPath)
{
    WaitCursor wait;
    Q_EMIT m_dm->statusPanelText(0, QStringLiteral("WAIT for Merging ALL Single Stock PDF-forms into PDF-file for ALL Selected Vehicles..."));
    bool done = true;
    // An empty list skips the merge and still counts as success, so a true result alone does not
    // prove that the output exists.
    if (!PdfMergeList.isEmpty()) {
        TPdfInfo info;
        info.Author = m_dm->Session.FullName + u'@' + appName();
        info.Creator = appName();
        info.Title = appName() + QStringLiteral(": Corvane Application");
        QString error;
        done = MergePdfFiles(PdfMergeList, outputPath, info, &error);
        // Emptied only after success, so a failed merge can be tried again with the same forms.
        if (done)
            PdfMergeList.clear();
        else
            errorBox(error);
    }
    Q_EMIT m_dm->statusPanelText(0, QString());
    return done;
}

namespace {

// Opens the pool's forms; false when they cannot be read.
bool openForms(TAstaClientDataSet *forms, int poolId)
{
    // Closed first, so that opening again runs the query with the new pool id. A failure is only
    // logged; callers pass it on through their return value. The callers also make sure that forms
    // is not null.
    try {
        forms->Close();
        forms->ParamByName(QStringLiteral("pool_id"))->SetValue(poolId);
        forms->Open();
        return true;
    } catch (const ZException &error) {
        DebugLog(QStringLiteral("PDF Forms menu not built:"), error.message());
        return false;
    }
}

// A group per run of equal descriptions, one item per form, added to target.
void addFormGroups(TAstaClientDataSet *forms, QMenu *target, QObject *owner,
                   const std::function<void(TPDFMenuItem *item)> &onClick)
{
    // A column the data set lacks reads as empty text, so the menu is still built without it.
    const auto text = [forms](int row, const char *field) {
        const TField *f = forms->FindField(QLatin1String(field));
        return f ? forms->CellValue(row, f->Index()).toString() : QString();
    };
    QMenu *group = nullptr;
    QString groupName;
    for (int row = 0; row < forms->RecordCount(); ++row) {
        // Consecutive forms of one description share a group; the description again later
        // starts a new one.
        const QString description = text(row, "formdesc");
        // The test for a null group matters for a first row without a description: it equals the
        // initial groupName, and there would be no submenu to add its item to. Descriptions A, A,
        // B, A give three submenus.
        if (!group || description != groupName) {
            group = target->addMenu(description);
            group->setToolTip(description);
            group->setToolTipsVisible(true);
            group->menuAction()->setToolTip(description);
            group->menuAction()->setStatusTip(description);
            groupName = description;
        }
        auto *item = new TPDFMenuItem(text(row, "formname"), owner);
        item->setToolTip(text(row, "formhint"));
        item->setStatusTip(text(row, "formhint"));
        item->FileName = text(row, "filename");
        // A missing or non-numeric level becomes 0, which leaves the form visible but disabled.
        item->SupportLevel = text(row, "support_level").toInt();
        item->setEnabled(item->SupportLevel > 0);
        // The handler keeps its own copy of onClick, so the caller's function object may go away.
        // With owner as the context, the connection ends when owner is destroyed.
        QObject::connect(item, &QAction::triggered, owner, [item, onClick] { onClick(item); });
        group->addAction(item);
    }
    target->setToolTipsVisible(true);
}

} // namespace

QMenu *TPdfFormService::BuildFormsMenu(TAstaClientDataSet *forms, int poolId, QMenu *menu, QObject *owner,
                                       const std::function<void(TPDFMenuItem *item)> &onClick)
{
    // The forms are read before the separator is added, so a failure leaves the menu as it was.
    if (!forms || !menu || !openForms(forms, poolId))
        return nullptr;
    menu->addSeparator();
    QMenu *formsMenu = menu->addMenu(QStringLiteral("PDF Forms"));
    formsMenu->setObjectName(QStringLiteral("mnuPdfForms"));
    addFormGroups(forms, formsMenu, owner, onClick);
    return formsMenu;
}

bool TPdfFormService::FillFormsMenu(TAstaClientDataSet *forms, int poolId, QMenu *menu, QObject *owner,
                                    const std::function<void(TPDFMenuItem *item)> &onClick)
{
    if (!menu)
        return false;
    // Emptied before the forms are read, so that a failure cannot leave the items of an earlier
    // pool on show.
    menu->clear();
    if (!forms || !openForms(forms, poolId))
        return false;
    addFormGroups(forms, menu, owner, onClick);
    return true;
}

// An empty string and no value differ: the first means that the form needs no query file, the
// second that the level is refused. Only the last suffix is replaced and the folder is dropped, so
// "forms/sale.v2.pdf" at level 2 gives "sale.v2.sdq".
std::optional<QString> TPdfFormService::QueryFileFor(const QString &caption, const QString &fileName, int supportLevel, QString *error)
{
    switch (supportLevel) {
    case 1: return QString();
    case 2: return QFileInfo(fileName).completeBaseName() + QStringLiteral(".sdq");
    case 3: return QFileInfo(fileName).completeBaseName() + QStringLiteral(".fdq");
    default:
        if (error)
            *error = QStringLiteral("Error: Wrong support level \"%1\" for PDF form \"%2\".").arg(supportLevel).arg(caption);
        return std::nullopt;
    }
}

QString TPdfFormService::CacheOutputPath(const QString &stockNumber)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Cache"));
    QDir().mkpath(folder);
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Stock number A100 gives "A100_" and the time; without a number the name is the time alone,
    // with no leading underscore.
    return QDir(folder).filePath((stockNumber.isEmpty() ? time : stockNumber + u'_' + time) + QStringLiteral(".pdf"));
}

bool TPdfFormService::FillOneVehicle(const QString &vehicleId, const QString &templatePath, const QString &queryPath, const QString &output)
{
    // Forms collected earlier are dropped, so that the output holds this vehicle's form and
    // nothing else.
    PdfMergeList.clear();
    if (FillPdfForm(vehicleId, templatePath, queryPath).isEmpty() || !MergePdfForms(output))
        return false;
    return QFileInfo::exists(output);
}
