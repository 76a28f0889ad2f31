# Sourced by the scripts that start a simulated converter for their programs (scripts/run, demo,
# test-windows, windows-road, benchmark-windows, measure-faults): kx73914-sim started in the
# background, waited for until it serves its terminal, and stopped.
#   sim_start PROGRAM FOLDER [OPTION...]  starts the simulator PROGRAM with the OPTIONs, its
#                                         output in FOLDER/sim.out and its messages in
#                                         FOLDER/sim.log, and waits until it serves its terminal
#                                         (it prints the terminal once its --link is made); false,
#                                         with the reason in $sim_failure, when it ended first or
#                                         took more than $sim_start_bound seconds
#   sim_stop [BOUND]                      SIGTERM, then SIGKILL when it has not ended within
#                                         BOUND seconds (10), and waits for it; false, with the
#                                         reason in $sim_failure, unless it ended of itself with
#                                         exit code 0 (a stopped simulator writes its --dump)
# While it runs, $sim_pid is its PID and $sim_terminal the pseudo-terminal it serves.

sim_pid="" sim_terminal="" sim_failure=""
sim_start_bound=10

sim_start() {
  local program="$1" folder="$2" tenths failure
  shift 2
  # The output file is there before the child opens it: the loop below may look first.
  : >"$folder/sim.out"
  "$program" "$@" >"$folder/sim.out" 2>"$folder/sim.log" &
  sim_pid=$!
  for ((tenths = sim_start_bound * 10; tenths > 0; tenths--)); do
    sim_terminal=$(head -n 1 "$folder/sim.out")
    [ -z "$sim_terminal" ] || return 0
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
  done
  failure="$(basename "$program") did not start within $sim_start_bound s"
  kill -0 "$sim_pid" 2>/dev/null || failure="$(basename "$program") ended as it started"
  sim_stop 1 || true
  sim_failure="$failure: $(cat "$folder/sim.log")"
  return 1
}

sim_stop() {
  local bound="${1:-10}" tenths code=0
  [ -n "$sim_pid" ] || return 0
  kill -TERM "$sim_pid" 2>/dev/null || true
  for ((tenths = bound * 10; tenths > 0; tenths--)); do
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$sim_pid" 2>/dev/null; then
    kill -KILL "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_failure="the simulator (PID $sim_pid) did not end within $bound s of SIGTERM"
    code=1
  else
    wait "$sim_pid" 2>/dev/null || code=$?
    [ "$code" -eq 0 ] || sim_failure="the simulator (PID $sim_pid) ended with exit code $code"
  fi
  sim_pid="" sim_terminal=""
  return "$code"
}
