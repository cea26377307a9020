'use strict';
// Pages written by `tessaly-host publish`, opened in Chromium: the menu must
// sit where its alignment puts it, open and close on the trigger, and link
// where the module said.
//
// Objects with other settings than the defaults are written here as object
// files (orv.js follows the archive layout); the host loads them as it loads
// any file, and a round trip through `tessaly-host script` proves the bytes.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const orv = require('./orv.js');
const { screenshotsDir, host, launchChromium, settle: settleFor, writeObject: writeObjectIn, menuReady } = require('./harness.js');
const { serve } = require('./server.js');

const sitesDir = process.env.ORVALLE_E2E_OUT || fs.mkdtempSync(path.join(os.tmpdir(), 'orvalle-e2e-'));

const viewport = { width: 1024, height: 768 };
// Default measures of a 64 × 64 object with five items.
const r = 32;
const N = 5;
const R = r * (N + 1);
const step = Math.trunc(500 / (N + 1));
const settleMs = 500 + N * step + 150; // transition length, last delay, slack

const writeObject = (name, change) => writeObjectIn(sitesDir, name, change);

// Every published site by name, with the object file it came from.
const sites = {};

function publish(name, file, extra = []) {
  const out = path.join(sitesDir, name);
  fs.rmSync(out, { recursive: true, force: true });
  host(['publish', ...(file ? [file] : []), '--out', out, ...extra]);
  sites[name] = { file, out };
}

let browser;
let server;

before(async () => {
  fs.mkdirSync(sitesDir, { recursive: true });
  fs.mkdirSync(screenshotsDir, { recursive: true });

  publish('default', null);
  publish('left', writeObject('left', (s) => { s.alignment = 0; }));
  publish('center', writeObject('center', (s) => { s.alignment = 1; }));
  publish('none', writeObject('none', (s) => { s.alignment = 3; }), ['--rect', '300,200,364,264']);
  publish('square', writeObject('square', (s) => { s.shape = 1; }));
  publish('text', writeObject('text', (s) => { s.triggerText = 'Menu'; }));
  for (const [name, symbol] of [['x', 'x'], ['caret', '^'], ['lt', '<']])
    publish(`symbol-${name}`, writeObject(`symbol-${name}`, (s) => { s.triggerText = symbol; }));

  const drive = path.join(sitesDir, 'drive');
  fs.mkdirSync(path.join(drive, 'docs'), { recursive: true });
  fs.writeFileSync(path.join(drive, 'docs', 'report.pdf'), '%PDF-1.4 report');
  fs.writeFileSync(path.join(drive, 'docs', 'notes.txt'), 'notes');
  publish('links', writeObject('links', (s) => {
    s.menuItems[0].url = 'file://C:\\docs\\report.pdf';
    s.menuItems[0].target = '_blank';
    s.menuItems[1].url = 'file://C:\\docs\\notes.txt';
    s.menuItems[2].url = 'http://example.com/a?b=1&c=2';
    s.menuItems[3].url = 'page.html';
    s.menuItems[3].target = 'main';
  }), ['--drive-root', drive, '--publish-folders', 'pdf|docs']);

  server = await serve(sitesDir);
  browser = await launchChromium(['--disable-component-update', '--disable-sync']);
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

async function open(name) {
  const page = await browser.newPage({ viewport });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${server.url}/${name}/index.html`);
  await menuReady(page);
  page.scriptErrors = errors;
  return page;
}

const settle = (page) => settleFor(page, settleMs);

// Computed state of the rings, the trigger and the bars. Transforms come back
// as matrices; scale and angle are read from their first column.
function readState(page) {
  return page.evaluate(() => {
    const decompose = (transform) => {
      if (transform === 'none') return { scale: 1, angle: 0, tx: 0, ty: 0 };
      const m = transform.slice(transform.indexOf('(') + 1, -1).split(',').map(Number);
      const [a, b, tx, ty] = m.length === 16 ? [m[0], m[1], m[12], m[13]] : [m[0], m[1], m[4], m[5]];
      return { scale: Math.hypot(a, b), angle: (Math.atan2(b, a) * 180) / Math.PI, tx, ty };
    };
    const style = (el) => {
      const cs = getComputedStyle(el);
      return {
        ...decompose(cs.transform), opacity: cs.opacity, pointerEvents: cs.pointerEvents,
        width: cs.width, borderRadius: cs.borderTopLeftRadius,
      };
    };
    const box = (el) => {
      const b = el.getBoundingClientRect();
      return { left: b.left, top: b.top, right: b.right, bottom: b.bottom,
        cx: (b.left + b.right) / 2, cy: (b.top + b.bottom) / 2 };
    };
    const container = document.querySelector('div[id]');
    const trigger = container.querySelector('.circle-trigger');
    return {
      open: container.classList.contains('open'),
      container: { ...style(container), position: getComputedStyle(container).position,
        left: getComputedStyle(container).left, top: getComputedStyle(container).top },
      // A disc may keep still and turn its caption instead: what is seen
      // turned is the caption, by the ring's angle and its own.
      rings: [...container.querySelectorAll('a.circle:not(.circle-trigger)')].map((ring) => ({
        ...style(ring), seenAngle: style(ring).angle + style(ring.firstElementChild).angle - 180,
      })),
      trigger: { ...style(trigger), box: box(trigger), text: trigger.textContent },
      bars: [...container.querySelectorAll('.line')].map(style),
      lines: container.querySelector('.lines') ? style(container.querySelector('.lines')) : null,
    };
  });
}

function near(actual, expected, what, tolerance = 0.01) {
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual}, expected ${expected}`);
}

function angle(a) {
  return ((((a + 180) % 360) + 360) % 360) - 180;
}

test('object files the test writes load and store back byte for byte', () => {
  const fresh = path.join(sitesDir, 'fresh.orv');
  fs.rmSync(fresh, { force: true });
  host(['new', fresh]);
  assert.deepEqual(orv.encode(orv.defaults()), fs.readFileSync(fresh), 'defaults as a new object stores them');
  for (const { file } of Object.values(sites).filter((s) => s.file)) {
    const copy = `${file}.stored`;
    const script = path.join(sitesDir, 'roundtrip.txt');
    fs.writeFileSync(script, `Load ${JSON.stringify(file)}\nStore ${JSON.stringify(copy)}\n`);
    host(['script', script]);
    assert.deepEqual(fs.readFileSync(copy), fs.readFileSync(file), path.basename(file));
  }
});

test('default menu opens and closes at the top right', async () => {
  const page = await open('default');
  const closed = await readState(page);
  const t = closed.trigger.box;
  assert.ok(t.left >= 0 && t.top >= 0 && t.right <= viewport.width && t.bottom <= viewport.height,
    `trigger inside the window: ${JSON.stringify(t)}`);
  assert.ok(t.cx > viewport.width * 0.85 && t.cy < viewport.height * 0.2, `trigger at the top right: ${JSON.stringify(t)}`);
  assert.equal(closed.rings.length, N);
  for (const [i, ring] of closed.rings.entries()) {
    assert.equal(ring.opacity, '0', `ring ${i + 1} closed`);
    assert.equal(ring.pointerEvents, 'none', `ring ${i + 1} closed`);
    near(ring.scale, 0.5, `ring ${i + 1} start scale`);
  }
  await page.screenshot({ path: path.join(screenshotsDir, 'menu-default-closed.png') });

  // A point on the outer ring only, left of the centre of the opened
  // container (right: -121px, top: -121px, 2R wide).
  const centre = { x: viewport.width + 121 - R, y: -121 + R };
  const probe = { x: centre.x - (R - r / 2), y: centre.y };
  const hit = () => page.evaluate(({ x, y }) => {
    const el = document.elementFromPoint(x, y);
    const anchor = el && el.closest('a');
    return anchor ? anchor.className : el && el.tagName;
  }, probe);

  // Sample frames while the menu opens; the figures are printed, not judged.
  await page.evaluate((ms) => {
    window.frameTimes = [];
    const start = performance.now();
    const tick = (now) => {
      window.frameTimes.push(now);
      if (now - start < ms) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }, settleMs);
  await page.click('.circle-trigger');
  await settle(page);
  const frames = await page.evaluate(() => window.frameTimes);
  const gaps = frames.slice(1).map((t2, i) => t2 - frames[i]);
  const fps = (gaps.length * 1000) / (frames[frames.length - 1] - frames[0]);
  const figures = `opening animation: ${frames.length} frames, ${fps.toFixed(1)} frames/s, ` +
    `longest frame ${Math.max(...gaps).toFixed(1)} ms`;
  console.log(`# ${figures}`);
  fs.writeFileSync(path.join(screenshotsDir, 'menu-default-frames.txt'), `${figures}\n`);

  const opened = await readState(page);
  assert.equal(opened.open, true, 'the click adds "open"');
  for (const [i, ring] of opened.rings.entries()) {
    assert.equal(ring.opacity, '1', `ring ${i + 1} open`);
    assert.equal(ring.pointerEvents, 'auto', `ring ${i + 1} open`);
    near(ring.scale, 1.0, `ring ${i + 1} end scale`);
    near(angle(ring.seenAngle), angle(200), `ring ${i + 1} keeps the start angle`, 0.1);
    assert.equal(ring.borderRadius, `${R}px`);
  }
  near(angle(opened.trigger.angle), 200 - 180, 'open trigger turned by start angle - 180', 0.1);
  near(opened.trigger.scale, 0.9, 'open trigger scale');
  assert.equal(await hit(), 'circle circle1', 'the outer ring takes the pointer');
  await page.screenshot({ path: path.join(screenshotsDir, 'menu-default-open.png') });

  await page.click('.circle-trigger');
  await settle(page);
  const reclosed = await readState(page);
  assert.equal(reclosed.open, false, 'a second click removes "open"');
  for (const [i, ring] of reclosed.rings.entries()) {
    assert.equal(ring.opacity, '0', `ring ${i + 1} closed again`);
    assert.equal(ring.pointerEvents, 'none', `ring ${i + 1} closed again`);
  }
  assert.notEqual(await hit(), 'circle circle1', 'closed rings let the pointer through');
  assert.deepEqual(page.scriptErrors, []);
  await page.close();
});

test('alignments place the trigger', async (t) => {
  const cases = [
    ['left', (b) => assert.ok(b.cx < viewport.width * 0.15 && b.cy < viewport.height * 0.2, JSON.stringify(b))],
    ['center', (b) => { near(b.cx, viewport.width / 2, 'centred', 1); assert.ok(b.cy < viewport.height * 0.2); }],
    // Freely placed: the container at the rectangle's corner, shifted back by 4r.
    ['none', (b, s) => {
      assert.equal(s.container.position, 'absolute');
      assert.equal(s.container.left, '300px');
      assert.equal(s.container.top, '200px');
      near(b.cx, 300 + R - 4 * r, 'trigger x', 1);
      near(b.cy, 200 + R - 4 * r, 'trigger y', 1);
    }],
  ];
  for (const [name, check] of cases) {
    await t.test(name, async () => {
      const page = await open(name);
      const closed = await readState(page);
      check(closed.trigger.box, closed);
      await page.click('.circle-trigger');
      await settle(page);
      const opened = await readState(page);
      assert.equal(opened.open, true);
      assert.ok(opened.rings.every((ring) => ring.opacity === '1' && ring.pointerEvents === 'auto'));
      if (name === 'none') {
        // Nothing slides: the open state only turns the trigger in place.
        near(opened.trigger.box.cx, closed.trigger.box.cx, 'trigger stays', 1);
        near(opened.trigger.box.cy, closed.trigger.box.cy, 'trigger stays', 1);
      }
      await page.close();
    });
  }
});

test('square shape has square rings', async () => {
  const page = await open('square');
  const state = await readState(page);
  assert.ok(state.rings.every((ring) => ring.borderRadius === '0px'), JSON.stringify(state.rings));
  await page.close();
});

test('a text trigger shows its text and still opens the menu', async () => {
  const page = await open('text');
  const closed = await readState(page);
  assert.equal(closed.trigger.text, 'Menu');
  assert.equal(closed.bars.length, 0);
  await page.click('.circle-trigger');
  await settle(page);
  assert.equal((await readState(page)).open, true);
  await page.close();
});

test('symbol bars move when the menu opens', async (t) => {
  const d = 32 / 5 | 0;
  const k = d + (d / 2 | 0);
  const cases = [
    ['default', '=', (bars) => {
      near(bars[0].ty, 2 * d, 'bar 1 down');
      near(angle(bars[0].angle), 45, 'bar 1 turned', 0.1);
      assert.equal(bars[1].opacity, '0');
      near(bars[2].ty, -2 * d, 'bar 3 up');
      near(angle(bars[2].angle), -45, 'bar 3 turned', 0.1);
    }],
    ['symbol-x', 'x', (bars, lines) => {
      near(bars[0].ty, 2 * d, 'bar 1 down');
      assert.equal(bars[1].width, '0px');
      near(angle(bars[2].angle), 90, 'bar 3 upright', 0.1);
      near(angle(lines.angle), 45, 'the group turns', 0.1);
    }],
    ['symbol-caret', '^', (bars, lines) => {
      near(bars[0].tx, -k, 'bar 1 left');
      near(angle(lines.angle), 90, 'the group turns', 0.1);
    }],
    ['symbol-lt', '<', (bars, lines) => {
      assert.equal(lines, null);
      near(bars[0].tx, -k, 'bar 1 x');
      near(bars[0].ty, d, 'bar 1 y');
      near(bars[2].tx, -k, 'bar 3 x');
      near(bars[2].ty, -d, 'bar 3 y');
    }],
  ];
  for (const [name, symbol, check] of cases) {
    await t.test(symbol, async () => {
      const page = await open(name);
      const closed = await readState(page);
      assert.equal(closed.bars.length, 3);
      assert.equal(closed.lines === null, !['x', '^', 'v'].includes(symbol));
      await page.click('.circle-trigger');
      await settle(page);
      const opened = await readState(page);
      assert.notDeepEqual(opened.bars[0], closed.bars[0], 'bar 1 moved');
      check(opened.bars, opened.lines);
      await page.close();
    });
  }
});

test('item anchors link where the markup says and linked files are served', async () => {
  const page = await open('links');
  const anchors = await page.evaluate(() =>
    [...document.querySelectorAll('a.circle:not(.circle-trigger)')].map((a) => ({
      href: a.getAttribute('href'), target: a.hasAttribute('target') ? a.getAttribute('target') : null,
    })));
  assert.deepEqual(anchors, [
    { href: './docs/report.pdf', target: '_blank' },
    { href: './notes.txt', target: null },
    { href: 'http://example.com/a?b=1&c=2', target: null },
    { href: 'page.html', target: 'main' },
    { href: '', target: null },
  ]);
  const fetched = await page.evaluate(async () => {
    const get = async (url) => { const res = await fetch(url); return [res.status, await res.text()]; };
    return [await get('./docs/report.pdf'), await get('./notes.txt')];
  });
  assert.deepEqual(fetched, [[200, '%PDF-1.4 report'], [200, 'notes']]);
  await page.close();
});
