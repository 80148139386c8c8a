#!/usr/bin/env python3
"""A sheet in headless Chromium at 1280x800 (tests/cdp.py): the first paint and the first
contentful paint of a fresh load, and the time from each keystroke of "8x14" typed into the
filter box to the second animation frame after it (the frame that shows the cards kept),
medians over RUNS loads.
   sheet_browser.py PAGE RUNS"""
import json
import pathlib
import statistics
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / 'tests'))
from cdp import Browser  # noqa: E402

page, runs = sys.argv[1], int(sys.argv[2])
url = pathlib.Path(page).resolve().as_uri()
paints, contentful, loads, keys = [], [], [], []
browser = Browser()
try:
    for _ in range(runs):
        session = browser.page(1280, 800)
        browser.call('Page.enable', session)
        browser.call('Page.navigate', session, url=url)
        deadline = time.monotonic() + 60
        while browser.evaluate(session, "document.readyState") != 'complete':
            if time.monotonic() > deadline:
                sys.exit('the sheet did not load')
            time.sleep(0.02)
        # Paint entries come once the first frames are drawn.
        entries = {}
        while len(entries) < 2 and time.monotonic() < deadline:
            entries = browser.evaluate(session, "Object.fromEntries(performance.getEntriesByType('paint')"
                                                ".map(e => [e.name, e.startTime]))")
            time.sleep(0.02)
        paints.append(entries['first-paint'])
        contentful.append(entries['first-contentful-paint'])
        loads.append(browser.evaluate(session, "performance.getEntriesByType('navigation')[0].loadEventEnd"))
        browser.evaluate(session, "window.typedAt = 0; const box = document.getElementById('filter'); box.focus();"
                                  " box.addEventListener('keydown', () => window.typedAt = performance.now(), true)")
        for ch in '8x14':
            browser.call('Input.dispatchKeyEvent', session, type='keyDown', key=ch, text=ch, unmodifiedText=ch)
            browser.call('Input.dispatchKeyEvent', session, type='keyUp', key=ch)
            keys.append(browser.evaluate(session, "new Promise(done => requestAnimationFrame(() =>"
                                                  " requestAnimationFrame(() => done(performance.now() - window.typedAt))))"))
        shown = browser.evaluate(session, "document.getElementById('shown').textContent")
        browser.close_page(session)
finally:
    browser.close()
cards = shown
print(f'Chromium at 1280x800, {runs} loads: first paint {statistics.median(paints):.0f} ms, first contentful '
      f'paint {statistics.median(contentful):.0f} ms, load event {statistics.median(loads):.0f} ms (medians)')
print(f'a keystroke in the filter box to its frame: median {statistics.median(keys):.0f} ms, '
      f'slowest {max(keys):.0f} ms of {len(keys)} ("8x14" typed; {cards} cards kept)')
