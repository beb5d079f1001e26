/*
 * Keeps registry-style keys and profile sections in two INI files under the user's configuration
 * folder. Each call opens its file through QSettings, enters the group for the key or section and
 * drops the object again, so no state is held here between calls. Changes end in finish(), which
 * turns the outcome of writing the file into the returned bool.
 */
#include "frame/ucl/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace {

QString quendrixConfigFile(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quendrix/")
        + name;
}

std::unique_ptr<QSettings> openIni(const QString &fileName)
{
    // The folder is created on reads as well, as every access opens the file here.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    return std::make_unique<QSettings>(fileName, QSettings::IniFormat);
}

// "Software\Quendrix\zelto\" -> "Software/Quendrix/zelto": empty parts (doubled or trailing
// separators) are dropped so that every spelling of a key names the same group.
QString groupOf(const QString &key)
{
    QString path = key;
    path.replace(u'\\', u'/');
    return path.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

QString valueKey(const QString &name)
{
    // A key's unnamed value needs a name in the INI, so an empty name and "(Default)" reach the
    // same entry, and valueNames lists it as "(Default)".
    return name.isEmpty() ? QStringLiteral("(Default)") : name;
}

bool finish(QSettings &settings)
{
    // setValue() and remove() may only change memory; sync() writes the file, so status() is asked
    // after it.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

namespace Registry {

QString fileName()
{
    return quendrixConfigFile(QStringLiteral("registry.ini"));
}

QVariant readValue(const QString &key, const QString &name, const QVariant &def)
{
    const auto settings = openIni(fileName());
    settings->beginGroup(groupOf(key));
    // INI files store text, so a number written earlier can come back as a string variant; callers
    // should convert it.
    return settings->value(valueKey(name), def);
}

bool writeValue(const QString &key, const QString &name, const QVariant &value)
{
    const auto settings = openIni(fileName());
    settings->beginGroup(groupOf(key));
    settings->setValue(valueKey(name), value);
    settings->endGroup();
    return finish(*settings);
}

bool deleteTree(const QString &key)
{
    const QString group = groupOf(key);
    // QSettings::remove() with an empty name would clear the whole file, so a key of nothing but
    // separators is refused too.
    if (group.isEmpty())
        return false;
    const auto settings = openIni(fileName());
    settings->remove(group);
    return finish(*settings);
}

QStringList subKeys(const QString &key)
{
    const auto settings = openIni(fileName());
    settings->beginGroup(groupOf(key));
    // Only direct children are listed, not deeper levels.
    return settings->childGroups();
}

QStringList valueNames(const QString &key)
{
    const auto settings = openIni(fileName());
    settings->beginGroup(groupOf(key));
    return settings->childKeys();
}

bool keyExists(const QString &key)
{
    const auto settings = openIni(fileName());
    settings->beginGroup(groupOf(key));
    // A group exists only through its entries, so a key without values or subkeys counts as
    // missing.
    return !settings->childKeys().isEmpty() || !settings->childGroups().isEmpty();
}

} // namespace Registry

namespace WinProfile {

QString fileName()
{
    return quendrixConfigFile(QStringLiteral("profile.ini"));
}

QString readValue(const QString &section, const QString &key, const QString &def)
{
    const auto settings = openIni(fileName());
    // The section is used as given, without the separator clean-up that registry keys get.
    settings->beginGroup(section);
    return settings->value(key, def).toString();
}

bool writeValue(const QString &section, const QString &key, const QString &value)
{
    const auto settings = openIni(fileName());
    settings->beginGroup(section);
    settings->setValue(key, value);
    settings->endGroup();
    return finish(*settings);
}

} // namespace WinProfile
