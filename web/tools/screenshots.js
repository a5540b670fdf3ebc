// Writes the page at 1280 x 800 and 390 x 844 in Japanese and English, with two curves, a
// material filter and the cursor shown: node screenshots.js <build/web> <out folder>
'use strict';

const path = require('path');
const fs = require('fs');
const { launch, openPage, available } = require('./browser');

async function main() {
  const [webDir, outDir] = process.argv.slice(2);
  if (!available()) {
    console.log('web-screenshots: skipped (no chromium or puppeteer-core)');
    return;
  }
  fs.mkdirSync(outDir, { recursive: true });
  const browser = await launch();
  try {
    for (const lang of ['ja', 'en']) {
      for (const [width, height, name] of [[1280, 800, 'desktop'], [390, 844, 'phone']]) {
        const page = await openPage(browser, webDir,
          { width, height, lang, hash: '#kv=80&waveform=1p&al=2&filter=Sn.ele:0.1' });
        await page.click('#kv', { clickCount: 3 });
        await page.type('#kv', '120');
        await page.click('input[name="colour"][value="9"]');
        await page.click('#draw');
        const box = await (await page.$('#cross')).boundingBox();
        await page.mouse.move(box.x + box.width * 0.4, box.y + box.height * 0.5);
        const file = path.join(outDir, `web-${name}-${lang}.png`);
        await page.screenshot({ path: file, fullPage: true });
        console.log(file);
        await page.close();
      }
    }
  } finally {
    await browser.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
