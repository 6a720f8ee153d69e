#!/usr/bin/env bash
# The debugger overlay over a running state: the pointer tool is picked from the "Tools" window, a
# rubber band selects two gems, a Shift-drag moves them, the watch window is dragged by its header,
# two typed letters filter the completion list and Down steps it, and the pointer rests on the
# mover's button to show its tooltip.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
cat > "$SHOTS/input.txt" <<'INPUT'
5 move 17 125
6 press
7 release
20 move 160 190
21 press
25 move 250 240
30 move 340 275
35 release
40 down SHIFT
41 move 300 300
42 press
45 move 330 330
50 move 360 345
52 release
53 up SHIFT
60 move 760 14
61 press
65 move 700 40
66 release
70 down V
71 up V
72 down I
73 up I
75 down DOWN
76 up DOWN
80 move 37 125
INPUT
run_scene debugger-overlay --input "$SHOTS/input.txt" 32 rubber-band.png 90 overlay.png
check_golden rubber-band.png debugger/rubber-band.png
check_golden overlay.png debugger/overlay.png
finish_goldens
