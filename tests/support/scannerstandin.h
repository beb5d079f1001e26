#pragma once

// A scanner of the tests' own as the program's scanning tool: a small script named scanimage
// that takes the arguments the program gives SANE's scanimage and writes the batch's pages as
// scanimage does (each page as "<name>.part" until it is whole). The scanning end-to-end tests
// check what becomes of scanned pages, not a scanner driver: SANE's own test back end runs reader
// threads inside the scanning library, which now and then deadlocked at the end of a page and
// stalled a test until the scan's idle limit. Header-only, for the scanning end-to-end tests.
#include "frame/ucl/ucl.h"

#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

// The device name the program must ask the stand-in for.
inline QString ScannerStandInDevice()
{
    return QStringLiteral("zelto-standin");
}

// Points the program INI's scanning tool at the stand-in, made in folder, with a batch of
// pages (gray pictures of a page at 50 dpi). The stand-in refuses, as a failed scan, arguments
// other than a PNG batch from its device. False when its files cannot be written.
inline bool UseScannerStandIn(const QTemporaryDir &folder, int pages = 2)
{
    const QString page = folder.filePath(QStringLiteral("page.png"));
    QImage picture(157, 197, QImage::Format_Grayscale8);
    picture.fill(200);
    if (!picture.save(page, "PNG"))
        return false;
    const QString tool = folder.filePath(QStringLiteral("scanimage"));
    QFile script(tool);
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write(QStringLiteral(
                     "#!/bin/sh\n"
                     "format= batch= count= device=\n"
                     "for arg; do\n"
                     "    case $arg in\n"
                     "    --format=*) format=${arg#--format=} ;;\n"
                     "    --batch=*) batch=${arg#--batch=} ;;\n"
                     "    --batch-count=*) count=${arg#--batch-count=} ;;\n"
                     "    --device-name=*) device=${arg#--device-name=} ;;\n"
                     "    esac\n"
                     "done\n"
                     "if [ \"$format\" != png ] || [ -z \"$batch\" ] || [ \"$device\" != '%1' ]; then\n"
                     "    echo \"scanimage: open of device $device failed: Invalid argument\" >&2\n"
                     "    exit 1\n"
                     "fi\n"
                     "i=1\n"
                     "while [ \"$i\" -le \"${count:-%2}\" ]; do\n"
                     "    name=$(printf \"$batch\" \"$i\")\n"
                     "    cp '%3' \"$name.part\" && mv \"$name.part\" \"$name\" || exit 1\n"
                     "    i=$((i + 1))\n"
                     "done\n"
                     "echo \"Batch terminated, $((i - 1)) pages scanned\" >&2\n")
                     .arg(ScannerStandInDevice())
                     .arg(pages)
                     .arg(page)
                     .toLocal8Bit());
    script.close();
    if (script.error() != QFile::NoError
        || !QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    QSettings ini(AppIniFileName(), QSettings::IniFormat);
    ini.remove(QStringLiteral("Tools"));
    ini.setValue(QStringLiteral("Tools/Scanner"), tool);
    ini.setValue(QStringLiteral("Tools/ScannerDevice"), ScannerStandInDevice());
    ini.setValue(QStringLiteral("Tools/ScannerOptions"), QStringLiteral("--batch-count=%1 --resolution 50").arg(pages));
    ini.sync();
    return ini.status() == QSettings::NoError;
}
