#!/usr/bin/env bash
# Takes docs/sheet.png: the sheet of the bundled fonts in headless Chromium at 1280x800, once the
# pictures in view have loaded. Needs a built fontpeek-export (build/) and Chromium.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/fonts"
cp "$root"/fonts/*.fnt "$scratch/fonts/"
"$root/build/fontpeek-export" --sheet "$scratch/fonts" -o "$scratch/sheet.html" >/dev/null
python3 - "$root/tests" "$scratch/sheet.html" "$root/docs/sheet.png" <<'PY'
import base64, pathlib, sys, time
sys.path.insert(0, sys.argv[1])
from cdp import Browser
browser = Browser()
try:
    session = browser.page(1280, 800)
    browser.call('Page.navigate', session, url=pathlib.Path(sys.argv[2]).resolve().as_uri())
    deadline = time.monotonic() + 60
    while not browser.evaluate(session, "document.readyState === 'complete' && [...document.images]"
                                        ".every(i => i.getBoundingClientRect().top > innerHeight"
                                        " || (i.complete && i.naturalWidth > 0))"):
        if time.monotonic() > deadline:
            sys.exit('the sheet did not load')
        time.sleep(0.05)
    png = browser.call('Page.captureScreenshot', session, format='png')['data']
    pathlib.Path(sys.argv[3]).write_bytes(base64.b64decode(png))
finally:
    browser.close()
PY
echo "wrote docs/sheet.png"
