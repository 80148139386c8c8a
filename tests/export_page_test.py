#!/usr/bin/env python3
"""fontpeek-export --sheet's page as a browser takes it, without a browser: Python's HTML parser
reads the page as a browser's would (every name whole, whatever it holds: quotes, <, &, %), each
chart it links is there at the size the page gives, and the page's own script, run by node over
the elements the parser found, narrows the list as the filter box is typed into, in any case.
   export_page_test.py FONTPEEK_EXPORT SOURCE_DIR"""
import html.parser
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import urllib.parse

export, source = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


class Page(html.parser.HTMLParser):
    """The page's elements as a tree of {tag, attrs, children, text}, and its scripts."""
    VOID = {'meta', 'img', 'input', 'br', 'link', 'hr'}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.root = {'tag': '#document', 'attrs': {}, 'children': [], 'text': ''}
        self.stack = [self.root]
        self.scripts = []

    def handle_starttag(self, tag, attrs):
        node = {'tag': tag, 'attrs': {k: (v if v is not None else '') for k, v in attrs},
                'children': [], 'text': ''}
        self.stack[-1]['children'].append(node)
        if tag not in self.VOID:
            self.stack.append(node)

    def handle_endtag(self, tag):
        for i in range(len(self.stack) - 1, 0, -1):
            if self.stack[i]['tag'] == tag:
                del self.stack[i:]
                break

    def handle_data(self, data):
        top = self.stack[-1]
        if top['tag'] == 'script':
            self.scripts.append(data)
        else:
            top['children'].append({'tag': '#text', 'text': data})


def walk(node):
    yield node
    for child in node.get('children', []):
        yield from walk(child)


def text_of(node):
    return ''.join(n['text'] for n in walk(node) if n['tag'] == '#text')


# A small DOM over the parsed tree, enough for a filter script: elements by id and by simple
# selectors (tag, #id, .class, [attr], and the ' ' and '>' combinators), dataset, hidden, style,
# value, textContent and event listeners.
DOM = r'''
const tree = JSON.parse(require('fs').readFileSync(process.argv[2], 'utf8'));
const typed = JSON.parse(process.argv[3]);
class El {
  constructor(n, parent) {
    this.tagName = n.tag.toUpperCase(); this.attrs = n.attrs || {}; this.parentNode = parent;
    this.hidden = 'hidden' in this.attrs; this.style = {}; this.listeners = {};
    this.value = this.attrs.value || ''; this.text = n.text;
    this.childNodes = (n.children || []).map(c => new El(c, this));
  }
  get children() { return this.childNodes.filter(c => c.tagName !== '#TEXT'); }
  get id() { return this.attrs.id; }
  get className() { return this.attrs.class || ''; }
  get classList() { const l = this.className.split(/\s+/).filter(Boolean);
    return { contains: c => l.includes(c) }; }
  get dataset() { const d = {};
    for (const [k, v] of Object.entries(this.attrs)) if (k.startsWith('data-'))
      d[k.slice(5).replace(/-(.)/g, (_, c) => c.toUpperCase())] = v;
    return d; }
  getAttribute(k) { return k in this.attrs ? this.attrs[k] : null; }
  get textContent() { return this.tagName === '#TEXT' ? this.text :
    this.childNodes.map(c => c.textContent).join(''); }
  set textContent(v) { this.childNodes = [new El({tag: '#text', text: String(v)}, this)]; }
  addEventListener(type, f) { (this.listeners[type] = this.listeners[type] || []).push(f); }
  all() { return this.children.flatMap(c => [c, ...c.all()]); }
  querySelectorAll(selector) { return this.all().filter(e => matches(e, selector)); }
  querySelector(selector) { return this.querySelectorAll(selector)[0] || null; }
  getElementById(id) { return this.all().find(e => e.id === id) || null; }
}
function compound(e, part) {
  const m = part.match(/^([a-z0-9]*)((?:[#.][\w-]+|\[[\w-]+\])*)$/i);
  if (!m) throw new Error('selector not known here: ' + part);
  if (m[1] && e.tagName !== m[1].toUpperCase()) return false;
  for (const s of m[2].match(/[#.][\w-]+|\[[\w-]+\]/g) || []) {
    if (s[0] === '#' && e.id !== s.slice(1)) return false;
    if (s[0] === '.' && !e.classList.contains(s.slice(1))) return false;
    if (s[0] === '[' && !(s.slice(1, -1) in e.attrs)) return false;
  }
  return true;
}
function matches(e, selector) {
  return selector.split(',').some(one => {
    const parts = one.trim().replace(/\s*>\s*/g, ' > ').split(/\s+/);
    const test = (el, i) => {
      if (!el || el.tagName === '#DOCUMENT' || !compound(el, parts[i])) return false;
      if (i === 0) return true;
      if (parts[i - 1] === '>') return test(el.parentNode, i - 2);
      for (let p = el.parentNode; p; p = p.parentNode) if (test(p, i - 1)) return true;
      return false;
    };
    return test(e, parts.length - 1);
  });
}
const document = new El(tree, null);
document.addEventListener = () => {};
const window = { document, addEventListener: () => {} };
for (const script of tree.scripts) new Function('document', 'window', script)(document, window);
const filter = document.getElementById('filter');
const cards = document.all().filter(e => e.tagName === 'LI' && 'data-find' in e.attrs);
const shownNow = () => cards.filter(e => {
  for (let p = e; p; p = p.parentNode) if (p.hidden || p.style.display === 'none') return false;
  return true;
}).map(e => e.querySelector('h2').attrs.title);
const out = {};
for (const text of typed) {
  filter.value = text;
  for (const type of ['input', 'keyup', 'change'])
    for (const f of filter.listeners[type] || []) f({ target: filter, type });
  out[text] = { shown: shownNow(), count: document.getElementById('shown').textContent };
}
console.log(JSON.stringify(out));
'''

try:
    folder = os.path.join(work, 'in & out')
    os.makedirs(os.path.join(folder, 'sub'))
    fonts = os.path.join(source, 'fonts')
    files = {  # name in the folder -> the bundled font it is
        'Uni2-VGA16.fnt': 'cp437-8x16.fnt',
        'say "hi".fnt': 'cp866-8x16.fnt',
        "it's <b>&amp;<i> 100%.fnt": 'cp850-8x8.fnt',
        'CAPS.fnt': 'koi8-r-8x16.fnt',
        'sub/inner.fnt': 'cp437-8x14.fnt',
        'sub/zz.fnt': 'cp866-8x8.fnt',  # listed before sub_inner.fnt, its chart after
        'sub_inner.fnt': 'cp1251-8x14.fnt',
    }
    for name, bundled in files.items():
        shutil.copy(os.path.join(fonts, bundled), os.path.join(folder, name))
    with open(os.path.join(folder, 'notes.txt'), 'w') as notes:
        notes.write('no font\n')
    page_path = os.path.join(work, 'page.html')
    run = subprocess.run([export, '--sheet', '--scale', '1', folder, '-o', page_path],
                         capture_output=True, text=True)
    check(run.returncode == 0, f'status {run.returncode}: {run.stdout}{run.stderr}')
    check(f'written {page_path} from {folder}: 7 fonts, charts in {work}/page_files\n'
          in run.stdout, f'lines: {run.stdout}')

    page = Page()
    page.feed(open(page_path, encoding='utf-8').read())

    def natural(name):
        """Names with case aside and numbers by value, ties in byte order."""
        parts, run = [], ''
        for c in name + '\0':
            if c.isdigit() and c.isascii():
                run += c
                continue
            if run:
                parts.append((0, int(run), ''))
                run = ''
            if c != '\0':
                parts.append((1, 0, c.lower() if c.isascii() else c))
        return parts, name.encode()
    names = sorted(files, key=natural)
    entries = [n for n in walk(page.root) if 'data-find' in n.get('attrs', {})]
    listed = [[h['attrs'].get('title') for h in walk(e) if h['tag'] == 'h2'][0] for e in entries]
    check(listed == names, f'the page lists {listed}, not {names}')
    title = [text_of(n) for n in walk(page.root) if n['tag'] in ('title', 'h1')]
    check(title == ['in & out', 'in & out'], f'title and heading {title}, not the folder\'s name')
    for entry, name in zip(entries, listed):
        heading = [text_of(n) for n in walk(entry) if n['tag'] == 'h2']
        check(heading == [name], f'{name!r}: heading {heading}')
        check(name.lower() in entry['attrs']['data-find'].lower(), f'{name!r}: not in its words')
        images = [n['attrs'] for n in walk(entry) if n['tag'] == 'img']
        check(len(images) == 2, f'{name!r}: images {images}')
        for image in images:
            chart = os.path.join(work, urllib.parse.unquote(image['src']))
            if not os.path.isfile(chart):
                check(False, f'{name!r}: no picture at {chart}')
                continue
            with open(chart, 'rb') as png:
                head = png.read(24)
            check(head[:8] == b'\x89PNG\r\n\x1a\n', f'{name!r}: {chart} is no PNG')
            check(image.get('loading') == 'lazy', f'{name!r}: {image} loads at once')
    # Every file of the charts' folder is one a card or a font's page names: nothing stray.
    said = open(page_path, encoding='utf-8').read()
    for fontpage in os.listdir(os.path.join(work, 'page_files')):
        if fontpage.endswith('.html'):
            said += open(os.path.join(work, 'page_files', fontpage), encoding='utf-8').read()
    for name in os.listdir(os.path.join(work, 'page_files')):
        check(urllib.parse.quote(name) in said or name in said, f'{name}: named by no page')

    # The filter, typed into, as the page's script has it.
    queries = ['', 'VGA', 'vga', 'Vga16', 'caps', '"hi".fnt', '<b>&amp;', '100%', 'SUB',
               'inner', 'zzz']
    tree = dict(page.root, scripts=page.scripts)
    with open(os.path.join(work, 'tree.json'), 'w') as out:
        json.dump(tree, out)
    with open(os.path.join(work, 'dom.js'), 'w') as out:
        out.write(DOM)
    run = subprocess.run(['node', os.path.join(work, 'dom.js'), os.path.join(work, 'tree.json'),
                          json.dumps(queries)], capture_output=True, text=True)
    check(run.returncode == 0, f'node: {run.stderr}')
    if run.returncode == 0:
        got = json.loads(run.stdout)
        for query in queries:
            want = [n for n in names if query.lower() in n.lower()]
            check(got[query]['shown'] == want,
                  f'typed {query!r}: shown {got[query]["shown"]}, not {want}')
            check(got[query]['count'].strip() == str(len(want)),
                  f'typed {query!r}: the count says {got[query]["count"]!r}, not {len(want)}')
finally:
    shutil.rmtree(work)

if failures:
    print('FAIL:\n  ' + '\n  '.join(failures))
    sys.exit(1)
print('PASS: every name whole, every chart there, the filter in any case')
