#!/usr/bin/env bash
# Checks of the Debian packages made by cpack from the build folder.
#   packagechecks.sh build    <build folder> <cpack>
#   packagechecks.sh contents <build folder> <app server host> <app server port>
#   packagechecks.sh metadata <build folder>
#   packagechecks.sh start    <build folder> <artifacts folder> [demo]
#                             (both programs start; "demo": the client warns of its key)
#   packagechecks.sh refused  <source folder> <cmake> <cpack>
#                             (a build with the demo update key, configured afresh,
#                             cannot be installed or packed)
# When ORVAN_BUILD_LOCK names a lock file, cpack runs under it, so that it never
# packs a program that someone is linking in a shared build folder.
set -euo pipefail
mode=$1
build=$(cd "$2" && pwd)
packages="$build/packages"
app_id=tr.com.orvanotomotiv.b2b

fail() { echo "FAIL: $*" >&2; exit 1; }
need() {
    command -v "$1" > /dev/null || fail "$1 is missing (apt-get install -y $2)"
}
package_file() {
    local found=("$packages"/"$1"_*.deb)
    [ -f "${found[0]}" ] || fail "no package $1 in $packages (the packaging_build check makes it)"
    echo "${found[0]}"
}
# No check reads a pipe with "grep -q" or "head": they stop reading at the first
# match, and under pipefail the writer's SIGPIPE would fail a check that holds.
# Outputs are taken into variables or files first.

# Asserts that the listing $1 names every path that follows.
expect_paths() {
    local listing=$1
    shift
    for path in "$@"; do
        grep -q " \./${path#/}\$" <<< "$listing" || fail "the package lacks $path"
    done
}

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

case "$mode" in
build)
    cpack=$3
    need dpkg-deb dpkg
    need dpkg-shlibdeps dpkg-dev
    need file file
    [ -x "$build/orvan-b2b" ] || fail "build the client first (cmake --build)"
    rm -f "$packages"/*.deb
    lock=()
    if [ -n "${ORVAN_BUILD_LOCK:-}" ]; then lock=(flock "$ORVAN_BUILD_LOCK"); fi
    (cd "$build" && "${lock[@]}" "$cpack" --config CPackConfig.cmake) > "$work/cpack.log" 2>&1 \
        || { cat "$work/cpack.log"; fail "cpack failed"; }
    ls -l "$packages"/*.deb
    package_file orvan-b2b > /dev/null
    package_file orvan-standin > /dev/null
    ;;

contents)
    host=$3
    port=$4
    client=$(package_file orvan-b2b)
    listing=$(dpkg-deb -c "$client" | awk '{print $1, $NF}')
    icons=(/usr/share/icons/hicolor/scalable/apps/$app_id.svg)
    for size in 16 24 32 48 64 128 256; do
        icons+=(/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png)
    done
    expect_paths "$listing" /usr/bin/orvan-b2b /usr/share/applications/$app_id.desktop \
        /usr/share/metainfo/$app_id.metainfo.xml "${icons[@]}"
    grep -q '^-rwxr-xr-x \./usr/bin/orvan-b2b$' <<< "$listing" \
        || fail "the client program is not executable"
    # Nothing but the client: no stand-in, tests, benchmarks or /usr/local.
    stray=$(awk '$1 !~ /^d/ {print $2}' <<< "$listing" \
        | grep -v -e "^\./usr/bin/orvan-b2b$" -e "^\./usr/share/applications/" \
                  -e "^\./usr/share/metainfo/" -e "^\./usr/share/icons/hicolor/" || true)
    [ -z "$stray" ] || fail "the client package holds more than the client: $stray"
    # Dependencies computed from the linked libraries, plus the fonts.
    depends=$(dpkg-deb -f "$client" Depends)
    for dep in libqt6widgets6 libqt6network6 libqt6svg6 libjpeg62-turbo libgsf-1-114 libc6 \
               fonts-dejavu-core; do
        grep -q "\b$dep\b" <<< "$depends" || fail "Depends lacks $dep: $depends"
    done
    # Native windows on a Wayland desktop.
    recommends=$(dpkg-deb -f "$client" Recommends)
    grep -q "\bqt6-wayland\b" <<< "$recommends" \
        || fail "Recommends lacks qt6-wayland: $recommends"
    # The addresses the package was built for.
    description=$(dpkg-deb -f "$client" Description)
    grep -qF "application server $host:$port," <<< "$description" \
        || fail "the description does not name the application server $host:$port"

    standin=$(package_file orvan-standin)
    listing=$(dpkg-deb -c "$standin" | awk '{print $1, $NF}')
    expect_paths "$listing" /usr/bin/orvan-standin \
        /usr/lib/systemd/system/orvan-standin.service /usr/share/doc/orvan-standin/standin.md
    if grep -q -e "\.wants/" -e "^[^ ]* \./etc/" <<< "$listing"; then
        fail "the stand-in package enables its service"
    fi
    depends=$(dpkg-deb -f "$standin" Depends)
    for dep in libsqlite3-0 libqt6network6 adduser; do
        grep -q "\b$dep\b" <<< "$depends" || fail "orvan-standin Depends lacks $dep: $depends"
    done
    mkdir "$work/control"
    dpkg-deb -e "$standin" "$work/control"
    for script in postinst prerm postrm; do
        [ -x "$work/control/$script" ] || fail "orvan-standin has no executable $script"
        sh -n "$work/control/$script" || fail "$script is not valid shell"
    done
    grep -q "adduser --system" "$work/control/postinst" || fail "postinst makes no system user"
    if grep -Eq "(systemctl|deb-systemd-helper).* enable" "$work/control/postinst"; then
        fail "postinst enables the service"
    fi
    dpkg-deb --fsys-tarfile "$standin" > "$work/standin.tar"
    unit=$(tar -xOf "$work/standin.tar" ./usr/lib/systemd/system/orvan-standin.service)
    for line in "User=orvan-standin" "StateDirectory=orvan-standin" \
                "ExecStart=/usr/bin/orvan-standin serve --db /var/lib/orvan-standin/"; do
        grep -qF "$line" <<< "$unit" || fail "the unit lacks $line"
    done
    # systemd reads the unit without a complaint (the program taken from the package).
    if command -v systemd-analyze > /dev/null; then
        dpkg -x "$standin" "$work/standin-root"
        sed "s|/usr/bin/orvan-standin|$work/standin-root/usr/bin/orvan-standin|" <<< "$unit" \
            > "$work/orvan-standin.service"
        complaints=$(systemd-analyze verify "$work/orvan-standin.service" 2>&1 || true)
        [ -z "$complaints" ] || fail "systemd-analyze verify: $complaints"
    fi
    echo "both packages hold what they must"
    ;;

metadata)
    need desktop-file-validate desktop-file-utils
    need appstreamcli appstream
    root="$work/root"
    dpkg -x "$(package_file orvan-b2b)" "$root"
    desktop="$root/usr/share/applications/$app_id.desktop"
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
    appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" \
        || fail "appstreamcli validate"
    # The entry starts the installed program and names the installed icon.
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [ -x "$root/usr/bin/$exec_name" ] || fail "Exec=$exec_name is not in the package"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] \
        || fail "Icon=$icon is not in the package"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
        "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "metainfo names another entry"
    echo "menu entry and metainfo valid"
    ;;

start)
    artifacts=$3
    need Xvfb xvfb
    need xdotool xdotool
    need import imagemagick
    mkdir -p "$artifacts"
    root="$work/root"
    dpkg -x "$(package_file orvan-b2b)" "$root"
    program="$root/usr/bin/orvan-b2b"
    missing=$(ldd "$program" | grep "not found" || true)
    [ -z "$missing" ] || fail "the installed program lacks libraries: $missing"

    # A display the X server picks itself among the free ones; it writes the
    # number once it takes clients.
    exec 5<> "$work/display"
    Xvfb -displayfd 5 -screen 0 1366x768x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
    pids+=($!)
    deadline=$(( SECONDS + 60 ))
    until [ -s "$work/display" ]; do
        kill -0 "${pids[-1]}" 2> /dev/null && [ $SECONDS -lt $deadline ] \
            || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
        sleep 0.1
    done
    export DISPLAY=":$(sed -n 1p "$work/display")"
    # A home of its own and no server: the login window shows before any call.
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LANG=tr_TR.UTF-8
    mkdir -p "$HOME"
    "$program" > "$work/client.log" 2>&1 &
    client=$!
    pids+=($client)
    # Polled until the window shows or the program ends, with a limit well
    # above a start on a busy machine and below the test's own.
    window=""
    deadline=$(( SECONDS + 90 ))
    while kill -0 "$client" 2> /dev/null && [ $SECONDS -lt $deadline ]; do
        window=$(xdotool search --onlyvisible --pid "$client" --name "^Orvan Otomotiv B2B$" \
                 2> /dev/null || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        cat "$work/client.log"
        fail "the installed program showed no login window"
    fi
    sleep 1
    import -window root "$artifacts/package-login.png"
    # A program that trusts the demo update key says so at every start.
    log=$(cat "$work/client.log")
    if [ "${4:-}" = demo ]; then
        grep -qF "demo update key (ORVAN_UPDATE_PUBLIC_KEY)" <<< "$log" \
            || fail "the program built with the demo key does not warn: $log"
    elif grep -qF "demo update key" <<< "$log"; then
        fail "the program warns of a demo key it was not built with: $log"
    fi
    echo "the installed program shows its login window; screenshot $artifacts/package-login.png"

    # The installed stand-in serves, with a database in a folder of its own as the
    # service has it.
    dpkg -x "$(package_file orvan-standin)" "$root"
    mkdir "$work/state"
    "$root/usr/bin/orvan-standin" serve --db "$work/state/orvan-standin.db" --stocks 10 \
        --port 0 --web-port 0 --quiet > "$work/standin.out" 2>&1 &
    pids+=($!)
    standin_pid=${pids[-1]}
    deadline=$(( SECONDS + 60 ))
    until grep -q "application server on" "$work/standin.out"; do
        kill -0 "$standin_pid" 2> /dev/null && [ $SECONDS -lt $deadline ] \
            || { cat "$work/standin.out"; fail "the installed stand-in did not start"; }
        sleep 0.1
    done
    [ -s "$work/state/orvan-standin.db" ] || fail "the installed stand-in made no database"
    echo "the installed stand-in serves"
    ;;

refused)
    source=$build
    cmake=$3
    cpack=$4
    # Only the configuration is made: the refusal comes before any file is needed.
    cmake -S "$source" -B "$work/build" -G Ninja -DORVAN_BUILD_TESTS=OFF \
          -DORVAN_BUILD_BENCH=OFF -DORVAN_DEMO_PACKAGE=OFF > "$work/configure.log" 2>&1 \
        || { cat "$work/configure.log"; fail "cmake could not configure the source"; }
    for try in install pack; do
        if [ $try = install ]; then
            command=("$cmake" --install "$work/build" --prefix "$work/root")
        else
            command=(bash -c "cd '$work/build' && '$cpack' --config CPackConfig.cmake")
        fi
        if "${command[@]}" > "$work/$try.log" 2>&1; then
            cat "$work/$try.log"
            fail "$try succeeded with the demo update key"
        fi
        grep -qF "ORVAN_UPDATE_PUBLIC_KEY" "$work/$try.log" \
            || { cat "$work/$try.log"; fail "the $try refusal does not name ORVAN_UPDATE_PUBLIC_KEY"; }
        if [ -n "$(find "$work/root" -type f 2> /dev/null)" ] \
           || [ -n "$(find "$work/build/packages" -name '*.deb' 2> /dev/null)" ]; then
            fail "$try left files behind with the demo update key"
        fi
    done
    echo "installing and packing with the demo update key are refused"
    ;;

*)
    fail "unknown check $mode"
    ;;
esac
