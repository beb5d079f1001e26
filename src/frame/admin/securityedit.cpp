#include "frame/admin/securityedit.h"

#include "frame/security/security.h"

TRestriction *FindRule(const TSecurity &security, const QString &key, const QString &form, const QString &control)
{
    const TRestrictionList *list = security.FindRestrictionList(key);
    return list ? list->FindRestriction(form, control) : nullptr;
}

void SetRoleRule(TSecurity &security, const QString &roleKey, const QString &form, const QString &control, int value,
                 int formMode)
{
    if (roleKey.isEmpty())
        return;
    if (TRestriction *rule = FindRule(security, roleKey, form, control)) {
        rule->Value = value;
        return;
    }
    if (value != 0)
        security.RestrictionListFor(roleKey).Add(TRestriction(value, form, control, formMode));
}

void SetExemption(TSecurity &security, const QString &key, const QString &form, const QString &control, int value,
                  int formMode)
{
    if (key.isEmpty())
        return;
    if (TRestriction *rule = FindRule(security, key, form, control)) {
        if (value == 0)
            security.FindRestrictionList(key)->Remove(rule);
        else
            rule->Value = value;
        return;
    }
    if (value != 0)
        security.RestrictionListFor(key).Add(TRestriction(value, form, control, formMode));
}

QString RoleKeyOf(const TSecurity &security, const QString &key)
{
    return security.IsRole(key) ? key : security.GetParentID(key);
}
