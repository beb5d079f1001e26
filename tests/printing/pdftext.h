#pragma once

// The text of a PDF as pdftotext lays it out (poppler-utils); empty when it could not be read.
// Header-only, for the printing tests.
#include <QProcess>
#include <QString>

inline QString PdfText(const QString &path, bool layout = true)
{
    QProcess process;
    QStringList arguments;
    if (layout)
        arguments << QStringLiteral("-layout");
    arguments << path << QStringLiteral("-");
    process.start(QStringLiteral("pdftotext"), arguments);
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
