# SPDX-License-Identifier: MIT
# A build user of a script's own, for tools that run unprivileged in user namespaces
# (sbuild's and autopkgtest's unshare modes), made and removed by root (sourced by bash).
# build_user_add HOME: makes the user pyrrhex-sbuild-PID (the script's own id) with that
# home and 65536 subordinate ids in /etc/subuid and /etc/subgid after every range already
# given out; sets build_user. A user left by a script that was killed (its id no longer
# runs) is removed first, with its ranges.
# build_user_remove: ends the user's processes and removes it, its home and its ranges.

build_user=""
build_user_add() {
    local stale first
    for stale in $(awk -F: '$1 ~ /^pyrrhex-sbuild-[0-9]+$/ { print $1 }' /etc/passwd); do
        kill -0 "${stale#pyrrhex-sbuild-}" 2>/dev/null && continue
        pkill -KILL -u "$stale" 2>/dev/null || true
        userdel --remove "$stale" 2>/dev/null || true
        sed -i "/^$stale:/d" /etc/subuid /etc/subgid
    done
    build_user=pyrrhex-sbuild-$$
    useradd --create-home --home-dir "$1" --shell /bin/sh --user-group "$build_user" || return 1
    first=$(awk -F: 'BEGIN { m = 100000 } NF == 3 && $2 + $3 > m { m = $2 + $3 } END { print m }' \
        /etc/subuid /etc/subgid)
    echo "$build_user:$first:65536" >>/etc/subuid
    echo "$build_user:$first:65536" >>/etc/subgid
}
build_user_remove() {
    [ -n "$build_user" ] || return 0
    pkill -KILL -u "$build_user" 2>/dev/null || true
    userdel --remove "$build_user" 2>/dev/null || true
    sed -i "/^$build_user:/d" /etc/subuid /etc/subgid
    build_user=""
}
