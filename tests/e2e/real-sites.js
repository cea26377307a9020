'use strict';
// Not a test of the suite: a check to run by hand on real sites, such as
// Debian's documentation packages.
//   node tests/e2e/real-sites.js SITE_DIR [PAGES] [--menu FILE] [-- publish options]
// Publishes the default menu (or FILE, an object or JSON file) into a copy of
// SITE_DIR, then opens PAGES pages (default 40, spread over the site) before
// and after, at a desktop and a phone size, and reports every link and button
// of the page's own that a click at its centre no longer reaches with the
// menu closed, every script error the published page has that the original
// lacks, and whether the menu opens; with sub-menus, whether the first
// parent's level opens with every entry on screen and a 24 px target.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { host, launchChromium, reachEntries, settle } = require('./harness.js');
const { serve } = require('./server.js');

const [siteDir, count = '40', ...rest] = process.argv.slice(2);
const menuAt = rest.indexOf('--menu');
const menuFile = menuAt >= 0 ? path.resolve(rest.splice(menuAt, 2)[1]) : null;
const extra = rest[0] === '--' ? rest.slice(1) : rest;
if (!siteDir || (menuAt >= 0 && !menuFile)) {
  console.error('usage: node real-sites.js SITE_DIR [PAGES] [--menu FILE] [-- publish options]');
  process.exit(2);
}

function pages(dir, relative = '') {
  const found = [];
  for (const entry of fs.readdirSync(path.join(dir, relative), { withFileTypes: true })) {
    if (entry.name.startsWith('.')) continue;
    const name = path.join(relative, entry.name);
    if (entry.isDirectory()) found.push(...pages(dir, name));
    else if (/\.html?$/i.test(entry.name)) found.push(name);
  }
  return found.sort();
}

// Every visible link and button inside the viewport, and whether a click at
// its centre reaches it.
function reachable() {
  const out = [];
  const trigger = document.querySelector('[id^="menu1"] .circle-trigger');
  const t = trigger ? trigger.getBoundingClientRect() : null;
  for (const el of document.querySelectorAll('a[href], button, [role=button], input, summary')) {
    if (el.closest('[id^="menu1"], .orvalle-submenu')) continue;
    const r = el.getBoundingClientRect();
    if (r.width < 2 || r.height < 2) continue;
    const x = r.left + r.width / 2;
    const y = r.top + r.height / 2;
    if (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight) continue;
    const hit = document.elementFromPoint(x, y);
    const label = `${el.tagName.toLowerCase()} "${(el.textContent || el.value || '').trim().slice(0, 30)}"`;
    const underTrigger = !!t && r.right > t.left && r.left < t.right && r.bottom > t.top && r.top < t.bottom;
    out.push({ key: `${label}@${Math.round(x)},${Math.round(y)}`, ok: !!hit && (hit === el || el.contains(hit)), underTrigger });
  }
  return out;
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'orvalle-real-'));
  // A copy, so that links that lead out of the package's folder stay inside.
  const site = path.join(work, 'site');
  fs.cpSync(path.resolve(siteDir), site, { recursive: true, dereference: true });
  const out = path.join(work, 'out');
  const menu = menuFile || path.join(work, 'menu.orv');
  if (!menuFile) host(['new', menu]);
  const report = host(['publish', menu, '--site-dir', site, '--out', out, ...extra]);
  console.log(report.stdout.trim());
  const warned = report.stderr.split('\n').filter((l) => /cover/.test(l));
  console.log(`${warned.length} pages named as having controls the pinned button may cover`);
  const all = pages(site);
  const step = Math.max(1, Math.floor(all.length / Number(count)));
  const chosen = all.filter((_, i) => i % step === 0).slice(0, Number(count));

  const server = await serve(work);
  const browser = await launchChromium();
  let blocked = 0;
  let underButton = 0;
  let newErrors = 0;
  let dead = 0;
  let checked = 0;
  const levelProblems = [];
  try {
    for (const viewport of [{ width: 1280, height: 800 }, { width: 375, height: 667 }]) {
      for (const name of chosen) {
        const results = [];
        let pageScrollsSideways = false;
        for (const root of [site, out]) {
          const page = await browser.newPage({ viewport });
          const errors = [];
          page.on('pageerror', (e) => errors.push(e.message));
          await page.goto(`${server.url}/${path.relative(work, path.join(root, name))}`, { waitUntil: 'load' });
          await settle(page, 300);
          const targets = await page.evaluate(reachable);
          const sideways = await page.evaluate(() => document.scrollingElement.scrollWidth > document.scrollingElement.clientWidth);
          if (root === site) pageScrollsSideways = sideways;
          let opens = null;
          if (root === out) {
            opens = await page.evaluate(() => {
              const trigger = document.querySelector('#menu1 .circle-trigger, #menu1 a');
              if (!trigger) return false;
              trigger.click();
              return document.getElementById('menu1').className.includes('open') ||
                document.querySelector('#menu1 .open') !== null;
            });
            if (opens && (await page.locator('#menu1 .orvalle-parent').count())) {
              await settle(page, 50);
              await page.focus('#menu1 .orvalle-parent');
              await page.keyboard.press('ArrowRight');
              await settle(page, 50);
              const level = await reachEntries(page, '#menu1 .orvalle-shown > .circle');
              if (!level.names.length) level.problems.push('the level does not open');
              // A page as wide as its own content scrolled sideways before the menu came.
              if (pageScrollsSideways) level.problems = level.problems.filter((p) => !/scrolls sideways/.test(p));
              levelProblems.push(...level.problems.map((p) => `${viewport.width}x${viewport.height} ${name}: ${p}`));
            }
          }
          results.push({ targets, errors, opens });
          await page.close();
        }
        const [before, after] = results;
        const okBefore = new Set(before.targets.filter((t) => t.ok).map((t) => t.key));
        const lostAll = after.targets.filter((t) => !t.ok && okBefore.has(t.key));
        // Under the visible button itself a control cannot be reached; publish
        // names such pages. Anywhere else it is a fault.
        const lost = lostAll.filter((t) => !t.underTrigger);
        underButton += lostAll.length - lost.length;
        const extraErrors = after.errors.filter((e) => !before.errors.includes(e));
        checked += 1;
        blocked += lost.length;
        newErrors += extraErrors.length;
        if (!after.opens) dead += 1;
        if (lost.length || extraErrors.length || !after.opens) {
          console.log(`${viewport.width}x${viewport.height} ${name}: ${lost.length} unreachable` +
            `${lost.length ? ` (${lost.slice(0, 3).map((t) => t.key).join('; ')})` : ''}, ` +
            `${extraErrors.length} new errors${extraErrors.length ? ` (${extraErrors[0]})` : ''}` +
            `${after.opens ? '' : ', menu does not open'}`);
        }
      }
    }
  } finally {
    await browser.close();
    await server.close();
  }
  levelProblems.slice(0, 20).forEach((line) => console.log(line));
  console.log(`${checked} page views: ${blocked} links or buttons unreachable outside the visible ` +
    `button (${underButton} under it), ${newErrors} new ` +
    `script errors, ${dead} menus that do not open, ${levelProblems.length} problems in sub-menu levels`);
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(blocked || newErrors || dead || levelProblems.length ? 1 : 0);
}

main().catch((e) => {
  console.error(e.stack || e.message);
  process.exit(1);
});
