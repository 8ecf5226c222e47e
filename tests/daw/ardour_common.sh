# Shared by the tests that drive Ardour 7 headless through ardour7-lua (sourced, not run).

# require_ardour: exits 77 (skipped) when ardour7-lua or python3 is missing, except under the test
# command (GRIBB_REQUIRE_ALL=1), which installs both: there a missing one fails the test.
require_ardour() {
  local tool
  for tool in ardour7-lua python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIPPED: $tool is not installed. On Debian 12: apt-get install ardour (then: ctest -L daw)"
      [ "${GRIBB_REQUIRE_ALL:-0}" = 1 ] && { echo "FAIL: scripts/test.sh installs $tool, yet it is missing"; exit 1; }
      exit 77
    fi
  done
}

# ardour_workspace NAME BUNDLE: a private plug-in folder, configuration and scan cache in a new
# folder $work (removed on exit unless GRIBB_KEEP_ARDOUR_WORK is set), so that nothing of the
# user's is read or written. The VST3 BUNDLE is copied there and scanned by Ardour's own scanner,
# as the GUI does (the Lua tool only reads Ardour's plug-in cache); exits 1 if it is refused.
ardour_workspace() {
  local name="$1" bundle="$2"
  work="$(mktemp -d "${TMPDIR:-/tmp}/gribb-$name.XXXXXX")"
  [ -n "${GRIBB_KEEP_ARDOUR_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/vst3"
  cp -r "$bundle" "$work/vst3/"
  # Ardour's scanner dates its cache entry a few seconds after the module; a module younger than
  # that would leave the entry in the future, which Ardour does not trust.
  find "$work/vst3" -exec touch -d '-1 minute' {} +
  export VST3_PATH="$work/vst3" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"

  local libs scanner
  libs="$(sed -n 's/^export ARDOUR_DLL_PATH=//p' "$(command -v ardour7-lua)")"
  scanner="${libs:-/usr/lib/ardour7}/ardour-vst3-scanner"
  if ! LD_LIBRARY_PATH="${libs:-/usr/lib/ardour7}" "$scanner" "$work/vst3/$(basename "$bundle")" >"$work/scan.log" 2>&1; then
    echo "FAIL: Ardour's VST3 scanner does not accept the bundle:"
    tail -n 20 "$work/scan.log"
    exit 1
  fi
  echo "Ardour: $(ardour7-lua --version 2>/dev/null | head -n 1)"
}

# run_phase LUA SHOWN PHASE [ARGS...]: one run of ardour7-lua with the script LUA, PHASE and ARGS
# (GRIBB_ARDOUR_LUA_DIR names LUA's folder, where the script finds ardour_common.lua);
# the output's lines that start with one of the words in SHOWN (a pattern such as "BLOCK|REGION"),
# FAIL or DONE are shown. Before the run the function prepare_phase PHASE is called, if the test
# defines one. The phase passes when the tool prints "DONE <phase>" and exits with status 0. The
# scripts print "DONE <phase>" only once the phase's work is complete (its session saved and
# closed, or its export written), and Ardour 7.3's headless tool now and then crashes while
# shutting down after that: a run that printed "DONE <phase>" and then ended on a signal (status
# 128 + the signal's number) is taken as it is, and the output says so. Anything else fails at
# once, with the tool's output: a crash before "DONE" is a failure, and no phase is run again.
run_phase() {
  local lua="$1" shown="$2" phase="$3" status log
  shift 3
  log="$work/$phase.log"
  if declare -F prepare_phase >/dev/null; then prepare_phase "$phase"; fi
  GRIBB_ARDOUR_LUA_DIR="$(dirname "$lua")" ardour7-lua "$lua" "$phase" "$@" >"$log" 2>&1
  status=$?
  grep -E "^($shown|FAIL|DONE)" "$log" | sed "s/^/  [$phase] /"
  if grep -q '^FAIL' "$log"; then
    echo "FAIL: ardour7-lua reported a failure in phase '$phase'; its output:"
    tail -n 40 "$log"
    return 1
  fi
  if ! grep -q "^DONE $phase\$" "$log"; then
    echo "FAIL: ardour7-lua exited with status $status before finishing phase '$phase'; its output:"
    tail -n 40 "$log"
    return 1
  fi
  [ "$status" -eq 0 ] && return 0
  if [ "$status" -gt 128 ]; then
    echo "NOTE: ardour7-lua ended on signal $((status - 128)) (status $status) after finishing phase '$phase'; its work was complete (Ardour 7.3's headless tool crashes now and then while shutting down)"
    return 0
  fi
  echo "FAIL: ardour7-lua exited with status $status after finishing phase '$phase'; its output:"
  tail -n 40 "$log"
  return 1
}
