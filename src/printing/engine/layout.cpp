/*
 * Works out the printed paper size, looks up bands, objects and variables by name, and escapes
 * plain text for expressions and memos. The find methods walk the layout's own lists in order,
 * ignore case and hand back a pointer into them, so the first match wins.
 */
#include "printing/engine/layout.h"

// The shorter side is the width in portrait, so a page stored as 279.4 x 215.9 still comes out
// 215.9 wide.
QSizeF PageSetup::paperSize() const
{
    const double w = width;
    const double h = height;
    if (orientation == Orientation::Landscape)
        return QSizeF(qMax(w, h), qMin(w, h));
    return QSizeF(qMin(w, h), qMax(w, h));
}

ReportObject *Layout::findObject(const QString &name)
{
    // as_const selects the const overload; without it this would call itself without end.
    return const_cast<ReportObject *>(std::as_const(*this).findObject(name));
}

const ReportObject *Layout::findObject(const QString &name) const
{
    for (const Band &band : bands) {
        for (const ReportObject &object : band.objects) {
            if (object.name.compare(name, Qt::CaseInsensitive) == 0)
                return &object;
        }
    }
    return nullptr;
}

Band *Layout::findBand(const QString &name)
{
    return const_cast<Band *>(std::as_const(*this).findBand(name));
}

const Band *Layout::findBand(const QString &name) const
{
    for (const Band &band : bands) {
        if (band.name.compare(name, Qt::CaseInsensitive) == 0)
            return &band;
    }
    return nullptr;
}

const LayoutVariable *Layout::findVariable(const QString &name) const
{
    for (const LayoutVariable &v : variables) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    }
    return nullptr;
}

bool Layout::setVariable(const QString &name, const QString &value)
{
    for (LayoutVariable &v : variables) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.value = value;
            return true;
        }
    }
    return false;
}

QString quotedExpression(const QString &text)
{
    QString doubled = text;
    // A quote inside is doubled: O'Neil becomes 'O''Neil'.
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString literalMemoText(const QString &text)
{
    QString escaped = text;
    // Only the opening bracket is doubled: [A] becomes [[A].
    escaped.replace(QLatin1Char('['), QStringLiteral("[["));
    return escaped;
}
