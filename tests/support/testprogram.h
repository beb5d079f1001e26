#pragma once

// A test in a shared program (a unity build links the tests of a folder into one program, each
// test's name a hard link to it). QTEST_MAIN and its kin, which would define main,
// register the test's main under the test's name instead; the program's main (testprograms.cpp)
// runs the one its name was started by. The build puts this header before each test's own code.

#include "testprograms.h"

#include <QTest>

// As QtTest's own wrapper, but a registered function instead of main. The build defines
// ZELTO_TEST_NAME, the test's name, for each test's files. The test's class is named with its
// test's namespace (QTEST_MAIN(tst_name::TestClass)), so the function and its flag take a number
// of the compiler run instead of the class's name: a run that joins several tests holds several.
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...) ZELTO_TEST_MAIN_NUMBERED(__COUNTER__, TestObject, __VA_ARGS__)
#define ZELTO_TEST_MAIN_NUMBERED(number, TestObject, ...) ZELTO_TEST_MAIN_NAMED(number, TestObject, __VA_ARGS__)
#define ZELTO_TEST_MAIN_NAMED(number, TestObject, ...) \
    static int zeltoTestMain##number(int argc, char *argv[]) \
    { \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
        __VA_ARGS__ \
        TestObject tc; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&tc, argc, argv); \
    } \
    [[maybe_unused]] static const bool zeltoTestAdded##number = TestPrograms::add(ZELTO_TEST_NAME, &zeltoTestMain##number);
