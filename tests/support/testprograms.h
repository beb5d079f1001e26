#pragma once

// The tests of a program that holds several (see testprogram.h), by name.

namespace TestPrograms {

using Main = int (*)(int argc, char *argv[]);

// Registers the main of the test of that name; true (for a static's initializer).
bool add(const char *name, Main main);

} // namespace TestPrograms
