#!/usr/bin/env bash
# The Standalone played without a MIDI keyboard, through JACK: starts its own JACK server on the
# dummy driver, then the built Standalone in a fresh home, which must connect to JACK by itself.
# While jack_rec records the app's output, xdotool plays it: the computer keyboard (a key held
# for 1.5 s, so that the X server repeats it, must give one note, at the level of the others;
# Z shifts the octave), a click held on a key of the on-screen keyboard low and
# then high on the key (screenshot while it is down; the high click must be quieter), a key held
# while the window loses the focus, and a key held while Panic is clicked (both notes must end).
# The recording must hold sound while keys are down and silence after they come up, at the right
# pitches. Then the bar's buttons change the octave and hide the keyboard, and a restart shows
# that the app kept both, with its JACK set-up. Last, without JACK and without any ALSA device,
# the window must open alone and say that there is no audio device.
#   standalone_keyboard_test.sh <standalone executable> <folder for screenshots and the recording>
# Needs DISPLAY (run it through scripts/with-xvfb.sh), jackd and jack_rec (Debian's jackd2),
# xdotool, xev, xwininfo, ImageMagick and python3. Exits 77 (skipped) when JACK cannot start.
set -euo pipefail

app="$1"
out="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mkdir -p "$out"
rm -f "$out"/keyboard-*.png "$out"/keyboard-*.wav "$out"/keyboard-*.log

source "$(dirname "${BASH_SOURCE[0]}")/standalone_test_common.sh"
# Skipped where a tool is missing, except under the test command (GRIBB_REQUIRE_ALL=1), which
# installs every tool: there a missing one is a failure.
skip() { [ "${GRIBB_REQUIRE_ALL:-0}" = 1 ] && fail "$*"; echo "SKIPPED: $*"; exit 77; }
[ -x "$app" ] || fail "no Standalone app at $app"
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run through scripts/with-xvfb.sh"
for tool in jackd jack_rec jack_lsp xdotool xev xwininfo convert python3; do
  command -v "$tool" >/dev/null || skip "'$tool' is missing (scripts/bootstrap.sh installs it)"
done

export HOME
HOME=$(mktemp -d "${TMPDIR:-/tmp}/gribb-keyboard.XXXXXX")
# The window settings (the zoom) in the fresh home too, whatever the caller's XDG_CONFIG_HOME.
export XDG_CONFIG_HOME="$HOME/.config"
# A JACK server of this test's own, which nothing else on the machine talks to. Its name is the
# same in every run: a server that had to be killed (see stop_jack) leaves its entry in JACK's
# table of servers, which JACK gives back only to a server of the same name, and the table holds
# eight.
export JACK_DEFAULT_SERVER="gribb-keyboard-test"
export JACK_NO_START_SERVER=1 # no client may start a server of its own
jack_pid="" app_pid="" rec_pid="" xev_pid=""
stop() { if [ -n "$1" ]; then kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; fi; }
# stop_jack: ends the JACK server. In synchronous mode it stays in its shutdown for good once a
# client went away while the server waited for its cycle (its log then says "cannot be removed
# from the graph"), as the app's client does when the app quits: after 3 s it is killed, its files
# in /dev/shm removed, and the output says so.
stop_jack() {
  [ -n "$jack_pid" ] || return 0
  kill "$jack_pid" 2>/dev/null || true
  jack_ended() { ! kill -0 "$jack_pid" 2>/dev/null || { echo "jackd (process $jack_pid) runs"; return 1; }; }
  if ! wait_until "the JACK server to end" 3 jack_ended 2>/dev/null; then
    echo "NOTE: the JACK server did not end within 3 s of being asked ($(grep -c 'cannot be removed from the graph' "$out/keyboard-jackd.log" || true) clients stuck in its graph); it is killed"
    kill -9 "$jack_pid" 2>/dev/null || true
    wait "$jack_pid" 2>/dev/null || true
    rm -f /dev/shm/jack_"$JACK_DEFAULT_SERVER"_* /dev/shm/jack_sem.*_"$JACK_DEFAULT_SERVER"_*
  fi
  wait "$jack_pid" 2>/dev/null || true
  jack_pid=""
}
cleanup() {
  stop "$rec_pid"; stop "$app_pid"; stop "$xev_pid"; stop_jack
  rm -rf "$HOME"
}
trap cleanup EXIT

# --- JACK on the dummy driver -----------------------------------------------------------------
# In synchronous mode, so that the recording is the app's output: the server waits for every
# client to finish its cycle (for up to 2 s) before it starts the next one. In JACK's usual
# asynchronous mode a client that has not finished its cycle in time loses that cycle's audio: on
# this machine the app and jack_rec missed 30 to 100 cycles in a run even with real-time
# scheduling, and hundreds on a busy machine without it; the recording's splices made a held note
# seem to start again, sound louder or a few per cent sharp. The recording is checked below for
# any cycle lost while it ran.
jackd --no-realtime --sync --timeout 2000 -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$out/keyboard-jackd.log" 2>&1 &
jack_pid=$!
jack_ready() {
  kill -0 "$jack_pid" 2>/dev/null || { echo "jackd has ended"; return 1; }
  jack_lsp 2>/dev/null | grep -q '^system:playback_1$' || { echo "the server lists no system:playback_1"; return 1; }
}
wait_until "the JACK server to list its playback port" 30 jack_ready \
  || { cat "$out/keyboard-jackd.log"; skip "the JACK server (jackd -d dummy) did not start"; }
echo "JACK server '$JACK_DEFAULT_SERVER' runs on the dummy driver at 48 kHz"

# --- the app, which must choose JACK by itself -----------------------------------------------
settings="$HOME/.config/Gribb Tazo.settings"
app_port() { jack_lsp 2>/dev/null | grep -q '^Gribb Tazo:out_1$' || { echo "JACK lists $(jack_lsp 2>/dev/null | wc -l) ports, no Gribb Tazo:out_1"; return 1; }; }
start_app() { # start_app [no-jack]
  app_log="$out/keyboard-app.log"
  "$app" >>"$app_log" 2>&1 &
  app_pid=$!
  # Asked again and again: a search can fail when another window goes away meanwhile.
  wait_until "the app's window to be mapped" 30 app_window || fail "the app's window did not appear"
  wid="$wait_seen"
  [ "${1:-}" = no-jack ] && return 0
  wait_until "the app's output port on the JACK server" 30 app_port || fail "the app did not connect to the JACK server"
}
start_app
# The app connects its output once the port exists; a query that cannot reach the server (a busy
# server may refuse a new client for a moment) is asked again until the deadline.
connected() { jack_lsp -c 2>&1 | grep -A1 '^Gribb Tazo:out_1$' | grep -q 'system:playback_1' || { echo "$(jack_lsp -c 2>&1 | sed -n '/^Gribb Tazo:out_1$/,+1p' | tr '\n' ' ')"; return 1; }; }
wait_until "the app's output to be connected to the system's playback" 30 connected || fail "the app's output is not connected to the system's playback"
jack_lsp -c | sed -n '/^Gribb Tazo:out_1$/,+1p'

# Where the editor and the bar are: the cabinet panel (0x2b2933) starts 16 px inside the editor's
# left edge, the editor's top row is the gradient's first colour (0x6f6b7d), and the bar's fill
# (0x18171c) starts right below the editor.
wait_until "the editor's first paint" 15 editor_drawn "$out/keyboard-start.png" || fail "the app's window shows no editor"
read -r win_w win_h < <(size_of)
x=$(first_x_of "$out/keyboard-start.png" 200 2b2933)
[ -n "$x" ] || fail "no cabinet panel in the window"
left=$((x - 16))
top=$(first_y_of "$out/keyboard-start.png" $((left + 300)) 6f6b7d)
bar_top=$(first_y_of "$out/keyboard-start.png" $((left + 4)) 18171c)
[ -n "$top" ] && [ -n "$bar_top" ] || fail "no editor top or keyboard bar in the window"
editor_w=$((win_w - 2 * left))
editor_h=$((bar_top - top))
strip_h=$((win_h - left - bar_top))
echo "window ${win_w} x ${win_h}: editor ${editor_w} x ${editor_h} at ($left, $top), bar and keyboard ${strip_h} px below it"
[ "$editor_w" -eq 620 ] && [ "$editor_h" -eq 560 ] || echo "NOTE: the editor opened at ${editor_w} x ${editor_h}"
[ "$strip_h" -eq 128 ] || fail "the bar and keyboard take $strip_h px, not 32 + 96"

# The on-screen keyboard shows five octaves from C2 across its width.
key_w=$(awk -v w="$editor_w" 'BEGIN { print w / 35 }')
white_key_x() { awk -v l="$left" -v k="$key_w" -v i="$1" 'BEGIN { printf "%d", l + (i + 0.5) * k }'; }
key_y=$((bar_top + 32 + 80)) # low on the key: loud

# --- the X server repeats a held key: xev sees it --------------------------------------------
xev -name gribb-xev -geometry 160x80+1200+900 >"$out/keyboard-xev.log" 2>&1 &
xev_pid=$!
xev_wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^(gribb-xev|Event Tester)$' | head -n 1) || true
[ -n "$xev_wid" ] || fail "no xev window"
# focused WINDOW: the X server's input focus is on WINDOW (the window manager has given it).
focused() { local f; f=$(xdotool getwindowfocus 2>/dev/null) || true; echo "the input focus is on window ${f:-none}"; [ "$f" = "$1" ]; }
xdotool windowactivate --sync "$xev_wid" >/dev/null 2>&1 || true
wait_until "xev's window to have the input focus" 10 focused "$xev_wid" || fail "xev's window does not take the focus"
# presses_seen N: xev has logged at least N key presses.
presses_seen() { local n; n=$(grep -c 'KeyPress event' "$out/keyboard-xev.log" || true); echo "$n key presses"; [ "$n" -ge "$1" ]; }
releases_seen() { local n; n=$(grep -c 'KeyRelease event' "$out/keyboard-xev.log" || true); echo "$n key releases"; [ "$n" -ge "$1" ]; }
xdotool keydown q
# The server's repeats are the condition: five presses of the one held key.
wait_until "the X server to repeat the held key (five presses in xev)" 10 presses_seen 5 \
  || fail "the X server does not repeat a held key, so the repeat check proves nothing"
xdotool keyup q
# xev logs each repeat as a release and a press: the key is up once the releases catch up.
wait_until "xev to see the key come up" 10 releases_seen "$(grep -c 'KeyPress event' "$out/keyboard-xev.log")" || fail "xev does not see the key come up"
repeats=$(grep -c 'KeyPress event' "$out/keyboard-xev.log" || true)
echo "the X server sends $repeats key presses for one key held until it repeated"

# --- play, recording the app's output --------------------------------------------------------
# The app's window active, with the X server's input focus, before any key goes to it: the
# server then queues the app's FocusIn ahead of the keys' events, so the app handles the focus
# before the first key.
activate_app() {
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  wait_until "the app's window to have the input focus" 10 focused "$wid" || fail "the app's window does not become active"
}
# The time a step takes is measured on the recording, which is the app's audio clock (the JACK
# dummy driver's): recorded_s prints how much jack_rec has written so far, and hold SECONDS waits
# until the recording has grown by SECONDS from now, so that a key held for 1.5 s sounds for
# 1.5 s of the recording however busy the machine.
recording="$out/keyboard-recording.wav"
recorded_s() { awk -v b="$(stat -c %s "$recording" 2>/dev/null || echo 44)" 'BEGIN { printf "%.3f\n", (b > 44 ? b - 44 : 0) / (48000 * 2) }'; }
recorded_past() { local now; now=$(recorded_s); echo "${now} s recorded"; awk -v n="$now" -v t="$1" 'BEGIN { exit !(n >= t) }'; }
hold_until() { # hold_until SECONDS: until the recording is SECONDS long
  wait_until "the recording to reach $1 s" 20 recorded_past "$1" \
    || fail "the recording stopped growing (jack_rec: $(tail -n 2 "$out/keyboard-rec.log"))"
}
hold() { hold_until "$(awk -v n="$(recorded_s)" -v s="$1" 'BEGIN { printf "%.3f", n + s }')"; }
activate_app
# The mouse rests over the CRUSH knob: the keys play all the same. (The move is done once the
# server has answered a query after it.)
xdotool mousemove --window "$wid" $((left + 122)) $((top + 470))
x_round_trip
# About 15 s of playing; the rest leaves room for a slow machine and ends in silence. A cycle that
# a client did not finish is written in the server's log: there must be none while recording.
lost() { grep -c 'was not finished' "$out/keyboard-jackd.log" || true; }
lost_before=$(lost)
jack_rec -f "$recording" -d 22 -b 16 "Gribb Tazo:out_1" >"$out/keyboard-rec.log" 2>&1 &
rec_pid=$!
hold 1.0                                                       # silence first
xdotool keydown a; hold 1.5; xdotool keyup a                   # C4, held through the key repeat
hold 1.2
xdotool key z; xdotool keydown a; hold 0.8; xdotool keyup a; xdotool key x  # C3, an octave down
hold 1.2
xdotool mousemove --window "$wid" "$(white_key_x 19)" "$key_y" mousedown 1   # A4 on the screen
lit() { import -window "$wid" "$out/keyboard-held.png" 2>/dev/null; local p; p=$(pixel "$out/keyboard-held.png" "$(white_key_x 19)" "$key_y"); echo "the A4 key shows $p"; [ "$p" != ffffff ]; }
held_from=$(recorded_s)
# The screenshot while the key is down (its check is below, with the others on the picture).
wait_until "the clicked A4 key to be drawn lit" 10 lit || true
hold_until "$(awk -v n="$held_from" 'BEGIN { printf "%.3f", n + 1.0 }')"
xdotool mouseup 1
xdotool mousemove --window "$wid" $((left + 122)) $((top + 470))
hold 1.2
xdotool keydown d; hold 0.5                                    # E4, then the focus goes
xdotool windowactivate --sync "$xev_wid" >/dev/null 2>&1 || true
wait_until "xev's window to have the input focus" 10 focused "$xev_wid" || fail "xev's window does not take the focus"
hold 1.0; xdotool keyup d
hold 0.2
activate_app
xdotool keydown f; hold 0.5                                    # F4, then Panic
xdotool mousemove --window "$wid" $((left + 286)) $((bar_top + 16)) click 1
hold 1.0; xdotool keyup f
hold 1.0
soft_y=$((bar_top + 32 + 12))                                  # high on the key: soft
xdotool mousemove --window "$wid" "$(white_key_x 19)" "$soft_y" mousedown 1
hold 0.6; xdotool mouseup 1
xdotool mousemove --window "$wid" $((left + 122)) $((top + 470))
wait "$rec_pid" || true
rec_pid=""
[ -s "$out/keyboard-recording.wav" ] || { cat "$out/keyboard-rec.log"; fail "jack_rec recorded nothing"; }
lost_cycles=$(( $(lost) - lost_before ))
[ "$lost_cycles" -eq 0 ] || { grep 'was not finished' "$out/keyboard-jackd.log" | tail -n 5
  fail "JACK dropped $lost_cycles cycles of a client's audio while recording: the recording is not the app's output"; }

python3 "$here/sound_regions.py" "$out/keyboard-recording.wav" | tee "$out/keyboard-regions.txt"
mapfile -t regions < <(grep -v '^#' "$out/keyboard-regions.txt")
silence=$(sed -n 's/^#.*at most \(-*[0-9.]*\) dBFS.*$/\1/p' "$out/keyboard-regions.txt")
awk -v s="$silence" 'BEGIN { exit !(s != "" && s < -90) }' || fail "no silence after the notes ended (${silence} dBFS)"
[ "${#regions[@]}" -eq 6 ] || fail "expected 6 notes separated by silence, found ${#regions[@]}"
# check INDEX WHAT MIN_DURATION MAX_DURATION FREQUENCY
check() {
  read -r start end duration level rise frequency _ <<<"${regions[$1]}"
  awk -v d="$duration" -v lo="$3" -v hi="$4" 'BEGIN { exit !(d >= lo && d <= hi) }' \
    || fail "$2 sounds for $duration s, not $3 to $4 s"
  awk -v f="$frequency" -v want="$5" 'BEGIN { exit !(f > want * 0.97 && f < want * 1.03) }' \
    || fail "$2 plays at $frequency Hz, not $5 Hz"
  awk -v l="$level" 'BEGIN { exit !(l > -40) }' || fail "$2 is too quiet ($level dBFS)"
  echo "$2: ${duration} s from ${start} s, ${level} dBFS, ${frequency} Hz, level rise after the attack x${rise}"
}
# The bounds leave room for a busy machine, which may handle a key a few tenths of a second late.
# Held 1.5 s plus the 0.25 s release (the release fades below -70 dBFS a little later).
check 0 "A held 1.5 s" 1.1 2.4 261.6
# A key repeat that starts the note again raises its level (a second voice on the first one's
# release). A rise is reported with the 10 ms levels around it.
read -r held_start _ _ _ rise _ rise_at <<<"${regions[0]}"
if ! awk -v r="$rise" 'BEGIN { exit !(r < 1.08) }'; then
  echo "the held key's 10 ms levels (s, dBFS) around the rise:"
  read -r from to < <(awk -v s="$held_start" -v r="$rise_at" 'BEGIN { printf "%.2f %.2f\n", s + r - 0.15, s + r + 0.1 }')
  python3 "$here/sound_regions.py" "$out/keyboard-recording.wav" --profile "$from" "$to" | paste -s -d ' '
  fail "the held key's level rose x$rise at $rise_at s into the note: key repeat re-triggers"
fi
check 1 "Z, then A held 0.8 s" 0.5 1.6 130.8
check 2 "the on-screen A4 held 1 s" 0.7 1.9 440.0
# E4 held 1.5 s, but the window lost the focus after 0.5 s: the note ends then.
check 3 "D held while the focus goes" 0.3 1.35 329.6
# F4 held 1.5 s, but Panic was clicked after 0.5 s.
check 4 "F held, then Panic" 0.3 1.35 349.2
# The on-screen A4 again, clicked high on the key: velocity from the click's place, so quieter.
check 5 "the on-screen A4 clicked high" 0.3 1.5 440.0
# The computer keyboard plays every note at one velocity: one voice each, at one level.
read -r _ _ _ first_level _ _ <<<"${regions[0]}"
for i in 1 3 4; do
  read -r _ _ _ level _ _ <<<"${regions[$i]}"
  awk -v a="$first_level" -v b="$level" 'BEGIN { d = a - b; exit !(d < 1.5 && d > -1.5) }' \
    || fail "computer-keyboard note $((i + 1)) sounds at $level dBFS, the first at $first_level dBFS: more than one voice, or another velocity"
done
read -r _ _ _ loud _ _ <<<"${regions[2]}"
read -r _ _ _ soft _ _ <<<"${regions[5]}"
awk -v l="$loud" -v s="$soft" 'BEGIN { exit !(s < l - 6) }' || fail "a click high on the key ($soft dBFS) is not quieter than low on it ($loud dBFS)"
echo "silence after each release: the six notes are separate, and the recording ends in silence"

# --- the keyboard in the screenshot ------------------------------------------------------------
[ "$(pixel "$out/keyboard-held.png" $((left + 4)) $((bar_top + 4)))" = "18171c" ] || fail "no keyboard bar in the screenshot"
[ "$(pixel "$out/keyboard-held.png" "$(white_key_x 18)" "$key_y")" = "ffffff" ] || fail "no white key (G4) in the screenshot"
[ "$(pixel "$out/keyboard-held.png" "$(white_key_x 19)" "$key_y")" != "ffffff" ] || fail "the held key (A4) is not lit in the screenshot"
echo "screenshot: the bar, the keyboard and the lit A4 key"

# --- the bar: octave up, keyboard hidden; both kept across a restart -------------------------
activate_app
xdotool mousemove --window "$wid" $((left + 4 + 50 + 62 + 25)) $((bar_top + 16)) click 1  # Oct +
xdotool mousemove --window "$wid" $((left + 4 + 162 + 10 + 38)) $((bar_top + 16)) click 1 # Keyboard
high() { local w h; read -r w h < <(size_of); echo "the window is $w x $h"; [ "$h" -eq "$1" ]; }
wait_until "the window to lose the keyboard's 96 px" 10 high $((win_h - 96)) \
  || fail "hiding the keyboard left the window $(size_of | sed 's/ / x /'), not $((win_h - 96)) high"
read -r hidden_w hidden_h < <(size_of)
import -window "$wid" "$out/keyboard-hidden.png"
# The octave's button was clicked before the keyboard's: the window's resize shows that the app
# handled both clicks.
xdotool key alt+F4
app_ended() { ! kill -0 "$app_pid" 2>/dev/null || { echo "the app (pid $app_pid) runs"; return 1; }; }
wait_until "the app to close after Alt+F4" 10 app_ended || fail "the app did not close"
app_pid=""
cp "$settings" "$out/keyboard-settings.xml"
grep -q 'name="keyboardShown" val="0"' "$settings" || fail "the settings do not keep the hidden keyboard"
grep -q 'name="keyboardOctave" val="6"' "$settings" || fail "the settings do not keep the octave"
grep -A1 'name="audioSetup"' "$settings" | grep -q 'deviceType="JACK"' || fail "the settings do not keep the JACK set-up"
grep -q 'name="audioSetup.JACK"' "$settings" || fail "the settings do not remember the JACK set-up by name"
grep -q 'name="filterState"' "$settings" || fail "the settings do not keep the plug-in's state"
echo "settings kept: keyboard hidden, octave 6, the JACK set-up and the plug-in state"

start_app
wait_until "the restarted app's first paint" 15 editor_drawn "$out/keyboard-restarted.png" || fail "the restarted app's window shows no editor"
read -r again_w again_h < <(size_of)
bar_again=$(first_y_of "$out/keyboard-restarted.png" $((left + 4)) 18171c)
[ -n "$bar_again" ] || fail "no keyboard bar after the restart"
[ $((again_h - left - bar_again)) -eq 32 ] || fail "after a restart the window ($again_w x $again_h) shows the keyboard below the bar"
[ "$again_h" -eq "$hidden_h" ] || echo "NOTE: the restarted window is $again_w x $again_h, not $hidden_w x $hidden_h (the editor's start-up size)"
echo "the restarted app keeps the keyboard hidden and plays through JACK again"

# --- no audio device at all: the window opens and says so, no dialogue -----------------------
stop "$app_pid"; app_pid=""
stop_jack
: >"$out/keyboard-no-alsa.conf" # an ALSA configuration without a single device
ALSA_CONFIG_PATH="$out/keyboard-no-alsa.conf" start_app no-jack
# The app looks for devices after its window shows; on a busy machine that takes a while, so the
# bar is looked at until the line shows, for at most 15 s.
status_line() {
  import -window "$wid" "$out/keyboard-no-device.png" 2>/dev/null || { echo "no screenshot"; return 1; }
  local n
  n=$(convert "$out/keyboard-no-device.png" -crop "$((editor_w / 2))x32+$((left + editor_w / 2))+$((bar_again))" +repage txt:- \
    | grep -ci '#FFB347' || true)
  echo "$n"
  [ "$n" -gt 20 ]
}
wait_until "the bar's line about the missing audio device (over 20 pixels of #FFB347)" 15 status_line \
  || fail "no line about the missing audio device in the bar"
status_pixels="$wait_seen"
windows=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)
[ "$windows" -eq 1 ] || fail "the app shows $windows windows without an audio device, not just its own"
echo "without an audio device: one window, and the bar says so ($status_pixels pixels of its text)"
echo "PASS: screenshots and the recording in $out"
