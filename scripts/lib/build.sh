# Configure and build into $ZELTO_BUILD. Source after common.sh.
zelto_build() {
    "$ZELTO_ROOT/scripts/setup"
    if [ ! -f "$ZELTO_BUILD/build.ninja" ]; then
        # ZELTO_UNITY_BATCH (files per unity batch), ZELTO_BENCHMARKS_IN_ALL (.ci/run sets both)
        # and the compiler only apply to a new build folder. clang (installed by setup) builds
        # this code in about half GCC's time, most of it through precompiled headers it loads
        # lazily; CXX picks another.
        local compiler=${CXX:-}
        if [ -z "$compiler" ] && command -v clang++-14 >/dev/null; then
            compiler=clang++-14
        fi
        # ZELTO_CXX_FLAGS replaces the default build's flags (.ci/run leaves out the line tables).
        cmake -S "$ZELTO_ROOT" -B "$ZELTO_BUILD" -G Ninja ${compiler:+-DCMAKE_CXX_COMPILER=$compiler} \
            ${ZELTO_CXX_FLAGS:+"-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$ZELTO_CXX_FLAGS"} \
            ${ZELTO_UNITY_BATCH:+-DZELTO_UNITY_BATCH=$ZELTO_UNITY_BATCH} \
            ${ZELTO_BENCHMARKS_IN_ALL:+-DZELTO_BENCHMARKS_IN_ALL=$ZELTO_BENCHMARKS_IN_ALL} >/dev/null
    fi
    cmake --build "$ZELTO_BUILD" -j "$(jobs_count)"
}
