#!/usr/bin/env bash
# The real program in a real X window: Xvfb, the xcb platform, a station
# folder of its own, driven with xdotool as a user drives it. "Live" > "HROFFT"
# through the menu bar, the catch-up's boxes and the Qt file dialog answered
# by key presses, then an image copied in after its mark minute, cut short
# first (its error box is left open while the whole image is counted), then
# "Exit".
# Nested event loops (boxes, dialogs) run deferred deletes and real timers,
# which the headless tests never do: the test fails when the program ends on
# its own at any point, and reports how it ended.
#
#   live_hrofft.sh STATION MAKE_STATION ASSETS_DIR
#
# Everything it writes stays in one temporary folder, kept (and named) when
# the test fails or STATION_E2E_KEEP=1; a screenshot of each failure is there.
set -uo pipefail

if [[ $# -ne 3 ]]; then
  echo "usage: $0 STATION MAKE_STATION ASSETS_DIR" >&2
  exit 2
fi
station_bin=$(readlink -f "$1")
make_station=$(readlink -f "$2")
assets=$(readlink -f "$3")
for tool in Xvfb xauth xdotool xprop import; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/station-e2e-XXXXXX") || exit 1
program=$work/station   # the program folder
images=$work/hrofft     # where HROFFT writes its images
late=$work/late         # the image held back, and the expected day-file lines
mkdir -p "$program" "$images" "$late" "$work/home" "$work/run" "$work/tmp"
chmod 700 "$work/run"

# Qt, fontconfig, the file dialog and ImageMagick keep their state and
# temporary files under these; none of it may land outside the test's folder.
export TMPDIR=$work/tmp MAGICK_TEMPORARY_PATH=$work/tmp XAUTHORITY=$work/Xauthority
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
export XDG_DATA_HOME=$work/home/.local/share XDG_RUNTIME_DIR=$work/run
unset WAYLAND_DISPLAY QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME SESSION_MANAGER

xvfb_pid="" station_pid="" watch_pid="" station_status="" status_text="" passed=0 found=""
started=$SECONDS

log() { printf '[e2e %4ds] %s\n' $((SECONDS - started)) "$*"; }

cleanup() {
  trap - EXIT INT TERM
  [[ -n $watch_pid ]] && kill "$watch_pid" 2>/dev/null
  for p in $station_pid $xvfb_pid; do
    if [[ -n $p ]] && kill -0 "$p" 2>/dev/null; then
      kill "$p" 2>/dev/null
      for _ in $(seq 1 30); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$p" 2>/dev/null
    fi
  done
  wait 2>/dev/null
  if [[ $passed == 1 && ${STATION_E2E_KEEP:-0} != 1 ]]; then
    rm -rf "$work"
  else
    echo "test folder kept: $work"
  fi
}
trap cleanup EXIT
trap 'log "interrupted"; exit 1' INT TERM

# ---------------------------------------------------------------- the program's state

# True while process $1 runs. One that has ended stays a zombie until waited
# for, and kill -0 still reaches a zombie.
running() {
  local stat
  { stat=$(</proc/"$1"/stat); } 2>/dev/null || return 1
  stat=${stat##*) }
  [[ ${stat%% *} != Z ]]
}
alive() { [[ -n $station_pid ]] && running "$station_pid"; }

# Collects the ended program's exit status: station_status, and status_text
# with the signal's name when a signal ended it. Not in a subshell: only this
# shell can wait for its child.
reap() {
  if [[ -z $station_status ]]; then
    wait "$station_pid"
    station_status=$?
  fi
  status_text=$station_status
  if ((station_status > 128)); then
    status_text="$station_status (signal $(kill -l $((station_status - 128)) 2>/dev/null))"
  fi
}

windows() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    printf '  window %s "%s" %s\n' "$w" "$(xdotool getwindowname "$w" 2>/dev/null)" \
      "$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Position: \([0-9,]*\).*/at \1/p;s/.*Geometry: /size /p' | tr '\n' ' ')"
  done
}

shots=0
screenshot() {
  shots=$((shots + 1))
  local f=$work/screen-$shots-$1.png
  if import -window root "$f" 2>/dev/null; then echo "$f"; else echo "(no screenshot: $f)"; fi
}

fail() {
  echo "FAIL: $*"
  if [[ -n $xvfb_pid ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "screen: $(screenshot fail)"
    echo "open windows:"
    windows
  fi
  if [[ -n $station_pid ]]; then
    if alive; then echo "the program is still running"; else reap; echo "the program ended with status $status_text"; fi
  fi
  if [[ -s $work/station.log ]]; then
    # A sanitizer report from its start, else the end of the output.
    local at
    at=$(grep -n -m1 -E '^==[0-9]+==ERROR|runtime error:' "$work/station.log" | cut -d: -f1)
    if [[ -n $at ]]; then
      echo "--- the program's sanitizer report:"
      tail -n +"$at" "$work/station.log" | head -n 40
    else
      echo "--- the program's output (last 60 lines):"
      tail -n 60 "$work/station.log"
    fi
    echo "---"
  fi
  exit 1
}

# Fails when the program has ended on its own; $1 says where the test was.
check_alive() {
  alive && return 0
  reap
  fail "the program ended on its own (exit status $status_text) $1"
}

# The first visible window whose name matches the regular expression $1.
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

# The stock captions of the message boxes.
boxes='^(Information|Confirmation|Avertissement|Erreur)$'

# Fails on an error box: no step of this scenario has one.
check_no_error_box() {
  [[ -z $(visible '^Erreur$') ]] || fail "an error box (\"Erreur\") is open $1"
}

# Fails on any box: past the catch-up's questions no step asks one.
check_no_box() {
  local w
  w=$(visible "$boxes")
  [[ -z $w ]] || fail "a box \"$(xdotool getwindowname "$w" 2>/dev/null)\" is open $1"
}

# Sleeps $1 seconds, watching the program all the while.
watch_for() {
  local until=$((SECONDS + $1))
  while ((SECONDS < until)); do
    check_alive "$2"
    sleep 0.2
  done
  check_alive "$2"
}

# Sets found to a visible window whose name matches $1, within $2 seconds.
wait_window() {
  local until=$((SECONDS + $2))
  found=""
  while ((SECONDS < until)); do
    check_alive "while waiting for a window named /$1/"
    found=$(visible "$1")
    [[ -n $found ]] && return 0
    sleep 0.2
  done
  return 1
}

# Runs an xdotool command after giving window $1 the keyboard: no window
# manager does it here. A window that went away meanwhile must not hang it.
keys() {
  local w=$1
  shift
  timeout 5 xdotool windowfocus --sync "$w" >/dev/null 2>&1 || xdotool windowfocus "$w" >/dev/null 2>&1
  xdotool "$@"
}

# ---------------------------------------------------------------- the menu bar

# The menu bar's items as "left right" pixel columns of their captions: the
# columns of the bar's top strip with dark pixels, split at gaps wider than
# the blank inside a caption. Found on screen, so no font size is assumed.
menu_items() {
  import -window "$main" -crop 800x16+0+0 -colorspace gray -depth 8 txt:- 2>/dev/null |
    awk -F'[,:() ]+' 'NR > 1 { x = $1; v = $4; if (!(x in m) || v < m[x]) m[x] = v }
      END { s = -1; last = -100
            for (x = 0; x < 800; x++) if ((x in m) && m[x] < 180) { if (x - last > 9) { if (s >= 0) print s, last; s = x } last = x }
            if (s >= 0) print s, last }'
}

# Clicks the menu bar's item number $1 (1: "Exit", 2: "Live", ...).
click_menu_item() {
  local items left right
  items=$(menu_items)
  read -r left right < <(sed -n "$1p" <<<"$items")
  [[ -n $left ]] || fail "no menu bar item $1 on screen (items found: $(tr '\n' ' ' <<<"$items"))"
  log "menu bar item $1 at x $left..$right: click"
  xdotool mousemove --window "$main" $(((left + right) / 2)) 8 click 1
}

# The open menu's popup window: it has a window type, but no WM_NAME to
# search for.
open_menu() {
  local w
  for w in $(xdotool search --onlyvisible --classname "$(basename "$station_bin")" 2>/dev/null); do
    [[ $w != "$main" ]] && xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q POPUP_MENU && { echo "$w"; return; }
  done
}

# Opens "Live" and clicks its first item, "HROFFT". The open menu is a popup
# window of its own, under the bar.
choose_live_hrofft() {
  local try popup geo w h
  for try in 1 2 3; do
    check_alive "before opening the Live menu"
    click_menu_item 2
    popup=""
    for _ in $(seq 1 25); do
      popup=$(open_menu)
      [[ -n $popup ]] && break
      check_alive "while the Live menu opened"
      sleep 0.2
    done
    [[ -n $popup ]] || { xdotool key Escape; continue; }
    geo=$(xdotool getwindowgeometry --shell "$popup")
    w=$(sed -n 's/^WIDTH=//p' <<<"$geo")
    h=$(sed -n 's/^HEIGHT=//p' <<<"$geo")
    # Six items; the first one's middle.
    xdotool mousemove --window "$popup" $((w / 3)) $((h / 12 + 1)) click 1
    return 0
  done
  fail "the Live menu did not open"
}

# ---------------------------------------------------------------- the scenario

# 1.-2. The station folder and today's images at the real UTC clock.
while :; do
  out=$("$make_station" "$program" "$images" "$late")
  rc=$?
  [[ $rc == 75 ]] || break
  wait_s=$(sed -n 's/^wait_seconds=//p' <<<"$out")
  log "no slot of today has passed its mark yet, or the day ends soon: waiting ${wait_s}s"
  sleep "$wait_s"
done
[[ $rc == 0 ]] || fail "the station folder could not be made ($make_station exit $rc)"
declare -A made
while IFS='=' read -r key value; do made[$key]=$value; done <<<"$out"
day_file=$program/${made[day_file]}
bulletin=$program/${made[bulletin]}
chart=$program/img/$(basename "${bulletin%vesk.TXT}").jpg
log "${made[images]} images of today in $images; held back: ${made[late_image]}"
cp "$assets/no_file.png" "$assets/process.png" "$program/" || fail "no placeholder pictures in $assets"

# The X server: a free display of our own, a cookie in our folder, no lock
# file and no socket file (the abstract socket serves local clients).
cookie=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
for try in $(seq 1 20); do
  n=$((100 + (RANDOM % 800)))
  # A server that keeps a lock or socket file there may not listen where ours does.
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
  : >"$XAUTHORITY"
  xauth -q -f "$XAUTHORITY" add ":$n" . "$cookie"
  rm -f "$work/display"
  Xvfb ":$n" -auth "$XAUTHORITY" -nolock -nolisten tcp -nolisten unix -screen 0 1024x768x24 \
    -displayfd 3 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 50); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [[ -s $work/display ]] && break
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
done
[[ -n $xvfb_pid ]] || { cat "$work/xvfb.log"; fail "Xvfb did not start on any display"; }
export DISPLAY=:$n
log "Xvfb on $DISPLAY"

# Whatever kills this script (a test timeout sends SIGKILL), the program and
# the X server end with it.
(
  while running $$; do sleep 0.5; done
  kill "$xvfb_pid" 2>/dev/null
  for p in $(cat "$work/station.pid" 2>/dev/null); do kill -9 "$p" 2>/dev/null; done
) >/dev/null 2>&1 &
watch_pid=$!

# 3. The program, in its folder.
(cd "$program" && exec env QT_QPA_PLATFORM=xcb "$station_bin" </dev/null >"$work/station.log" 2>&1) &
station_pid=$!
echo "$station_pid" >"$work/station.pid"
wait_window '^Huegrid Vesk Studio' 60 || fail "the main window did not open"
main=$found
log "main window $main is open"
watch_for 2 "at start-up"
# The profile reminder would be a "Confirmation" box.
check_no_box "at start-up: the station profile is not taken as complete"
screenshot start >/dev/null

choose_live_hrofft
log "Live > HROFFT chosen"

# The catch-up asks first: the bulletin note when the month's bulletin
# exists ("OK"), the QP copies ("Non"), the start of HROFFT ("Annuler").
# Escape gives each box exactly that answer.
declare -A answered  # box -> when Escape went to it
dialog=""
until=$((SECONDS + 60))
while ((SECONDS < until)); do
  check_alive "while the catch-up asked its questions"
  check_no_error_box "while the catch-up asked its questions"
  dialog=$(visible '^Open$')
  [[ -n $dialog ]] && break
  box=$(visible '^(Information|Confirmation)$')
  # A key that did not reach the box goes again.
  if [[ -n $box ]] && ((SECONDS - ${answered[$box]:--10} >= 3)); then
    [[ -z ${answered[$box]:-} ]] && log "box $box \"$(xdotool getwindowname "$box" 2>/dev/null)\": Escape"
    answered[$box]=$SECONDS
    keys "$box" key Escape
  fi
  sleep 0.2
done
[[ -n $dialog ]] || fail "the file dialog did not open (boxes answered: ${#answered[@]})"
((${#answered[@]} == 2)) || fail "the catch-up asked ${#answered[@]} questions, not 2, before its file dialog"
log "file dialog $dialog: picking ${made[pick]}"
sleep 0.5
screenshot dialog >/dev/null

# The Qt file dialog: the full path into its file-name box, then Enter. Its
# completer may take the first Enter.
for try in 1 2 3; do
  if ((try == 1)); then
    keys "$dialog" type --delay 15 "${made[pick]}"
    sleep 0.3
  fi
  keys "$dialog" key Return
  for _ in $(seq 1 25); do
    check_alive "while the file dialog closed"
    [[ -z $(visible '^Open$') ]] && break 2
    sleep 0.2
  done
done
[[ -z $(visible '^Open$') ]] || fail "the file dialog did not take the typed path"
catch_up_start=$SECONDS
log "image picked; catch-up running"

# The catch-up is done when the day file and the bulletin are there and have
# not changed for a few seconds.
stamp() { stat -c '%s %Y' "$day_file" "$bulletin" 2>/dev/null | tr '\n' ' '; }
last="" steady=0 changed_at=$SECONDS
until=$((SECONDS + 300))
while ((SECONDS < until)); do
  if ! alive; then
    [[ -f $bulletin ]] && what="right after the catch-up (its bulletin is written)" || what="during the catch-up"
    check_alive "$what"
  fi
  check_no_box "during the catch-up"
  now=$(stamp)
  if [[ -f $day_file && -f $bulletin && $now == "$last" ]]; then
    steady=$((steady + 1))
    ((steady >= 15)) && break
  else
    steady=0 changed_at=$SECONDS
  fi
  last=$now
  sleep 0.2
done
((steady >= 15)) || fail "the catch-up wrote no steady day file and bulletin within 300s"
log "catch-up wrote $(basename "$day_file") and $(basename "$bulletin") within $((changed_at - catch_up_start + 1))s"

watch_for 5 "after the catch-up"
log "still running 5s after the catch-up"

# The day file: every image counted, the held-back slot unknown.
line_of() { tr -d '\r' <"$day_file" | grep -m1 "^$1"$'\t'; }
absent=$(grep -vxFf <(tr -d '\r' <"$day_file") "$late/expected_lines.txt")
if [[ -n $absent ]]; then
  head -n 5 <<<"$absent" | while IFS= read -r expect; do
    echo "  not in the day file: $(tr '\t' ' ' <<<"$expect") (it has: $(line_of "${expect%%$'\t'*}" | tr '\t' ' '))"
  done
  fail "$(wc -l <<<"$absent") images have no line of their counts in the day file after the catch-up"
fi
held=$(line_of "${made[late_time]}")
[[ $held == "${made[late_time]}"$'\t?\t?\t?\t?\t?\t?' ]] ||
  fail "the held-back slot ${made[late_time]} has \"$held\" in the day file before its image came"
for suffix in 10db 20db 30db len_10db len_20db len_30db; do
  [[ -f ${bulletin%.TXT}_$suffix.TXT ]] || fail "no level file $(basename "${bulletin%.TXT}_$suffix.TXT")"
done
[[ -f $chart ]] || fail "no chart $(basename "$chart")"
# The bulletin's cell of today for the held-back slot's hour: the sum of the
# hour's counts.
hour_cell() { tr -d '\r' <"$bulletin" | awk -F'|' -v row="${made[bulletin_row]}" -v c="${made[bulletin_cell]}" \
  '$1 == row { v = $c; gsub(/ /, "", v); print v; exit }'; }
cell=$(hour_cell)
[[ $cell == "${made[hour_before]}" ]] ||
  fail "the bulletin has \"$cell\" for the hour of ${made[late_time]}, not the sum ${made[hour_before]} of its images"

# 4. The held-back image arrives after its mark minute, first cut short (a
# copy still on its way): its error box opens, and is left open. Then the
# whole image arrives: a later tick counts it under the open box.
half=$(($(stat -c %s "$late/${made[late_image]}") / 2))
head -c "$half" "$late/${made[late_image]}" >"$images/.${made[late_image]}.part" &&
  mv "$images/.${made[late_image]}.part" "$images/${made[late_image]}" || fail "the cut image could not be copied"
log "cut image ${made[late_image]} copied in"
wait_window '^Erreur$' 30 || fail "no error box for the cut image within 30s"
error_box=$found
log "error box $error_box for the cut image: left open"
watch_for 3 "with the error box open"
cp "$late/${made[late_image]}" "$images/.${made[late_image]}.part" &&
  mv "$images/.${made[late_image]}.part" "$images/${made[late_image]}" || fail "the late image could not be copied"
log "whole image ${made[late_image]} copied in"
counted=""
until=$((SECONDS + 60))
while ((SECONDS < until)); do
  check_alive "while the late image waited to be counted"
  held=$(line_of "${made[late_time]}")
  if [[ $held != *'?'* && -n $held ]]; then counted=$held; break; fi
  sleep 0.5
done
[[ -n $counted ]] || fail "the late image's slot ${made[late_time]} still reads \"$held\" 60s after the image came"
[[ $counted == "${made[late_line]}" ]] || fail "the late image's slot reads \"$counted\", not \"${made[late_line]}\""
log "late image counted: $(tr '\t' ' ' <<<"$counted")"
# Its step goes on to the month's files.
until=$((SECONDS + 30))
while cell=$(hour_cell); [[ $cell != "${made[hour_after]}" ]] && ((SECONDS < until)); do
  check_alive "while the bulletin took the late image"
  sleep 0.5
done
[[ $cell == "${made[hour_after]}" ]] ||
  fail "the bulletin has \"$cell\" for the hour of ${made[late_time]}, not ${made[hour_after]} with the late image"
log "bulletin: ${made[hour_before]} -> ${made[hour_after]} for the late image's hour"
[[ -n $(visible '^Erreur$') ]] || fail "the cut image's error box closed by itself"
shot=$(screenshot box)
[[ ${STATION_E2E_KEEP:-0} == 1 ]] && log "screen: $shot"
# One box for the cut image, however many ticks met it.
boxes_open=$(xdotool search --onlyvisible --name "$boxes" 2>/dev/null | wc -l)
((boxes_open == 1)) || fail "$boxes_open boxes are open, not the one of the cut image"
keys "$error_box" key Escape
until=$((SECONDS + 10))
while [[ -n $(visible '^Erreur$') ]] && ((SECONDS < until)); do sleep 0.2; done
check_no_box "after the cut image's box was closed"

# 5. What the window shows, then "Exit".
watch_for 2 "after the late image"
shot=$(screenshot live)
[[ ${STATION_E2E_KEEP:-0} == 1 ]] && log "screen: $shot"
check_alive "before Exit"
click_menu_item 1
log "Exit chosen"
until=$((SECONDS + 30))
while alive && ((SECONDS < until)); do sleep 0.2; done
alive && fail "the program still runs 30s after Exit"
reap
[[ $station_status == 0 ]] || fail "the program ended with status $status_text after Exit"
station_pid=""
log "the program ended with status 0 after Exit"
passed=1
echo "PASS: e2e.live_hrofft ($((SECONDS - started))s)"
