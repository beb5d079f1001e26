#!/usr/bin/env bash
# How a unity build joins tests (scripts/lib/test-programs): which tests share a compiler run, and
# the check that refuses two tests of one program defining one shared name.
source "$(dirname "$0")/../../scripts/lib/common.sh"
set +e
failures=0
tool=("${ZELTO_PYTHON:-/usr/bin/python3}" "$ZELTO_ROOT/scripts/lib/test-programs")
check() { # NAME CONDITION...
    local name=$1
    shift
    if "$@"; then echo "PASS: $name"; else echo "FAIL: $name"; failures=$((failures + 1)); fi
}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/tests/x"
# A test file: its name and text.
file() { printf '%s\n' "$2" >"$dir/tests/x/$1.cpp"; }
arg() { echo "$1=$dir/tests/x/$1.cpp"; }
# batches SIZE TEST...: the tool's batches, one per line.
batches() { local size=$1; shift; "${tool[@]}" batches "$size" $(for t in "$@"; do arg "$t"; done); }
refused() { ! "${tool[@]}" check $(for t in "$@"; do arg "$t"; done) 2>"$dir/err"; }
said() { grep -q -- "$1" "$dir/err"; }

main='class TestA : public QObject { Q_OBJECT private Q_SLOTS: void initTestCase(); };
void TestA::initTestCase() { struct Local {}; static int calls = 0; }
QTEST_MAIN(TestA)'
file a "$main"
file b "${main//TestA/TestB}"
check "tests without a common name share a run" test "$(batches 8 a b)" = "a,b"
check "their members of one name are no clash" "${tool[@]}" check "$(arg a)" "$(arg b)"

file c 'namespace { QString helper() { return {}; } const int kLimit = 3; }
class TestC {};'
file d 'namespace { int helper(int x) { return x; } }
class TestD {};'
check "a name two tests declare in anonymous namespaces is renamed in the later" test "$(batches 8 c d)" = "c,d:helper"
check "... but they are each test's own in the program" "${tool[@]}" check "$(arg c)" "$(arg d)"
file e 'static const int kLimit = 4; class TestE {};'
check "so is a static constant's" test "$(batches 8 c e)" = "c,e:kLimit"
file f 'namespace { enum { First, Second }; } class TestF {};'
file g 'enum Steps { Second = 2 }; class TestG {};'
check "an unscoped enum's values are names of the namespace" test "$(batches 8 f g)" = "f,g:Second"
file h 'Q_DECLARE_METATYPE(QList<int>)
class TestH {};'
file i 'Q_DECLARE_METATYPE(QList<int>)
class TestI {};'
check "two alike type declarations, which no rename undoes, keep tests apart" test "$(batches 8 h i)" = "h
i"
file w 'namespace { class Helper : public QObject { Q_OBJECT }; } class TestW {};'
file y 'namespace { class Helper : public QObject { Q_OBJECT public: int n = 0; }; } class TestY {};'
check "a class for moc, whose output carries its name, is never renamed" test "$(batches 8 w y)" = "w
y"
file s 'Q_DECLARE_METATYPE(QList<int>)
class TestS : public QObject { Q_OBJECT };'
file t 'namespace { struct TestS {}; } class TestT {};'
check "a type declaration, which ends without a semicolon, hides not the class after it" test "$(batches 8 s t)" = "s,t:TestS"
file u 'namespace { QStringList categories(const QBarSet *bars) { return bars->categories(); } } class TestU {};'
file v 'namespace { int categories() { return 3; } } class TestV {};'
check "a name the test also calls as a member is not renamed" test "$(batches 8 v u)" = "v
u"
check "... though the other test's may be" test "$(batches 8 u v)" = "u,v:categories"
file j 'using namespace std::chrono_literals; class TestJ {};'
check "a test saying using namespace compiles alone" test "$(batches 8 a j b)" = "a,b
j"
check "a test marked to compile alone does" test "$("${tool[@]}" batches 8 "$(arg a)" "b=!$dir/tests/x/b.cpp")" = "a
b"
check "only tests of one group of settings share a run" test "$("${tool[@]}" batches 8 "$(arg a)@1" "$(arg b)@2" "$(arg j)@1" "$(arg c)@1")" = "a,c
b
j"
check "a run holds at most SIZE tests" test "$(batches 1 a b)" = "a
b"
file k '// class Helper { };
const char *sql = R"(struct Helper { int x; };)";
class TestK {};'
file l 'namespace { struct Helper {}; } class TestL {};'
check "names in comments and strings are no names" test "$(batches 8 k l)" = "k,l"

printf 'struct Shared {};\n' >"$dir/tests/x/shared.h"
file m '#include "shared.h"
class TestM {};'
file n '#include "shared.h"
class TestN {};'
file o 'namespace { struct Shared {}; } class TestO {};'
check "a header that two tests include is one definition" test "$(batches 8 m n)" = "m,n"
check "a test's own name that a header of another declares is renamed in the test" test "$(batches 8 m o)" = "m,o:Shared"
check "... also when the header's test comes later" test "$(batches 8 o m)" = "o:Shared,m"

# A rename is a macro: it reaches a macro's body and a header the test includes first.
mkdir -p "$dir/qt"
printf '#define FETCH(T, n) T n = *static_cast<T *>(find<typename std::remove_cv<T>::type>(#n))\n' >"$dir/qt/fetch.h"
file z1 'namespace { void type(QWidget *w) {} } class TestZ1 {};'
file z2 'namespace { void type(QLineEdit *e) {} } class TestZ2 {};'
check "a word of a macro's body under --macros is never renamed" test "$("${tool[@]}" batches 8 "--macros=$dir/qt" "--cache=$dir/words" "$(arg z1)" "$(arg z2)")" = "z1
z2"
check "... also when the words come from the cache" test "$("${tool[@]}" batches 8 "--macros=$dir/qt" "--cache=$dir/words" "$(arg z1)" "$(arg z2)")" = "z1
z2"
printf '#define HELP helper()\n' >"$dir/qt/help.h"
check "... which notice a header added to the folder" test "$("${tool[@]}" batches 8 "--macros=$dir/qt" "--cache=$dir/words" "$(arg c)" "$(arg d)")" = "c
d"
check "... without the folder, the name is renamed" test "$(batches 8 z1 z2)" = "z1,z2:type"
printf '#define CHECK_ROW(r) QVERIFY(rowCount(r) > 0)\n' >"$dir/tests/x/checks.h"
file z3 '#include "checks.h"
namespace { int rowCount(int r) { return r; } } class TestZ3 {};'
file z4 'namespace { int rowCount(int r) { return r + 1; } } class TestZ4 {};'
check "nor a word of a macro in a header the test includes" test "$(batches 8 z4 z3)" = "z4
z3"
mkdir -p "$dir/src/lib"
printf 'class Car { public: void prepare(); };\n' >"$dir/src/lib/car.h"
file z5 '#include "../../src/lib/car.h"
namespace { void prepare() {} } class TestZ5 {};'
file z6 'namespace { void prepare() {} } class TestZ6 {};'
check "nor a word of a project header the test includes" test "$(batches 8 z6 z5)" = "z6
z5"

file p 'class Row { public: int value() const { return 1; } }; class TestP {};'
file q 'class Row { public: int value() const { return 2; } }; class TestQ {};'
check "two tests defining one class outside an anonymous namespace are refused" refused p q
check "... naming the class and the tests" said "Row is defined by p, q"
file r 'template <typename T> bool same(T a, T b) { return a == b; } class TestR {};'
file s 'template <typename T> bool same(T a, T b) { return !(a != b); } class TestS {};'
check "two tests defining one template function are refused" refused r s
file t 'inline int twice(int x) { return 2 * x; } class TestT {};'
file u 'inline int twice(int x) { return x + x; } class TestU {};'
check "two tests defining one inline function are refused" refused t u
file v 'static int twice(int x) { return 2 * x; } class TestV {};'
check "a static function is the test's own" "${tool[@]}" check "$(arg t)" "$(arg v)"
exit $((failures > 0))
