#include "frame/services/pdfformservice.h"

#include "frame/connection/qxapplication.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/pdfforms.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

namespace {

const QString kTitle = QStringLiteral("PDF Forms");

QString appName()
{
    const QString name = qxApplication().ProductName;
    return name.isEmpty() ? QStringLiteral("Zelto") : name;
}

void errorBox(const QString &text)
{
    QMessageBox::critical(nullptr, kTitle, text);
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
    const QString output = QDir(cache).filePath(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'_' + id + QStringLiteral(".pdf"));

    QString sql = QStringLiteral("Select current_date as form_date");
    if (!queryPath.isEmpty()) {
        QFile file(queryPath);
        if (!file.open(QIODevice::ReadOnly)) {
            errorBox(QStringLiteral("Query-file \"%1\" To Create This Form Does Not Exist!!!").arg(queryPath));
            return QString();
        }
        sql = QStringLiteral("Select\r\n") + QString::fromUtf8(file.readAll());
    }
    TFormRow row;
    const QString fullName = m_dm->Session.FullName;
    std::unique_ptr<TAstaClientDataSet> query = std::make_unique<TAstaClientDataSet>();
    query->SetConnection(m_dm->DataConnection());
    try {
        query->SetSQL(sql);
        if (sql.contains(QStringLiteral(":USER_NAME"), Qt::CaseInsensitive))
            query->ParamByName(QStringLiteral("USER_NAME"))->SetValue(fullName);
        if (sql.contains(QStringLiteral(":CAR_ID"), Qt::CaseInsensitive))
            query->ParamByName(QStringLiteral("CAR_ID"))->SetValue(id.toLongLong());
        query->Open();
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
    if (!PdfMergeList.isEmpty()) {
        TPdfInfo info;
        info.Author = m_dm->Session.FullName + u'@' + appName();
        info.Creator = appName();
        info.Title = appName() + QStringLiteral(": Corvane Application");
        QString error;
        done = MergePdfFiles(PdfMergeList, outputPath, info, &error);
        if (done)
            PdfMergeList.clear();
        else
            errorBox(error);
    }
    Q_EMIT m_dm->statusPanelText(0, QString());
    return done;
}
