/*
 * Holds the rule changes and the icons that the security editors share. A rule is found by key,
 * form and control, and both setters go through FindRule, so they change an existing rule before
 * they consider adding one. They differ at value 0: a role's rule is kept with that value, an
 * exemption is removed.
 */
#include "frame/admin/securityedit.h"

#include "frame/security/security.h"

#include <QPainter>
#include <QPixmap>

// The result points at the rule itself, so writing to it edits the model; do not keep it past a
// removal.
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
        // Only the value changes; the form mode of an existing rule stays, and formMode counts for
        // new rules alone.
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
        // The list cannot be null here, because FindRule has just found the rule in it.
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

QIcon SecurityKindIcon(int kind)
{
    // A badge with the kind's letter, in the kind's colour.
    static const struct {
        QColor colour;
        QChar letter;
    } kinds[] = {{QColor(0x2b, 0x57, 0x9a), u'R'}, {QColor(0x3c, 0x8d, 0x40), u'S'}, {QColor(0xb0, 0x6a, 0x10), u'U'}};
    // A kind out of range takes the nearest badge: -1 is drawn as a role, 5 as a user.
    const auto &look = kinds[qBound(0, kind, 2)];
    QPixmap badge(16, 16);
    // A new pixmap has undefined contents; without the fill the corners outside the rounded shape
    // could show garbage.
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.colour);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(badge.rect(), Qt::AlignCenter, QString(look.letter));
    // Painting has to finish before the pixmap is handed to the icon.
    painter.end();
    return QIcon(badge);
}
