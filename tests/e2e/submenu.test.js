'use strict';
// Sub-menus in Chromium: items with sub-items open their level in place of
// the rings above, by mouse, touch and keyboard, for screen readers and with
// reduced motion, at every depth the archive allows, from pages in any
// folder of a site; axe-core finds nothing with a level open; --plain
// writes none of it.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {
  screenshotsDir, host, launchChromium, fitScreens, reachEntries, settle: settleFor, freezeAt, compareLooks, keepRingsTurning, captionBoxes,
  writeObject: writeObjectIn,
} = require('./harness.js');
const { serve } = require('./server.js');

const sitesDir = path.join(process.env.ORVALLE_E2E_OUT || fs.mkdtempSync(path.join(os.tmpdir(), 'orvalle-e2e-')), 'submenu');
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const viewport = { width: 1024, height: 768 };
const settle = (page) => settleFor(page, 50);
const writeObject = (name, change) => writeObjectIn(sitesDir, name, change);

// The deepest sub-menu the archive allows: items nest 1,000 levels deep.
const deepest = 999;

// Dark rings with white captions (well above 4.5:1) and a yellow hover, as
// a careful author picks them; the About level has one light ring, which
// publish warns about and axe finds too faint.
function menuWithLevels(s) {
  s.textHoverColor = 0x00ffff;
  s.backgroundHoverColor = 0x662200;
  s.iconHoverColor = 0x00ffff;
  s.menuItems = [
    { text: 'Home', url: 'index.html', color: 0x1a1a1a },
    { text: 'Products', url: './products.html', color: 0x222222, subItems: [
      { text: 'Tools', url: './tools.html', color: 0x5a1e00, subItems: [
        { text: 'Saws', url: './saws.html', color: 0x004a1a },
        { text: 'Drills', url: '#drills', color: 0x00324a },
      ] },
      { text: 'Manual', url: 'file://C:\\docs\\manual.pdf', target: '_blank', color: 0x3a0a4a },
      { text: 'Here', url: 'index.html', color: 0x303030 },
    ] },
    // A parent without a page of its own: its level holds its sub-items only.
    { text: 'About', url: '', color: 0x2a2a2a, subItems: [
      { text: 'Team', url: './team.html', color: 0xc0c0c0 },
      { text: 'Jobs', url: './jobs.html', color: 0x0a0a6a },
    ] },
    { text: 'Blog', url: './blog.html', color: 0x303030 },
  ];
}

function chain(s) {
  let item = s.menuItems[0];
  item.text = 'Start';
  item.url = '#start';
  for (let depth = 1; depth <= deepest; depth++) {
    item.subItems = [{ text: `Level ${depth}`, url: `#level${depth}`, color: 0x202020 }];
    item = item.subItems[0];
  }
}

const runs = {};
let objectFile;
let browser;
let server;

function publish(name, file, extra = []) {
  const out = path.join(sitesDir, name);
  fs.rmSync(out, { recursive: true, force: true });
  runs[name] = host(['publish', file, '--out', out, ...extra]);
  return out;
}

// Every page the menu links to, so that following a link can be seen.
function addPages(dir) {
  for (const name of ['products', 'tools', 'saws', 'team', 'jobs', 'blog'])
    fs.writeFileSync(path.join(dir, `${name}.html`), `<!DOCTYPE html><html lang="en"><title>${name}</title><h1>${name}</h1>`);
}

before(async () => {
  fs.mkdirSync(screenshotsDir, { recursive: true });
  fs.rmSync(sitesDir, { recursive: true, force: true });
  fs.mkdirSync(sitesDir, { recursive: true });
  const drive = path.join(sitesDir, 'drive');
  fs.mkdirSync(path.join(drive, 'docs'), { recursive: true });
  fs.writeFileSync(path.join(drive, 'docs', 'manual.pdf'), '%PDF-1.4 manual');

  objectFile = writeObject('levels', menuWithLevels);
  addPages(publish('levels', objectFile, ['--drive-root', drive, '--publish-folders', 'pdf|docs']));
  publish('plain', objectFile, ['--plain', '--drive-root', drive, '--publish-folders', 'pdf|docs']);
  publish('deep', writeObject('deep', chain));
  // Forty items, which a phone shows as a list; light, so with no jQuery at all.
  addPages(publish('list', writeObject('list', (s) => {
    menuWithLevels(s);
    // A hover caption as dark as the rings, which the enhancement replaces.
    s.textHoverColor = 0x202020;
    for (let i = 5; i <= 40; i++) s.menuItems.push({ text: `Item ${i}`, url: `#item${i}`, color: 0x202020 });
  }), ['--light', '--drive-root', drive, '--publish-folders', 'pdf|docs']));

  // Three items, one with a level of 36 sub-items: far more rings than the
  // top level, which alone would fit every screen.
  for (const alignment of [0, 1, 2, 3]) {
    publish(`wide-${alignment}`, writeObject(`wide-${alignment}`, (s) => {
      s.alignment = alignment;
      s.menuItems = [
        { text: 'Home', url: 'index.html', color: 0x1a1a1a },
        { text: 'Parts', url: '#parts', color: 0x222222, subItems: Array.from({ length: 36 }, (_, i) => (
          { text: i === 3 ? 'A caption far longer than the ring it stands on' : `Part ${i + 1}`, url: `#part${i + 1}`, color: 0x202020 })) },
        { text: 'Blog', url: '#blog', color: 0x303030 },
      ];
    }), ['--light']);
  }

  // The same menu in a folder of pages, opened from a page one folder down.
  const site = path.join(sitesDir, 'site');
  fs.mkdirSync(path.join(site, 'docs'), { recursive: true });
  addPages(site);
  fs.writeFileSync(path.join(site, 'index.html'), '<!DOCTYPE html><html lang="en"><title>Home</title><main><h1>Home</h1></main>');
  fs.writeFileSync(path.join(site, 'docs', 'guide.html'), '<!DOCTYPE html><html lang="en"><title>Guide</title><main><h1>Guide</h1></main>');
  host(['publish', objectFile, '--site-dir', site, '--out', path.join(sitesDir, 'site-out'), '--drive-root', drive]);

  server = await serve(sitesDir);
  browser = await launchChromium(['--disable-component-update', '--disable-sync']);
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

async function open(name, options = {}, page = 'index.html') {
  const { turning, ...contextOptions } = options;
  const context = await browser.newContext({ viewport, ...contextOptions });
  if (turning) await keepRingsTurning(context);
  const tab = await context.newPage();
  const errors = [];
  tab.on('pageerror', (e) => errors.push(e.message));
  await tab.goto(`${server.url}/${name}/${page}`);
  await tab.waitForFunction(() => document.querySelector('.orvalle-menu .orvalle-level'));
  tab.done = async () => {
    assert.deepEqual(errors, [], 'no script errors');
    await context.close();
  };
  return tab;
}

// The entries a visitor can see and reach now: the top level's or the open
// level's, outermost first, with what assistive technology is told of each.
function shown(page) {
  return page.evaluate(() => {
    const menu = document.querySelector('.orvalle-menu');
    return [...menu.querySelectorAll('.circle:not(.circle-trigger)')]
      .filter((ring) => getComputedStyle(ring).visibility === 'visible' && getComputedStyle(ring).opacity === '1')
      .map((ring) => ring.textContent.trim());
  });
}

const focusedText = (page) => page.evaluate(() => document.activeElement.textContent.trim());

// Clicks or taps where a visitor aims at a ring: on its caption, which lies
// in the ring's own band (its middle is covered by the rings inside it).
async function aim(page, text, how = 'click') {
  const caption = page.locator('.orvalle-menu .circle > div', { hasText: new RegExp(`^${text}$`) })
    .filter({ visible: true });
  const box = await caption.boundingBox();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  if (how === 'tap') await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

async function axe(page) {
  if (!(await page.evaluate(() => !!window.axe))) await page.addScriptTag({ content: axeSource });
  return page.evaluate(() => window.axe.run(document));
}

const describe = (violations) =>
  violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`).join('; ');

test('the levels are real links after the module\'s markup, hidden until opened; --plain has none', async () => {
  const html = fs.readFileSync(path.join(sitesDir, 'levels', 'index.html'), 'utf8');
  const markupEnd = html.indexOf('</div>\r\n', html.indexOf('<div id="menu1">'));
  const block = html.indexOf('<div class="orvalle-sub-menus" data-orvalle-menu="menu1" hidden>');
  assert.ok(markupEnd > 0 && block > markupEnd, 'the levels follow the module\'s markup');
  assert.ok(html.includes('<a class="circle" href="./docs/manual.pdf" target="_blank" data-orvalle-ring="#4A0A3A">' +
    '<div>Manual</div></a>'), 'a file link reads as its copy');
  assert.ok(fs.existsSync(path.join(sitesDir, 'levels', 'docs', 'manual.pdf')), 'and the file is copied');
  assert.match(runs.levels.stderr, /warning: item 3\.1 "Team": caption color #FFFFFF on ring color #C0C0C0 has a contrast of 1\.81:1/);

  // --plain: byte for byte the module's texts, as for a menu without sub-items.
  const script = path.join(sitesDir, 'texts.txt');
  fs.writeFileSync(script, [`Load ${JSON.stringify(objectFile)}`, 'Move 192 192 256 256', 'IncludeResource',
    'GetCSS', 'GetHeaderHtml', 'GetHtml ""', 'GetDocumentReadyScript', ''].join('\n'));
  const [, , resources, css, header, markup, ready] = host(['script', '--json', script]).stdout.trim().split('\n')
    .map((line) => JSON.parse(line).result);
  const id = (text) => text.replaceAll('$ID$', 'menu1');
  const expected = '<!DOCTYPE html>\r\n<html lang="en">\r\n<head>\r\n<meta charset="utf-8">\r\n' +
    '<meta name="viewport" content="width=device-width, initial-scale=1">\r\n<title>Menu</title>\r\n' +
    resources.map((r) => `<script src="${r}"></script>\r\n`).join('') +
    `<style>\r\n${id(css)}</style>\r\n${id(header)}</head>\r\n<body>\r\n${id(markup)}` +
    `<script>\r\n$(document).ready(function()\r\n{\r\n${id(ready)}});\r\n</script>\r\n</body>\r\n</html>\r\n`;
  const plain = fs.readFileSync(path.join(sitesDir, 'plain', 'index.html'), 'utf8');
  assert.equal(plain, expected);
  assert.doesNotMatch(plain, /orvalle/);
  // The linked file is copied all the same; no file of the enhancement is.
  assert.deepEqual(fs.readdirSync(path.join(sitesDir, 'plain')).sort(),
    ['.orvalle-publish', 'docs', 'index.html', 'jquery-1.12.4.min.js']);

  // Before the menu opens, nothing of the levels is seen or announced.
  const page = await open('levels');
  assert.equal(await page.getByRole('link').count(), 0);
  assert.equal(await page.locator('.orvalle-sub-menus').count(), 0, 'the block is emptied into the menu');
  await page.click('.circle-trigger');
  await settle(page);
  assert.deepEqual(await shown(page), ['Home', 'Products', 'About', 'Blog']);
  assert.deepEqual(await page.getByRole('navigation').getByRole('link').allTextContents(), ['Home', 'Products', 'About', 'Blog']);
  await page.screenshot({ path: path.join(screenshotsDir, 'submenu-top.png') });
  await page.done();
});

test('mouse: a parent opens its level, its own link first, Back goes up', async () => {
  const page = await open('levels');
  const start = page.url();
  await page.click('.circle-trigger');
  await settle(page);
  await aim(page, 'Products');
  await settle(page);
  assert.equal(page.url(), start, 'the parent does not navigate');
  assert.deepEqual(await shown(page), ['Products', 'Tools', 'Manual', 'Here', 'Back']);
  assert.equal(await page.locator('.orvalle-own', { hasText: 'Products' }).getAttribute('href'), './products.html');
  await page.screenshot({ path: path.join(screenshotsDir, 'submenu-level.png') });

  await aim(page, 'Tools');
  await settle(page);
  assert.deepEqual(await shown(page), ['Tools', 'Saws', 'Drills', 'Back']);
  await aim(page, 'Back');
  await settle(page);
  assert.deepEqual(await shown(page), ['Products', 'Tools', 'Manual', 'Here', 'Back']);
  await aim(page, 'Back');
  await settle(page);
  assert.deepEqual(await shown(page), ['Home', 'Products', 'About', 'Blog']);

  // A parent without a page of its own opens its sub-items alone.
  await aim(page, 'About');
  await settle(page);
  assert.deepEqual(await shown(page), ['Team', 'Jobs', 'Back']);

  // Closing from a level and opening again starts at the top.
  await page.mouse.click(300, 600);
  await page.click('.circle-trigger');
  await settle(page);
  assert.deepEqual(await shown(page), ['Home', 'Products', 'About', 'Blog']);

  await aim(page, 'Products');
  await settle(page);
  await aim(page, 'Products');
  await page.waitForURL(/\/products\.html$/);
  await page.done();
});

test('touch: the first tap on a parent opens it and never navigates', async () => {
  const page = await open('levels', { hasTouch: true, isMobile: true, viewport: { width: 360, height: 640 } });
  const start = page.url();
  const trigger = await page.locator('.circle-trigger').boundingBox();
  await page.touchscreen.tap(trigger.x + trigger.width / 2, trigger.y + trigger.height / 2);
  await settle(page);
  await aim(page, 'Products', 'tap');
  await settle(page);
  assert.equal(page.url(), start);
  assert.deepEqual(await shown(page), ['Products', 'Tools', 'Manual', 'Here', 'Back']);
  await aim(page, 'Tools', 'tap');
  await settle(page);
  assert.equal(page.url(), start);
  assert.deepEqual(await shown(page), ['Tools', 'Saws', 'Drills', 'Back']);
  assert.deepEqual(await page.evaluate(() => {
    const s = getComputedStyle(document.activeElement);
    return [document.activeElement.textContent, s.color, s.backgroundColor];
  }), ['Tools', 'rgb(255, 255, 255)', 'rgb(0, 30, 90)'], 'the tapped level\'s first ring in its resting colors');
  await page.screenshot({ path: path.join(screenshotsDir, 'submenu-phone.png') });
  await aim(page, 'Saws', 'tap');
  await page.waitForURL(/\/saws\.html$/);
  await page.done();
});

test('keyboard: Enter, Space or ArrowRight opens a level; Escape or ArrowLeft goes back to its parent', async () => {
  const page = await open('levels');
  await page.evaluate(() => {
    window.mouseEvents = [];
    for (const type of ['mousedown', 'mouseup', 'pointerdown', 'mousemove', 'touchstart'])
      window.addEventListener(type, () => window.mouseEvents.push(type), true);
  });
  const start = page.url();
  const products = page.locator('#menu1-items > .circle2');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await page.keyboard.press('ArrowDown');
  assert.equal(await focusedText(page), 'Products');

  const steps = [
    // key, the entry focused after it, the level shown
    ['Enter', 'Products', ['Products', 'Tools', 'Manual', 'Here', 'Back']],
    ['ArrowDown', 'Tools', null],
    ['ArrowRight', 'Tools', ['Tools', 'Saws', 'Drills', 'Back']],
    ['End', 'Back', null],
    ['Home', 'Tools', null],
    ['ArrowUp', 'Back', null],
    ['Escape', 'Tools', ['Products', 'Tools', 'Manual', 'Here', 'Back']],
    ['Space', 'Tools', ['Tools', 'Saws', 'Drills', 'Back']],
    ['ArrowLeft', 'Tools', ['Products', 'Tools', 'Manual', 'Here', 'Back']],
    ['ArrowLeft', 'Products', ['Home', 'Products', 'About', 'Blog']],
    ['ArrowRight', 'Products', ['Products', 'Tools', 'Manual', 'Here', 'Back']],
    ['End', 'Back', null],
    ['Enter', 'Products', ['Home', 'Products', 'About', 'Blog']],
    ['Space', 'Products', ['Products', 'Tools', 'Manual', 'Here', 'Back']],
    ['Escape', 'Products', ['Home', 'Products', 'About', 'Blog']],
  ];
  for (const [key, entry, level] of steps) {
    await page.keyboard.press(key);
    assert.equal(await focusedText(page), entry, `${key} focuses ${entry}`);
    if (level) {
      await settle(page);
      assert.deepEqual(await shown(page), level, `after ${key}`);
    }
  }
  assert.equal(await products.getAttribute('aria-expanded'), 'false');
  assert.equal(page.url(), start, 'no key on a parent follows its link');

  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => document.getElementById('menu1').classList.contains('open')), false,
    'Escape at the top closes the menu');
  assert.equal(await page.evaluate(() => document.activeElement.classList.contains('circle-trigger')), true,
    'with the focus on the trigger');

  // Tab past the last entry of a level leaves and closes the menu.
  await page.keyboard.press('Enter');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('End');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.getElementById('menu1').classList.contains('open')), false);

  // Enter on an entry follows its link.
  await page.focus('.circle-trigger');
  await page.keyboard.press('Enter');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await settle(page);
  await page.screenshot({ path: path.join(screenshotsDir, 'submenu-keyboard.png') });
  assert.deepEqual(await page.evaluate(() => window.mouseEvents), [], 'not one mouse event');
  await page.keyboard.press('Enter');
  await page.waitForURL(/\/tools\.html$/);
  await page.done();
});

test('screen readers: parents say they open a level and whether it is open; its entries are named links', async () => {
  const page = await open('levels');
  const nav = page.getByRole('navigation', { name: 'Menu' });
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  const products = nav.getByRole('link', { name: 'Products', exact: true });
  assert.equal(await products.getAttribute('aria-haspopup'), 'true');
  assert.equal(await products.getAttribute('aria-expanded'), 'false');
  assert.equal(await nav.getByRole('link', { name: 'Home' }).getAttribute('aria-current'), 'page');
  assert.equal(await nav.getByRole('link', { name: 'Blog' }).getAttribute('aria-haspopup'), null);

  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await settle(page); // the rings above fade before they leave
  assert.equal(await page.locator('#menu1-items > .circle2').getAttribute('aria-expanded'), 'true');
  const level = nav.getByRole('group', { name: 'Products' });
  assert.equal(await page.locator('#menu1-items > .circle2').getAttribute('aria-controls'),
    await level.getAttribute('id'), 'the parent names the level it opens');
  assert.deepEqual(await level.getByRole('link').allTextContents(), ['Products', 'Tools', 'Manual', 'Here'],
    'the level\'s links, the sign after a parent no part of its name');
  assert.deepEqual(await level.getByRole('link').evaluateAll((links) =>
    links.map((a) => [a.getAttribute('aria-haspopup'), a.getAttribute('aria-current')])),
  [[null, null], ['true', null], [null, null], [null, 'page']]);
  assert.equal(await level.getByRole('link', { name: 'Tools', exact: true }).count(), 1, 'the sign is not read');
  assert.equal(await level.getByRole('button', { name: 'Back', exact: true }).count(), 1);
  assert.equal(await nav.getByRole('link', { name: 'Home' }).count(), 0, 'the level above is out of the tree');
  await page.done();
});

test('axe finds no violation with a level open; the faint sub-item is the one publish warned about', async () => {
  const page = await open('levels');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await page.keyboard.press('ArrowDown');
  for (const [key, name] of [['Enter', 'Products'], ['ArrowDown', null], ['ArrowRight', 'Tools']]) {
    await page.keyboard.press(key);
    if (!name) continue;
    await settle(page);
    const result = await axe(page);
    assert.deepEqual(result.violations, [], `${name}: ${describe(result.violations)}`);
  }
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter'); // About
  await settle(page);
  // Each ring alone, as axe cannot tell the backgrounds of overlapping rings.
  const faint = [];
  for (const name of await shown(page)) {
    await page.evaluate((n) => {
      for (const ring of document.querySelectorAll('.orvalle-shown > .circle'))
        ring.style.visibility = ring.textContent.trim() === n ? '' : 'hidden';
      document.activeElement.blur();
    }, name);
    const result = await page.evaluate(() => window.axe.run('.orvalle-shown', { runOnly: ['color-contrast'] }));
    if (result.violations.length) faint.push(name);
  }
  assert.deepEqual(faint, ['Team']);
  await page.done();
});

test('every ring of a level keeps a 24 px target around its caption, as the top level does', async () => {
  const page = await open('levels');
  // The points of a 24 px circle around each shown caption that hit its own ring.
  const misses = (selector) => page.evaluate((rings) => {
    const found = [];
    for (const ring of document.querySelectorAll(rings)) {
      if (getComputedStyle(ring).visibility !== 'visible') continue;
      const b = ring.firstElementChild.getBoundingClientRect();
      const points = [[0, 0]];
      for (let i = 0; i < 16; i++) points.push([12 * Math.cos(i * Math.PI / 8), 12 * Math.sin(i * Math.PI / 8)]);
      for (const [dx, dy] of points) {
        const hit = document.elementFromPoint((b.left + b.right) / 2 + dx, (b.top + b.bottom) / 2 + dy);
        if (!hit || hit.closest('.circle') !== ring) found.push(`${ring.textContent.trim()} at ${dx.toFixed(1)},${dy.toFixed(1)}`);
      }
    }
    return found;
  }, selector);
  await page.click('.circle-trigger');
  await settle(page);
  assert.deepEqual(await misses('#menu1-items > .circle'), [], 'the top level');
  await aim(page, 'Products');
  await settle(page);
  assert.deepEqual(await misses('.orvalle-shown > .circle'), [], 'a level');
  await page.done();
});

test('a level of many more rings than the top level opens inside every screen, each ring a 24 px target', { concurrency: 6 }, async (t) => {
  const runs = [];
  for (const screen of fitScreens) {
    for (const alignment of [0, 1, 2, 3]) {
      runs.push(t.test(`alignment ${alignment} at ${screen.width}x${screen.height}`, async () => {
        const page = await open(`wide-${alignment}`, { viewport: screen });
        await page.focus('.circle-trigger');
        await page.keyboard.press('Enter');
        await settle(page);
        const top = await reachEntries(page, '#menu1-items > .circle');
        assert.deepEqual(top, { names: ['Home', 'Parts', 'Blog'], problems: [] });
        await page.focus('.orvalle-parent');
        await page.keyboard.press('ArrowRight');
        await settle(page);
        const level = await reachEntries(page, '.orvalle-shown > .circle');
        assert.equal(level.names.length, 38, level.names.join(', ')); // its own link, 36 sub-items, Back
        assert.equal(level.names[4], 'A caption far longer than the ring it stands on', 'the whole caption names the link');
        assert.deepEqual(level.problems, []);
        if (alignment === 0) {
          await page.screenshot({ path: path.join(screenshotsDir, `submenu-wide-${screen.width}x${screen.height}.png`) });
          assert.equal(describe((await axe(page)).violations), '', 'axe with the level open');
        }
        await page.done();
      }));
    }
  }
  await Promise.all(runs);
});

test('with reduced motion a level only fades, within 150 ms', async () => {
  const page = await open('levels', { reducedMotion: 'reduce' });
  const poses = (rings) => page.evaluate((selector) => [...document.querySelectorAll(selector)]
    .map((ring) => getComputedStyle(ring).transform), rings);
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await page.keyboard.press('ArrowDown');
  await page.waitForTimeout(200);
  const top = await poses('#menu1-items > .circle');
  await page.keyboard.press('Enter');
  const starting = await poses('.orvalle-shown > .circle');
  const transitions = await page.evaluate(() => document.getAnimations().map((a) => ({
    property: a.transitionProperty, end: a.effect.getComputedTiming().endTime,
  })));
  assert.ok(transitions.some((t) => t.property === 'opacity'), 'the rings fade');
  for (const transition of transitions) {
    assert.ok(['opacity', 'visibility'].includes(transition.property), JSON.stringify(transition));
    assert.ok(transition.end <= 150, `done within 150 ms: ${JSON.stringify(transition)}`);
  }
  await page.waitForTimeout(200);
  assert.deepEqual(await poses('#menu1-items > .circle'), top, 'no ring of the top level turns, scales or slides');
  assert.deepEqual(await poses('.orvalle-shown > .circle'), starting, 'nor one of the level');
  assert.equal(new Set(starting).size, 1, 'the level\'s rings stand in the pose of the menu\'s own');
  assert.equal(starting[0], top[0]);
  assert.deepEqual(await shown(page), ['Products', 'Tools', 'Manual', 'Here', 'Back']);
  await page.done();
});

test('the keyboard reaches the deepest level the archive allows, and comes back', async () => {
  const page = await open('deep');
  // A thousand levels walked within seconds would pile up their fades; the
  // walk is about where the focus goes, so the page shows states at once.
  await page.addStyleTag({ content: '#menu1 *, #menu1 { transition-duration: 0s !important; transition-delay: 0s !important; }' });
  // The middle levels by key events sent to the focused entry, which the
  // same handlers take; the browser's own keys only change the time taken.
  const keys = (list) => page.evaluate((names) => {
    for (const key of names)
      document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  }, list);
  const press = async (list) => { for (const key of list) await page.keyboard.press(key); };
  await press(['Tab', 'Enter', 'ArrowRight']);
  assert.equal(await focusedText(page), 'Start', 'level 1 opens on its parent\'s own link');
  await press(['ArrowDown', 'ArrowRight', 'ArrowDown', 'ArrowRight']);
  assert.equal(await focusedText(page), 'Level 2');
  await keys(Array(2 * (deepest - 5)).fill(['ArrowDown', 'ArrowRight']).flat().slice(0, 2 * (deepest - 5)));
  assert.equal(await focusedText(page), `Level ${deepest - 3}`);
  await press(['ArrowDown', 'ArrowRight', 'ArrowDown', 'ArrowRight', 'ArrowDown']);
  assert.equal(await focusedText(page), `Level ${deepest}`);
  assert.deepEqual(await shown(page), [`Level ${deepest - 1}`, `Level ${deepest}`, 'Back']);
  assert.equal(await page.getByRole('group', { name: `Level ${deepest - 1}` })
    .getByRole('link', { name: `Level ${deepest}` }).getAttribute('href'), `#level${deepest}`);

  await press(['Escape', 'ArrowLeft']);
  assert.equal(await focusedText(page), `Level ${deepest - 2}`);
  await keys(Array(deepest - 5).fill('Escape'));
  await press(['Escape', 'ArrowLeft']);
  assert.equal(await focusedText(page), 'Level 1');
  await press(['Escape']);
  assert.equal(await focusedText(page), 'Start');
  assert.deepEqual(await shown(page), ['Start', 'Facebook', 'Instagram', 'Twitter', 'YouTube']);
  await page.done();
});

test('a parent whose own link is a bookmark on this page opens its level all the same', async () => {
  const page = await open('deep');
  await page.click('.circle-trigger');
  await settle(page);
  await aim(page, 'Start'); // #start, at the top
  await settle(page);
  assert.deepEqual(await shown(page), ['Start', 'Level 1', 'Back']);
  await aim(page, 'Level 1'); // #level1, in a level
  await settle(page);
  assert.deepEqual(await shown(page), ['Level 1', 'Level 2', 'Back']);
  assert.equal(await page.evaluate(() => location.hash), '', 'no bookmark followed');
  // Its own link, the level's first entry, is followed and closes the menu.
  await aim(page, 'Level 1');
  await page.waitForFunction(() => location.hash === '#level1');
  assert.equal(await page.evaluate(() => document.getElementById('menu1').classList.contains('open')), false);
  await page.done();
});

test('a page one folder down links its levels from its own folder', async () => {
  const page = await open('site-out', {}, 'docs/guide.html');
  await page.click('.circle-trigger');
  await settle(page);
  await aim(page, 'Products');
  await settle(page);
  const hrefs = await page.evaluate(() =>
    [...document.querySelectorAll('.orvalle-shown > a[href]')].map((a) => a.getAttribute('href')));
  assert.deepEqual(hrefs, ['../products.html', '../tools.html', '../manual.pdf', 'index.html']);
  assert.ok(fs.existsSync(path.join(sitesDir, 'site-out', 'manual.pdf')), 'the linked file is copied');
  await aim(page, 'Tools');
  await settle(page);
  await aim(page, 'Saws');
  await page.waitForURL(/\/site-out\/saws\.html$/);
  await page.done();
});

test('a phone\'s list shows a level\'s entries in its place, with Back; a light page needs no jQuery for it', async () => {
  const dir = path.join(sitesDir, 'list');
  assert.deepEqual(fs.readdirSync(dir).filter((f) => /^orvalle|jquery/i.test(f)).sort(),
    ['orvalle-menu.css', 'orvalle-menu.js', 'orvalle-submenu.css', 'orvalle-submenu.js']);
  const page = await open('list', { hasTouch: true, isMobile: true, viewport: { width: 360, height: 640 } });
  const requested = [];
  page.on('request', (r) => requested.push(r.url()));
  assert.deepEqual(await page.evaluate(() => [typeof window.$, typeof window.jQuery]), ['undefined', 'undefined']);
  const trigger = await page.locator('.circle-trigger').boundingBox();
  await page.touchscreen.tap(trigger.x + trigger.width / 2, trigger.y + trigger.height / 2);
  await settle(page);
  assert.equal(await page.evaluate(() => document.getElementById('menu1').classList.contains('orvalle-list')), true,
    'forty rings do not fit a phone');
  // The entries shown, each a row of the list, one under the other, inside it and the screen.
  const rows = () => page.evaluate(() => {
    const list = document.getElementById('menu1-items').getBoundingClientRect();
    let bottom = -Infinity;
    const problems = [];
    const names = [];
    for (const ring of document.querySelectorAll('#menu1-items .circle')) {
      const s = getComputedStyle(ring);
      if (s.display === 'none' || s.visibility !== 'visible' || s.opacity !== '1') continue;
      const b = ring.getBoundingClientRect();
      const name = ring.textContent.trim();
      names.push(name);
      if (b.top < bottom - 0.5) problems.push(`${name} overlaps the row above`);
      if (b.height < 44 || Math.abs(b.width - list.width) > 1) problems.push(`${name} is ${b.width}x${b.height}`);
      if (b.left < list.left - 0.5 || b.right > list.right + 0.5 || b.left < 0 || b.right > innerWidth)
        problems.push(`${name} leaves the list`);
      bottom = b.bottom;
    }
    return { names, problems };
  });
  const top = await rows();
  assert.deepEqual(top.problems, []);
  assert.equal(top.names.length, 40);

  await aim(page, 'Products', 'tap');
  await settle(page);
  assert.deepEqual(await rows(), { names: ['Products', 'Tools', 'Manual', 'Here', 'Back'], problems: [] });
  assert.equal(await focusedText(page), 'Products', 'the level\'s first entry takes the focus');
  // Hovered, a level's caption (its Back too) is as readable as the items' own: white, not the dark
  // hover color; only Team's light ring reads that one well.
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#menu1-items .orvalle-level > .circle')]
    .filter((ring) => !ring.hasAttribute('data-orvalle-hover') ||
      ring.style.getPropertyValue('--orvalle-hover-color') !== 'rgb(255, 255, 255)')
    .map((ring) => ring.textContent.trim())), ['Team']);
  assert.equal(await page.locator('#menu1-items > .circle[data-orvalle-hover]').count(), 40);
  assert.equal(await page.evaluate(() => document.getElementById('menu1-items').scrollTop), 0);
  await aim(page, 'Tools', 'tap');
  await settle(page);
  assert.deepEqual((await rows()).names, ['Tools', 'Saws', 'Drills', 'Back']);
  await page.keyboard.press('Escape');
  await settle(page);
  assert.deepEqual((await rows()).names, ['Products', 'Tools', 'Manual', 'Here', 'Back'], 'Escape goes one level up');
  await aim(page, 'Back', 'tap');
  await settle(page);
  assert.deepEqual(await rows(), top, 'Back shows the items again');
  assert.equal(await page.evaluate(() => document.getElementById('menu1').classList.contains('open')), true);
  await page.screenshot({ path: path.join(screenshotsDir, 'submenu-list.png') });
  await aim(page, 'About', 'tap');
  await settle(page);
  await aim(page, 'Jobs', 'tap');
  await page.waitForURL(/\/jobs\.html$/);
  assert.ok(!requested.some((url) => /jquery/i.test(url)), requested.join(' '));
  await page.done();
});

test('a level\'s discs keep still as the items do, and look as they did while they turned', async () => {
  const look = async (turning, at) => {
    const page = await open('levels', { turning });
    await page.click('.circle-trigger');
    await settle(page);
    await page.mouse.move(2, viewport.height - 2);
    await page.evaluate(() => document.querySelector('.orvalle-parent').click());
    if (at === undefined) await settleFor(page, 1200);
    else await freezeAt(page, at);
    const state = await captionBoxes(page, '.orvalle-level.orvalle-shown > .circle > div', '.orvalle-level.orvalle-shown > [data-orvalle-turned]');
    const png = await page.screenshot();
    await page.done();
    return { ...state, png };
  };
  const problems = [];
  for (const at of [250, undefined]) {
    const turning = await look(true, at);
    const still = await look(false, at);
    assert.deepEqual([turning.still, still.still], [0, 5], 'the level\'s own link, three sub-items and Back keep still');
    problems.push(...(await compareLooks(browser, turning, still, `level ${at === undefined ? 'open' : `${at} ms`}`)).problems);
  }
  assert.deepEqual(problems, []);
});
