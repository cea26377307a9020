'use strict';
// The host's page enhancement, in Chromium: a published menu must work with
// a keyboard alone, for a screen reader, by touch and with reduced motion,
// axe-core must agree, and `publish --plain` must be the module's text only.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { screenshotsDir, host, launchChromium, menuReady, settle: settleFor, writeObject: writeObjectIn } = require('./harness.js');
const { serve } = require('./server.js');

const sitesDir = path.join(process.env.ORVALLE_E2E_OUT || fs.mkdtempSync(path.join(os.tmpdir(), 'orvalle-e2e-')), 'a11y');
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const viewport = { width: 1024, height: 768 };
const settleMs = 500 + 5 * 83 + 150; // the default menu's transitions and the last delay

const writeObject = (name, change) => writeObjectIn(sitesDir, name, change);

// The warnings publish printed for each site, by name.
const warnings = {};

function publish(name, file, extra = []) {
  const out = path.join(sitesDir, name);
  fs.rmSync(out, { recursive: true, force: true });
  const run = host(['publish', ...(file ? [file] : []), '--out', out, ...extra]);
  warnings[name] = run.stderr.split('\n').filter((line) => line.includes('warning:'));
  return out;
}

// Dark rings, white captions (12.6:1 and more), a distinct hover look, the
// trigger at the top left with the "x" symbol, one link to the page itself,
// one bookmark on it and one address typed wrong.
function highContrast(s) {
  s.alignment = 0;
  s.shape = 1;
  s.triggerText = 'x';
  s.textColor = 0xffffff;
  s.textHoverColor = 0x00ffff; // yellow (COLORREF is 0x00BBGGRR)
  s.backgroundColor = 0x000000;
  s.iconColor = 0xffffff;
  s.backgroundHoverColor = 0x662200; // dark blue
  s.iconHoverColor = 0x00ffff;
  const rings = [0x1a1a1a, 0x222222, 0x2a2a2a, 0x303030, 0x333333];
  s.menuItems.forEach((item, i) => { item.color = rings[i]; });
  s.menuItems[0].url = 'index.html';
  s.menuItems[1].url = '#top';
  s.menuItems[2].url = 'https://example.com/';
  s.menuItems[3].url = 'http://[::1'; // no valid address, which must not stop the script
}

let browser;
let server;

before(async () => {
  fs.mkdirSync(sitesDir, { recursive: true });
  fs.mkdirSync(screenshotsDir, { recursive: true });
  publish('default', null);
  publish('contrast', writeObject('contrast', highContrast), ['--menu-label', 'Site menu']);
  publish('word', writeObject('word', (s) => { s.triggerText = 'Navigate'; }));
  publish('plain', null, ['--plain']);
  writeTwoMenuPage();

  server = await serve(sitesDir);
  browser = await launchChromium(['--disable-component-update', '--disable-sync']);
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

// Two menus on one page, as a page of a site gets them: published into it one
// after the other, each with its own id and label.
function writeTwoMenuPage() {
  const dir = path.join(sitesDir, 'two');
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'index.html'), '<!DOCTYPE html>\n<html lang="en">\n<head>\n' +
    '<meta charset="utf-8">\n<title>Two menus</title>\n</head>\n<body>\n<main>\n<h1>Two menus</h1>\n' +
    '</main>\n</body>\n</html>\n');
  // Each new menu goes to the body's start, before the ones already there.
  host(['publish', writeObject('two-b', (s) => { s.alignment = 0; s.triggerText = '+'; }),
    '--site-dir', dir, '--out', dir, '--id', 'second', '--menu-label', 'Share']);
  host(['publish', writeObject('two-a', () => {}), '--site-dir', dir, '--out', dir, '--id', 'first']);
}

async function open(name, options = {}) {
  const context = await browser.newContext({ viewport, ...options });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.requested = [];
  page.on('request', (r) => page.requested.push(r.url()));
  await page.goto(`${server.url}/${name}/index.html`);
  await menuReady(page);
  page.scriptErrors = errors;
  page.done = async () => {
    assert.deepEqual(errors, [], 'no script errors');
    await context.close();
  };
  return page;
}

const settle = (page) => settleFor(page, settleMs);

function focused(page) {
  return page.evaluate(() => {
    const el = document.activeElement;
    return el && el !== document.body ? el.className || el.id : null;
  });
}

function isOpen(page, id = 'menu1') {
  return page.evaluate((menu) => document.getElementById(menu).classList.contains('open'), id);
}

async function axe(page, options = {}) {
  if (!(await page.evaluate(() => !!window.axe))) await page.addScriptTag({ content: axeSource });
  return page.evaluate((o) => window.axe.run(document, o), options);
}

function describe(violations) {
  return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`).join('; ');
}

// The captions axe finds too faint, each ring checked alone: seen whole, the
// rings overlap one another's boxes and axe cannot tell their backgrounds.
// None has the focus, which lends a caption the hover color.
async function faintCaptions(page) {
  await page.evaluate(() => document.activeElement.blur());
  const faint = [];
  const count = await page.locator('a.circle:not(.circle-trigger)').count();
  for (let i = 1; i <= count; i++) {
    await page.evaluate((n) => {
      for (const ring of document.querySelectorAll('a.circle:not(.circle-trigger)'))
        ring.style.visibility = ring.classList.contains(`circle${n}`) ? '' : 'hidden';
    }, i);
    const result = await axe(page, { runOnly: ['color-contrast'] });
    if (result.violations.length) faint.push(i);
  }
  await page.evaluate(() => {
    for (const ring of document.querySelectorAll('a.circle')) ring.style.visibility = '';
  });
  return faint;
}

test('axe finds nothing on the high-contrast menu, closed or open', async () => {
  assert.deepEqual(warnings.contrast.filter((line) => line.includes('contrast')), [], 'no contrast warning for it');
  const page = await open('contrast');
  const closed = await axe(page);
  assert.deepEqual(closed.violations, [], describe(closed.violations));
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await settle(page);
  const opened = await axe(page);
  assert.deepEqual(opened.violations, [], describe(opened.violations));
  assert.deepEqual(await faintCaptions(page), []);
  await page.screenshot({ path: path.join(screenshotsDir, 'a11y-contrast-open.png') });
  await page.done();
});

test('axe on the default menu finds only the faint captions publish warns about', async () => {
  const resting = warnings.default.filter((line) => !line.includes(': hovered, '));
  const warned = resting.map((line) => Number(/item (\d+)/.exec(line)[1]));
  assert.deepEqual(warned, [1, 2, 3], warnings.default.join('\n'));
  assert.match(warnings.default[0], /item 1 "Email": caption color #FFFFFF on ring color #C0C0C0 has a contrast of 1\.81:1/);
  const page = await open('default');
  const closed = await axe(page);
  assert.deepEqual(closed.violations, [], describe(closed.violations));
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await settle(page);
  const opened = await axe(page);
  const others = opened.violations.filter((v) => v.id !== 'color-contrast');
  assert.deepEqual(others, [], describe(others));
  assert.deepEqual(await faintCaptions(page), warned, 'axe and publish name the same items');
  await page.done();
});

test('the keyboard alone opens the menu, walks its items and closes it', async () => {
  const page = await open('default');
  await page.evaluate(() => {
    window.mouseEvents = [];
    for (const type of ['mousedown', 'mouseup', 'click', 'pointerdown', 'pointerup', 'mousemove', 'touchstart'])
      window.addEventListener(type, (e) => window.mouseEvents.push(`${type} on ${e.target.className}`), true);
    // Something to reach after the menu, and room to scroll.
    document.body.insertAdjacentHTML('beforeend', '<a id="after" href="#after">after</a><div style="height:3000px"></div>');
  });
  const nav = page.getByRole('navigation', { name: 'Menu' });
  const button = nav.getByRole('button', { name: 'Menu' });

  // Closed: the button only; its items are neither reachable nor announced.
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'circle circle-trigger');
  assert.equal(await button.getAttribute('aria-expanded'), 'false');
  assert.equal(await button.getAttribute('aria-controls'), 'menu1-items');
  assert.equal(await page.evaluate(() => [...document.getElementById('menu1-items').children].every((c) => /circle\d/.test(c.className))), true,
    'it names the items only');
  assert.equal(await nav.getByRole('link').count(), 0, 'closed items are out of the accessibility tree');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'after', 'Tab passes the closed items by');
  await page.keyboard.press('Shift+Tab');

  await page.keyboard.press('Enter');
  assert.equal(await isOpen(page), true, 'Enter opens');
  assert.equal(await button.getAttribute('aria-expanded'), 'true');
  assert.equal(await focused(page), 'circle circle1', 'focus on the first item');
  assert.deepEqual(await nav.getByRole('link').allTextContents(), ['Email', 'Facebook', 'Instagram', 'Twitter', 'YouTube']);

  const walk = [
    ['Tab', 'circle2'], ['ArrowDown', 'circle3'], ['ArrowRight', 'circle4'], ['Tab', 'circle5'],
    ['ArrowDown', 'circle1'], ['ArrowUp', 'circle5'], ['Home', 'circle1'], ['End', 'circle5'],
    ['ArrowLeft', 'circle4'], ['Shift+Tab', 'circle3'],
  ];
  for (const [key, item] of walk) {
    await page.keyboard.press(key);
    assert.equal(await focused(page), `circle ${item}`, `${key} moves to ${item}`);
  }
  const ring = await page.evaluate(() => {
    const s = getComputedStyle(document.activeElement);
    return { outline: `${s.outlineStyle} ${s.outlineWidth} ${s.outlineColor}`, shadow: s.boxShadow };
  });
  assert.deepEqual(ring, { outline: 'solid 3px rgb(0, 0, 0)', shadow: 'rgb(255, 255, 255) 0px 0px 0px 6px' },
    'a dark and a light ring around the focused item');

  await page.keyboard.press('Escape');
  assert.equal(await isOpen(page), false, 'Escape closes');
  assert.equal(await focused(page), 'circle circle-trigger', 'focus back on the button');
  assert.equal(await button.getAttribute('aria-expanded'), 'false');

  // Space toggles too and leaves the page where it was.
  await page.keyboard.press('Space');
  assert.equal(await isOpen(page), true, 'Space opens');
  await page.waitForTimeout(400); // a page scroll by key is smooth
  assert.equal(await page.evaluate(() => window.scrollY), 0, 'Space does not scroll');
  await page.keyboard.press('Shift+Tab'); // from the first item back to the button
  await page.keyboard.press('Space');
  assert.equal(await isOpen(page), false, 'Space closes');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Enter');
  assert.equal(await isOpen(page), false, 'Enter closes');

  // Leaving with Tab closes it.
  await page.keyboard.press('Enter');
  for (let i = 0; i < 5; i++) await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'after');
  assert.equal(await isOpen(page), false, 'Tab out of the menu closes it');

  assert.deepEqual(await page.evaluate(() => window.mouseEvents), [], 'not one mouse event');
  await page.done();
});

test('Tab past either end of the open menu closes it, with nothing on the page to go to', async () => {
  const page = await open('contrast');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await page.keyboard.press('End');
  await page.keyboard.press('Tab');
  assert.equal(await isOpen(page), false, 'Tab from the last item');
  await page.focus('.circle-trigger');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(page), 'circle circle-trigger');
  assert.equal(await isOpen(page), true, 'Shift+Tab from the first item stays in the menu');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await isOpen(page), false, 'Shift+Tab from the button');
  await page.done();
});

test('the button is named by the label, or by the word on the trigger', async () => {
  const cases = [
    ['default', 'Menu', 'Menu'],
    ['contrast', 'Site menu', 'Site menu'],
    ['word', 'Menu', 'Navigate'],
  ];
  for (const [name, landmark, button] of cases) {
    const page = await open(name);
    const nav = page.getByRole('navigation', { name: landmark, exact: true });
    assert.equal(await nav.getByRole('button', { name: button, exact: true }).count(), 1, name);
    await page.done();
  }
});

test('the link to this page is marked current; a bookmark on it closes the menu', async () => {
  const page = await open('contrast');
  const current = await page.evaluate(() =>
    [...document.querySelectorAll('a.circle:not(.circle-trigger)')].map((a) => a.getAttribute('aria-current')));
  assert.deepEqual(current, ['page', null, null, null, null]);

  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await page.keyboard.press('ArrowDown'); // the bookmark "#top"
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => location.hash === '#top');
  assert.equal(await isOpen(page), false, 'following the bookmark closes the menu');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-hidden')), null,
    'the focus is not left on a hidden item');
  await page.done();
});

test('a click or a tap outside the menu closes it; a tap leaves no hover color', async (t) => {
  await t.test('click', async () => {
    const page = await open('default');
    await page.click('.circle-trigger');
    assert.equal(await isOpen(page), true);
    // The menu's own click handler opened it; the states follow all the same.
    assert.equal(await page.getAttribute('.circle-trigger', 'aria-expanded'), 'true');
    assert.equal(await page.getByRole('link').count(), 5);
    await page.mouse.click(400, 600);
    assert.equal(await isOpen(page), false, 'a click outside closes');
    await page.click('.circle-trigger');
    await settle(page);
    await page.mouse.click(766, 258); // the square container's bare corner, beyond the rings
    assert.equal(await isOpen(page), false, 'the corner of the container is outside too');
    await page.done();
  });

  await t.test('tap', async () => {
    const page = await open('contrast', { hasTouch: true });
    const trigger = await page.locator('.circle-trigger').boundingBox();
    const tapTrigger = () => page.touchscreen.tap(trigger.x + trigger.width / 2, trigger.y + trigger.height / 2);
    const look = () => page.evaluate(() => {
      const el = document.querySelector('.circle-trigger');
      const s = getComputedStyle(el);
      return { hover: el.matches(':hover'), background: s.backgroundColor, color: s.color };
    });
    await tapTrigger();
    assert.equal(await isOpen(page), true, 'a tap opens');
    const tapped = await look();
    assert.equal(tapped.hover, true, 'the tap left :hover on the trigger');
    assert.equal(tapped.background, 'rgb(0, 0, 0)', 'yet it shows its resting background');
    await tapTrigger();
    assert.equal(await isOpen(page), false, 'a second tap closes');
    await tapTrigger();
    await page.touchscreen.tap(600, 600);
    assert.equal(await isOpen(page), false, 'a tap outside closes');
    await page.done();
  });
});

test('with reduced motion only the opacity changes, within 150 ms', async (t) => {
  for (const name of ['default', 'contrast']) {
    await t.test(name, async () => {
      const page = await open(name, { reducedMotion: 'reduce' });
      const read = () => page.evaluate(() => {
        const menu = document.querySelector('.orvalle-menu');
        return [menu, ...menu.querySelectorAll('.circle, .lines, .line')].map((el) => ({
          what: el.id || el.className, transform: getComputedStyle(el).transform, opacity: getComputedStyle(el).opacity,
        }));
      });
      const closed = await read();
      await page.keyboard.press('Tab');
      await page.keyboard.press('Enter');
      const transitions = await page.evaluate(() => document.getAnimations().map((a) => ({
        property: a.transitionProperty, end: a.effect.getComputedTiming().endTime,
      })));
      assert.ok(transitions.length > 0, 'the rings fade');
      for (const transition of transitions) {
        assert.equal(transition.property, 'opacity', JSON.stringify(transition));
        assert.ok(transition.end <= 150, `done within 150 ms: ${JSON.stringify(transition)}`);
      }
      await page.waitForTimeout(200);
      const opened = await read();
      assert.deepEqual(opened.map((e) => [e.what, e.transform]), closed.map((e) => [e.what, e.transform]),
        'no element turns, scales or slides');
      for (const ring of opened.filter((e) => /circle\d/.test(e.what))) assert.equal(ring.opacity, '1', ring.what);
      await page.screenshot({ path: path.join(screenshotsDir, `a11y-reduced-${name}-open.png`) });
      // The pose kept is the open menu's own: with motion it ends where it is.
      await page.emulateMedia({ reducedMotion: 'no-preference' });
      await settle(page);
      const moving = await read();
      const posed = (state) => state.filter((e) => /^menu1$|^circle circle\d/.test(e.what)).map((e) => [e.what, e.transform]);
      assert.deepEqual(posed(opened), posed(moving), 'container and rings as the open menu has them');
      await page.done();
    });
  }
});

test('two menus on one page open, walk and close each on its own', async () => {
  const page = await open('two');
  const ids = await page.evaluate(() => [...document.querySelectorAll('.orvalle-menu')].map((m) => m.id));
  assert.deepEqual(ids, ['first', 'second']);
  assert.equal(await page.getByRole('navigation', { name: 'Menu', exact: true }).count(), 1);
  assert.equal(await page.getByRole('navigation', { name: 'Share', exact: true }).count(), 1,
    'each menu keeps its own label');
  assert.deepEqual(page.requested.filter((u) => /orvalle-menu\.js|jquery/.test(u)).map((u) => u.split('/').pop()).sort(),
    ['jquery-1.12.4.min.js', 'orvalle-menu.js'], 'the shared files load once');
  const controls = await page.evaluate(() =>
    [...document.querySelectorAll('.circle-trigger')].map((b) => b.getAttribute('aria-controls')));
  assert.deepEqual(controls, ['first-items', 'second-items']);

  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.closest('.orvalle-menu').id), 'second');
  await page.keyboard.press('Enter');
  assert.deepEqual([await isOpen(page, 'first'), await isOpen(page, 'second')], [false, true]);
  await page.keyboard.press('End');
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'YouTube');
  assert.equal(await page.evaluate(() => document.activeElement.closest('.orvalle-menu').id), 'second',
    'arrows stay in their menu');
  await page.keyboard.press('Escape');
  assert.deepEqual([await isOpen(page, 'first'), await isOpen(page, 'second')], [false, false]);

  await page.click('#first .circle-trigger');
  await page.click('#second .circle-trigger');
  assert.deepEqual([await isOpen(page, 'first'), await isOpen(page, 'second')], [false, true],
    'opening one is a click outside the other');
  await page.click('#second .circle-trigger');
  await page.click('#first .circle-trigger');
  await settle(page);
  assert.deepEqual([await isOpen(page, 'first'), await isOpen(page, 'second')], [true, false]);
  const shown = await page.evaluate(() => [...document.querySelectorAll('.orvalle-menu')].map((m) =>
    [...m.querySelectorAll('a.circle:not(.circle-trigger)')].every((a) => getComputedStyle(a).opacity === '1')));
  assert.deepEqual(shown, [true, false]);
  await page.done();
});

test('--plain writes the module\'s texts exactly; the enhancement only adds to them', () => {
  const script = path.join(sitesDir, 'texts.txt');
  fs.writeFileSync(script, ['Move 192 192 256 256', 'IncludeResource', 'GetCSS', 'GetHeaderHtml',
    'GetHtml ""', 'GetDocumentReadyScript', ''].join('\n'));
  const results = host(['script', '--json', script]).stdout.trim().split('\n').map((line) => JSON.parse(line).result);
  const [, resources, css, header, html, ready] = results;
  const id = (text) => text.replaceAll('$ID$', 'menu1');
  const expected = '<!DOCTYPE html>\r\n<html lang="en">\r\n<head>\r\n<meta charset="utf-8">\r\n' +
    '<meta name="viewport" content="width=device-width, initial-scale=1">\r\n<title>Menu</title>\r\n' +
    resources.map((r) => `<script src="${r}"></script>\r\n`).join('') +
    `<style>\r\n${id(css)}</style>\r\n${id(header)}</head>\r\n<body>\r\n${id(html)}` +
    `<script>\r\n$(document).ready(function()\r\n{\r\n${id(ready)}});\r\n</script>\r\n</body>\r\n</html>\r\n`;
  const plain = path.join(sitesDir, 'plain');
  assert.ok(fs.readFileSync(path.join(plain, 'index.html')).equals(Buffer.from(expected, 'utf8')), 'plain page');
  // Beside the page and its script only the publisher's hidden record of what it wrote.
  assert.deepEqual(fs.readdirSync(plain).sort(), ['.orvalle-publish', 'index.html', 'jquery-1.12.4.min.js']);

  // The enhanced page: the jQuery tag gives way to the enhancement's, which
  // loads it for the ready script, wrapped to wait for it; the rest is added.
  const enhanced = fs.readFileSync(path.join(sitesDir, 'default', 'index.html'), 'utf8');
  const changes = [
    ['<link rel="stylesheet" href="orvalle-menu.css">\r\n', ''],
    ['<link rel="preload" href="jquery-1.12.4.min.js" as="script">\r\n', ''],
    ['<main>\r\n<h1 class="orvalle-visually-hidden">Menu</h1>\r\n</main>\r\n', ''],
    ['<script src="orvalle-menu.js" charset="utf-8" data-orvalle-menu="menu1" data-menu-label="Menu" ' +
      'data-jquery="jquery-1.12.4.min.js"></script>\r\n', ''],
    ["<script>\r\n(window.orvalleReady = window.orvalleReady || []).push(['menu1', function ($) {\r\n" +
      '$(document).ready(function()\r\n{\r\n', '<script>\r\n$(document).ready(function()\r\n{\r\n'],
    ['});\r\n}]);\r\n</script>\r\n', '});\r\n</script>\r\n'],
    ['<title>Menu</title>\r\n', '<title>Menu</title>\r\n<script src="jquery-1.12.4.min.js"></script>\r\n'],
  ];
  for (const [tag] of changes) assert.ok(enhanced.includes(tag), tag);
  assert.equal(changes.reduce((page, [tag, plainText]) => page.replace(tag, plainText), enhanced), expected,
    'the enhanced page is the plain one, its ready script wrapped, and the additions');
  for (const file of ['orvalle-menu.js', 'orvalle-menu.css'])
    assert.ok(fs.readFileSync(path.join(sitesDir, 'default', file)).length > 0, file);
});
