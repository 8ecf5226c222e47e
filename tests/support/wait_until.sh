# Waiting in the shell tests (sourced, not run): every wait is for a condition, with a deadline.
#
# wait_until DESCRIPTION DEADLINE_SECONDS COMMAND [ARGS...]
#   Runs COMMAND until it succeeds or DEADLINE_SECONDS (which may have decimals) have passed,
#   and returns 0 as soon as it succeeds. COMMAND may print the state it found (a size, a
#   count, a colour): on timeout the helper prints, to stderr,
#     "TIMEOUT: waited N s for DESCRIPTION; last seen: <COMMAND's last output>"
#   and returns 1, so that the caller's `|| fail ...` follows a line that says what was seen.
#   COMMAND's output is kept in $wait_seen after the wait either way.
#   Between tries the helper lets a twentieth of a second pass: that is the polling interval of
#   the condition, not a wait for the condition itself.
wait_until() {
  local what="$1" deadline_s="$2" start_ns now_ns limit_ns
  shift 2
  start_ns=$(date +%s%N)
  limit_ns=$(awk -v s="$deadline_s" 'BEGIN { printf "%.0f", s * 1e9 }')
  while :; do
    if wait_seen=$("$@" 2>&1); then
      return 0
    fi
    now_ns=$(date +%s%N)
    if [ $((now_ns - start_ns)) -ge "$limit_ns" ]; then
      echo "TIMEOUT: waited ${deadline_s} s for ${what}; last seen: ${wait_seen:-(nothing printed)}" >&2
      return 1
    fi
    sleep 0.05
  done
}

# x_round_trip: asks the X server something and waits for its answer. Every request sent before
# it (a key press or a click by xdotool) has then been handled by the server, and its events are
# queued for the clients they go to.
x_round_trip() { xdotool getmouselocation >/dev/null 2>&1; }
