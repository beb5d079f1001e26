#include "session.h"

QString UserFirstName(const QString &fullName)
{
    const qsizetype blank = fullName.indexOf(u' ');
    return blank < 0 ? QString() : fullName.left(blank);
}

QString UserLastName(const QString &fullName)
{
    const qsizetype blank = fullName.indexOf(u' ');
    return blank < 0 ? fullName : fullName.mid(blank);
}

QStringList ParsePrivilegedUsers(const QString &commaList)
{
    QStringList names;
    const QStringList parts = commaList.split(u',');
    for (const QString &part : parts) {
        const QString name = part.trimmed().toUpper();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

bool IsPrivilegedLogin(int roleId, const QString &loginName, const QStringList &privilegedNames)
{
    if (roleId == kPrivilegedRoleId)
        return true;
    const QString name = loginName.trimmed().toUpper();
    return !name.isEmpty() && privilegedNames.contains(name);
}
