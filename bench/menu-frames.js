'use strict';
// Frames of the default menu's opening animation in headless Chromium, with
// the host's page enhancement and without it (publish --plain), at full speed
// and with the CPU slowed 4 × through the DevTools protocol. All four are
// measured in one run, interleaved, so that the machine's load falls on each.
//
//   node bench/menu-frames.js [--runs N] [--rates 1,4] [--build DIR]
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

const root = path.resolve(__dirname, '..');
const e2e = path.join(root, 'tests/e2e');
const { chromium } = require(path.join(e2e, 'node_modules/playwright-core'));
const { serve } = require(path.join(e2e, 'server.js'));

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
}

const runs = Number(option('--runs', '12'));
const cpuRates = option('--rates', '1,4').split(',').map(Number);
const buildDir = path.resolve(option('--build', path.join(root, 'build')));
const host = path.join(buildDir, 'bin/tessaly-host');
const animationMs = 500 + 5 * 83 + 150; // the transitions, the last delay, slack
const frameBudget = 1000 / 60;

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

// One opening: frame times from requestAnimationFrame and the long animation
// frames Chromium reports, from the click until the last ring has settled.
async function measureOnce(browser, url, cpuRate) {
  const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpuRate });
  await page.goto(url);
  await page.waitForFunction(() => window.jQuery && document.readyState === 'complete');
  await page.waitForTimeout(300); // let the page's first frames pass
  await page.evaluate((ms) => {
    window.sample = { frames: [], longFrames: [] };
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.sample.longFrames.push(entry.duration);
    }).observe({ type: 'long-animation-frame' });
    window.sample.done = new Promise((resolve) => {
      let start = null;
      const tick = (now) => {
        window.sample.frames.push(now);
        if (start === null) start = now;
        if (now - start < ms) requestAnimationFrame(tick);
        else resolve();
      };
      requestAnimationFrame(tick);
    });
  }, animationMs);
  await page.click('.circle-trigger');
  const sample = await page.evaluate(async () => {
    await window.sample.done;
    return { frames: window.sample.frames, longFrames: window.sample.longFrames };
  });
  const opened = await page.evaluate(() => document.querySelector('.circle-trigger').parentElement.classList.contains('open'));
  if (!opened) throw new Error(`${url}: the menu did not open`);
  await page.close();
  const gaps = sample.frames.slice(1).map((t, i) => t - sample.frames[i]);
  return { gaps, longFrames: sample.longFrames };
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
    longFramesTotal: samples.reduce((n, s) => n + s.longFrames.length, 0),
  };
}

async function main() {
  const sites = fs.mkdtempSync(path.join(os.tmpdir(), 'orvalle-frames-'));
  for (const [name, extra] of [['enhanced', []], ['plain', ['--plain']]])
    execFileSync(host, ['publish', '--out', path.join(sites, name), ...extra], { stdio: 'ignore' });
  const server = await serve(sites);
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking'];
  if (process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumOnPath(), headless: true, args });
  const version = browser.version();
  const cases = [];
  for (const cpuRate of cpuRates)
    for (const variant of ['plain', 'enhanced']) cases.push({ cpuRate, variant, samples: [] });
  try {
    for (let run = 0; run < runs; run++) {
      for (const c of cases)
        c.samples.push(await measureOnce(browser, `${server.url}/${c.variant}/index.html`, c.cpuRate));
    }
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(sites, { recursive: true, force: true });
  }
  console.log(`Chromium ${version}, headless, ${runs} openings per case, ${animationMs} ms each, ` +
    `load average ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores`);
  for (const c of cases) {
    const s = summary(c.samples);
    console.log(`cpu ${c.cpuRate}x ${c.variant.padEnd(8)}  median ${s.medianFps.toFixed(1)} fps, ` +
      `p95 frame ${s.p95FrameMs.toFixed(1)} ms; per opening (median): ${s.frames} frames, ` +
      `${s.slowFrames} over 25 ms, ${s.longFrames} long animation frames ` +
      `(${s.longFramesTotal} in all ${runs})`);
  }
}

main().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
