#!/bin/sh
# SPDX-License-Identifier: MIT
# Fetches and unpacks Debian source packages for the builds of other targets, through a
# private apt configuration under DIR made from this system's own `deb` entries (the same
# archives, as `deb-src`). The system's apt configuration is read, never changed.
# Usage: debian-source.sh DIR PACKAGE...   (each unpacked into DIR/src/<package>-<version>/)
set -eu
[ $# -ge 2 ] || { echo "usage: debian-source.sh DIR PACKAGE..." >&2; exit 2; }
dir=$(mkdir -p "$1" && cd "$1" && pwd)
shift
apt="$dir/apt"
mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$dir/src"

# Every enabled `deb` entry again as `deb-src`: deb822 stanzas and one-line entries alike.
sources="$apt/sources.list.d/system.sources"
: >"$sources.new"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]\{1,\}/deb-src /p' "$f" >>"$apt/sources.list.d/system.list.new"
done
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
         {
             deb = 0; enabled = 1
             for (i = 1; i <= NF; i++) {
                 if ($i ~ /^Types:/ && $i ~ /[[:space:]]deb([[:space:]]|$)/) deb = 1
                 if ($i ~ /^Enabled:[[:space:]]*no/) enabled = 0
             }
             if (!deb || !enabled) next
             for (i = 1; i <= NF; i++) {
                 if ($i ~ /^#/) continue
                 if ($i ~ /^Types:/) print "Types: deb-src"; else print $i
             }
             print ""
         }' "$f" >>"$sources.new"
done
mv "$sources.new" "$sources"
[ -f "$apt/sources.list.d/system.list.new" ] &&
    mv "$apt/sources.list.d/system.list.new" "$apt/sources.list.d/system.list"

# Debian 13 dropped the classic SDL 1.2 (libsdl1.2) that the other targets build on. On a
# later release the same archives' entries for Debian 12 (bookworm) come after the system's
# own: a package the system's release lacks comes from there, and of one that both have the
# newer version, the system's release's, is taken below.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
older="$apt/sources.list.d/bookworm"
rm -f "$older.sources" "$older.list"
if [ -n "$codename" ] && [ "$codename" != bookworm ]; then
    awk -v codename="$codename" 'BEGIN { RS = ""; FS = "\n" }
         {
             ours = 0
             for (i = 1; i <= NF; i++)
                 if ($i ~ /^Suites:/ && (" " substr($i, 8) " ") ~ ("[[:space:]]" codename "[[:space:]]")) ours = 1
             if (!ours) next
             for (i = 1; i <= NF; i++) if ($i ~ /^Suites:/) print "Suites: bookworm"; else print $i
             print ""
         }' "$sources" >"$older.sources"
    [ -f "$apt/sources.list.d/system.list" ] &&
        sed -n "s/[[:space:]]$codename[[:space:]]/ bookworm /p" "$apt/sources.list.d/system.list" >"$older.list"
fi

cat >"$apt/apt.conf" <<CONF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$apt/sources.list.d";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt/cache";
APT::Sandbox::User "root";
CONF
export APT_CONFIG="$apt/apt.conf"

# The index is fetched once a day at most, and when the entries change; a build run again
# works from what it has.
stamp="$apt/lists/.updated"
if [ -z "$(find "$stamp" -mmin -1440 2>/dev/null)" ] ||
    ! cat "$apt"/sources.list.d/* | cmp -s - "$stamp"; then
    apt-get -q update
    cat "$apt"/sources.list.d/* >"$stamp"
fi
cd "$dir/src"
for p in "$@"; do
    # Unpacked once: the directory apt-get source makes is <package>-<upstream version>.
    if ls -d "$p"-[0-9]*/ >/dev/null 2>&1; then continue; fi
    # The newest version first; an archive may list a version whose files it does not serve
    # (a 404), and then the next one is tried.
    versions=$(apt-cache showsrc "$p" | sed -n 's/^Version: //p' | sort -ru)
    [ -n "$versions" ] || { echo "debian-source.sh: no source package $p" >&2; exit 1; }
    fetched=""
    for v in $versions; do
        if apt-get -q source "$p=$v" >"$dir/src/$p.log" 2>&1; then fetched=$v; break; fi
    done
    [ -n "$fetched" ] || { cat "$dir/src/$p.log" >&2; echo "debian-source.sh: could not fetch $p" >&2; exit 1; }
    echo "$p $fetched" >>"$dir/src/versions"
done
