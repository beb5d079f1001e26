#include "frame/tabs/seam.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Keyed by the mangled name, which is one string for one class across every shared library.
struct SeamTable
{
    QSet<QByteArray> declared;
    QHash<QByteArray, void *> provided;
};

SeamTable &Table()
{
    static SeamTable table;
    return table;
}

QString ReadableName(const QByteArray &mangled)
{
    int status = 0;
    char *name = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
    const QString readable = status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(mangled);
    std::free(name);
    return readable;
}

} // namespace

void Seams::Declare(const std::type_info &seam)
{
    Table().declared.insert(QByteArray(seam.name()));
}

void Seams::Provide(const std::type_info &seam, void *implementation)
{
    if (implementation)
        Table().provided.insert(QByteArray(seam.name()), implementation);
    else
        Table().provided.remove(QByteArray(seam.name()));
}

void *Seams::Find(const std::type_info &seam)
{
    return Table().provided.value(QByteArray(seam.name()));
}

QStringList Seams::Missing()
{
    QStringList missing;
    for (const QByteArray &name : std::as_const(Table().declared)) {
        if (!Table().provided.contains(name))
            missing << ReadableName(name);
    }
    missing.sort();
    return missing;
}

void Seams::Unprovided(const std::type_info &seam)
{
    // Only a test that did not provide what it calls gets here: the program checked every seam
    // before its first window.
    const QByteArray name = ReadableName(QByteArray(seam.name())).toLocal8Bit();
    std::fprintf(stderr, "No implementation of the seam %s was provided\n", name.constData());
    std::abort();
}
