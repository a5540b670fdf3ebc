// Headless Debian Chromium for the page's tests, screenshots and benchmark.
'use strict';

const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');

const CHROMIUM = process.env.KESTRANE_CHROMIUM || '/usr/bin/chromium';

/// puppeteer-core from the build's node_modules (NODE_PATH), or null when it is missing.
function puppeteer() {
  try {
    return require('puppeteer-core');
  } catch (e) {
    return null;
  }
}

async function launch() {
  return puppeteer().launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--allow-file-access-from-files',
           '--font-render-hinting=none'],
  });
}

/// The file:// address of the built page's index.html in `webDir`.
function pageUrl(webDir, hash) {
  return pathToFileURL(path.join(path.resolve(webDir), 'index.html')).href + (hash || '');
}

/// Opens the page (from disk, or at `options.url`) and waits for the module.
async function openPage(browser, webDir, options) {
  const page = await browser.newPage();
  const o = options || {};
  await page.setViewport({ width: o.width || 1280, height: o.height || 800,
                           deviceScaleFactor: o.scale || 1 });
  if (o.lang) {
    await page.evaluateOnNewDocument((lang) => {
      try { localStorage.setItem('kestrane-lang', lang); } catch (e) { /* none */ }
    }, o.lang);
  }
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(o.url || pageUrl(webDir, o.hash), { waitUntil: 'load' });
  await page.waitForFunction('window.kestrane && window.kestrane.ready === true', { timeout: 30000 });
  page.kestraneErrors = errors;
  return page;
}

function available() {
  return fs.existsSync(CHROMIUM) && puppeteer() !== null;
}

module.exports = { launch, openPage, pageUrl, available, CHROMIUM };
