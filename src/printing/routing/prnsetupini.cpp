/*
 * Reads and writes printer set-ups as INI text, through a list of sections that keeps their order.
 * Loading a file parses it into a PrnSetupIni, saving does the reverse, and two converters map a
 * section to a usage's setting and back. Section and key names are compared without regard to
 * case. Comments and blank lines are not kept, so a file that is loaded and saved loses its own.
 */
#include "printing/routing/prnsetupini.h"

#include <QFile>
#include <QSaveFile>

// With a repeated key the first one wins. A key that is present but empty gives the empty text,
// not the default.
QString PrnSetupIni::Section::value(const QString &key, const QString &def) const
{
    for (const auto &pair : keys) {
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return def;
}

// The pointer leads into the section list, so do not use it after an append or remove. Of several
// sections with one name, this finds the first.
const PrnSetupIni::Section *PrnSetupIni::find(const QString &name) const
{
    for (const Section &section : sections) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    }
    return nullptr;
}

// Drops every section of that name, duplicates included, so that a following append leaves exactly
// one.
void PrnSetupIni::remove(const QString &name)
{
    sections.removeIf([&](const Section &s) { return s.name.compare(name, Qt::CaseInsensitive) == 0; });
}

void PrnSetupIni::append(Section section)
{
    sections.append(std::move(section));
}

// Parses into a local result and hands it over at the end, so a bad line leaves the caller's ini
// untouched.
bool ReadPrnSetupIni(const QByteArray &text, PrnSetupIni &ini, QString *error)
{
    PrnSetupIni result;
    // One CRLF anywhere makes the whole file CRLF when written again; an empty text gets CRLF too.
    result.lineEnd = text.contains("\r\n") || text.isEmpty() ? QByteArray("\r\n") : QByteArray("\n");
    const QList<QByteArray> lines = text.split('\n');
    int number = 0;
    for (QByteArray raw : lines) {
        ++number;
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            result.sections.append({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Refuses a line without an equals sign, one with nothing before it, and a key ahead of
        // the first section.
        if (eq <= 0 || result.sections.isEmpty()) {
            if (error)
                *error = QStringLiteral("prnsetup.ini line %1: not a section or key").arg(number);
            return false;
        }
        // Splits at the first equals sign, so PrinterName=A=B gives the value A=B.
        result.sections.last().keys.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    ini = std::move(result);
    return true;
}

QByteArray WritePrnSetupIni(const PrnSetupIni &ini)
{
    QByteArray out;
    for (qsizetype i = 0; i < ini.sections.size(); ++i) {
        const auto &section = ini.sections.at(i);
        if (i > 0)
            out += ini.lineEnd;
        out += '[' + section.name.toUtf8() + ']' + ini.lineEnd;
        for (const auto &pair : section.keys)
            out += pair.first.toUtf8() + '=' + pair.second.toUtf8() + ini.lineEnd;
    }
    return out;
}

bool LoadPrnSetupIniFile(const QString &fileName, PrnSetupIni &ini, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return ReadPrnSetupIni(file.readAll(), ini, error);
}

// The existing file is replaced only at commit, so a failed save keeps the old contents.
bool SavePrnSetupIniFile(const QString &fileName, const PrnSetupIni &ini, QString *error)
{
    QSaveFile file(fileName);
    const QByteArray bytes = WritePrnSetupIni(ini);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

static QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

PrnSetupIni::Section SectionFromSetting(const QString &usage, const TPrinterUsageSetting &s)
{
    return {usage,
            {{QStringLiteral("Required"), flag(s.Required)},
             {QStringLiteral("Enabled"), flag(s.Enabled)},
             {QStringLiteral("PrinterName"), s.PrinterName},
             {QStringLiteral("TrayName"), s.TrayName},
             {QStringLiteral("TrayCode"), QString::number(s.TrayCode)},
             {QStringLiteral("Copies"), QString::number(s.Copies)},
             {QStringLiteral("TraySelect"), flag(s.TraySelect)}}};
}

// A missing, empty or non-numeric value gives the default: Copies=abc yields the default number of
// copies.
static int intValue(const PrnSetupIni::Section &section, const QString &key, int def)
{
    bool ok = false;
    const int value = section.value(key).toInt(&ok);
    return ok ? value : def;
}

TPrinterUsageSetting SettingFromSection(const PrnSetupIni::Section &section)
{
    const TPrinterUsageSetting d = IniDefaults();
    TPrinterUsageSetting s;
    // Any non-zero number counts as true, so Enabled=2 enables the usage. Missing printer and tray
    // names become empty, while the other fields fall back to IniDefaults.
    s.Required = intValue(section, QStringLiteral("Required"), d.Required) != 0;
    s.Enabled = intValue(section, QStringLiteral("Enabled"), d.Enabled) != 0;
    s.PrinterName = section.value(QStringLiteral("PrinterName"));
    s.TrayName = section.value(QStringLiteral("TrayName"));
    s.TrayCode = intValue(section, QStringLiteral("TrayCode"), d.TrayCode);
    s.Copies = intValue(section, QStringLiteral("Copies"), d.Copies);
    s.TraySelect = intValue(section, QStringLiteral("TraySelect"), d.TraySelect) != 0;
    return s;
}
