#!/usr/bin/env bash
# Renders every level headless and lays the pictures out in one PNG grid for
# review, one framed tile a level, in level order. A tile holds three pictures:
#   first   the level as the player first sees it (interface included, so
#           anything under the top bar or the buttons shows);
#   tip     the same moment with the level's tip picture unlocked, to check that
#           the tip shows the drawing that solves the level;
#   solved  the moment the solution replay ends (the win effect when it wins).
# The tile's title names the level, its theme and the replay's result with the
# ink it spent; a level whose solution does not win is titled in red. A second
# picture beside OUT, OUT-overview.png, holds only the first frames, small and
# ten to a row, where levels that look alike stand out.
#
#   tools/contact-sheet.sh [-o OUT.png] [-f FRAMES_DIR] [LEVEL ...]
#
# Default: every level into build/contact-sheet.png. FRAMES_DIR keeps the
# full-size pictures (N-first.png, N-tip.png, N-solved.png) for a closer look.
# Levels render INKLOOP_JOBS at a time (default 3). Uses the release build
# (built if missing), python3 and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/contact-sheet.png
keep=""
while getopts "o:f:" option; do
    case "$option" in
        o) out="$OPTARG" ;;
        f) keep="$OPTARG" ;;
        *) sed -n '2,/^set /s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

binary=build/release/inkloop
if [[ ! -x "$binary" ]]; then
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/release --target inkloop -j"${INKLOOP_JOBS:-3}"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export BINARY="$binary" WORK="$work"
FONT=resources/Fonts/NotoSansSC-Subset.otf
export FONT

if (($# > 0)); then
    levels="$*"
else
    levels=$(ls resources/Levels | sed -n 's/^\([0-9]\+\)\.xml$/\1/p' | sort -n)
fi

# One level's tile: $WORK/N.png.
render_level() {
    local level=$1 dir="$WORK/$1"
    mkdir -p "$dir/plain" "$dir/tip" "$dir/solved"
    local run=("$BINARY" --resources resources --headless --level "$level")
    "${run[@]}" --max-seconds 0.1 --screenshot "$dir/first.png" --data-dir "$dir/plain" >/dev/null 2>&1 || true
    # The game shows a level's tip at its start once the tip is unlocked in the
    # saved progress, as after watching the tip advert.
    python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID")
db.execute("INSERT INTO prefs VALUES (?, 1)", ("showTipPrefix" + sys.argv[2],))
db.commit()' "$dir/tip/prefs.sqlite" "$level"
    "${run[@]}" --max-seconds 0.1 --screenshot "$dir/tip.png" --data-dir "$dir/tip" >/dev/null 2>&1 || true
    local replay="tests/solutions/$level.replay" result="no solution" colour=red
    if [[ -f "$replay" ]]; then
        local limit line
        limit=$(sed -n 's/^# max-seconds: *//p' "$replay")
        line=$("${run[@]}" --replay "$replay" --max-seconds "${limit:-30}" --screenshot "$dir/solved.png" \
            --data-dir "$dir/solved" 2>/dev/null || true)
        result=$(sed -n 's/.*"result":"\([a-z]*\)".*"ink_used":\([0-9]*\).*/\1 \2/p' <<<"$line" |
            awk '{ printf "%s, ink %d (%d %%)", $1, $2, $2 * 100 / 1200 }')
        [[ "$result" == win,* ]] && colour=black
    fi
    local name
    for name in first tip solved; do
        [[ -f "$dir/$name.png" ]] || convert -size 1080x1920 xc:gray80 "$dir/$name.png"
    done
    # A level config without a theme (or theme 0) keeps the scene's.
    local theme
    theme=$(sed -n 's/.*theme="\([1-9][0-9]*\)".*/\1/p' "resources/LevelConfigs/$level.xml" 2>/dev/null)
    [[ -n "$theme" ]] || theme=$(grep -A3 'type="GameManager"' resources/Scenes/Game.xml |
        sed -n 's/.* theme="\([0-9]*\)".*/\1/p')
    montage -label first "$dir/first.png" -label tip "$dir/tip.png" -label solved "$dir/solved.png" \
        -tile 3x1 -geometry 240x427+3+3 -font "$FONT" -pointsize 20 -background white "$WORK/$level-frames.png"
    local title="Level $level    theme $theme    ${result:-no result}"
    convert -background white -font "$FONT" -pointsize 26 -fill "$colour" label:"${title//%/%%}" -gravity center \
        "$WORK/$level-frames.png" -append +set label -bordercolor gray60 -border 2 "$WORK/$level.png"
}
export -f render_level

printf '%s\n' $levels | xargs -P "${INKLOOP_JOBS:-3}" -I{} bash -c 'render_level {}'

tiles=()
firsts=()
for level in $levels; do
    tiles+=("$work/$level.png")
    firsts+=(-label "$level" "$work/$level/first.png")
    if [[ -n "$keep" ]]; then
        mkdir -p "$keep"
        for name in first tip solved; do cp "$work/$level/$name.png" "$keep/$level-$name.png"; done
    fi
done
mkdir -p "$(dirname "$out")"
montage "${tiles[@]}" -tile 4x -geometry +10+10 -font "$FONT" -background white "$out"
# First frames only, small and many to a row: look-alikes stand out here.
overview="${out%.png}-overview.png"
montage "${firsts[@]}" -tile 10x -geometry 180x320+4+4 -font "$FONT" -pointsize 22 -background white "$overview"
echo "$out"
echo "$overview"
