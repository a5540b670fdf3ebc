// The page's benchmark in headless Chromium: the time per default spectrum (100 kV, 0.5 keV,
// constant potential) and per heaviest one (150 kV, 0.2 keV, single-phase), each computed whole
// and drawn by the page's session, the heaviest again with only its filtration changed, the
// page's load time from disk until it can draw, and the size of what it loads:
//   node bench.js <build/web>
'use strict';

const fs = require('fs');
const path = require('path');
const { launch, openPage, available } = require('./browser');

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function main() {
  const webDir = process.argv[2];
  if (!available()) {
    console.log('web-bench: skipped (no chromium or puppeteer-core)');
    return;
  }
  const bytes = fs.readdirSync(webDir).reduce((sum, f) => sum + fs.statSync(path.join(webDir, f)).size, 0);
  const browser = await launch();
  try {
    const loads = [];
    for (let k = 0; k < 5; ++k) {
      const page = await openPage(browser, webDir);
      loads.push(await page.evaluate(() => performance.now()));
      await page.close();
    }
    const page = await openPage(browser, webDir);
    const times = await page.evaluate(() => {
      const session = window.kestrane.session();
      const base = { kv: 100, angle: 12, inherent: 2.5, al: 0, cu: 0, waveform: 1, width: 2,
        quantity: 1, filters: [] };
      const heavy = Object.assign({}, base, { kv: 150, waveform: 3, width: 1 });
      // The session reuses the last tube output when only the filtration changes: `before` is
      // drawn (untimed) ahead of each timed spectrum, so that each is computed whole, or with
      // only its filtration new.
      function run(request, count, before) {
        const out = [];
        for (let k = 0; k < count; ++k) {
          session.reset(1);
          session.draw(before, 12, false);
          session.takeDrawing();
          const start = performance.now();
          session.draw(request, 12, false);
          session.takeDrawing();
          out.push(performance.now() - start);
        }
        return out;
      }
      const other = Object.assign({}, base, { kv: 60 });
      const heavyFiltered = Object.assign({}, heavy, { al: 2, cu: 0.1 });
      run(base, 20, other); // warm-up: the engine compiles the module's hot code
      return { base: run(base, 100, other), heavy: run(heavy, 15, other),
        refiltered: run(heavyFiltered, 15, heavy) };
    });
    await page.close();
    console.log(`web: default spectrum ${median(times.base).toFixed(2)} ms (median of 100)`);
    console.log(`web: heaviest spectrum (150 kV, 0.2 keV, single-phase) ${median(times.heavy).toFixed(1)} ms (median of 15)`);
    console.log(`web: heaviest spectrum with only its filtration changed ${median(times.refiltered).toFixed(1)} ms (median of 15)`);
    console.log(`web: page ready from disk in ${median(loads).toFixed(0)} ms (median of 5 loads)`);
    console.log(`web: download ${(bytes / 1024).toFixed(0)} KiB (${bytes} bytes, ${fs.readdirSync(webDir).length} files)`);
  } finally {
    await browser.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
