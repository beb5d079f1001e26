/*
 * Splits a full name at its first blank, so "Ann Lee" gives "Ann" and " Lee".
 */
#include "frame/datamodule/session.h"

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
