// The page in headless Chromium, opened from disk and driven through its controls as a user
// would: every channel and beam-quality figure against kestrane-calc, the drawing calls against
// the engine's RecordingSurface, the data export download against the export's bytes, links,
// the back button, the cursor readout and the refusals' messages. One browser, one page.
//
//   node page-test.js --web BUILD/web --calc kestrane-calc --reference kestrane-web-reference
//                     --data DATA_DIR
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { launch, openPage, available } = require('../tools/browser');

const args = {};
for (let k = 2; k < process.argv.length; k += 2) {
  args[process.argv[k].replace(/^--/, '')] = process.argv[k + 1];
}

const WAVEFORMS = ['cp', '3p12', '1p'];
const WIDTHS = ['0.2', '0.5', '1.0'];
const QUANTITIES = ['fluence', 'exposure', 'energy'];
const QUALITY_KEYS = ['hvl1_mm_al', 'hvl2_mm_al', 'homogeneity_al', 'hvl1_mm_cu', 'hvl2_mm_cu',
  'homogeneity_cu', 'mean_energy_keV', 'kerma_mean_energy_keV', 'effective_energy_keV'];
const SPECTRUM_TOLERANCE = 1e-12;
const QUALITY_TOLERANCE = 1e-9;

let failures = 0;
let passes = 0;
function check(ok, what) {
  if (ok) {
    ++passes;
  } else {
    ++failures;
    console.log('FAIL: ' + what);
  }
}

// ---- Expected values ------------------------------------------------------------------------

/// kestrane-calc's json for a condition {kv, angle, inherent, al, cu, waveform, width, quantity,
/// filters: [[path, mm]]} (numbers as the calculation takes them).
function calcJson(c) {
  const argv = ['--format', 'json', '--data-dir', args.data,
    '--kv', String(c.kv), '--angle', String(c.angle), '--inherent', String(c.inherent),
    '--al', String(c.al), '--cu', String(c.cu), '--waveform', WAVEFORMS[c.waveform - 1],
    '--width', WIDTHS[c.width - 1], '--quantity', QUANTITIES[c.quantity - 1]];
  for (const [file, mm] of c.filters) {
    argv.push('--filter', file + ':' + mm);
  }
  return JSON.parse(execFileSync(args.calc, argv, { encoding: 'utf8' }));
}

function relativeClose(a, b, tolerance) {
  if (a === b) return true;
  return Math.abs(a - b) <= tolerance * Math.max(Math.abs(a), Math.abs(b));
}

/// The newest curve of the page against kestrane-calc's spectrum of the same condition.
function compareCurve(curve, expected, name) {
  const values = expected.values;
  check(curve.values.length === values.length,
    `${name}: ${curve.values.length} channels, kestrane-calc ${values.length}`);
  let worst = 0;
  let worstAt = -1;
  for (let i = 0; i < values.length; ++i) {
    const a = curve.values[i];
    const b = values[i];
    const d = a === b ? 0 : Math.abs(a - b) / Math.max(Math.abs(a), Math.abs(b));
    if (!(d <= worst) || Number.isNaN(d)) {
      worst = d;
      worstAt = i;
    }
  }
  check(worst <= SPECTRUM_TOLERANCE,
    `${name}: channel ${worstAt + 1} differs by ${worst} relative (${curve.values[worstAt]} vs ${values[worstAt]})`);
  for (const key of QUALITY_KEYS) {
    const a = curve.quality[key];
    const b = expected.quality[key];
    const ok = (a === null && b === null) ||
      (typeof a === 'number' && typeof b === 'number' && relativeClose(a, b, QUALITY_TOLERANCE));
    check(ok, `${name}: ${key} ${a} vs kestrane-calc ${b}`);
  }
}

// ---- Driving the page as a user -------------------------------------------------------------

async function typeInto(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.$eval(selector, (e) => { e.value = ''; });
  await page.type(selector, text);
}

/// Reset, then the controls of `c` (texts as typed), its filters through the filter block, draw.
async function drawThroughControls(page, c, options) {
  const o = options || {};
  if (!o.keep) {
    await page.click('#reset');
  }
  const typed = Object.assign(o.keep ? {} : { angle: '12' }, c.typed);
  for (const id of ['kv', 'angle', 'inherent', 'al', 'cu']) {
    if (typed[id] !== undefined) {
      await typeInto(page, '#' + id, typed[id]);
    }
  }
  await page.click(`input[name="waveform"][value="${c.waveform}"]`);
  if (!o.keep) {
    await page.click(`input[name="width"][value="${c.width}"]`);
    await page.click(`input[name="quantity"][value="${c.quantity}"]`);
  }
  if (c.colour !== undefined) {
    await page.click(`input[name="colour"][value="${c.colour}"]`);
  }
  for (const [name, mm] of c.shipped || []) {
    await page.select('#material', 'data:' + name);
    await typeInto(page, '#filter-mm', mm);
    await page.click('#filter-set');
  }
  if (!o.noClick) {
    await page.click('#draw');
  }
}

async function newestCurve(page) {
  return page.evaluate(() => {
    const curves = window.kestrane.curves();
    const c = curves[curves.length - 1];
    return c ? { values: c.values, quality: c.quality, count: curves.length } : null;
  });
}

async function message(page) {
  return page.evaluate(() => {
    const box = document.getElementById('message');
    return box.hidden ? '' : box.textContent;
  });
}

// ---- The cases ------------------------------------------------------------------------------

/// Spectra through the controls: every width x waveform, the three quantities, material filters
/// and the voltage's edges, each as typed and as the calculation must take it.
function spectrumCases() {
  const cases = [];
  const kvs = [100, 80, 120];
  for (let w = 1; w <= 3; ++w) {
    for (let f = 1; f <= 3; ++f) {
      const kv = kvs[(w + f) % 3];
      cases.push({
        name: `width ${WIDTHS[w - 1]} keV x ${WAVEFORMS[f - 1]}, ${kv} kV, ${QUANTITIES[(w + f) % 3]}`,
        typed: { kv: String(kv), angle: '12', inherent: '2.5', al: String(w - 1), cu: '0' },
        calc: { kv, angle: 12, inherent: 2.5, al: w - 1, cu: 0, waveform: f, width: w,
          quantity: (w + f) % 3 + 1, filters: [] },
      });
    }
  }
  const add = (name, typed, calc, shipped) => cases.push({
    name, typed, shipped,
    calc: Object.assign({ angle: 12, inherent: 2.5, al: 0, cu: 0, waveform: 1, width: 2,
      quantity: 1, filters: [] }, calc),
  });
  add('tin filter, 0.2 keV, single-phase', { kv: '80', al: '2' },
    { kv: 80, al: 2, waveform: 3, width: 1, filters: [[path.join(args.data, 'Sn.ele'), 0.1]] },
    [['Sn.ele', '0.1']]);
  add('three material filters (a mixture among them), 1.0 keV, exposure', { kv: '120' },
    { kv: 120, width: 3, quantity: 2, filters: [[path.join(args.data, 'PMMA.mix'), 10],
      [path.join(args.data, 'Cu.ele'), 0.05], [path.join(args.data, 'Gd.ele'), 0.02]] },
    [['PMMA.mix', '10'], ['Cu.ele', '0.05'], ['Gd.ele', '0.02']]);
  add('30 kV, 0.2 keV, single-phase', { kv: '30' }, { kv: 30, waveform: 3, width: 1 });
  add('heaviest: 150 kV, 0.2 keV, single-phase', { kv: '150' },
    { kv: 150, waveform: 3, width: 1 });
  // The session reuses the last tube output when only the filtration changes; the angle is part
  // of the tube output.
  add('heaviest with aluminium and copper added (its tube output reused)',
    { kv: '150', al: '3', cu: '0.2' }, { kv: 150, al: 3, cu: 0.2, waveform: 3, width: 1 });
  add('the same filtration at 16 degrees (a new tube output)',
    { kv: '150', angle: '16', al: '3', cu: '0.2' },
    { kv: 150, angle: 16, al: 3, cu: 0.2, waveform: 3, width: 1 });
  add('typed 200 kV is drawn at 150 kV', { kv: '200' }, { kv: 150, width: 3 });
  add('typed 29.5 kV is drawn at 30 kV', { kv: '29.5' }, { kv: 30, waveform: 2 });
  add('full-width digits and a blank inside: "１ ２０ kV", "２,５" mm', { kv: '１ ２０ kV', inherent: '２,５' },
    { kv: 120, inherent: 2 });
  add('grazing and steep targets: 5 and 30 degrees', { kv: '90', angle: '5' },
    { kv: 90, angle: 5, waveform: 2 });
  add('a 30 degree target with copper', { kv: '110', angle: '30', cu: '0.3' },
    { kv: 110, angle: 30, cu: 0.3, width: 1 });
  return cases;
}

/// Tokens of a drawing call; numbers are compared to the recording's six decimals.
function sameCall(a, b) {
  const ta = a.split(/[ ,]+/);
  const tb = b.split(/[ ,]+/);
  if (ta.length !== tb.length) return false;
  for (let k = 0; k < ta.length; ++k) {
    if (ta[k] === tb[k]) continue;
    const x = Number(ta[k]);
    const y = Number(tb[k]);
    if (!(Number.isFinite(x) && Number.isFinite(y) && Math.abs(x - y) <= 2e-6)) return false;
  }
  return true;
}

async function testSpectra(page) {
  let compared = 0;
  for (const c of spectrumCases()) {
    await drawThroughControls(page, Object.assign({ waveform: c.calc.waveform, width: c.calc.width,
      quantity: c.calc.quantity }, c));
    check((await message(page)) === '', `${c.name}: no message (${await message(page)})`);
    const curve = await newestCurve(page);
    check(curve !== null, `${c.name}: a curve is drawn`);
    if (curve) {
      compareCurve(curve, calcJson(c.calc), c.name);
      ++compared;
    }
  }
  console.log(`spectra: ${compared} conditions compared channel by channel with kestrane-calc`);
}

async function testDrawingAndExport(page, downloads) {
  const scenarios = [
    { quantity: 2, width: 1, curves: [['100', '12', 1, 12], ['70', '16', 3, 9]] },
    { quantity: 1, width: 2, curves: [['80', '12', 2, 13], ['120', '12', 1, 0]] },
    { quantity: 3, width: 3, curves: [['150', '12', 3, 10]] },
  ];
  for (const s of scenarios) {
    const name = `drawing q${s.quantity} w${s.width}`;
    await page.evaluate(() => window.kestrane.forgetDrawLog());
    await page.click('#reset');
    await page.click(`input[name="width"][value="${s.width}"]`);
    await page.click(`input[name="quantity"][value="${s.quantity}"]`);
    const conditions = [];
    for (const [kv, angle, waveform, colour] of s.curves) {
      await drawThroughControls(page, { typed: { kv, angle }, waveform, colour }, { keep: true });
      conditions.push([kv, angle, '2.5', '0', '0', waveform, colour].join(','));
    }
    const expected = JSON.parse(execFileSync(args.reference,
      [args.data, String(s.quantity), String(s.width), ...conditions], { encoding: 'utf8' }));
    const log = await page.evaluate(() => window.kestrane.drawLog());
    check(log.length === expected.calls.length,
      `${name}: ${log.length} drawing calls, the engine's recording ${expected.calls.length}`);
    let first = -1;
    for (let k = 0; k < Math.min(log.length, expected.calls.length); ++k) {
      if (!sameCall(log[k], expected.calls[k])) { first = k; break; }
    }
    check(first < 0, `${name}: call ${first}: page "${log[first]}", engine "${expected.calls[first]}"`);

    // The data export of the newest spectrum, downloaded as a user saves it.
    const file = path.join(downloads, 'spectrum.csv');
    fs.rmSync(file, { force: true });
    await typeInto(page, '#file-name', 'spectrum');
    await page.click('#save-data');
    for (let k = 0; k < 100 && !fs.existsSync(file); ++k) {
      await new Promise((r) => setTimeout(r, 50));
    }
    const bytes = fs.existsSync(file) ? fs.readFileSync(file, 'latin1') : null;
    check(bytes === expected.export,
      `${name}: the downloaded spectrum.csv equals the data export (${bytes === null ? 'no file' : bytes.length + ' vs ' + expected.export.length + ' bytes'})`);
  }
  // The graph as PNG.
  const png = path.join(downloads, 'spectrum.png');
  await page.click('#save-image');
  for (let k = 0; k < 100 && !fs.existsSync(png); ++k) {
    await new Promise((r) => setTimeout(r, 50));
  }
  const head = fs.existsSync(png) ? fs.readFileSync(png).subarray(0, 8).toString('hex') : '';
  check(head === '89504e470d0a1a0a', 'the graph downloads as a PNG');
}

async function testLinks(browser, page) {
  // A shared link draws its spectrum on opening.
  const linked = await openPage(browser, args.web, { hash: '#kv=80&waveform=1p&al=2&filter=Sn.ele:0.1' });
  const curve = await newestCurve(linked);
  check(curve && curve.count === 1, 'a link opens with its one spectrum');
  if (curve) {
    compareCurve(curve, calcJson({ kv: 80, angle: 12, inherent: 2.5, al: 2, cu: 0, waveform: 3,
      width: 2, quantity: 1, filters: [[path.join(args.data, 'Sn.ele'), 0.1]] }), 'shared link');
  }
  check(await linked.$eval('#kv', (e) => e.value) === '80', 'the link fills the tube voltage box');
  await linked.close();

  // kestrane-calc's other name of a width ("1") opens at 1.0 keV; an empty width is refused.
  const other = await openPage(browser, args.web, { hash: '#kv=70&width=1&quantity=exposure' });
  const otherCurve = await newestCurve(other);
  check(otherCurve && otherCurve.count === 1 &&
    await other.$eval('input[name="width"]:checked', (e) => e.value) === '3', 'a link with width=1');
  if (otherCurve) {
    compareCurve(otherCurve, calcJson({ kv: 70, angle: 12, inherent: 2.5, al: 0, cu: 0, waveform: 1,
      width: 3, quantity: 2, filters: [] }), 'link with width=1');
  }
  await other.close();
  const empty = await openPage(browser, args.web, { hash: '#kv=70&width=' });
  check(await message(empty) === 'リンクの「width=」は読めません。既定値のまま表示します。',
    `a link with an empty width: "${await message(empty)}"`);
  await empty.close();

  // Drawing writes the conditions into the address; back shows the previous spectrum again.
  await drawThroughControls(page, { typed: { kv: '90', al: '1' }, waveform: 2, width: 1, quantity: 3 });
  const first = await page.evaluate(() => location.hash);
  check(first === '#kv=90&al=1&waveform=3p12&width=0.2&quantity=energy', `address after a draw: ${first}`);
  await drawThroughControls(page, { typed: { kv: '60' }, waveform: 1 }, { keep: true });
  check(await page.evaluate(() => location.hash) === '#kv=60&al=1&width=0.2&quantity=energy',
    'the overlay\'s conditions replace them');
  await page.goBack();
  await page.waitForFunction((h) => location.hash === h && window.kestrane.curves().length === 1,
    { timeout: 10000 }, first);
  const back = await newestCurve(page);
  compareCurve(back, calcJson({ kv: 90, angle: 12, inherent: 2.5, al: 1, cu: 0, waveform: 2,
    width: 1, quantity: 3, filters: [] }), 'back button');
}

/// Whether two texts are the same but for numbers within `tolerance` relative: the page's tube
/// output sums in another order than the native vector kernels, which shows in the 16th and 17th
/// digits the sources print.
function sameNumbersText(a, b, tolerance) {
  const pattern = /[-+]?\d+\.\d+e[-+]\d+/g;
  if (a.replace(pattern, 'N') !== b.replace(pattern, 'N')) return false;
  const x = a.match(pattern) || [];
  const y = b.match(pattern) || [];
  return x.length === y.length && x.every((v, k) => relativeClose(Number(v), Number(y[k]), tolerance));
}

/// Whether two texts are the same but for every number in them (integers, decimals, exponents)
/// within `tolerance` relative: json and csv print the shortest digits, so a last-bit difference
/// changes their length.
function sameAnyNumbersText(a, b, tolerance) {
  const pattern = /[-+]?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?/g;
  if (a.replace(pattern, 'N') !== b.replace(pattern, 'N')) return false;
  const x = a.match(pattern) || [];
  const y = b.match(pattern) || [];
  return x.length === y.length && x.every((v, k) => relativeClose(Number(v), Number(y[k]), tolerance));
}

/// Downloads the last spectrum in `format` through the save row into `downloads`/`name`.
async function downloadFormat(page, downloads, format, name) {
  const file = path.join(downloads, name);
  fs.rmSync(file, { force: true });
  await page.select('#source-format', format);
  await page.click('#save-source');
  for (let k = 0; k < 100 && !fs.existsSync(file); ++k) {
    await new Promise((r) => setTimeout(r, 50));
  }
  return fs.existsSync(file) ? fs.readFileSync(file, 'latin1') : null;
}

/// The Monte Carlo sources of a drawn spectrum, downloaded, against kestrane-calc's files of the
/// same conditions (run in the data folder, so that the filter is named as the page names it);
/// then kestrane-calc's spectrum formats of a spectrum shown as exposure, against its output.
async function testSources(page, downloads) {
  await drawThroughControls(page, { typed: { kv: '80', al: '2' }, waveform: 3, width: 2,
    quantity: 1, shipped: [['Sn.ele', '0.1']] });
  const formats = { mcnp: '.mcnp', egsnrc: '.spectrum', geant4: '.mac', phits: '.inp' };
  await typeInto(page, '#file-name', 'source');
  for (const [format, extension] of Object.entries(formats)) {
    const file = path.join(downloads, 'source' + extension);
    fs.rmSync(file, { force: true });
    await page.select('#source-format', format);
    await page.click('#save-source');
    for (let k = 0; k < 100 && !fs.existsSync(file); ++k) {
      await new Promise((r) => setTimeout(r, 50));
    }
    const expected = execFileSync(path.resolve(args.calc), ['--kv', '80', '--al', '2', '--waveform', '1p',
      '--filter', 'Sn.ele:0.1', '--format', format, '--data-dir', '.'],
    { cwd: args.data, encoding: 'latin1' });
    const bytes = fs.existsSync(file) ? fs.readFileSync(file, 'latin1') : null;
    check(bytes !== null && sameNumbersText(bytes, expected, SPECTRUM_TOLERANCE),
      `${format} source: ${bytes === null ? 'no file' : bytes.length + ' bytes, kestrane-calc ' + expected.length}`);
  }

  await drawThroughControls(page, { typed: { kv: '120', al: '1', cu: '0.1' }, waveform: 2, width: 1,
    quantity: 2, shipped: [['Sn.ele', '0.05']] });
  const spectrumFormats = { csv: 'spectrum.csv', json: 'spectrum.json', table: 'spectrum.txt',
    quality: 'quality.csv' };
  for (const [format, name] of Object.entries(spectrumFormats)) {
    await typeInto(page, '#file-name', name.replace(/\..*$/, ''));
    const bytes = await downloadFormat(page, downloads, format, name);
    const expected = execFileSync(path.resolve(args.calc), ['--kv', '120', '--al', '1', '--cu', '0.1',
      '--waveform', '3p12', '--width', '0.2', '--quantity', 'exposure', '--filter', 'Sn.ele:0.05',
      '--format', format, '--data-dir', '.'], { cwd: args.data, encoding: 'latin1' });
    check(bytes !== null && sameAnyNumbersText(bytes, expected, QUALITY_TOLERANCE),
      `${format} download: ${bytes === null ? 'no file' : bytes.length + ' bytes, kestrane-calc ' + expected.length}`);
  }
}

async function testCursor(page) {
  await drawThroughControls(page, { typed: { kv: '100' }, waveform: 1, width: 2, quantity: 1 });
  const expected = calcJson({ kv: 100, angle: 12, inherent: 2.5, al: 0, cu: 0, waveform: 1,
    width: 2, quantity: 1, filters: [] }).values;
  const box = await (await page.$('#cross')).boundingBox();
  const at = (x, y) => [box.x + x / 6000 * box.width, box.y + y / 2500 * box.height];
  const readout = () => page.evaluate(() => [document.getElementById('cursor-energy').textContent,
    document.getElementById('cursor-value').textContent]);
  // Between the centres of channels 99 (x 2485) and 100 (x 2500): the cursor snaps right.
  await page.mouse.move(...at(2493, 1000));
  let [energy, value] = await readout();
  check(energy === '50.0', `pointer at 49.8 keV reads channel 100: ${energy}`);
  check(/^\d+\.\d\d$/.test(value) && Math.abs(Number(value) - 100 * expected[99]) <= 0.0051,
    `pointer value ${value} vs ${100 * expected[99]}`);
  await page.keyboard.press('ArrowRight');
  [energy, value] = await readout();
  check(energy === '50.5' && /^\d+\.\d\d\d$/.test(value) &&
    Math.abs(Number(value) - 100 * expected[100]) <= 0.00051, `right arrow: ${energy} ${value}`);
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  [energy, value] = await readout();
  check(energy === '49.5' && Math.abs(Number(value) - 100 * expected[98]) <= 0.00051,
    `left arrow twice: ${energy} ${value}`);
  await page.mouse.move(...at(500, 1000));
  [energy, value] = await readout();
  check(energy === '' && value === '', 'outside the frame the readout is empty');
  // A touch reads the same way.
  await page.setViewport({ width: 1280, height: 800, hasTouch: true });
  const touchBox = await (await page.$('#cross')).boundingBox();
  // A touch lands on a whole pixel: the channel is the first whose centre lies at or right of it.
  const px = Math.round(touchBox.x + 2993 / 6000 * touchBox.width);
  const channel = Math.ceil(((px - touchBox.x) / touchBox.width * 6000 - 1000) / 15);
  await page.touchscreen.tap(px, Math.round(touchBox.y + touchBox.height / 2));
  [energy, value] = await readout();
  check(energy === (channel * 0.5).toFixed(1) &&
    Math.abs(Number(value) - 100 * expected[channel - 1]) <= 0.0051,
    `touch at channel ${channel}: ${energy} ${value}`);
  await page.setViewport({ width: 1280, height: 800, hasTouch: false });
}

async function testRefusals(browser, page, scratch) {
  const unchanged = '\nグラフは描画前のままです。';
  const rows = [
    { name: 'target angle 0', typed: { kv: '100', angle: '0' },
      text: 'ターゲット角度が不正です。\n0 度より大きく 90 度より小さい角度を入力して下さい。' + unchanged },
    { name: 'everything absorbed', typed: { kv: '100', angle: '12', cu: '1e5' },
      text: 'フィルターでスペクトルがすべて吸収されました。\nフィルタの厚さを減らして下さい。' + unchanged },
  ];
  for (const r of rows) {
    const before = await page.evaluate(() => window.kestrane.curves().length);
    await drawThroughControls(page, { typed: r.typed, waveform: 1, width: 2, quantity: 1 }, { keep: true });
    check(await message(page) === r.text, `${r.name}: message "${await message(page)}"`);
    check(await page.evaluate(() => window.kestrane.curves().length) === before,
      `${r.name}: no curve is added`);
  }
  // The filter block's two checks, material first.
  await page.click('#reset');
  await page.click('#filter-set');
  check(await message(page) === 'フィルター材質が未選択です。', 'no material chosen');
  await page.select('#material', 'data:Sn.ele');
  await page.click('#filter-set');
  check(await message(page) === 'フィルターの厚さを入力して下さい。', 'no thickness typed');

  // A user's own file goes through the same reader: a broken one is refused with its line.
  const bad = path.join(scratch, 'broken.ele');
  fs.writeFileSync(bad, 'Broken\n2.7, 3\n0.001, 1, 2, 3, 0, 0\n0.1, 1, 2, x, 0, 0\n');
  const input = await page.$('#own-file');
  await input.uploadFile(bad);
  await page.waitForFunction(() => !document.getElementById('message').hidden);
  const refused = await message(page);
  check(refused.startsWith('材質ファイル「broken.ele」は正しい材質ファイルではありません。\n（') &&
    refused.endsWith('\nフィルターは追加されていません。'), `broken material file: "${refused}"`);
  // A good one is offered, added and drawn as kestrane-calc reads the same file.
  const good = path.join(scratch, 'mytin.ele');
  fs.copyFileSync(path.join(args.data, 'Sn.ele'), good);
  await input.uploadFile(good);
  await page.waitForFunction(() => document.getElementById('material').value.startsWith('own:'));
  await typeInto(page, '#filter-mm', '0.15');
  await page.click('#filter-set');
  await drawThroughControls(page, { typed: { kv: '70', cu: '0' }, waveform: 1 }, { keep: true });
  compareCurve(await newestCurve(page), calcJson({ kv: 70, angle: 12, inherent: 2.5, al: 0, cu: 0,
    waveform: 1, width: 2, quantity: 1, filters: [[good, 0.15]] }), 'own material file');

  // A link out of kestrane-calc's range is refused, not drawn.
  const far = await openPage(browser, args.web, { hash: '#kv=200' });
  check(await message(far) === 'リンクの管電圧 200 kV は範囲外です。30〜150 kV で指定して下さい。',
    `link at 200 kV: "${await message(far)}"`);
  check((await far.evaluate(() => window.kestrane.curves().length)) === 0, 'nothing drawn for it');
  // In English the same refusal in English.
  await far.click('#lang');
  await typeInto(far, '#angle', '95');
  await far.click('#draw');
  check(await message(far) === 'The target angle is not valid.\nEnter an angle above 0 and below 90 degrees.\nThe graph is unchanged.',
    `English refusal: "${await message(far)}"`);
  check(await far.$eval('#draw', (e) => e.textContent) === 'Draw spectrum', 'the English captions');
  check(await far.evaluate(() => document.documentElement.lang) === 'en', 'the page says it is English');
  await far.close();
}

/// A static server of the built page on a free port of the loopback interface, as any host
/// would serve it.
async function serveWeb() {
  const root = path.resolve(args.web);
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8' };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname).slice(1);
    const file = path.join(root, name || 'index.html');
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

/// Served over http the page computes in its worker: a draw returns at once with the page busy
/// and nothing drawn yet, the conditions of the click are the ones drawn even when the controls
/// change meanwhile, and the channels are kestrane-calc's; a refusal reads as from disk.
async function testWorker(browser, scratch) {
  const server = await serveWeb();
  try {
    const url = `http://127.0.0.1:${server.address().port}/index.html`;
    const page = await openPage(browser, args.web, { url });
    await page.waitForFunction(() => window.kestrane.worker().state !== 'starting', { timeout: 30000 });
    check((await page.evaluate(() => window.kestrane.worker().state)) === 'ready',
      'over http the worker starts');

    await drawThroughControls(page, { typed: { kv: '150', al: '1' }, waveform: 3, width: 1,
      quantity: 1, shipped: [['Sn.ele', '0.1']] }, { noClick: true });
    // One click, then at once (before the worker can answer) new aluminium typed and a second
    // click, which starts nothing while the first spectrum is computed.
    const clicked = await page.evaluate(() => {
      const button = document.getElementById('draw');
      const before = window.kestrane.curves().length;
      button.click();
      const out = { before, after: window.kestrane.curves().length, state: window.kestrane.worker(),
        text: button.textContent, ariaBusy: button.getAttribute('aria-busy') };
      const al = document.getElementById('al');
      al.value = '4';
      al.dispatchEvent(new Event('input', { bubbles: true }));
      button.click();
      out.pendingAfterSecond = window.kestrane.worker().pending;
      return out;
    });
    check(clicked.state.busy && clicked.state.pending === 1 && clicked.after === clicked.before &&
      clicked.text === '計算中…' && clicked.ariaBusy === 'true' && clicked.pendingAfterSecond === 1,
    `a draw over http returns at once, busy: ${JSON.stringify(clicked)}`);
    check((await page.$eval('#al', (e) => e.value)) === '4', 'the aluminium field takes input meanwhile');
    await page.waitForFunction(() => !window.kestrane.worker().busy, { timeout: 30000 });
    const done = await page.evaluate(() => [window.kestrane.curves().length,
      window.kestrane.worker().spectra, window.kestrane.worker().pending,
      document.getElementById('draw').textContent, document.getElementById('draw').getAttribute('aria-busy')]);
    check(done[0] === clicked.before + 1 && done[1] === 1 && done[2] === 0 && done[3] === 'スペクトル描画' &&
      done[4] === 'false',
      `one spectrum drawn from the worker, the button as before: ${JSON.stringify(done)}`);
    compareCurve(await newestCurve(page), calcJson({ kv: 150, angle: 12, inherent: 2.5, al: 1, cu: 0,
      waveform: 3, width: 1, quantity: 1, filters: [[path.join(args.data, 'Sn.ele'), 0.1]] }),
    'heaviest with tin, computed by the worker');

    await typeInto(page, '#angle', '0');
    await page.click('#draw');
    await page.waitForFunction(() => !window.kestrane.worker().busy, { timeout: 30000 });
    check(await message(page) === 'ターゲット角度が不正です。\n0 度より大きく 90 度より小さい角度を入力して下さい。\nグラフは描画前のままです。',
      `a refusal from the worker: "${await message(page)}"`);
    // A reset while the worker computes: that spectrum is dropped, and a draw right after it
    // (as the back button does: reset, then the link's spectrum) is drawn alone.
    await typeInto(page, '#angle', '12');
    const reset = await page.evaluate(() => {
      document.getElementById('draw').click();
      document.getElementById('reset').click();
      const afterReset = window.kestrane.worker().busy;
      document.getElementById('kv').value = '65';
      document.getElementById('draw').click();
      return { afterReset, busy: window.kestrane.worker().busy };
    });
    check(!reset.afterReset && reset.busy, `reset ends the wait, a new draw starts: ${JSON.stringify(reset)}`);
    await page.waitForFunction(() => !window.kestrane.worker().busy && window.kestrane.worker().pending === 0,
      { timeout: 30000 });
    const afterReset = await newestCurve(page);
    check(afterReset && afterReset.count === 1, `only the draw after the reset is listed: ${afterReset && afterReset.count}`);
    if (afterReset) {
      compareCurve(afterReset, calcJson({ kv: 65, angle: 12, inherent: 2.5, al: 0, cu: 0, waveform: 3,
        width: 2, quantity: 1, filters: [] }), 'the draw after a reset');
    }

    // A user's own material file reaches the worker whole.
    const own = path.join(scratch, 'ownlead.ele');
    fs.copyFileSync(path.join(args.data, 'Pb.ele'), own);
    await page.click('#reset');
    await (await page.$('#own-file')).uploadFile(own);
    await page.waitForFunction(() => document.getElementById('material').value.startsWith('own:'));
    await typeInto(page, '#filter-mm', '0.02');
    await page.click('#filter-set');
    await drawThroughControls(page, { typed: { kv: '110', angle: '12' }, waveform: 2 }, { keep: true });
    await page.waitForFunction(() => !window.kestrane.worker().busy, { timeout: 30000 });
    compareCurve(await newestCurve(page), calcJson({ kv: 110, angle: 12, inherent: 2.5, al: 0, cu: 0,
      waveform: 2, width: 2, quantity: 1, filters: [[own, 0.02]] }), 'own material file, computed by the worker');
    check((await page.evaluate(() => window.kestrane.worker().spectra)) === 5,
      'the worker answered each of the five draws over http');
    check(page.kestraneErrors.length === 0, 'no script errors over http: ' + page.kestraneErrors.join('; '));
    await page.close();
  } finally {
    // The browser may keep its connections open: end them, so that closing waits for none.
    await new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    });
  }
}

async function main() {
  if (!available()) {
    console.log('test_web_page: skipped: chromium or puppeteer-core is missing');
    process.exit(77);
  }
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrane-web-'));
  const browser = await launch();
  try {
    const page = await openPage(browser, args.web);
    const cdp = await page.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: scratch });
    check(await page.$eval('#draw', (e) => e.textContent) === 'スペクトル描画', 'Japanese by default');
    check((await page.evaluate(() => window.kestrane.worker().state)) === 'none',
      'opened from disk the page computes on its main thread');
    await testSpectra(page);
    await testDrawingAndExport(page, scratch);
    await testSources(page, scratch);
    await testCursor(page);
    await testLinks(browser, page);
    await testRefusals(browser, page, scratch);
    await testWorker(browser, scratch);
    check(page.kestraneErrors.length === 0, 'no script errors: ' + page.kestraneErrors.join('; '));
  } finally {
    await browser.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log(`${passes} checks passed, ${failures} failed`);
  process.exit(failures === 0 ? 0 : 1);
}

main().catch((e) => { console.error(e); process.exit(1); });
