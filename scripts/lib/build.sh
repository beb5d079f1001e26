# Configure and build into $ZELTO_BUILD. Source after common.sh.
zelto_build() {
    "$ZELTO_ROOT/scripts/setup"
    if [ ! -f "$ZELTO_BUILD/build.ninja" ]; then
        cmake -S "$ZELTO_ROOT" -B "$ZELTO_BUILD" -G Ninja >/dev/null
    fi
    cmake --build "$ZELTO_BUILD" -j "$(jobs_count)"
}
