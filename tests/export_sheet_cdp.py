#!/usr/bin/env python3
"""Looks at a sheet in headless Chromium (tests/cdp.py) as a user would, and prints one JSON
object of what it saw:
- grid: at 1280x800, the cards' names in order, how many stand in the first row, and the
  first card's chart on a screenshot (SHOTS/grid.png: its visible rectangle);
- filters: the names left by typing each of WORDS into the box key by key (the box cleared
  between), then by each page and size chooser's value, with the choosers' labels;
- lazy: at 400x600, which images have loaded before scrolling, then after scrolling through
  the page, and whether any card moved meanwhile;
- fonts: the page of each card named by --open, reached by its link: its pictures' sizes, its
  table's rows, a screenshot of its chart (SHOTS/font-N.png, N from 1), and where its link
  back leads.
   export_sheet_cdp.py PAGE SHOTS [--open NAME]... WORD..."""
import argparse
import base64
import json
import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from cdp import Browser  # noqa: E402

arguments = argparse.ArgumentParser()
arguments.add_argument('page')
arguments.add_argument('shots', type=pathlib.Path)
arguments.add_argument('--open', action='append', default=[])
arguments.add_argument('words', nargs='*')
arguments = arguments.parse_intermixed_args()
page, shots, words = arguments.page, arguments.shots, arguments.words
url = pathlib.Path(page).resolve().as_uri()
NAMES = "[...document.querySelectorAll('#fonts > li')].filter(li => li.offsetParent !== null).map(li => li.querySelector('h2').textContent)"
IMAGES = "[...document.images].map(i => i.complete && i.naturalWidth > 0)"


def wait(browser, session, condition, what, seconds=60):
    deadline = time.monotonic() + seconds
    while not browser.evaluate(session, condition):
        if time.monotonic() > deadline:
            sys.exit(f'{what} did not happen')
        time.sleep(0.05)


def open_page(browser, session, address):
    browser.call('Page.navigate', session, url=address)
    wait(browser, session, f"document.readyState === 'complete' && location.href === {json.dumps(address)}",
         'loading ' + address)


def shot(browser, session, path, rect=None):
    params = {'format': 'png'}
    if rect:
        params.update(clip={'x': rect[0], 'y': rect[1], 'width': rect[2], 'height': rect[3], 'scale': 1},
                      captureBeyondViewport=True)
    path.write_bytes(base64.b64decode(browser.call('Page.captureScreenshot', session, **params)['data']))


def rect_of(browser, session, selector):
    return browser.evaluate(session, f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                                     ".getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()")


def grid(browser):
    session = browser.page(1280, 800)
    open_page(browser, session, url)
    # The images in view load; the first card's chart is among them.
    wait(browser, session, "(() => { const i = document.querySelector('#fonts .chart img');"
                           " return i.complete && i.naturalWidth > 0; })()", 'the first chart')
    shot(browser, session, shots / 'grid.png')
    tops = browser.evaluate(session, "[...document.querySelectorAll('#fonts > li')].map(li => li.getBoundingClientRect().top)")
    return session, {'names': browser.evaluate(session, NAMES),
                     'across': sum(1 for top in tops if top == tops[0]),
                     'first': rect_of(browser, session, '#fonts .chart'),
                     'title': browser.evaluate(session, 'document.title'),
                     'facts': browser.evaluate(session, "[...document.querySelectorAll('#fonts > li')].map(li => [li.querySelector('h2').textContent, li.querySelector('p').textContent])"),
                     'samples': browser.evaluate(session, "[...document.querySelectorAll('#fonts > li')].map(li => [li.querySelector('h2').textContent, li.querySelector('.sample img').alt])"),
                     'missing': browser.evaluate(session, "[...document.querySelectorAll('#missing li')].map(li => li.textContent)")}


def filters(browser, session):
    out = {'typed': {}, 'chosen': {}}
    box = "document.getElementById('filter')"
    for word in words:
        browser.evaluate(session, f"{box}.value = ''; {box}.dispatchEvent(new Event('input')); {box}.focus()")
        for ch in word:
            browser.call('Input.dispatchKeyEvent', session, type='keyDown', key=ch, text=ch, unmodifiedText=ch)
            browser.call('Input.dispatchKeyEvent', session, type='keyUp', key=ch)
        out['typed'][word] = {'value': browser.evaluate(session, f'{box}.value'),
                              'names': browser.evaluate(session, NAMES),
                              'count': browser.evaluate(session, "document.getElementById('shown').textContent")}
    browser.evaluate(session, f"{box}.value = ''; {box}.dispatchEvent(new Event('input'))")
    for chooser in ('page', 'size'):
        element = f"document.getElementById('{chooser}')"
        options = browser.evaluate(session, f"[...{element}.options].map(o => [o.value, o.textContent])")
        out[chooser + 's'] = options
        for value, _ in options:
            browser.evaluate(session, f"{element}.value = {json.dumps(value)}; {element}.dispatchEvent(new Event('input'))")
            out['chosen'][chooser + ':' + value] = browser.evaluate(session, NAMES)
        browser.evaluate(session, f"{element}.value = ''; {element}.dispatchEvent(new Event('input'))")
    return out


def lazy(browser):
    session = browser.page(400, 600)
    open_page(browser, session, url)
    tops = "[...document.querySelectorAll('#fonts > li')].map(li => li.getBoundingClientRect().top + scrollY)"
    before_tops = browser.evaluate(session, tops)
    # What is near the view loads; what is far below waits.
    wait(browser, session, "document.images[0].complete && document.images[0].naturalWidth > 0", 'the first image')
    time.sleep(0.5)
    before = browser.evaluate(session, IMAGES)
    height = browser.evaluate(session, 'document.documentElement.scrollHeight')
    for y in range(0, height, 300):
        browser.evaluate(session, f'scrollTo(0, {y})')
        time.sleep(0.02)
    wait(browser, session, f"{IMAGES}.every(loaded => loaded)", 'every image loading', 30)
    return {'before': before, 'after': browser.evaluate(session, IMAGES),
            'lazy': browser.evaluate(session, "[...document.images].filter(i => i.loading === 'lazy' && i.getAttribute('width') && i.getAttribute('height')).length"),
            'moved': before_tops != browser.evaluate(session, tops)}


def font_page(browser, session, name, number):
    link = browser.evaluate(session, "[...document.querySelectorAll('#fonts > li h2 a')]"
                                     f".find(a => a.textContent === {json.dumps(name)}).href")
    open_page(browser, session, link)
    wait(browser, session, f"{IMAGES}.every(loaded => loaded)", 'the font page\'s images')
    sizes = browser.evaluate(session, "Object.fromEntries(['chart', 'sample1', 'sample2'].map(id => {"
                                      " const i = document.querySelector('img#' + id) || document.querySelector('#' + id + ' img');"
                                      " return [id, [i.naturalWidth, i.naturalHeight, i.width, i.height, i.alt]]; }))")
    rows = browser.evaluate(session, "[...document.querySelectorAll('#codes tr[id]')].map(tr => [tr.id, tr.innerText.replace(/\\s+/g, ' ').trim()])")
    rect = rect_of(browser, session, '#chart')
    shot(browser, session, shots / f'font-{number}.png', rect)
    back = browser.evaluate(session, "document.querySelector('p a').href")
    open_page(browser, session, back)
    return {'link': link, 'sizes': sizes, 'rows': rows, 'chart': rect, 'back': back,
            'title': browser.evaluate(session, 'document.title')}


browser = Browser()
try:
    session, seen = grid(browser)
    seen['filters'] = filters(browser, session)
    seen['fonts'] = [font_page(browser, session, name, n + 1) for n, name in enumerate(arguments.open)]
    seen['lazy'] = lazy(browser)
    print(json.dumps(seen))
finally:
    browser.close()
