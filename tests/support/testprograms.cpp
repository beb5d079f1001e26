// The main of a program that holds several tests (see testprogram.h). Each test's name is a hard
// link to the program, so a test starts as it would on its own: by its name, with QtTest's
// arguments, and with its own path as the application's (the files kept beside the program, its
// name in settings).

#include "testprograms.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

std::map<std::string, TestPrograms::Main> &tests()
{
    static std::map<std::string, TestPrograms::Main> all;
    return all;
}

} // namespace

bool TestPrograms::add(const char *name, Main main)
{
    if (!tests().emplace(name, main).second) {
        std::fprintf(stderr, "Two tests named %s in one program\n", name);
        std::abort();
    }
    return true;
}

int main(int argc, char *argv[])
{
    const char *slash = argc > 0 ? std::strrchr(argv[0], '/') : nullptr;
    const std::string name = slash ? slash + 1 : (argc > 0 ? argv[0] : "");
    const auto test = tests().find(name);
    if (test != tests().end())
        return test->second(argc, argv);
    std::fprintf(stderr, "%s holds no test of that name; start one of its tests by its own name:\n", name.c_str());
    for (const auto &[known, main] : tests())
        std::fprintf(stderr, "  %s\n", known.c_str());
    return 2;
}
