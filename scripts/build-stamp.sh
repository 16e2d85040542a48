# SPDX-License-Identifier: MIT
# The record a package build leaves of what it was built from, so that building the same
# source package again with the same tools is skipped (sourced by bash). The .dsc names
# every byte of the source (its checksums cover both tarballs, whose files carry the
# commit's time); the rest of the key is whatever else the build reads: its options, the
# versions of the tools it runs, the system it runs in.
# stamp_key DSC [LINE...]: prints the key: the .dsc's SHA-256, then each LINE.
# stamp_tools DSC: prints the installed version of each package the .dsc's Build-Depends
#   name, and of the compilers and the C library, one per line.
# stamp_current STAMP KEY FILE...: true when STAMP holds exactly KEY and every FILE exists.
# stamp_write STAMP KEY: records KEY in STAMP.

stamp_key() {
    sha256sum <"$1" | cut -d' ' -f1
    shift
    printf '%s\n' "$@"
}
stamp_tools() {
    local names v
    # Build-Depends: the first of each choice, without its version, profiles or qualifier.
    names=$(awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, ""); print; next }
                 on && /^ / { print; next } { on = 0 }' "$1" |
        tr ',' '\n' | sed 's/|.*//; s/[[(<].*//; s/:native//' | awk 'NF { print $1 }')
    v=$(gcc -dumpversion 2>/dev/null | cut -d. -f1)
    # A virtual name (debhelper-compat) has no version of its own; debhelper stands for it.
    # shellcheck disable=SC2086
    dpkg-query -W -f='${binary:Package} ${Version}\n' $names debhelper dpkg-dev binutils \
        libc6-dev "gcc-$v" "g++-$v" "cpp-$v" "libgcc-$v-dev" "libstdc++-$v-dev" 2>/dev/null |
        LC_ALL=C sort
}
stamp_current() {
    local stamp=$1 key=$2
    shift 2
    [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ] || return 1
    local f
    for f in "$@"; do
        [ -f "$f" ] || return 1
    done
}
stamp_write() {
    printf '%s\n' "$2" >"$1"
}
