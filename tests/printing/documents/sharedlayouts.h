#pragma once

// The layouts of reports/Shared as the tests of the documents read them. Header-only; needs
// ZELTO_SHARED_LAYOUTS.
#include "printing/engine/layoutformat.h"

#include <QDir>

#include <optional>

// The layout of that exact file name (the build copies the folder as it is, and file names
// matter on Linux); empty with the reason in *error when it is missing or cannot be read.
inline std::optional<Layout> ReadSharedLayout(const QString &file, QString *error)
{
    const QDir folder(QStringLiteral(ZELTO_SHARED_LAYOUTS));
    if (!folder.entryList(QDir::Files).contains(file)) {
        *error = file + QStringLiteral(" is missing");
        return std::nullopt;
    }
    LayoutReader reader;
    std::optional<Layout> layout = reader.read(folder.filePath(file));
    if (!layout)
        *error = QStringLiteral("%1:%2:%3: %4").arg(file).arg(reader.errorLine()).arg(reader.errorColumn()).arg(reader.errorString());
    return layout;
}

// The objects that reach beyond the printable width of the page.
inline QStringList ObjectsBeyondPage(const Layout &layout)
{
    const double printable = layout.page.paperSize().width() - layout.page.marginLeft - layout.page.marginRight;
    QStringList names;
    for (const Band &band : layout.bands) {
        for (const ReportObject &object : band.objects) {
            if (object.x + object.width > printable + 0.01)
                names << object.name;
        }
    }
    return names;
}
