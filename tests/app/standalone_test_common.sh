# Shared by the Standalone's window tests (sourced, not run): a fresh home for the app, reading
# screenshots and the app's window. Needs xdotool, xwininfo and ImageMagick.

fail() { echo "FAIL: $*" >&2; exit 1; }

# wait_until DESCRIPTION DEADLINE_SECONDS COMMAND...: every wait is for a condition.
source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_until.sh"

# The colour of one pixel of a screenshot, as rrggbb.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info:- | cut -c1-6 | tr 'A-F' 'a-f'; }

# The first or last pixel of a colour (rrggbb) along a row (y) or down a column (x) of a
# screenshot; empty if none. (awk reads to the end, so that convert never writes into a closed
# pipe.)
first_x_of() { convert "$1" -crop "x1+0+$2" +repage txt:- | awk -v c="#$3" '! found && toupper($3) == toupper(c) { split($1, p, ","); print p[1]; found = 1 }'; }
last_x_of() { convert "$1" -crop "x1+0+$2" +repage txt:- | awk -v c="#$3" 'toupper($3) == toupper(c) { split($1, p, ","); last = p[1] } END { print last }'; }
first_y_of() { convert "$1" -crop "1x+$2+0" +repage txt:- | awk -v c="#$3" '! found && toupper($3) == toupper(c) { split($1, p, ","); sub(":", "", p[2]); print p[2]; found = 1 }'; }

# The size of the window $wid, as "WIDTH HEIGHT".
size_of() { xwininfo -id "$wid" | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w, h }'; }

# begin_window_test APP SHOTS: checks the app and the display, empties the screenshot folder, and
# gives the app a fresh home (HOME and XDG_CONFIG_HOME, so the window's zoom file is there too),
# removed on exit with the app stopped. Sets app, shots and app_pid; stop_app stops the app, and
# the commands in extra_cleanup (if set) run on exit as well.
begin_window_test() {
  app="$1"
  shots="$2"
  [ -x "$app" ] || fail "no Standalone app at $app"
  [ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run through scripts/with-xvfb.sh"
  mkdir -p "$shots"
  rm -f "$shots"/*.png
  export HOME
  HOME=$(mktemp -d "${TMPDIR:-/tmp}/gribb-standalone.XXXXXX")
  export XDG_CONFIG_HOME="$HOME/.config"
  app_pid=""
  trap 'stop_app; eval "${extra_cleanup:-}"; rm -rf "$HOME"' EXIT
  # The keys these tests press are taps. The X server repeats a key that stays down longer than
  # its auto-repeat delay (660 ms), which a busy machine can make of a tap by running xdotool's
  # release late: a Ctrl + then zoomed two steps. Auto-repeat is off on this test's own display.
  command -v xset >/dev/null || fail "xset is missing (Debian: x11-xserver-utils, installed by scripts/bootstrap.sh)"
  xset r off
}

# open_app LOG [WHAT]: starts the app, its output into LOG, and waits (at most 30 s) for its window;
# sets app_pid and wid. WHAT names the case in the failure message.
app_window() { # prints the app's window, fails when it shows none yet
  local found
  kill -0 "$app_pid" 2>/dev/null || { echo "the app has ended: $(tail -n 3 "$app_log" 2>/dev/null)"; return 1; }
  found=$(xdotool search --onlyvisible --name '^Gribb Tazo$' 2>/dev/null | head -n 1) || true
  [ -n "$found" ] || { echo "no window named Gribb Tazo mapped"; return 1; }
  echo "$found"
}
open_app() {
  app_log="$1"
  "$app" >"$1" 2>&1 &
  app_pid=$!
  wait_until "the app's window to be mapped" 30 app_window || fail "${2:+$2: }the app's window did not appear"
  wid="$wait_seen"
}

# editor_drawn SHOT: screenshots the window $wid into SHOT and succeeds when it shows the editor
# drawn (the cabinet panel 0x2b2933, the editor's top row 0x6f6b7d, the keyboard bar 0x18171c
# below it); prints what it found. A window is mapped before its first paint, and a busy machine
# may paint it seconds later.
editor_drawn() {
  local shot=$1 h x top bar
  import -window "$wid" "$shot" 2>/dev/null || { echo "no screenshot of window $wid"; return 1; }
  h=$(identify -format '%h' "$shot")
  x=$(first_x_of "$shot" $((h / 3)) 2b2933)
  [ -n "$x" ] || { echo "no cabinet panel colour in a $(identify -format '%w x %h, %k colours' "$shot") screenshot"; return 1; }
  top=$(first_y_of "$shot" $((x - 16 + 300)) 6f6b7d)
  bar=$(first_y_of "$shot" $((x - 16 + 4)) 18171c)
  [ -n "$top" ] && [ -n "$bar" ] || { echo "cabinet panel at x $x, editor top '${top}', keyboard bar '${bar}'"; return 1; }
  echo "editor drawn: cabinet panel at x $x, top at $top, bar at $bar"
}

stop_app() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  app_pid=""
}

# click_to_open X Y: clicks at (X, Y) in the window $wid and waits (at most 10 s each) until a new
# window shows, such as the popup menu the click opens, and until it is drawn; a busy machine may
# take a while. Sets opened to the new window.
visible_window_list() { xdotool search --onlyvisible --name '.*' 2>/dev/null | sort; }
visible_windows() { visible_window_list | wc -l; }
new_window() { # new_window BEFORE_LIST: prints a mapped window not in the list
  local found
  found=$(comm -13 <(printf '%s\n' "$1") <(visible_window_list) | head -n 1)
  [ -n "$found" ] || { echo "$(visible_windows) windows mapped, none new"; return 1; }
  echo "$found"
}
window_drawn() { # window_drawn ID: its screenshot has more than one colour
  local colours
  colours=$(import -window "$1" png:- 2>/dev/null | identify -format '%k' - 2>/dev/null) || true
  echo "window $1 shows ${colours:-no} colours"
  [ "${colours:-0}" -gt 1 ]
}
click_to_open() {
  local before
  before=$(visible_window_list)
  xdotool mousemove --window "$wid" "$1" "$2" click 1
  wait_until "a window opened by a click at ($1, $2)" 10 new_window "$before" || fail "a click at ($1, $2) opened nothing"
  opened="$wait_seen"
  opened_ns=$(date +%s%N)
  wait_until "the window opened by the click at ($1, $2) to be drawn" 10 window_drawn "$opened" \
    || fail "the window opened by a click at ($1, $2) stays undrawn"
}

# click_in_menu X Y: clicks at (X, Y) in the window $wid, on an item of the menu that
# click_to_open opened. JUCE's popup menu takes a button's release as a choice only once the menu
# is 250 ms old (so that the click that opened it chooses nothing), by the app's clock: the click
# waits until the menu has been mapped for 0.3 s, which it was not before its creation.
menu_old_enough() {
  local age_ms=$(( ($(date +%s%N) - opened_ns) / 1000000 ))
  echo "the menu has been mapped for $age_ms ms"
  [ "$age_ms" -ge 300 ]
}
click_in_menu() {
  xdotool mousemove --window "$wid" "$1" "$2"
  wait_until "the menu to be old enough to take a click" 5 menu_old_enough || fail "the menu's age is not measured"
  xdotool click 1
}
