/*
 * Turns stored names into list lines and back, and derives document types, captions and folder
 * names, all from text alone. StoredDocumentLine and SelectedDocumentName belong together: the
 * first writes the " : " at which the second cuts, so a change to one needs the other. The
 * functions keep no state and can be called in any order.
 */
#include "inventory/documentrules.h"

#include "inventory/photorules.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The text after the last dot: Zelto.Pools gives POOLS, and a type without a dot is taken whole.
QString objectKind(const QString &objectType)
{
    return objectType.section(QLatin1Char('.'), -1).toUpper();
}

} // namespace

QString DocumentObjectType(const QString &kind)
{
    return QStringLiteral("Zelto.") + kind;
}

QString StoredDocumentLine(const QString &name, qint64 size)
{
    const QString bytes = QLocale(QLocale::English, QLocale::UnitedStates).toString(size);
    // The negative width pads on the right; longer names are not cut, so the full name can be read
    // back.
    return QStringLiteral("%1 : %2 bytes").arg(name, -40).arg(bytes, 10);
}

QStringList StoredDocumentLines(const QList<TStoredFileEntry> &files, qint64 key, const QStringList &excludeUpper)
{
    // The underscore belongs to the prefix: key 12 takes 12_a.pdf but not 123_a.pdf.
    const QString prefix = QString::number(key) + QLatin1Char('_');
    QStringList lines;
    for (const auto &[name, size] : files) {
        if (excludeUpper.contains(name.toUpper()) || !name.startsWith(prefix))
            continue;
        lines.append(StoredDocumentLine(name, size));
    }
    std::sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return lines;
}

QStringList DocumentExcludeList(const QString &commaList)
{
    QStringList names;
    const QStringList parts = commaList.split(QLatin1Char(','));
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            names.append(part.trimmed().toUpper());
    }
    return names;
}

QString SelectedDocumentName(const QString &line)
{
    const int separator = line.indexOf(QStringLiteral(" : "));
    const QString name = (separator >= 0 ? line.left(separator) : line).trimmed();
    return PlainStoredName(name) == name ? name : QString();
}

QString DocumentTypeOfFile(const QString &localPath)
{
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9 &#()+-]"));
    // Cuts at the last dot, so "a.b.pdf" gives "a.b" and then "ab", as dots are removed.
    QString type = QFileInfo(localPath).completeBaseName();
    type.remove(other);
    // Trimmed again because the cut at 60 characters can leave a blank at the end.
    type = type.trimmed().left(60).trimmed();
    // The type starts the stored name's middle part: a letter, a digit or "(" as in "(P)Internal".
    while (!type.isEmpty() && !type.at(0).isLetterOrNumber() && type.at(0) != u'(')
        type.remove(0, 1);
    return type.isEmpty() ? QStringLiteral("Misc") : type;
}

QString ObjectDocumentsCaption(const QString &objectType)
{
    QString name = objectKind(objectType);
    if (name == QLatin1String("DOMAINS"))
        name = QStringLiteral("Domain");
    else if (name == QLatin1String("POOLS"))
        name = QStringLiteral("Auction");
    return name + QStringLiteral(" Documents");
}

QString ObjectDocumentsFolderName(const QString &objectType, qint64 objectId)
{
    return objectKind(objectType) + QLatin1Char('_') + QString::number(objectId);
}
