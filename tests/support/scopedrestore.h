#pragma once

#include <utility>

// Keeps a copy of a global that a test replaces (a default of the code under test, such as a
// refusal box or a set of print steps) and puts it back when the scope ends, also when a failed
// check returns from the test function half-way: nothing a test assigns outlives it, and no
// replacement is left holding references to the test's locals.
template<class T>
class ScopedRestore
{
public:
    explicit ScopedRestore(T &global)
        : m_global(global)
        , m_saved(global)
    {
    }
    ~ScopedRestore() { m_global = std::move(m_saved); }
    ScopedRestore(const ScopedRestore &) = delete;
    ScopedRestore &operator=(const ScopedRestore &) = delete;

private:
    T &m_global;
    T m_saved;
};
