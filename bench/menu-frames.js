'use strict';
// The published menu's cost to a visitor, in headless Chromium with software
// compositing: the opening animation's frame rate at 5, 20 and 40 items for
// publish --plain, the default page and --light side by side (1280 × 800, at
// full speed and with the CPU slowed 4 × through the DevTools protocol); the
// bytes each page makes a visitor load, gzipped; and the first open on a slow
// 4G line with the CPU slowed 4 ×: how long after the navigation a click on
// the trigger first opens the menu. Every case is measured in one run,
// interleaved, so that the machine's load falls on each alike.
//
//   node bench/menu-frames.js [--runs N] [--items 5,20,40] [--rates 1,4]
//                             [--loads N] [--build DIR]
//
// Needs a build (tessaly-host, the module) and the browser test packages
// (scripts/bootstrap). Prints one line per case: the median frame rate of the
// openings, the 95th percentile frame time over all of them, and the median
// opening's frames, frames over 1.5 × 16.7 ms and long animation frames
// (over 50 ms, as Chromium reports them).

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

const root = path.resolve(__dirname, '..');
const e2e = path.join(root, 'tests/e2e');
const { chromium } = require(path.join(e2e, 'node_modules/playwright-core'));
const { serve } = require(path.join(e2e, 'server.js'));
const orv = require(path.join(e2e, 'orv.js'));

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
}

const runs = Number(option('--runs', '8'));
const loads = Number(option('--loads', '5'));
const itemCounts = option('--items', '5,20,40').split(',').map(Number);
const cpuRates = option('--rates', '1,4').split(',').map(Number);
const buildDir = path.resolve(option('--build', path.join(root, 'build')));
const host = path.join(buildDir, 'bin/tessaly-host');
const viewport = { width: 1280, height: 800 };
const frameBudget = 1000 / 60;
const variants = [['plain', ['--plain']], ['default', []], ['light', ['--light']]];

// Chromium's own "Slow 4G" preset, as its DevTools throttle it.
const slow4g = { offline: false, latency: 150 * 3.75, downloadThroughput: (1.6 * 1024 * 1024 * 0.9) / 8,
  uploadThroughput: (750 * 1024 * 0.9) / 8 };

// The transitions, the last item's delay (the duration spread over the
// items and the trigger), slack.
const animationMs = (items) => 500 + Math.round((500 * items) / (items + 1)) + 150;

function chromiumOnPath() {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('chromium is not on PATH');
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

// The default menu's rings and colors, repeated to `count` items.
function objectFile(dir, count) {
  const s = orv.defaults();
  const base = s.menuItems;
  s.menuItems = Array.from({ length: count }, (_, i) => ({ ...base[i % base.length], text: `${base[i % base.length].text} ${i + 1}` }));
  if (count === 5) s.menuItems = base;
  const file = path.join(dir, `menu-${count}.orv`);
  fs.writeFileSync(file, orv.encode(s));
  return file;
}

// What a visitor downloads for the page, each file gzipped as a server sends it.
function pageBytes(dir) {
  const page = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
  const files = ['index.html', ...fs.readdirSync(dir).filter((f) => f !== 'index.html' && page.includes(f))];
  return files.reduce((n, f) => n + zlib.gzipSync(fs.readFileSync(path.join(dir, f)), { level: 9 }).length, 0);
}

const whenReady = () => {
  const tags = document.querySelectorAll('script[data-orvalle-menu]');
  if (!tags.length) return !!(window.jQuery && document.readyState === 'complete');
  return document.readyState === 'complete' &&
    [...tags].every((t) => {
      const menu = document.getElementById(t.dataset.orvalleMenu);
      return menu && menu.hasAttribute('data-orvalle-ready') && menu.hasAttribute('data-orvalle-still');
    });
};

// One opening: frame times from requestAnimationFrame and the long animation
// frames Chromium reports, from the click until the last ring has settled.
async function measureOnce(browser, url, cpuRate, ms) {
  const page = await browser.newPage({ viewport });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpuRate });
  await page.goto(url);
  await page.waitForFunction(whenReady);
  await page.waitForTimeout(300); // let the page's first frames pass
  // A visitor's click, as input: page.click() would first run its own checks
  // in the page, on the main thread the animation is measured on.
  const trigger = await page.locator('.circle-trigger').boundingBox();
  await page.evaluate((duration) => {
    window.sample = { frames: [], longFrames: [] };
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.sample.longFrames.push(entry.duration);
    }).observe({ type: 'long-animation-frame' });
    window.sample.done = new Promise((resolve) => {
      let start = null;
      const tick = (now) => {
        window.sample.frames.push(now);
        if (start === null) start = now;
        if (now - start < duration) requestAnimationFrame(tick);
        else resolve();
      };
      requestAnimationFrame(tick);
    });
  }, ms);
  await page.mouse.click(trigger.x + trigger.width / 2, trigger.y + trigger.height / 2);
  const sample = await page.evaluate(async () => {
    await window.sample.done;
    return { frames: window.sample.frames, longFrames: window.sample.longFrames };
  });
  const opened = await page.evaluate(() => document.querySelector('.circle-trigger').closest('[id]').classList.contains('open'));
  if (!opened) throw new Error(`${url}: the menu did not open`);
  await page.close();
  const gaps = sample.frames.slice(1).map((t, i) => t - sample.frames[i]);
  return { gaps, longFrames: sample.longFrames };
}

// The first open on a slow line: from the navigation's start, the trigger is
// clicked every 10 ms as soon as it is there until the menu opens.
async function firstOpen(browser, url) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', slow4g);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.addInitScript(() => {
    const poll = setInterval(() => {
      const trigger = document.querySelector('.circle-trigger');
      if (!trigger) return;
      const menu = trigger.closest('[id]');
      if (menu.classList.contains('open')) {
        window.firstOpen = performance.now();
        clearInterval(poll);
        return;
      }
      trigger.click();
    }, 10);
  });
  await page.goto(url, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.firstOpen, null, { timeout: 60000, polling: 50 });
  const ms = await page.evaluate(() => window.firstOpen);
  await context.close();
  return ms;
}

function summary(samples) {
  const rates = samples.map((s) => (s.gaps.length * 1000) / s.gaps.reduce((a, b) => a + b, 0));
  const gaps = samples.flatMap((s) => s.gaps);
  return {
    medianFps: percentile(rates, 50),
    p95FrameMs: percentile(gaps, 95),
    frames: percentile(samples.map((s) => s.gaps.length + 1), 50),
    slowFrames: percentile(samples.map((s) => s.gaps.filter((g) => g > 1.5 * frameBudget).length), 50),
    longFrames: percentile(samples.map((s) => s.longFrames.length), 50),
  };
}

async function main() {
  const sites = fs.mkdtempSync(path.join(os.tmpdir(), 'orvalle-frames-'));
  for (const count of itemCounts) {
    const file = objectFile(sites, count);
    for (const [name, extra] of variants)
      execFileSync(host, ['publish', file, '--out', path.join(sites, `${name}-${count}`), ...extra], { stdio: 'ignore' });
  }
  for (const [name, extra] of variants)
    execFileSync(host, ['publish', '--out', path.join(sites, `${name}-new`), ...extra], { stdio: 'ignore' });
  const server = await serve(sites);
  const args = ['--disable-gpu', '--disable-gpu-compositing', '--no-first-run', '--disable-background-networking'];
  if (process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumOnPath(), headless: true, args });
  const version = browser.version();
  const cases = [];
  for (const cpuRate of cpuRates)
    for (const count of itemCounts)
      for (const [variant] of variants) cases.push({ cpuRate, count, variant, samples: [] });
  const opens = Object.fromEntries(variants.map(([v]) => [v, []]));
  try {
    for (let run = 0; run < runs; run++) {
      for (const c of cases)
        c.samples.push(await measureOnce(browser, `${server.url}/${c.variant}-${c.count}/index.html`, c.cpuRate, animationMs(c.count)));
    }
    for (let run = 0; run < loads; run++)
      for (const [variant] of variants) opens[variant].push(await firstOpen(browser, `${server.url}/${variant}-new/index.html`));
  } finally {
    await browser.close();
    await server.close();
  }
  console.log(`Chromium ${version}, headless, software compositing, ${viewport.width}x${viewport.height}, ` +
    `${runs} openings per case, load average ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores`);
  for (const c of cases) {
    const s = summary(c.samples);
    console.log(`cpu ${c.cpuRate}x ${String(c.count).padStart(2)} items ${c.variant.padEnd(8)} median ${s.medianFps.toFixed(1)} fps, ` +
      `p95 frame ${s.p95FrameMs.toFixed(1)} ms; per opening (median): ${s.frames} frames, ` +
      `${s.slowFrames} over 25 ms, ${s.longFrames} long animation frames`);
  }
  const median = (v) => percentile(opens[v], 50);
  for (const [variant] of variants)
    console.log(`new menu ${variant.padEnd(8)} ${(pageBytes(path.join(sites, `${variant}-new`)) / 1024).toFixed(1)} KB gzipped; ` +
      `first open on slow 4G, cpu 4x: median ${median(variant).toFixed(0)} ms of ${loads} (${opens[variant].map((m) => m.toFixed(0)).join(', ')})`);
  console.log(`--light opens ${(100 * (1 - median('light') / median('default'))).toFixed(0)} % sooner than the default page`);
  fs.rmSync(sites, { recursive: true, force: true });
}

main().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
