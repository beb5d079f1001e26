# Configure and build into $ZELTO_BUILD. Source after common.sh.
zelto_build() {
    "$ZELTO_ROOT/scripts/setup"
    if [ ! -f "$ZELTO_BUILD/build.ninja" ]; then
        # ZELTO_UNITY_BATCH (files per unity batch; .ci/run sets it) only applies to a new build folder.
        cmake -S "$ZELTO_ROOT" -B "$ZELTO_BUILD" -G Ninja ${ZELTO_UNITY_BATCH:+-DZELTO_UNITY_BATCH=$ZELTO_UNITY_BATCH} >/dev/null
    fi
    cmake --build "$ZELTO_BUILD" -j "$(jobs_count)"
}
