#!/usr/bin/env bash
# The Standalone's program selector follows a state loaded from outside the window, through the
# app's own "Options" menu: a state saved at "13. Hyrule Temple" ("Save current state...") is
# loaded back ("Load a saved state...") while the selector shows "01. Vorlen Pakkt Wobble", and
# within a moment the selector must show program 13 again, as it did when 13 was chosen in it; "Reset to default state" then brings "01." back. Screenshots of the selector at
# each step go to the folder given.
#   standalone_selector_test.sh <standalone executable> <folder for the screenshots>
# Needs DISPLAY (run it through scripts/with-xvfb.sh), xdotool, xwininfo and ImageMagick.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/standalone_test_common.sh"
# A fresh home, whose settings name the state file: the app's file dialogue opens at the last
# state file it used, so Return in the dialogue saves to it or loads from it.
begin_window_test "$1" "$2"
state="$HOME/hyrule.state"
mkdir -p "$HOME/.config"
cat >"$HOME/.config/Gribb Tazo.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="lastStateFile" val="$state"/>
</PROPERTIES>
XML

open_app "$shots/app.log"

# The editor in the window, found as the window test finds it: the cabinet panel (0x2b2933)
# starts 16 px inside its left edge, its top row is the background's first colour (0x6f6b7d).
wait_until "the editor's first paint" 15 editor_drawn "$shots/opened.png" || fail "the app's window shows no editor"
read -r _ win_h < <(size_of)
x=$(first_x_of "$shots/opened.png" $((win_h / 3)) 2b2933)
[ -n "$x" ] || fail "no cabinet panel colour on the main page"
left=$((x - 16))
top=$(first_y_of "$shots/opened.png" $((left + 300)) 6f6b7d)
[ -n "$top" ] || fail "no top edge of the editor"

# selector NAME: a screenshot of the selector (30, 30, 400, 36 in the editor), the mouse away.
selector() {
  xdotool mousemove --window "$wid" $((left + 4)) $((top + 4))
  # The pointer's move handled by the server before the screenshot; the selector's hover look
  # going away is then a repaint that the caller waits for by comparing screenshots.
  x_round_trip
  import -window "$wid" "$shots/window-$1.png"
  convert "$shots/window-$1.png" -crop "400x36+$((left + 30))+$((top + 30))" +repage "$shots/selector-$1.png"
}
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
# same_program A B: two selector screenshots show the same program. The keyboard focus, or a
# selector built anew, changes a few dozen of its pixels (3 and 39 here); another program's name
# changes more than 1000.
same_program() { [ "$(differing "$1" "$2")" -lt 200 ]; }
# selector_shows NAME same|other REFERENCE: screenshots the selector as NAME until it shows the
# same program as the REFERENCE screenshot (or another one), for at most 10 s, since a busy
# machine may draw late; returns whether it did.
selector_is() {
  local name=$1 want=$2 reference=$3 shown=other differ
  selector "$name"
  differ=$(differing "$reference" "$shots/selector-$name.png")
  same_program "$reference" "$shots/selector-$name.png" && shown=same
  echo "the selector differs from $(basename "$reference") in $differ pixels"
  [ "$shown" = "$want" ]
}
selector_shows() { wait_until "the selector to show the $2 program as $(basename "$3")" 10 selector_is "$@"; }

# choose KEYS: opens the selector's menu (the shown program highlighted) and moves through it.
window_gone() { ! xdotool search --onlyvisible --name '.*' 2>/dev/null | grep -qx "$1" || { echo "window $1 still mapped"; return 1; }; }
choose() {
  click_to_open $((left + 200)) $((top + 48))
  xdotool key --delay 40 "$@" Return
  wait_until "the selector's menu to close after Return" 10 window_gone "$opened" || fail "the selector's menu stays open"
}

# options Y: an item of the "Options" menu (the button at the window's top left), by its height
# in the window: 54 "Save current state...", 76 "Load a saved state...", 108 "Reset to default
# state". A dialogue named DIALOGUE then opens, and Return takes the file it offers.
options() {
  click_to_open 30 12
  click_in_menu 110 "$1"
}
dialogue_named() { # prints the mapped window named $1
  local found
  found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
  [ -n "$found" ] || { echo "no window named \"$1\" among $(visible_windows) mapped"; return 1; }
  echo "$found"
}
answer_dialogue() {
  local dialogue
  wait_until "the \"$1\" dialogue to open" 10 dialogue_named "$1" || fail "no \"$1\" dialogue"
  dialogue="$wait_seen"
  # Return goes to the dialogue once it is drawn and has the keyboard focus.
  wait_until "the \"$1\" dialogue to be drawn" 10 window_drawn "$dialogue" || fail "the \"$1\" dialogue stays undrawn"
  has_focus() { local f; f=$(xdotool getwindowfocus 2>/dev/null) || true; echo "the focus is on window $f"; [ "$f" = "$1" ]; }
  wait_until "the \"$1\" dialogue to take the keyboard focus" 10 has_focus "$dialogue" || fail "the \"$1\" dialogue does not take the keys"
  xdotool key Return
}

selector opened
choose $(printf 'Down %.0s' $(seq 1 12))
selector_shows chosen-13 other "$shots/selector-opened.png" || fail "choosing program 13 in the selector changed nothing"

options 54
answer_dialogue "Save current state"
state_written() { [ -s "$state" ] || { echo "no state file at $state"; return 1; }; }
wait_until "the state file to be written" 5 state_written || fail "\"Save current state...\" wrote no state file"

choose $(printf 'Up %.0s' $(seq 1 12))
selector_shows chosen-1 same "$shots/selector-opened.png" || fail "choosing program 1 again did not show it as when the app opened"

options 76
answer_dialogue "Load a saved state"
selector_shows state-loaded same "$shots/selector-chosen-13.png" \
  || fail "after the state at program 13 was loaded the selector differs in $(differing "$shots/selector-chosen-13.png" "$shots/selector-state-loaded.png") pixels from program 13 shown"
echo "a state loaded through Options shows \"13. Hyrule Temple\" in the selector"

options 108
selector_shows reset same "$shots/selector-opened.png" || fail "after \"Reset to default state\" the selector does not show program 1"
echo "\"Reset to default state\" shows \"01. Vorlen Pakkt Wobble\""

kill -0 "$app_pid" 2>/dev/null || fail "the app ended by itself"
echo "PASS: screenshots in $shots"
