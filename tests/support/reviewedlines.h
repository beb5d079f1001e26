#pragma once

// The lines of a reviewed list in tests/db ("<name> | why"; blank lines and lines starting with
// '#' left out), for the catalogue checks that fail for something without its line and for a line
// naming nothing. Header-only.
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

// The reviewed names with their reasons; *malformed the lines without a name or a reason, and
// the file itself when it cannot be read.
inline QHash<QString, QString> ReviewedLines(const QString &path, QStringList *malformed)
{
    QHash<QString, QString> reviewed;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *malformed << QStringLiteral("cannot read ") + path;
        return reviewed;
    }
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype bar = line.indexOf(u'|');
        if (bar <= 0 || line.mid(bar + 1).trimmed().isEmpty())
            *malformed << line;
        else
            reviewed.insert(line.left(bar).trimmed(), line.mid(bar + 1).trimmed());
    }
    return reviewed;
}
