# Sourced by the scripts that drive windows on an X display with xdotool (scripts/windows-road,
# scripts/test-installer). A search can fail with an X error when a window it looks at goes
# meanwhile (wine makes and drops windows of its own): a failed search is asked again, and a
# window counts as gone only when two searches in a row do not find it.
#   x_window PATTERN [SECONDS]    prints the id of the first window in view whose title matches
#                                 the extended regular expression, waiting at most SECONDS
#                                 (60); fails when none came
#   x_window_gone PATTERN [SECONDS]   waits until no window in view has such a title (30 s)
#   x_exactly TITLE               the pattern of exactly that title
x_exactly() { printf '^%s$' "$(sed 's/[][\.*^$()+?{}|]/\\&/g' <<<"$1")"; }

x_window() {
  local id="" _
  for _ in $(seq $((${2:-60} * 10))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -z "$id" ] || { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

x_window_gone() {
  local misses=0 _
  for _ in $(seq $((${2:-30} * 10))); do
    if [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; then
      misses=$((misses + 1))
      [ "$misses" -lt 2 ] || return 0
    else
      misses=0
    fi
    sleep 0.1
  done
  return 1
}
