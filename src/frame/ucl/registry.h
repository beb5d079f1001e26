#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The current user's registry, kept as one INI file in the user's config folder. Keys are written
// as registry paths ("Software\Quendrix\zelto\GridSettings", a trailing backslash allowed) and
// become nested groups of the file; the value with the empty name is stored as "(Default)".
namespace Registry {

QString fileName();

QVariant readValue(const QString &key, const QString &name, const QVariant &def = {});
bool writeValue(const QString &key, const QString &name, const QVariant &value);
// Removes the key with all its values and sub-keys; refuses the empty (root) key.
bool deleteTree(const QString &key);
QStringList subKeys(const QString &key);
QStringList valueNames(const QString &key);
// A key exists while it holds a value or a sub-key (the file keeps no empty keys).
bool keyExists(const QString &key);

} // namespace Registry

// The per-user profile of sections and keys (what the login dialog remembers per server), kept
// as an INI file beside the registry file.
namespace WinProfile {

QString fileName();

QString readValue(const QString &section, const QString &key, const QString &def);
bool writeValue(const QString &section, const QString &key, const QString &value);

} // namespace WinProfile
