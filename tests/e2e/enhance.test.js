'use strict';
// What the page enhancement owes the page it is put on and every screen: the
// page keeps its clicks, its own jQuery and its own classes; the menu fits
// from a desktop down to 320 × 256, stays readable focused and hovered, and
// a light page runs without jQuery.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { host, launchChromium, fitScreens, menuReady, reachEntries, settle, writeObject: writeObjectIn } = require('./harness.js');
const { serve } = require('./server.js');

const sitesDir = path.join(process.env.ORVALLE_E2E_OUT || fs.mkdtempSync(path.join(os.tmpdir(), 'orvalle-e2e-')), 'enhance');
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const jQuery3 = path.join(__dirname, 'node_modules/jquery3/dist/jquery.min.js');

const writeObject = (name, change) => writeObjectIn(sitesDir, name, change);

// A site of one page, published with the given options; its stderr by name.
const published = {};
function publishSite(name, pageHtml, object, extra = []) {
  const dir = path.join(sitesDir, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'index.html'), pageHtml);
  if (pageHtml.includes('jquery-3.7.1.min.js')) fs.copyFileSync(jQuery3, path.join(dir, 'jquery-3.7.1.min.js'));
  const run = host(['publish', ...(object ? [object] : []), '--site-dir', dir, '--out', dir, ...extra]);
  published[name] = run.stderr;
  return dir;
}

function publishPage(name, object, extra = []) {
  const out = path.join(sitesDir, name);
  fs.rmSync(out, { recursive: true, force: true });
  published[name] = host(['publish', ...(object ? [object] : []), '--out', out, ...extra]).stderr;
  return out;
}

const page = (head, body) => `<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n` +
  `<meta name="viewport" content="width=device-width, initial-scale=1">\n<title>Page</title>\n${head}</head>\n` +
  `<body>\n<main>\n<h1>Page</h1>\n${body}</main>\n</body>\n</html>\n`;

// The page's own jQuery with a plugin it registers in its head and calls on load.
const ownJQuery = page(
  '<script src="jquery-3.7.1.min.js"></script>\n<script>$.fn.shout = function () { return this.text("LOUD"); };\n' +
  'window.addEventListener("load", function () { $("#said").shout(); window.pageJQuery = jQuery.fn.jquery; });</script>\n',
  '<p id="said">quiet</p>\n');

// A link where the closed menu's square box lies, beside the button.
const linkInCorner = page('', '<a id="corner" href="#hit" style="position:fixed;top:150px;right:150px">corner</a>\n');

// The page's own links with the classes the module's markup uses.
const ownCircles = page('', '<p><a class="circle circle-trigger" href="#own">own trigger</a> ' +
  '<a class="circle" href="#ring">own ring</a></p>\n');

const dark = (s) => {
  s.textColor = 0xffffff;
  s.textHoverColor = 0x00ffff;
  s.menuItems.forEach((item) => { item.color = 0x202020; });
};

// `count` items on dark rings, the fourth with a caption far longer than its ring.
function manyItems(count, alignment) {
  return (s) => {
    dark(s);
    s.alignment = alignment;
    s.menuItems = Array.from({ length: count }, (_, i) => ({
      text: i === 3 ? 'A caption far longer than the ring it stands on' : `Item ${i + 1}`,
      color: 0x202020 + (i % 8) * 0x040404,
    }));
  };
}

let browser;
let server;

before(async () => {
  fs.mkdirSync(sitesDir, { recursive: true });
  publishSite('corner', linkInCorner, null);
  publishSite('jquery', ownJQuery, null);
  publishSite('jquery-light', ownJQuery, null, ['--light']);
  publishSite('classes', ownCircles, null);
  publishPage('default', null);
  publishPage('plain', null, ['--plain']);
  publishPage('light', null, ['--light']);
  for (const alignment of [0, 1, 2, 3])
    publishPage(`many-${alignment}`, writeObject(`many-${alignment}`, manyItems(40, alignment)));
  publishPage('twelve', writeObject('twelve', manyItems(12, 2)));
  // A long page in quirks mode, as old documentation is: its root is as tall as the document.
  publishSite('quirks', `<HTML><HEAD><TITLE>Old</TITLE></HEAD><BODY><H1>Old</H1>\n${'<P>A paragraph of an old page.</P>\n'.repeat(400)}</BODY></HTML>\n`,
    writeObject('quirks', manyItems(40, 2)));
  // Captions in a web font of the page that comes late, far wider than the fallback.
  const late = publishSite('late-font', page('<style>@font-face { font-family: OrvalleLate; src: url(late.ttf); size-adjust: 250%; }</style>\n', ''),
    writeObject('late-font', (s) => { dark(s); s.fontName = 'OrvalleLate'; }));
  fs.copyFileSync('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', path.join(late, 'late.ttf'));
  server = await serve(sitesDir);
  browser = await launchChromium(['--disable-component-update', '--disable-sync']);
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

async function open(name, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, ...options });
  const tab = await context.newPage();
  const errors = [];
  tab.on('pageerror', (e) => errors.push(e.message));
  tab.requested = [];
  tab.on('request', (r) => tab.requested.push(r.url().split('/').pop()));
  await tab.goto(`${server.url}/${name}/index.html`);
  await menuReady(tab);
  tab.done = async () => {
    assert.deepEqual(errors, [], 'no script errors');
    await context.close();
  };
  return tab;
}

const isOpen = (tab) => tab.evaluate(() => document.querySelector('[role=navigation]').classList.contains('open'));

test('only the button takes the pointer while closed: a link in the corner answers a click', async () => {
  for (const viewport of [{ width: 1024, height: 768 }, { width: 375, height: 667 }]) {
    const tab = await open('corner', { viewport });
    const link = await tab.locator('#corner').boundingBox();
    const box = await tab.locator('#menu1').boundingBox();
    assert.ok(link.x > box.x && link.y + link.height < box.y + box.height, 'the link lies in the menu\'s box');
    await tab.mouse.click(link.x + link.width / 2, link.y + link.height / 2);
    assert.equal(await tab.evaluate(() => location.hash), '#hit', `${viewport.width}: the link took the click`);
    assert.equal(await isOpen(tab), false);
    // Open, the rings take it; the bare corner of the square box does not.
    await tab.click('.circle-trigger');
    await settle(tab, 1100);
    const hit = await tab.evaluate(([x, y]) => document.elementFromPoint(x, y).closest('a').className, [link.x + 2, link.y + 2]);
    assert.match(hit, /circle\d/, 'the open rings lie over it');
    await tab.done();
  }
});

test('the page keeps its own jQuery and plugins; the menu runs on its own $', async () => {
  for (const name of ['jquery', 'jquery-light']) {
    const tab = await open(name);
    await tab.waitForFunction(() => window.pageJQuery);
    const state = await tab.evaluate(() => ({
      version: window.jQuery.fn.jquery, same: window.$ === window.jQuery,
      plugin: typeof window.$.fn.shout, said: document.getElementById('said').textContent,
    }));
    assert.deepEqual(state, { version: '3.7.1', same: true, plugin: 'function', said: 'LOUD' }, name);
    await tab.click('.circle-trigger');
    assert.equal(await isOpen(tab), true, `${name}: the menu opens`);
    assert.equal(tab.requested.filter((f) => f === 'jquery-1.12.4.min.js').length, name === 'jquery' ? 1 : 0);
    await tab.done();
  }
  // A page of its own has no $ either: the menu's jQuery is the menu's.
  const single = await open('default');
  assert.deepEqual(await single.evaluate(() => [typeof window.$, typeof window.jQuery]), ['undefined', 'undefined']);
  await single.click('.circle-trigger');
  assert.equal(await isOpen(single), true);
  await single.done();
});

test('captions are measured again once the page\'s web font has come', async () => {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  let release;
  const held = new Promise((done) => { release = done; });
  await context.route('**/late.ttf', async (route) => { await held; await route.continue(); });
  const tab = await context.newPage();
  await tab.goto(`${server.url}/late-font/index.html`, { waitUntil: 'domcontentloaded' });
  await tab.waitForFunction(() => document.querySelector('[data-orvalle-ready]'));
  const shortened = () => tab.evaluate(() => [...document.querySelectorAll('[data-orvalle-shortened]')].map((a) => a.title));
  assert.deepEqual(await shortened(), [], 'in the fallback font every caption fits its ring');
  release();
  await tab.waitForFunction(() => document.readyState === 'complete' && document.fonts.status === 'loaded');
  await tab.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  assert.ok((await shortened()).includes('YouTube'), `shortened once the font is there: ${await shortened()}`);
  await context.close();
});

test('--light: no jQuery file, no global $, the menu works, the page stays small', async () => {
  const dir = path.join(sitesDir, 'light');
  // Beside the publisher's record, which no visitor loads.
  const served = fs.readdirSync(dir).filter((f) => f !== '.orvalle-publish');
  assert.deepEqual(served.sort(), ['index.html', 'orvalle-menu.css', 'orvalle-menu.js']);
  const gzipped = served.reduce((n, f) => n + zlib.gzipSync(fs.readFileSync(path.join(dir, f)), { level: 9 }).length, 0);
  assert.ok(gzipped <= 10 * 1024, `${gzipped} bytes gzipped`);
  const tab = await open('light');
  assert.deepEqual(await tab.evaluate(() => [typeof window.$, typeof window.jQuery]), ['undefined', 'undefined']);
  assert.ok(!tab.requested.some((f) => /jquery/.test(f)), tab.requested.join(' '));
  await tab.click('.circle-trigger');
  assert.equal(await isOpen(tab), true, 'a click opens');
  await tab.click('.circle-trigger');
  assert.equal(await isOpen(tab), false, 'and closes');
  await tab.focus('.circle-trigger');
  await tab.keyboard.press('Enter');
  assert.equal(await tab.evaluate(() => document.activeElement.textContent), 'Email', 'the keyboard opens it');
  await tab.done();
});

test('the page\'s own links with the module\'s class names stay the page\'s', async () => {
  const tab = await open('classes');
  const state = await tab.evaluate(() => ({
    bodyRole: document.body.getAttribute('role'),
    navigations: document.querySelectorAll('[role=navigation]').length,
    own: [...document.querySelectorAll('main a')].map((a) =>
      [a.getAttribute('tabindex'), a.getAttribute('aria-hidden'), a.getAttribute('role'), a.parentElement.tagName]),
  }));
  assert.deepEqual(state, { bodyRole: null, navigations: 1, own: [[null, null, null, 'P'], [null, null, null, 'P']] });
  await tab.done();
});

// Every item of the open menu, as the keyboard reaches it.
async function walkItems(tab) {
  await tab.focus('.circle-trigger');
  await tab.keyboard.press('Enter');
  await settle(tab, 50); // waits for every transition the opening started
  return reachEntries(tab, '[data-orvalle-items] > a');
}

test('every item is on screen with a 24 px target, on every screen and alignment', { concurrency: 6 }, async (t) => {
  const cases = [];
  for (const viewport of fitScreens)
    for (const alignment of [0, 1, 2, 3]) cases.push({ site: `many-${alignment}`, viewport, count: 40 });
  cases.push({ site: 'twelve', viewport: { width: 640, height: 360 }, count: 12 });
  for (const viewport of [fitScreens[1], fitScreens[3]]) cases.push({ site: 'quirks', viewport, count: 40 });
  cases.push({ site: 'default', viewport: { width: 320, height: 256 }, count: 5 });
  const runs = [];
  for (const c of cases) {
    runs.push(t.test(`${c.site} at ${c.viewport.width}x${c.viewport.height}`, async () => {
      const tab = await open(c.site, { viewport: c.viewport });
      const { names, problems } = await walkItems(tab);
      assert.equal(names.length, c.count);
      if (c.count > 5) assert.equal(names[3], 'A caption far longer than the ring it stands on', 'the whole caption names the link');
      assert.deepEqual(problems, []);
      await tab.done();
    }));
  }
  await Promise.all(runs);
});

test('where the menu fits, it is laid out exactly as the module\'s own page', async () => {
  const read = async (name) => {
    const tab = await open(name);
    await tab.click('.circle-trigger');
    await tab.mouse.move(10, 700);
    await settle(tab, 1100);
    // As seen: each ring's center and size, and its caption's place and
    // angle on screen (a disc may keep still and turn its caption instead).
    const layout = await tab.evaluate(() => [...document.querySelectorAll('#menu1 a.circle')].map((a) => {
      const r = a.getBoundingClientRect();
      const ring = new DOMMatrix(getComputedStyle(a).transform);
      const seen = a.firstElementChild ? ring.multiply(new DOMMatrix(getComputedStyle(a.firstElementChild).transform)) : ring;
      const c = a.firstElementChild ? a.firstElementChild.getBoundingClientRect() : r;
      return [a.className.split(' ')[1], Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2),
        Math.round(a.offsetWidth * Math.hypot(ring.a, ring.b)), Math.round(c.left), Math.round(c.top), Math.round(c.width),
        Math.round((Math.atan2(seen.b, seen.a) * 1800) / Math.PI), getComputedStyle(a).color, getComputedStyle(a).backgroundColor];
    }).sort());
    const menu = await tab.evaluate(() => [getComputedStyle(document.getElementById('menu1')).transform,
      document.getElementById('menu1').style.scale]);
    await tab.done();
    return { layout, menu };
  };
  const plain = await read('plain');
  const enhanced = await read('default');
  assert.deepEqual(enhanced.layout, plain.layout);
  assert.deepEqual(enhanced.menu, [plain.menu[0], '']);
});

test('focused or hovered, no caption reads worse than min(4.5:1, its resting contrast)', async () => {
  const tab = await open('default');
  await tab.focus('.circle-trigger');
  await tab.keyboard.press('Enter');
  await settle(tab, 1100);
  const ratio = () => tab.evaluate(() => {
    const rgb = (t) => t.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number);
    const lum = (c) => {
      const [r, g, b] = c.map((v) => { v /= 255; return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const contrast = (a, b) => { const [x, y] = [lum(a), lum(b)]; return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05); };
    const el = document.activeElement;
    const s = getComputedStyle(el);
    return {
      now: contrast(rgb(s.color), rgb(s.backgroundColor)),
      resting: contrast(rgb(el.style.getPropertyValue('--orvalle-color')), rgb(el.style.getPropertyValue('--orvalle-background'))),
      name: el.textContent,
    };
  });
  const low = [];
  for (let i = 0; i < 5; i++) {
    if (i) await tab.keyboard.press('ArrowDown');
    const focused = await ratio();
    if (focused.now + 0.01 < Math.min(4.5, focused.resting)) low.push(`${focused.name} focused ${focused.now.toFixed(2)}`);
    const box = await tab.evaluate(() => {
      const range = document.createRange();
      range.selectNodeContents(document.activeElement.firstElementChild);
      const r = range.getBoundingClientRect();
      return { x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2 };
    });
    await tab.mouse.move(box.x, box.y);
    await tab.waitForTimeout(50);
    const hovered = await ratio();
    if (hovered.now + 0.01 < Math.min(4.5, hovered.resting)) low.push(`${hovered.name} hovered ${hovered.now.toFixed(2)}`);
  }
  assert.deepEqual(low, []);
  await tab.done();
});

test('axe finds nothing on the menu arranged as a list at 320 x 256', async () => {
  const tab = await open('many-2', { viewport: { width: 320, height: 256 } });
  await tab.addScriptTag({ content: axeSource });
  const closed = await tab.evaluate(() => window.axe.run(document));
  assert.deepEqual(closed.violations.map((v) => v.id), []);
  await tab.focus('.circle-trigger');
  await tab.keyboard.press('Enter');
  await settle(tab, 1100);
  assert.equal(await tab.evaluate(() => document.getElementById('menu1').classList.contains('orvalle-list')), true);
  const opened = await tab.evaluate(() => window.axe.run(document));
  assert.deepEqual(opened.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`), []);
  await tab.done();
});
