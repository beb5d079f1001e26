#pragma once

#include "printing/routing/usagesetting.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The text of prnsetup.ini: sections of "Key=Value" lines kept in file order, so that a file
// read and written again comes out byte for byte the same.
struct PrnSetupIni
{
    struct Section
    {
        QString name;
        QList<QPair<QString, QString>> keys;
        QString value(const QString &key, const QString &def = QString()) const;
    };
    QList<Section> sections;
    QByteArray lineEnd = "\r\n";

    const Section *find(const QString &name) const; // sections compare without case
    void remove(const QString &name);
    void append(Section section);
};

// Reads the file's text; a line that is neither a section, a key nor blank or a comment stops
// the read with its line number and leaves ini untouched.
bool ReadPrnSetupIni(const QByteArray &text, PrnSetupIni &ini, QString *error);
QByteArray WritePrnSetupIni(const PrnSetupIni &ini);

bool LoadPrnSetupIniFile(const QString &fileName, PrnSetupIni &ini, QString *error);
bool SavePrnSetupIniFile(const QString &fileName, const PrnSetupIni &ini, QString *error);

// A usage's section with the seven keys in the file's order: Required, Enabled, PrinterName,
// TrayName, TrayCode, Copies, TraySelect.
PrnSetupIni::Section SectionFromSetting(const QString &usage, const TPrinterUsageSetting &setting);
// The setting a section holds; missing keys take IniDefaults().
TPrinterUsageSetting SettingFromSection(const PrnSetupIni::Section &section);
