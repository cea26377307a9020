'use strict';
// Pages that used to get a dead menu, published in place twice and opened in
// Chromium: a page closed twice, an svg left open before the body's end, a
// UTF-16 page, and a page with an element of the menu's id (refused under
// that id, working under another). The second run changes no byte.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { hostBinary, moduleFile, writeObject, launchChromium, settle, menuReady } = require('./harness.js');

const work = process.env.ORVALLE_E2E_OUT
  ? path.join(process.env.ORVALLE_E2E_OUT, 'hostile-pages')
  : fs.mkdtempSync(path.join(os.tmpdir(), 'orvalle-hostile-'));
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });
const site = path.join(work, 'site');
const ownId = '<!DOCTYPE html><title>Own</title><body><p id="menu1">The page\'s own menu1</p></body>';
const pages = {
  'twice-closed.html': '<!DOCTYPE html><title>Twice</title><body><p>one</p></body></html>\n' +
    '<p>two</p></body></html>\n',
  'open-svg.html': '<!DOCTYPE html><title>Svg</title><body><p>x</p><svg width="10" height="10">' +
    '<circle r="4" cx="5" cy="5"/></body><div>after</div>',
  'utf16.html': Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(
    '<!DOCTYPE html><title>Wide \u00e9</title><body><p>wide \u2615</p></body>', 'utf16le')]),
  'own-id.html': ownId,
};

let browser;
let object;

function publish(...extra) {
  return spawnSync(hostBinary, ['--module', moduleFile, 'publish', object, '--site-dir', site,
    '--out', site, ...extra], { encoding: 'utf8' });
}

// The site's files; the publisher's record learns on the second run what
// reading the pages it wrote finds, so it is no page's byte.
function snapshot() {
  const files = {};
  for (const name of fs.readdirSync(site)) {
    if (name !== '.orvalle-publish') files[name] = fs.readFileSync(path.join(site, name));
  }
  return files;
}

before(async () => {
  fs.mkdirSync(site);
  for (const [name, bytes] of Object.entries(pages)) fs.writeFileSync(path.join(site, name), bytes);
  object = writeObject(work, 'menu', () => {});
  browser = await launchChromium(['--allow-file-access-from-files']);
});

after(async () => {
  if (browser) await browser.close();
});

async function opens(name, id) {
  const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(pathToFileURL(path.join(site, name)).href);
  await menuReady(page, { timeout: 10000 })
    .catch(() => assert.fail(`${name}: the menu's script did not run`));
  const count = await page.evaluate((i) => document.querySelectorAll(`div#${i}`).length, id);
  assert.equal(count, 1, `${name}: one menu`);
  await page.locator(`#${id} .circle-trigger`).click();
  await settle(page, 600);
  const open = await page.evaluate((i) => document.getElementById(i).classList.contains('open'), id);
  assert.deepEqual(errors, [], `${name}: no script errors`);
  assert.ok(open, `${name}: the menu opens`);
  await page.close();
}

test('each page gets one working menu, and a second run changes nothing', async () => {
  const first = publish();
  assert.equal(first.status, 1, first.stderr);
  assert.match(first.stderr, /own-id\.html: left as it is: .*id "menu1".*--id/);
  const once = snapshot();
  assert.equal(once['own-id.html'].toString(), ownId, 'the refused page is as it was');

  const second = publish();
  assert.equal(second.status, 1, second.stderr);
  assert.deepEqual(snapshot(), once, 'the second run changes no byte');

  for (const name of ['twice-closed.html', 'open-svg.html', 'utf16.html']) await opens(name, 'menu1');
  assert.equal((once['twice-closed.html'].toString().match(/<!-- orvalle:menu1 scripts -->/g) || []).length, 1);
});

test('the page with its own menu1 takes the menu under another id', async () => {
  const run = publish('--id', 'menu7', '--pages', 'own-id.html');
  assert.equal(run.status, 0, run.stderr);
  await opens('own-id.html', 'menu7');
  assert.equal(await (async () => {
    const page = await browser.newPage();
    await page.goto(pathToFileURL(path.join(site, 'own-id.html')).href);
    const text = await page.textContent('p#menu1');
    await page.close();
    return text;
  })(), 'The page\'s own menu1');
});
