#!/usr/bin/env python3
"""The rooms and arrows of docs/architecture.md against the code: every file of a room
includes only its own room and the rooms its arrow names, and the arrows go downward only (no
cycle). Tests and benchmarks may include anything.

    rooms_test.py SOURCE_DIR
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
page = (root / "docs/architecture.md").read_text()
arrows = {}
for line in page.splitlines():
    m = re.match(r"^ {4}(\S+)\s+──►(.*)$", line)
    if m:
        targets = re.sub(r"\(.*\)", "", m.group(2))
        arrows[m.group(1)] = {t.strip() for t in targets.split(",") if t.strip()}
if not arrows:
    sys.exit("FAIL: docs/architecture.md draws no arrows")


def room_of(path):
    """The room a path (a file, or an include) lies in: the longest room name it starts with."""
    best = None
    for room in arrows:
        if (path == room or path.startswith(room + "/")) and (best is None or len(room) > len(best)):
            best = room
    return best


failures = []
for room in arrows:
    if not (root / room).is_dir():
        failures.append(f"{room}: the page names a room that is no folder")
    for target in arrows[room]:
        if target not in arrows:
            failures.append(f"{room} -> {target}: an arrow to no room")

for path in sorted(root.rglob("*")):
    rel = path.relative_to(root).as_posix()
    if path.suffix not in (".h", ".cpp", ".inc") or rel.split("/")[0] in ("tests", "bench", "docs"):
        continue
    if rel.split("/")[0].startswith("build"):
        continue
    room = room_of(rel)
    if room is None:
        failures.append(f"{rel}: in no room of the page")
        continue
    for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
        if not m:
            continue
        target = room_of(m.group(1))
        if target is None or target == room:
            continue
        if target not in arrows[room]:
            failures.append(f"{rel}:{n}: {room} includes {m.group(1)}, and no arrow goes {room} -> {target}")

# Downward only: the arrows form no cycle.
state = {}


def visit(room, trail):
    if state.get(room) == "done":
        return
    if state.get(room) == "open":
        failures.append("a cycle of arrows: " + " -> ".join(trail + [room]))
        return
    state[room] = "open"
    for target in sorted(arrows.get(room, ())):
        visit(target, trail + [room])
    state[room] = "done"


for room in sorted(arrows):
    visit(room, [])

if failures:
    print("\n".join("FAIL: " + f for f in failures))
    sys.exit(1)
print(f"PASS: {len(arrows)} rooms")
