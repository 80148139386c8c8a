"""Figures from the program's trace (FONTPEEK_TRACE=1), as bench/real_program.sh drives it.

Arguments: TRACE:END ... where END is the process's end on the monotonic clock, in
microseconds. The first trace is the run that was driven: the pointer in and out of the first
menu entry, then the dialog opened by a click, left idle, typed into, scrolled and closed.
Trace lines: "fontpeek-trace KIND MICROSECONDS A B C"; KIND k key down, m motion (A, B the
window position), b button, w window event, p a refresh that presented A changed rows, window
rows B..C; r the program returned, d the window destroyed, q SDL shut down.
"""

import math
import sys


def load(path):
    records = []
    with open(path, errors="replace") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 6 and parts[0] == "fontpeek-trace":
                records.append((parts[1], int(parts[2]), int(parts[3]), int(parts[4]), int(parts[5])))
    return records


def percentile(values, p):
    ordered = sorted(values)
    return ordered[max(0, math.ceil(p / 100 * len(ordered)) - 1)]


def summary(label, values_ms):
    if not values_ms:
        print(f"{label:44} no samples")
        return
    print(f"{label:44} median {percentile(values_ms, 50):5.1f} ms, 95th percentile "
          f"{percentile(values_ms, 95):5.1f} ms, max {max(values_ms):5.1f} ms ({len(values_ms)} events)")


def latencies(records, events, rows):
    """Milliseconds from each event to the first later refresh that touched window rows."""
    first, last = rows
    presents = [r for r in records if r[0] == "p" and r[3] <= last and r[4] >= first]
    out = []
    for event in events:
        later = next((p for p in presents if p[1] >= event[1]), None)
        if later is not None:
            out.append((later[1] - event[1]) / 1000)
    return out


def main():
    traces = [arg.rsplit(":", 1) for arg in sys.argv[1:]]
    records = load(traces[0][0])
    buttons = [i for i, r in enumerate(records) if r[0] == "b"]
    if len(buttons) < 3:
        print("trace: too few button events to tell the phases apart")
        return
    opened, scrolled = records[buttons[1]][1], records[buttons[2]][1]

    # The pointer entering the first menu entry (rows 0-19) from outside it, before the dialog.
    entering, was_inside = [], False
    for r in records[: buttons[0]]:
        if r[0] == "m":
            inside = r[3] < 20
            if inside and not was_inside:
                entering.append(r)
            was_inside = inside
    summary("input to refresh, pointer enters a menu entry", latencies(records, entering, (0, 19)))

    # Keys typed into the text field (window rows 410-429) while the dialog is open.
    keys = [r for r in records if r[0] == "k" and opened < r[1] < scrolled]
    summary("input to refresh, key typed in the dialog", latencies(records, keys, (410, 429)))

    # Idle in the dialog, only the caret changes: the time between its refreshes.
    first_key = keys[0][1] if keys else scrolled
    flips = [r[1] for r in records
             if r[0] == "p" and r[3] >= 400 and r[4] <= 440 and opened + 1_000_000 < r[1] < first_key]
    gaps = [(b - a) / 1000 for a, b in zip(flips, flips[1:])]
    if gaps:
        print(f"{'caret flips, time between (idle dialog)':44} median {percentile(gaps, 50):5.1f} ms, "
              f"min {min(gaps):5.1f} ms, max {max(gaps):5.1f} ms ({len(gaps)} flips)")

    # From the Escape key's arrival to the end of the process, and where that time goes.
    for path, end in traces:
        recs = load(path)
        key = [r for r in recs if r[0] == "k"]
        marks = {r[0]: r[1] for r in recs if r[0] in "rdq"}
        if not key or len(marks) < 3:
            print(f"{path}: no trace")
            continue
        t0 = key[-1][1]
        kind = "desktop" if "trace-d" in path else "terminal"
        print(f"Escape arrival to end ({kind:8}): {(int(end) - t0) / 1000:6.1f} ms; program returned "
              f"{(marks['r'] - t0) / 1000:.1f}, window gone {(marks['d'] - t0) / 1000:.1f}, "
              f"SDL shut down {(marks['q'] - t0) / 1000:.1f} ms")


if __name__ == "__main__":
    main()
