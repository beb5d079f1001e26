/*
 * Cuts a stored name down to a bare file name and judges, by that result and its suffix, whether
 * the file may be opened.
 */
#include "frame/ucl/storednames.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

QString PlainStoredName(const QString &text)
{
    QString name = text;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    name.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f:]")));
    name = name.trimmed();
    // Tested after the removals, since "..:" turns into ".." only there.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

bool IsOpenableStoredFile(const QString &fileName)
{
    static const QStringList kinds{
        QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("tif"), QStringLiteral("tiff"),
        QStringLiteral("txt"), QStringLiteral("rtf"), QStringLiteral("doc"), QStringLiteral("docx"),
        QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("odt"), QStringLiteral("ods"),
        QStringLiteral("csv"), QStringLiteral("eml")};
    const QString plain = PlainStoredName(fileName);
    // A name that the reduction alters, beyond outer blanks, is refused, not repaired: "x/a.pdf"
    // fails.
    if (plain.isEmpty() || plain != fileName.trimmed())
        return false;
    // Only the last suffix counts: "a.pdf.sh" is judged as "sh".
    return kinds.contains(QFileInfo(plain).suffix().toLower());
}
