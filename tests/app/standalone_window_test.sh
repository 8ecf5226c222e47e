#!/usr/bin/env bash
# Starts the Standalone app on the current X display, screenshots the main page, clicks
# "UNDER THE HOOD", screenshots the technical page, checks that the window grew to hold a
# 980 x 640 editor (and that the page shows) with the same keyboard strip below it, then clicks
# again and checks the way back; then
# loads a user preset from the selector's menu and saves it again under another name.
#   standalone_window_test.sh <standalone executable> <folder for the screenshots>
# Needs DISPLAY (run it through scripts/with-xvfb.sh), xdotool, xwininfo and ImageMagick.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/standalone_test_common.sh"
# A fresh home: the app keeps its settings (window place, audio device, plug-in state) there.
begin_window_test "$1" "$2"

open_app "$shots/app.log"

# editor_is W H: the window holds a W x H editor (inside its frame); prints the editor's size.
editor_is() {
  local w h
  read -r w h < <(size_of)
  echo "editor $((w - border_w)) x $((h - border_h)) in a $w x $h window"
  [ "$((w - border_w))" -eq "$1" ] && [ "$((h - border_h))" -eq "$2" ]
}
wait_for_size() { wait_until "the window to hold a $1 x $2 editor" 10 editor_is "$1" "$2"; }
# shows SHOT X Y COLOUR: a screenshot of the window has COLOUR (rrggbb) at (X, Y); prints it.
shows() {
  import -window "$wid" "$1" 2>/dev/null || { echo "no screenshot"; return 1; }
  local found
  found=$(pixel "$1" "$2" "$3")
  echo "$found at ($2, $3)"
  [ "$found" = "$4" ]
}

# The main page drawn: the chicken's first frame is painted with the rest of the editor.
wait_until "the editor's first paint" 15 editor_drawn "$shots/main-page.png" || fail "the app's window shows no editor"
read -r main_w main_h < <(size_of)
echo "main page window: ${main_w} x ${main_h}"

# The app's window adds its own frame (title bar with the Options button, resize borders) around
# the editor, and the keyboard bar and on-screen keyboard below it. Find the editor in the
# screenshot: the cabinet panel (0x2b2933) starts 16 px inside its left edge, its top row is the
# background gradient's first colour (0x6f6b7d), and the keyboard bar's fill (0x18171c) starts
# right below it.
x=$(first_x_of "$shots/main-page.png" $((main_h / 2)) 2b2933)
[ -n "$x" ] || fail "no cabinet panel colour on the main page"
left=$((x - 16))
top=$(first_y_of "$shots/main-page.png" $((left + 300)) 6f6b7d)
[ -n "$top" ] || fail "no top edge of the editor on the main page"
bar_top=$(first_y_of "$shots/main-page.png" $((left + 4)) 18171c)
[ -n "$bar_top" ] || fail "no keyboard bar below the editor on the main page"
border_w=$((2 * left))
border_h=$((main_h - (bar_top - top)))
editor_w=$((main_w - border_w))
editor_h=$((main_h - border_h))
echo "editor at ($left, $top) in the window, ${editor_w} x ${editor_h}"
[ "$left" -ge 0 ] && [ "$left" -le 20 ] && [ "$top" -ge "$left" ] && [ "$top" -le 80 ] \
  || fail "implausible window frame: editor at ($left, $top)"
if [ "$editor_w" -ne 620 ] || [ "$editor_h" -ne 560 ]; then
  # The Standalone wrapper's window can lose a start-up race with the window manager's size hints
  # and shrink its editor to the smallest size; the editor must still keep its aspect ratio.
  echo "NOTE: the Standalone window opened the editor at ${editor_w} x ${editor_h}, not 620 x 560"
  off=$((editor_w * 560 / 620 - editor_h))
  [ "$off" -ge -1 ] && [ "$off" -le 1 ] \
    || fail "the main page's ${editor_w} x ${editor_h} does not keep the 620 : 560 aspect ratio"
fi

# The main page: the cabinet panel's colour beside the chicken.
[ "$(pixel "$shots/main-page.png" $((left + 20)) $((top + editor_h / 2)))" = "2b2933" ] || fail "no cabinet panel on the main page"

# Click the middle of "UNDER THE HOOD": the right 160 px of the top strip, 28 px in from the edges
# (434, 30, 156, 36 at 620 x 560).
xdotool mousemove --window "$wid" $((left + editor_w - 108)) $((top + 48)) click 1
wait_for_size 980 640 || fail "after the click the window is $(size_of), not a 980 x 640 editor"
# The resized window is painted after the resize: the page's background where the main page
# had its cabinet panel.
wait_until "the technical page to be drawn" 10 shows "$shots/technical-page.png" $((left + 14)) $((top + 8)) 0d0f13 \
  || fail "no technical page background after the resize"
read -r tech_w tech_h < <(size_of)
echo "technical page window: ${tech_w} x ${tech_h}"

# The technical page: dark background, a grid line every 28 px, the page button top right.
[ "$(pixel "$shots/technical-page.png" $((left + 14)) $((top + 8)))" = "0d0f13" ] || fail "no technical page background"
[ "$(pixel "$shots/technical-page.png" $((left + 28)) $((top + 8)))" = "161a20" ] || fail "no grid line on the technical page"
button_pixel=$(pixel "$shots/technical-page.png" $((left + 814)) $((top + 28)))
[ "$button_pixel" != "0d0f13" ] && [ "$button_pixel" != "161a20" ] || fail "the page button is not drawn on the technical page"

# The button, now at (W - 170, 14, 150, 28), switches back.
xdotool mousemove --window "$wid" $((left + 885)) $((top + 28)) click 1
wait_for_size 620 560 || fail "after the second click the window is $(size_of), not a 620 x 560 editor"
wait_until "the main page to be drawn again" 10 shows "$shots/main-page-again.png" $((left + 20)) $((top + 280)) 2b2933 \
  || fail "the main page did not come back"

# User presets: the Standalone reads the same folder as the plug-ins ($XDG_DATA_HOME, here unset,
# so ~/.local/share/Gribb Tazo/Presets in the fresh home). A preset placed there is listed after
# the twenty programs; choosing it with the keyboard loads it, and "Save preset…" under a new
# name writes the same values back.
[ -z "${XDG_DATA_HOME:-}" ] || fail "XDG_DATA_HOME is set; this part expects the default folder"
presets="$HOME/.local/share/Gribb Tazo/Presets"
mkdir -p "$presets"
cp "$(dirname "${BASH_SOURCE[0]}")/../support/fixtures/Shared.gribbpreset" "$presets/Shared.gribbpreset"

# The selector sits in the top strip (30, 30, 400, 36 at 620 x 560); its menu opens with the shown
# program highlighted, and twenty steps down pass the separator and reach the first preset.
click_to_open $((left + 200)) $((top + 48))
import -window root "$shots/preset-menu-standalone.png"
xdotool key --delay 40 $(printf 'Down %.0s' $(seq 1 20)) Return
# window_gone ID: the window is no longer mapped.
window_gone() { ! xdotool search --onlyvisible --name '.*' 2>/dev/null | grep -qx "$1" || { echo "window $1 still mapped"; return 1; }; }
wait_until "the menu to close after Return" 10 window_gone "$opened" || fail "the menu stays open after Return"

# The selector shows nothing selected now, so Up starts from the menu's end: "Show preset folder",
# "Open preset file…", "Save preset…".
import -window "$wid" "$shots/before-save-prompt.png"
click_to_open $((left + 200)) $((top + 48))
xdotool key --delay 40 Up Up Up Return
# The prompt opens inside the window once the menu has gone: no new window to wait for, but the
# window's middle changes from the editor to the prompt.
wait_until "the menu to close after Return" 10 window_gone "$opened" || fail "the menu stays open after Return"
prompt_shown() {
  import -window "$wid" "$shots/preset-save-prompt-window.png" 2>/dev/null || { echo "no screenshot"; return 1; }
  local changed
  changed=$(compare -metric AE "$shots/before-save-prompt.png" "$shots/preset-save-prompt-window.png" null: 2>&1 || true)
  echo "$changed pixels differ from the window before the menu"
  [ "${changed%% *}" -gt 20000 ] 2>/dev/null
}
wait_until "the save prompt to be drawn in the window" 10 prompt_shown || fail "no save prompt in the window"
import -window root "$shots/preset-save-prompt-standalone.png"
xdotool key --delay 40 ctrl+a
xdotool type --delay 40 "Copy"
xdotool key Return
preset_written() { [ -f "$presets/Copy.gribbpreset" ] || { ls "$presets"; return 1; }; }
wait_until "Copy.gribbpreset to be written" 5 preset_written || fail "saving \"Copy\" through the Standalone's menu wrote no preset"

# The same 22 values, up to the rounding of the parameters' own steps.
values() { sed -n 's/.*<PARAM id="\([A-Za-z]*\)" value="\([^"]*\)".*/\1 \2/p' "$1" | sort; }
paste -d ' ' <(values "$presets/Shared.gribbpreset") <(values "$presets/Copy.gribbpreset") \
  | awk '$1 != $3 { bad = bad " " $1 "/" $3 } $1 == $3 { d = $2 - $4; if (d < 0) d = -d; m = ($2 < 0 ? -$2 : $2); if (d > 1e-4 * (m > 1 ? m : 1)) bad = bad " " $1 "=" $2 "->" $4; n++ }
         END { if (n != 22 || bad != "") { print "differ:" bad " (" n " values)"; exit 1 } }' \
  || fail "the preset saved by the Standalone does not hold the loaded values"
grep -q 'presetName="Copy"' "$presets/Copy.gribbpreset" || fail "the saved preset does not carry its name"
echo "user presets: loaded Shared and saved it as Copy with the same 22 values"

kill -0 "$app_pid" 2>/dev/null || fail "the app ended by itself"
echo "PASS: screenshots in $shots"
