#pragma once

#include <QStringList>

#include <typeinfo>

// A seam is the way a library calls work that a library above it does: a window of another
// subsystem, a document of the print engine. The interface is the callee's contract
// (src/contracts), or a small abstract class beside a caller that calls its own subsystem's report
// layer; the caller reaches it through `TSeam<Interface>::Get()`, and the library that does the
// work implements it once and provides it from its registration function with
// `TFrameRegistry::ProvideSeam` before the first window opens. A seam that a linked library calls and nobody provided stops the
// start-up with its name (main asks `TFrameRegistry::MissingSeams`, which is `Seams::Missing`), so
// a missing window is a start-up fault, never a hint in a menu. A test provides the seams it needs
// with `TSeamScope`; a registry's seams are withdrawn when the registry goes.
namespace Seams {
void Declare(const std::type_info &seam);
void Provide(const std::type_info &seam, void *implementation);
void *Find(const std::type_info &seam);
// The seams some linked code calls that nobody provided, by their class names.
QStringList Missing();
[[noreturn]] void Unprovided(const std::type_info &seam);
}

template<class Interface>
class TSeam
{
public:
    static Interface &Get()
    {
        (void)s_declared;
        void *found = Seams::Find(typeid(Interface));
        if (!found)
            Seams::Unprovided(typeid(Interface));
        return *static_cast<Interface *>(found);
    }

private:
    // Every library that calls through the seam declares it when it is loaded, so the start-up
    // knows every seam it must find provided.
    static inline const bool s_declared = (Seams::Declare(typeid(Interface)), true);
};

// A seam provided for the life of the scope (a test's own implementation), and the one before
// it back afterwards.
template<class Interface>
class TSeamScope
{
public:
    explicit TSeamScope(Interface &implementation)
        : m_previous(Seams::Find(typeid(Interface)))
    {
        Seams::Provide(typeid(Interface), static_cast<void *>(&implementation));
    }
    ~TSeamScope() { Seams::Provide(typeid(Interface), m_previous); }
    TSeamScope(const TSeamScope &) = delete;
    TSeamScope &operator=(const TSeamScope &) = delete;

private:
    void *m_previous;
};
