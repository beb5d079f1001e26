#pragma once

#include <QIcon>
#include <QString>

class TSecurity;
struct TRestriction;

// How the security editors change rules in memory; nothing reaches the database until the
// whole rule set is saved.

// The rule of the key for the form's control; null when the key has none.
TRestriction *FindRule(const TSecurity &security, const QString &key, const QString &form, const QString &control);
// A role's rule takes the value; a rule of value 0 stays in memory and the save drops it. A role
// without a rule gets one (and a list) only for a value other than 0.
void SetRoleRule(TSecurity &security, const QString &roleKey, const QString &form, const QString &control,
                 int value, int formMode);
// A sub-role's or user's exemption takes the value; value 0 withdraws it at once. Any exemption
// of a non-zero value frees the key from the role's rule for that control.
void SetExemption(TSecurity &security, const QString &key, const QString &form, const QString &control, int value,
                  int formMode);
// The role whose rules hold for the key: the key itself for a role, else its parent.
QString RoleKeyOf(const TSecurity &security, const QString &key);

// The image a role (0), a sub-role (1) or a user (2) is drawn with in the editors' lists, so
// that entries of one name but different kinds can be told apart.
QIcon SecurityKindIcon(int kind);
