'use strict';
// The enhanced page looks as the module's own, pixel for pixel: the open
// menu and frames of its opening, frozen at one instant in both pages, for
// discs and squares at several angles and scales, with reduced motion, and
// with captions cut to their rings. Where a disc only scales and its caption
// takes the turn, the text is drawn turned rather than turned as a bitmap:
// its anti-aliasing may differ, within the bounds of compareLooks
// (harness.js), and nowhere else. Squares must not differ by a pixel.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { host, launchChromium, menuReady, settle, freezeAt, compareLooks, keepRingsTurning, captionBoxes, writeObject: writeObjectIn } = require('./harness.js');
const { serve } = require('./server.js');

const sitesDir = path.join(process.env.ORVALLE_E2E_OUT || fs.mkdtempSync(path.join(os.tmpdir(), 'orvalle-e2e-')), 'look');
const viewport = { width: 1024, height: 768 };

// Dark rings of distinct shades under white captions, at the top center, where
// every angle below leaves the open menu inside the window unscaled.
function look(change) {
  return (s) => {
    s.alignment = 1;
    [0x5a1e00, 0x202020, 0x00324a, 0x3a0a4a, 0x004a1a].forEach((color, i) => { s.menuItems[i].color = color; });
    change(s);
  };
}

const cases = [
  { name: 'disc-200', change: () => {} },
  { name: 'disc-90', change: (s) => { s.startAngle = 90; s.endScale = '0.8'; } },
  { name: 'disc-263', change: (s) => { s.startAngle = 263; s.startScale = '0.1'; } },
  { name: 'square-200', change: (s) => { s.shape = 1; } },
  { name: 'square-137', change: (s) => { s.shape = 1; s.startAngle = 137; } },
];
// Instants of the opening: rings still growing, the last ones fading in.
const frames = [180, 450];

let browser;
let server;

before(async () => {
  fs.rmSync(sitesDir, { recursive: true, force: true });
  fs.mkdirSync(sitesDir, { recursive: true });
  for (const c of cases) {
    const file = writeObjectIn(sitesDir, c.name, look(c.change));
    host(['publish', file, '--out', path.join(sitesDir, `${c.name}-plain`), '--plain']);
    host(['publish', file, '--out', path.join(sitesDir, c.name)]);
  }
  const long = writeObjectIn(sitesDir, 'cut', look((s) => { s.menuItems[2].text = 'A caption far longer than its ring'; }));
  host(['publish', long, '--out', path.join(sitesDir, 'cut')]);
  const many = writeObjectIn(sitesDir, 'many', look((s) => {
    s.menuItems = Array.from({ length: 20 }, (_, i) => ({ text: `Item ${i + 1}`, color: 0x202020 }));
  }));
  host(['publish', many, '--out', path.join(sitesDir, 'many')]);
  server = await serve(sitesDir);
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

async function open(name, { reducedMotion = 'no-preference', turning = false } = {}) {
  const context = await browser.newContext({ viewport, reducedMotion });
  if (turning) await keepRingsTurning(context);
  const tab = await context.newPage();
  const errors = [];
  tab.on('pageerror', (e) => errors.push(e.message));
  await tab.goto(`${server.url}/${name}/index.html`);
  await menuReady(tab);
  await tab.mouse.move(2, viewport.height - 2); // nothing hovered
  tab.done = async () => {
    assert.deepEqual(errors, [], 'no script errors');
    await context.close();
  };
  return tab;
}

// The page's look `at` ms into the opening, or open and settled; the
// captions' boxes on screen, two pixels wider all round; how many rings keep
// still; whether the enhancement scaled the menu.
async function shoot(tab, at) {
  await tab.evaluate(() => document.querySelector('.circle-trigger').click());
  if (at === undefined) await settle(tab, 1200);
  else await freezeAt(tab, at);
  const state = await captionBoxes(tab, 'a.circle:not(.circle-trigger) > div', '[data-orvalle-turned]');
  state.scaled = await tab.evaluate(() => !!document.querySelector('[id^=menu]').style.scale);
  return { ...state, png: await tab.screenshot() };
}

test('open and opening, the menu looks as on the module\'s own page: discs and squares, several angles', async () => {
  const problems = [];
  for (const c of cases) {
    for (const at of [...frames, undefined]) {
      const when = at === undefined ? 'open' : `${at} ms`;
      const plainTab = await open(`${c.name}-plain`);
      const plain = await shoot(plainTab, at);
      await plainTab.done();
      const tab = await open(c.name);
      const enhanced = await shoot(tab, at);
      await tab.done();
      assert.equal(enhanced.scaled, false, `${c.name}: the menu fits unscaled`);
      const disc = c.name.startsWith('disc');
      assert.equal(enhanced.still, disc ? 5 : 0, `${c.name}: discs keep still, squares turn`);
      const found = await compareLooks(browser, plain, enhanced, `${c.name} ${when}`);
      problems.push(...found.problems);
      // A square is drawn as before: not a pixel differs.
      if (!disc) assert.equal(found.changed, 0, `${c.name} ${when}: pixels differ`);
    }
  }
  assert.deepEqual(problems, []);
});

test('with reduced motion the open menu looks as it did while its rings turned, and they keep still', async () => {
  const before = await open('disc-263', { reducedMotion: 'reduce', turning: true });
  const turning = await shoot(before);
  assert.equal(turning.still, 0, 'a ring with a shadow turns');
  await before.done();
  const tab = await open('disc-263', { reducedMotion: 'reduce' });
  const transforms = () => tab.evaluate(() => [...document.querySelectorAll('[data-orvalle-turned]')].map((ring) => getComputedStyle(ring).transform));
  const closed = await transforms();
  const still = await shoot(tab);
  assert.deepEqual(await transforms(), closed, 'the rings do not move');
  assert.equal(still.still, 5);
  await tab.done();
  assert.deepEqual((await compareLooks(browser, turning, still, 'reduced motion')).problems, []);
});

test('captions cut to their rings land where they did while the rings turned', async () => {
  const problems = [];
  for (const at of [300, undefined]) {
    const before = await open('cut', { turning: true });
    const turning = await shoot(before, at);
    assert.equal(turning.still, 0, 'a ring with a shadow turns');
    await before.done();
    const tab = await open('cut');
    assert.equal(await tab.evaluate(() => document.querySelectorAll('[data-orvalle-shortened][data-orvalle-turned]').length), 1);
    const still = await shoot(tab, at);
    await tab.done();
    problems.push(...(await compareLooks(browser, turning, still, `cut ${at === undefined ? 'open' : `${at} ms`}`)).problems);
  }
  assert.deepEqual(problems, []);
});

test('arranged as a list, no ring and no caption is turned', async () => {
  const tab = await open('many');
  await tab.setViewportSize({ width: 320, height: 256 });
  await tab.waitForFunction(() => document.querySelector('.orvalle-list'));
  assert.equal(await tab.evaluate(() => document.querySelectorAll('[data-orvalle-turned]').length), 20);
  await tab.evaluate(() => document.querySelector('.circle-trigger').click());
  await settle(tab, 300);
  const transforms = await tab.evaluate(() => [...document.querySelectorAll('[data-orvalle-items] > .circle')]
    .flatMap((ring) => [getComputedStyle(ring).transform, getComputedStyle(ring.firstElementChild).transform]));
  assert.deepEqual([...new Set(transforms)], ['none']);
  await tab.done();
});
