# Sourced by the scripts that run the Windows programs under wine against simulated converters
# (scripts/test-windows, scripts/benchmark-windows, scripts/windows-road, scripts/test-installer):
# wine COM ports that lead to the simulators' terminals, and the wine server the script's
# programs share.
#   wine_start_with_ports LOG PORT=PATH...   maps each COM port to PATH, then starts the server
#   wine_stop                                 stops the server and removes the ports
#   wine_prefix_ready                         makes the wine folder (once; a first start takes
#                                             some seconds) with wine's own fonts, which the
#                                             windows draw with (Tahoma, MS Sans Serif...)
# The caller sets WINEPREFIX (and exports it) before sourcing; $wine is the wine loader.

wine=/usr/lib/wine/wine64
wine_server=/usr/lib/wine/wineserver
export WINEDEBUG=-all
# Wine would otherwise write desktop files, menus and file types of its programs into the user's
# home (~/.local/share, ~/.config/menus).
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
wine_ports=()

# The ports' registry entries, written (PORT=PATH) or removed (PORT=-) in one import: a wine
# program per entry took a second for every few ports.
wine_port_entries() {
  local mapping file
  file=$(mktemp "${TMPDIR:-/tmp}/brevolt-ports.XXXXXX.reg")
  {
    printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\r\n'
    for mapping in "$@"; do
      if [ "${mapping#*=}" = - ]; then
        printf '"%s"=-\r\n' "${mapping%%=*}"
      else
        printf '"%s"="%s"\r\n' "${mapping%%=*}" "$(sed 's/[\\"]/\\&/g' <<<"${mapping#*=}")"
      fi
    done
  } >"$file"
  "$wine" regedit /S "$file" >/dev/null 2>&1
  rm -f "$file"
}

wine_prefix_ready() {
  "$wine" wineboot --init >/dev/null 2>&1
  cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
}

wine_start_with_ports() {
  local log="$1" mapping
  shift
  for mapping in "$@"; do
    wine_ports+=("${mapping%%=*}")
  done
  wine_port_entries "$@"
  # Wine reads its ports when its server starts: the server that wrote them goes first.
  "$wine_server" -k >/dev/null 2>&1 || true
  "$wine_server" -w >/dev/null 2>&1 || true
  # The server runs in the foreground of this script's session, for the whole script. Left to
  # itself it starts a session of its own, and the first simulator's terminal it opens becomes
  # that session's controlling terminal: each simulator that ends then hangs it up, and the
  # server answers the SIGHUP by writing out every object it holds, some thousand lines, which
  # stalls it while they are written. Its own messages go to LOG.
  "$wine_server" -f -p >"$log" 2>&1 &
  local _
  for _ in $(seq 100); do
    "$wine_server" -k0 >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "wine: the wine server did not start: $(cat "$log")" >&2
  return 1
}

wine_stop() {
  local port
  "$wine_server" -k >/dev/null 2>&1 || true
  "$wine_server" -w >/dev/null 2>&1 || true
  if [ ${#wine_ports[@]} -gt 0 ]; then
    wine_port_entries "${wine_ports[@]/%/=-}" || true
  fi
  "$wine_server" -k >/dev/null 2>&1 || true
  wine_ports=()
}
