/*
 * Moves printer usage settings between memory and the registry, where a location's key has a
 * subkey per usage. Numbers and flags pass through the two integer helpers as decimal text, while
 * printer and tray names are stored as they are. The key builders end in a backslash because
 * reading and writing append the usage name directly.
 */
#include "printing/routing/usagesetting.h"

#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"

// Missing, blank or non-numeric text leaves ok false and yields def; spaces around a number are
// trimmed, so " 2 " reads as 2.
int RegistryInt(const QString &key, const QString &name, int def)
{
    bool ok = false;
    const int value = Registry::readValue(key, name).toString().trimmed().toInt(&ok);
    return ok ? value : def;
}

void WriteRegistryInt(const QString &key, const QString &name, int value)
{
    Registry::writeValue(key, name, QString::number(value));
}

TPrinterUsageSetting TPrinterUsageSetting::read(const QString &locationKey, const QString &usage)
{
    return read(locationKey, usage, TPrinterUsageSetting());
}

TPrinterUsageSetting TPrinterUsageSetting::read(const QString &locationKey, const QString &usage,
                                                const TPrinterUsageSetting &defaults)
{
    const QString key = locationKey + usage;
    TPrinterUsageSetting s;
    // Any number other than 0 counts as true; a word such as "true" is not a number and falls back
    // to the default.
    s.Enabled = RegistryInt(key, QStringLiteral("Enabled"), defaults.Enabled) != 0;
    s.PrinterName = Registry::readValue(key, QStringLiteral("PrinterName"), defaults.PrinterName).toString();
    s.TrayName = Registry::readValue(key, QStringLiteral("TrayName"), defaults.TrayName).toString();
    s.TrayCode = RegistryInt(key, QStringLiteral("TrayCode"), defaults.TrayCode);
    s.TraySelect = RegistryInt(key, QStringLiteral("TraySelect"), defaults.TraySelect) != 0;
    s.Required = RegistryInt(key, QStringLiteral("Required"), defaults.Required) != 0;
    s.Copies = RegistryInt(key, QStringLiteral("Copies"), defaults.Copies);
    return s;
}

void TPrinterUsageSetting::write(const QString &locationKey, const QString &usage) const
{
    const QString key = locationKey + usage;
    WriteRegistryInt(key, QStringLiteral("Required"), Required);
    WriteRegistryInt(key, QStringLiteral("Enabled"), Enabled);
    Registry::writeValue(key, QStringLiteral("PrinterName"), PrinterName);
    Registry::writeValue(key, QStringLiteral("TrayName"), TrayName);
    WriteRegistryInt(key, QStringLiteral("TrayCode"), TrayCode);
    WriteRegistryInt(key, QStringLiteral("Copies"), Copies);
    WriteRegistryInt(key, QStringLiteral("TraySelect"), TraySelect);
}

// These differ from the struct's own initial values, which are true for the three flags and 15 for
// the tray code.
TPrinterUsageSetting IniDefaults()
{
    TPrinterUsageSetting s;
    s.Enabled = false;
    s.Required = false;
    s.TraySelect = false;
    s.TrayCode = 0;
    s.Copies = 1;
    return s;
}

QString PrintersRegistryKey()
{
    return AppRegistryKey() + QStringLiteral("Printers\\");
}

QString LocationRegistryKey(const QString &location)
{
    return PrintersRegistryKey() + location + QLatin1Char('\\');
}

QStringList PrinterLocations()
{
    QStringList locations = Registry::subKeys(PrintersRegistryKey());
    // The name is only returned here; no key is created for it.
    if (locations.isEmpty())
        locations << QStringLiteral("Default");
    return locations;
}

QStringList UsageTails(const QString &name)
{
    QStringList tails;
    // "CarStickers" has 11 characters, so start runs from 1 to 5 and gives "arStickers" down to
    // "ickers". The size is signed, so a name of six characters or fewer ends the loop at once
    // with no tails.
    for (qsizetype start = 1; name.size() - start >= 6; ++start)
        tails << name.mid(start);
    return tails;
}
