#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints the Debian archive of this machine's own apt sources: the first entry of type deb
# with the main component for a release itself (not its -updates, -security or
# -backports), in the one-line format (sources.list, *.list) or in deb822 (*.sources).
# The system's apt configuration is read, never changed.
# Usage: debian-archive.sh
set -eu
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" |
        awk '$1 == "deb" && $3 !~ /-/ { for (i = 4; i <= NF; i++) if ($i == "main") { print $2; exit } }'
done
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'function field(name) { return tolower(name) }
         function stanza_end() {
             if (enabled != "no" && (" " types " ") ~ / deb / && (" " comps " ") ~ / main /)
                 for (i = 1; i <= split(suites, s, " "); i++)
                     if (s[i] !~ /-/ && uris != "") { split(uris, u, " "); print u[1]; exit }
             types = uris = suites = comps = enabled = ""
         }
         /^[ \t]*#/ { next }
         /^[ \t]*$/ { stanza_end(); next }
         /^[ \t]/ { value[last] = value[last] " " $0 }
         /^[^ \t]/ { last = field(substr($0, 1, index($0, ":") - 1)); v = substr($0, index($0, ":") + 1)
                     if (last == "types") types = v; else if (last == "uris") uris = v
                     else if (last == "suites") suites = v; else if (last == "components") comps = v
                     else if (last == "enabled") enabled = tolower(v) }
         END { stanza_end() }' "$f" | sed 's/^[ \t]*//'
done | head -n 1
