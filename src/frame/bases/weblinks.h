#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// Web links of the vehicle lists: URL templates whose "[group__field]" macros take the values
// of the vehicle, its pool or its yard.

// Replaces every "[prefix__field]" of the (lower-case) template by the field's value in upper
// case, URL-encoded; field names are compared in lower case, and a macro naming no field stays.
QString ExpandLinkMacros(const QString &url, const QString &prefix, const QList<QPair<QString, QString>> &fields);

// The address a link opens: only an http or https address with a host; invalid otherwise.
QUrl WebLinkTarget(const QString &expanded);
