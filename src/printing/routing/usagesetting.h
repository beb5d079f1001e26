#pragma once

#include <QString>
#include <QStringList>

// One printer usage of a workstation location, as its registry subkey holds it. Values are
// stored as text holding the number; Booleans as 0 or 1.
struct TPrinterUsageSetting
{
    bool Enabled = true;
    QString PrinterName;
    QString TrayName;
    int TrayCode = 15;
    bool TraySelect = true;
    bool Required = true;
    int Copies = 1;

    // Reads the usage's subkey of a location key, the defaults standing in for missing values.
    static TPrinterUsageSetting read(const QString &locationKey, const QString &usage);
    static TPrinterUsageSetting read(const QString &locationKey, const QString &usage,
                                     const TPrinterUsageSetting &defaults);
    void write(const QString &locationKey, const QString &usage) const;
};

// Defaults of an export to prnsetup.ini and of its import: Booleans false, tray code 0, one copy.
TPrinterUsageSetting IniDefaults();

// "Software\Quendrix\<program>\Printers\" and one location's key below it (trailing backslash).
QString PrintersRegistryKey();
QString LocationRegistryKey(const QString &location);
// The subkeys of the Printers key, "Default" when there are none.
QStringList PrinterLocations();

// The shorter usage names that may stand in for a usage: the tails of the name from its 2nd
// character on, longest first, down to 6 characters.
QStringList UsageTails(const QString &name);

// Registry text holding a number: the number, or def when missing or not a number.
int RegistryInt(const QString &key, const QString &name, int def);
void WriteRegistryInt(const QString &key, const QString &name, int value);
