#!/usr/bin/env python3
"""Opens a page in headless Chromium over the DevTools protocol on a pipe (no network port),
waits until every image has loaded, takes a screenshot, then types TEXT into the filter box key
by key. Prints one JSON object: the first image's place on the screenshot and the names of the
listed fonts shown before and after typing.
   export_sheet_cdp.py PAGE SCREENSHOT TEXT"""
import base64
import fcntl
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import time

page, shot, text = sys.argv[1:4]
to_browser = os.pipe()
from_browser = os.pipe()
# The browser reads commands on its descriptor 3 and answers on 4.
keep = [fcntl.fcntl(to_browser[0], fcntl.F_DUPFD, 10), fcntl.fcntl(from_browser[1], fcntl.F_DUPFD, 10)]


def give_descriptors():
    os.dup2(keep[0], 3)
    os.dup2(keep[1], 4)


profile = tempfile.mkdtemp()
flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile,
         '--remote-debugging-pipe', '--hide-scrollbars', 'about:blank']
if os.geteuid() == 0:
    flags.insert(0, '--no-sandbox')
# The pipes are not inherited, their copies at 3 and 4 are; close_fds would close those too.
browser = subprocess.Popen(['chromium'] + flags, close_fds=False, preexec_fn=give_descriptors,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
os.close(to_browser[0])
os.close(from_browser[1])
out, inp = os.fdopen(to_browser[1], 'wb'), os.fdopen(from_browser[0], 'rb')
pending = b''
last_id = 0


def call(method, session=None, **params):
    global pending, last_id
    last_id += 1
    message = {'id': last_id, 'method': method, 'params': params}
    if session:
        message['sessionId'] = session
    out.write(json.dumps(message).encode() + b'\0')
    out.flush()
    while True:
        while b'\0' not in pending:
            chunk = inp.read1(1 << 16)
            if not chunk:
                sys.exit('the browser ended')
            pending += chunk
        raw, pending = pending.split(b'\0', 1)
        answer = json.loads(raw)
        if answer.get('id') == last_id:
            if 'error' in answer:
                sys.exit(f'{method}: {answer["error"]}')
            return answer['result']


def evaluate(session, expression):
    result = call('Runtime.evaluate', session, expression=expression, returnByValue=True)
    return result['result'].get('value')


try:
    target = call('Target.createTarget', url='about:blank')['targetId']
    session = call('Target.attachToTarget', targetId=target, flatten=True)['sessionId']
    call('Emulation.setDeviceMetricsOverride', session, width=800, height=1000,
         deviceScaleFactor=1, mobile=False)
    call('Page.navigate', session, url=pathlib.Path(page).resolve().as_uri())
    loaded = "document.readyState === 'complete' && [...document.images].every(i => i.complete && i.naturalWidth > 0)"
    deadline = time.monotonic() + 60
    while not evaluate(session, loaded):
        if time.monotonic() > deadline:
            sys.exit('the page and its charts did not load')
        time.sleep(0.1)
    rect = evaluate(session, "(() => { const r = document.images[0].getBoundingClientRect();"
                             " return [r.x, r.y, r.width, r.height]; })()")
    png = call('Page.captureScreenshot', session, format='png')['data']
    pathlib.Path(shot).write_bytes(base64.b64decode(png))
    shown = "[...document.querySelectorAll('#fonts > li')].filter(li => li.offsetParent !== null).map(li => li.dataset.name)"
    before = evaluate(session, shown)
    evaluate(session, "document.getElementById('filter').focus()")
    for ch in text:
        call('Input.dispatchKeyEvent', session, type='keyDown', key=ch, text=ch, unmodifiedText=ch)
        call('Input.dispatchKeyEvent', session, type='keyUp', key=ch)
    after = evaluate(session, shown)
    typed = evaluate(session, "document.getElementById('filter').value")
    print(json.dumps({'first': rect, 'before': before, 'after': after, 'typed': typed}))
finally:
    try:
        call('Browser.close')
    except SystemExit:
        pass
    browser.wait(timeout=30)
    subprocess.run(['rm', '-rf', profile])
