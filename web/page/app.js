// Kestrane's page: the main window's controls and rules over the calculation and graph engine
// compiled to WebAssembly (kestrane.js). Classic script: the page also runs opened from disk.
'use strict';

(function () {
  var PALETTE = [
    [0, 0, 0], [0, 0, 128], [0, 128, 0], [0, 128, 128], [128, 0, 0], [128, 0, 128],
    [128, 128, 0], [192, 192, 192], [128, 128, 128], [0, 0, 255], [0, 255, 0],
    [0, 255, 255], [255, 0, 0], [255, 0, 255], [255, 255, 0], [255, 255, 255]
  ];
  // The graph's picture box: 13695 x 7095 twips, 913 pixels across at 15 twips per pixel; its
  // font 18 pt (24 px there).
  var GRAPH_PIXELS = 913;
  var GRAPH_FONT_PX = 24;
  var USER_W = 6000;
  var USER_H = 2500;
  // The modes' names by number less one (kestrane-calc's, in links) and the widths' captions,
  // from the module's tables once it has loaded.
  var WAVEFORMS = [];
  var WIDTHS = [];
  var WIDTH_OTHER_NAMES = [];
  var WIDTH_CAPTIONS = [];
  var QUANTITIES = [];
  var DEFAULTS = { kv: '100', angle: '12', inherent: '2.5', al: '0', cu: '0' };
  var MAX_FILTERS = 3;
  var MAX_FILE_BYTES = 1 << 20;

  var M = null;
  var session = null;
  var lang = 'ja';
  var materials = [];
  var ownFiles = [];     // {name, title, bytes}
  var filters = [];      // {name, title, bytes (own files) or null, mm, own}
  var curves = [];       // what window.kestrane shows the tests
  var ops = [];          // the graph's drawing since its last clear, replayed on resize
  var drawLog = [];      // every call replayed, as text (tests compare it with the engine's)
  var cursor = { shown: false, x: 0, y: 0 };
  var lastColour = 12;
  // The calculation's worker (only when served over http(s)): 'none', 'starting', 'ready' or
  // 'failed'; while none is ready the page computes on its main thread.
  var worker = null;
  var workerState = 'none';
  var jobs = {};         // id -> the function that takes the worker's answer (null: compute here)
  var nextJob = 1;
  var busy = false;      // the worker computes the spectrum of the latest draw
  var currentJob = 0;    // that draw's job
  var generation = 0;    // counts resets: an answer for a graph reset since is dropped
  var workerSpectra = 0; // answers the worker gave (the tests read it)
  var graphCanvas = document.getElementById('graph');
  var crossCanvas = document.getElementById('cross');

  function $(id) { return document.getElementById(id); }
  function t(key) { return KestraneTexts[lang][key]; }
  function radioValue(name) {
    var checked = document.querySelector('input[name="' + name + '"]:checked');
    return checked ? checked.value : null;
  }
  function setRadio(name, value) {
    document.querySelectorAll('input[name="' + name + '"]').forEach(function (r) {
      r.checked = r.value === String(value);
    });
  }
  function enableRadios(name, enabled) {
    document.querySelectorAll('input[name="' + name + '"]').forEach(function (r) {
      r.disabled = !enabled;
    });
  }

  // ---- Messages -------------------------------------------------------------------------

  function showMessage(text, kind) {
    var box = $('message');
    box.textContent = text;
    box.className = 'message ' + (kind || 'error');
    box.hidden = false;
  }
  function hideMessage() {
    $('message').hidden = true;
    $('message').textContent = '';
  }

  /// A refusal of the calculation ({kind, file, line, detail}) in the page's words.
  function errorText(e) {
    switch (e.kind) {
      case 2: return t('badAngle');
      case 3: return t('badInput') + '\n' + t('lineDetail')(0, e.detail);
      case 4: return t('allFiltered');
      case 5: return t('overflow');
      case 7: return t('materialMissing')(e.file) + '\n' + t('lineDetail')(e.line, e.detail);
      case 8: return t('materialFormat')(e.file) + '\n' + t('lineDetail')(e.line, e.detail);
      default: return t('failed') + '\n' + t('lineDetail')(e.line, e.detail);
    }
  }

  // ---- The graph: the engine's drawing replayed on the canvas ------------------------------

  function colourOf(index) {
    var c = PALETTE[index] || PALETTE[0];
    return 'rgb(' + c[0] + ',' + c[1] + ',' + c[2] + ')';
  }
  function shortNumber(v) {
    var text = v.toFixed(6).replace(/0+$/, '').replace(/\.$/, '');
    return text === '-0' ? '0' : text;
  }
  function logLine(op, a, b, c, d, colour, text) {
    var p = function (x, y) { return shortNumber(x) + ',' + shortNumber(y); };
    switch (op) {
      case 0: return 'clear';
      case 1: return 'width ' + a;
      case 2: return 'line ' + p(a, b) + ' -> ' + p(c, d) + ' c' + colour;
      case 3: return 'box ' + p(a, b) + ' -> ' + p(c, d) + ' c' + colour;
      case 4: return 'fill ' + p(a, b) + ' -> ' + p(c, d) + ' c' + colour;
      case 5: return 'pos ' + p(a, b);
      case 6: return 'print ' + text;
      case 7: return 'point ' + p(a, b) + ' c' + colour;
      case 8: return 'lineto ' + p(a, b) + ' c' + colour;
    }
    return '?';
  }

  function takeDrawing() {
    var drawing = session.takeDrawing();
    var rows = drawing.rows;
    for (var k = 0; k < rows.length; k += 6) {
      var op = {
        op: rows[k], a: rows[k + 1], b: rows[k + 2], c: rows[k + 3], d: rows[k + 4],
        colour: rows[k + 5], text: rows[k] === 6 ? drawing.texts[rows[k + 1]] : null
      };
      drawLog.push(logLine(op.op, op.a, op.b, op.c, op.d, op.colour, op.text));
      if (op.op === 0) {
        ops = [];
      }
      ops.push(op);
    }
    paint();
  }

  function sizeCanvases() {
    var rect = graphCanvas.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(rect.width * ratio));
    var h = Math.max(1, Math.round(rect.height * ratio));
    [graphCanvas, crossCanvas].forEach(function (c) {
      if (c.width !== w || c.height !== h) {
        c.width = w;
        c.height = h;
      }
    });
  }

  /// Paints every operation since the last clear at the canvas's present size.
  function paint() {
    sizeCanvases();
    var g = graphCanvas.getContext('2d');
    var W = graphCanvas.width;
    var H = graphCanvas.height;
    var sx = W / USER_W;
    var sy = H / USER_H;
    var pixel = W / GRAPH_PIXELS;
    var lineWidth = 1;
    var px = 0;
    var py = 0;
    var textX = 0;
    var textY = 0;
    g.save();
    g.fillStyle = '#fff';
    g.fillRect(0, 0, W, H);
    g.lineCap = 'square';
    g.lineJoin = 'miter';
    g.textBaseline = 'top';
    g.font = 'italic ' + (GRAPH_FONT_PX * pixel).toFixed(1) +
      'px "Times New Roman", "Liberation Serif", "TeX Gyre Termes", serif';
    var pathOpen = false;
    var pathColour = -1;
    function flush() {
      if (pathOpen) {
        g.stroke();
        pathOpen = false;
      }
    }
    function stroke(colour) {
      g.strokeStyle = colourOf(colour);
      g.lineWidth = Math.max(1, lineWidth * pixel);
    }
    for (var k = 0; k < ops.length; ++k) {
      var o = ops[k];
      if (o.op !== 8) {
        flush();
      }
      switch (o.op) {
        case 0:
          g.fillStyle = '#fff';
          g.fillRect(0, 0, W, H);
          break;
        case 1:
          lineWidth = o.a;
          break;
        case 2:
          stroke(o.colour);
          g.beginPath();
          g.moveTo(o.a * sx, o.b * sy);
          g.lineTo(o.c * sx, o.d * sy);
          g.stroke();
          px = o.c; py = o.d;
          break;
        case 3:
          stroke(o.colour);
          g.strokeRect(o.a * sx, o.b * sy, (o.c - o.a) * sx, (o.d - o.b) * sy);
          break;
        case 4:
          g.fillStyle = colourOf(o.colour);
          g.fillRect(o.a * sx, o.b * sy, (o.c - o.a) * sx, (o.d - o.b) * sy);
          break;
        case 5:
          textX = o.a; textY = o.b;
          break;
        case 6:
          g.fillStyle = '#000';
          g.fillText(o.text, textX * sx, textY * sy);
          break;
        case 7:
          g.fillStyle = colourOf(o.colour);
          var size = Math.max(1, lineWidth * pixel);
          g.fillRect(o.a * sx - size / 2, o.b * sy - size / 2, size, size);
          px = o.a; py = o.b;
          break;
        case 8:
          if (!pathOpen || pathColour !== o.colour) {
            flush();
            stroke(o.colour);
            g.beginPath();
            g.moveTo(px * sx, py * sy);
            pathOpen = true;
            pathColour = o.colour;
          }
          g.lineTo(o.a * sx, o.b * sy);
          px = o.a; py = o.b;
          break;
      }
    }
    flush();
    g.restore();
    paintCross();
  }

  function paintCross() {
    var g = crossCanvas.getContext('2d');
    g.clearRect(0, 0, crossCanvas.width, crossCanvas.height);
    if (!cursor.shown) {
      return;
    }
    var sx = crossCanvas.width / USER_W;
    var sy = crossCanvas.height / USER_H;
    g.strokeStyle = colourOf(lastColour);
    g.lineWidth = Math.max(1, crossCanvas.width / GRAPH_PIXELS);
    g.beginPath();
    g.moveTo(cursor.x * sx, 100 * sy);
    g.lineTo(cursor.x * sx, 2100 * sy);
    g.moveTo(1000 * sx, cursor.y * sy);
    g.lineTo(5500 * sx, cursor.y * sy);
    g.stroke();
  }

  // ---- Cursor readout --------------------------------------------------------------------

  function applyCursor(view) {
    if (view.kind === 'unchanged') {
      return;
    }
    if (view.kind === 'hidden') {
      hideCursor();
      return;
    }
    cursor = { shown: true, x: view.x, y: view.y };
    $('cursor-energy').textContent = view.energy;
    $('cursor-value').textContent = view.value;
    paintCross();
  }
  function hideCursor() {
    cursor = { shown: false, x: 0, y: 0 };
    $('cursor-energy').textContent = '';
    $('cursor-value').textContent = '';
    paintCross();
  }
  function pointerAt(event) {
    if (!session) {
      return;
    }
    var rect = crossCanvas.getBoundingClientRect();
    var x = (event.clientX - rect.left) / rect.width * USER_W;
    var y = (event.clientY - rect.top) / rect.height * USER_H;
    applyCursor(session.pointer(x, y));
  }
  function arrowKey(event) {
    if (!session || (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight')) {
      return;
    }
    var target = event.target;
    var editing = target && (target.tagName === 'INPUT' || target.tagName === 'SELECT' ||
                             target.tagName === 'TEXTAREA');
    if (editing && target !== crossCanvas) {
      return;
    }
    var view = session.key(event.key === 'ArrowLeft' ? -1 : 1);
    if (view.kind !== 'unchanged' || target === crossCanvas) {
      event.preventDefault();
    }
    applyCursor(view);
  }

  // ---- Inputs ----------------------------------------------------------------------------

  /// A box's number by the leading-number rule, full-width digits read as typed with a Japanese
  /// input method.
  function numberIn(id) {
    return M.leadingNumber($(id).value.normalize('NFKC'));
  }

  function quantityCaption(q) {
    return t(['relFluence', 'relExposure', 'relEnergy'][q - 1] || 'relFluence');
  }

  function updateWidthCaption() {
    var caption = WIDTH_CAPTIONS[Number(radioValue('width')) - 1];
    if (caption !== undefined) $('width-caption').textContent = caption;
  }

  // ---- Material filters ------------------------------------------------------------------

  function fillMaterials() {
    var select = $('material');
    var list = session.materials();
    materials = [];
    for (var k = 0; k < list.length; ++k) {
      materials.push({ name: list[k].name, title: list[k].title });
    }
    while (select.options.length > 1) {
      select.remove(1);
    }
    materials.forEach(function (m) {
      var option = document.createElement('option');
      option.value = 'data:' + m.name;
      option.textContent = m.title + ' (' + m.name + ')';
      select.appendChild(option);
    });
    ownFiles.forEach(addOwnOption);
  }
  function addOwnOption(own, index) {
    var option = document.createElement('option');
    option.value = 'own:' + index;
    option.textContent = own.title + ' (' + own.name + ')';
    $('material').appendChild(option);
    return option;
  }

  function filterLine(f) {
    return f.title + '  ' + M.plainNumber(10 * (f.mm * 0.1)) + 'mm';
  }
  function renderFilters() {
    var list = $('filter-list');
    list.textContent = '';
    filters.forEach(function (f) {
      var item = document.createElement('li');
      item.textContent = filterLine(f);
      list.appendChild(item);
    });
    $('filter-set').disabled = filters.length >= MAX_FILTERS;
  }

  function addFilter() {
    hideMessage();
    var choice = $('material').value;
    if (!choice) {
      showMessage(t('noMaterial'), 'warning');
      return;
    }
    if ($('filter-mm').value === '') {
      showMessage(t('noThickness'), 'warning');
      return;
    }
    if (filters.length >= MAX_FILTERS) {
      showMessage(t('tooManyFilters'), 'warning');
      return;
    }
    var mm = numberIn('filter-mm');
    if (choice.indexOf('own:') === 0) {
      var own = ownFiles[Number(choice.slice(4))];
      filters.push({ name: own.name, title: own.title, bytes: own.bytes, mm: mm, own: true });
    } else {
      var name = choice.slice(5);
      var m = materials.filter(function (x) { return x.name === name; })[0];
      filters.push({ name: name, title: m.title, bytes: null, mm: mm, own: false });
    }
    renderFilters();
  }
  function clearFilters() {
    filters = [];
    renderFilters();
  }

  /// A user's own material file, read by the calculation's reader before it is offered.
  function readOwnFile(file) {
    hideMessage();
    if (!/\.(ele|mix)$/i.test(file.name)) {
      showMessage(t('notMaterialFile')(file.name) + t('notAdded'), 'warning');
      return;
    }
    if (file.size > MAX_FILE_BYTES) {
      showMessage(t('fileTooLarge')(file.name) + t('notAdded'), 'warning');
      return;
    }
    var reader = new FileReader();
    reader.onload = function () {
      var bytes = new Uint8Array(reader.result);
      var checked = M.checkMaterial(file.name, bytes);
      if (!checked.ok) {
        showMessage(errorText(checked) + t('notAdded'), 'warning');
        return;
      }
      ownFiles.push({ name: file.name, title: checked.title, bytes: bytes });
      var option = addOwnOption(ownFiles[ownFiles.length - 1], ownFiles.length - 1);
      $('material').value = option.value;
      $('filter-mm').focus();
    };
    reader.readAsArrayBuffer(file);
  }

  // ---- Draw, reset, quantity -------------------------------------------------------------

  function requestFromControls() {
    var kv = numberIn('kv');
    if (kv > 150) {
      $('kv').value = '150';
      kv = 150;
    } else if (kv < 30) {
      $('kv').value = '30';
      kv = 30;
    }
    return {
      kv: kv,
      angle: numberIn('angle'),
      inherent: numberIn('inherent'),
      al: numberIn('al'),
      cu: numberIn('cu'),
      waveform: Number(radioValue('waveform')),
      width: Number(radioValue('width')),
      quantity: Number(radioValue('quantity')),
      filters: filters.map(function (f) {
        return f.own ? { name: f.name, text: f.bytes, mm: f.mm } : { name: f.name, mm: f.mm };
      })
    };
  }

  function briefConditions(r, filterList) {
    var p = M.plainNumber;
    var text = p(r.kv) + ' kV ' + p(r.angle) + '° ' + t(WAVEFORMS[r.waveform - 1]) +
      ' Al ' + p(10 * (r.inherent * 0.1)) + ' mm';
    if (r.al !== 0) {
      text += ' + Al ' + p(10 * (r.al * 0.1)) + ' mm';
    }
    if (r.cu !== 0) {
      text += ' + Cu ' + p(10 * (r.cu * 0.1)) + ' mm';
    }
    filterList.forEach(function (f) {
      text += ' + ' + (f.title.trim() ? f.title.trim() + ' ' : '') + p(10 * (f.mm * 0.1)) + ' mm';
    });
    return text;
  }

  function figure(value, pattern) {
    return value === null || value === undefined ? t('undefinedFigure') :
      M.formatPattern(value, pattern);
  }

  function renderQuality() {
    var strip = $('strip');
    var body = document.querySelector('#curves tbody');
    body.textContent = '';
    if (curves.length === 0) {
      strip.textContent = t('noSpectrum');
      return;
    }
    var q = curves[curves.length - 1].quality;
    strip.textContent = t('strip')({
      hvl1Al: figure(q.hvl1_mm_al, '0.00'), hvl1Cu: figure(q.hvl1_mm_cu, '0.000'),
      hvl2Al: figure(q.hvl2_mm_al, '0.00'), homAl: figure(q.homogeneity_al, '0.00'),
      mean: figure(q.mean_energy_keV, '0.0'), effective: figure(q.effective_energy_keV, '0.0')
    });
    for (var k = curves.length - 1; k >= 0; --k) {
      var c = curves[k];
      var row = document.createElement('tr');
      var swatch = document.createElement('td');
      var chip = document.createElement('span');
      chip.className = 'swatch';
      chip.style.background = colourOf(c.colour);
      chip.setAttribute('aria-label', t(['black', '', '', '', '', '', '', '', '', 'blue', 'green',
        'cyan', 'red', 'magenta'][c.colour] || 'black'));
      chip.setAttribute('role', 'img');
      swatch.appendChild(chip);
      row.appendChild(swatch);
      var cells = [
        briefConditions(c.request, c.filters),
        figure(c.quality.hvl1_mm_al, '0.00'), figure(c.quality.hvl2_mm_al, '0.00'),
        figure(c.quality.homogeneity_al, '0.00'), figure(c.quality.hvl1_mm_cu, '0.000'),
        figure(c.quality.hvl2_mm_cu, '0.000'), figure(c.quality.homogeneity_cu, '0.00'),
        figure(c.quality.mean_energy_keV, '0.0'), figure(c.quality.kerma_mean_energy_keV, '0.0'),
        figure(c.quality.effective_energy_keV, '0.0')
      ];
      cells.forEach(function (text, i) {
        var cell = document.createElement('td');
        cell.textContent = text + (i === 0 ? '' : '');
        row.appendChild(cell);
      });
      body.appendChild(row);
    }
  }

  // ---- The worker ------------------------------------------------------------------------

  /// Starts the calculation's worker when the page is served over http(s); opened from disk the
  /// browser starts none, and the page computes on its main thread.
  function startWorker() {
    if (!/^https?:$/.test(location.protocol) || typeof Worker === 'undefined') {
      return;
    }
    var w;
    try {
      w = new Worker('worker.js');
    } catch (e) {
      return;
    }
    workerState = 'starting';
    w.onmessage = function (e) {
      var m = e.data;
      if (m.ready) {
        worker = w;
        workerState = 'ready';
      } else if (m.failed) {
        stopWorker(w);
      } else if (jobs[m.id]) {
        var job = jobs[m.id];
        delete jobs[m.id];
        ++workerSpectra;
        job(m.result);
      }
    };
    w.onerror = function (e) {
      e.preventDefault();
      stopWorker(w);
    };
  }

  /// A worker that failed: its pending spectra are computed here instead.
  function stopWorker(w) {
    w.terminate();
    worker = null;
    workerState = 'failed';
    var pending = jobs;
    jobs = {};
    Object.keys(pending).forEach(function (id) { pending[id](null); });
  }

  function setBusy(on) {
    busy = on;
    var button = $('draw');
    button.setAttribute('aria-busy', on ? 'true' : 'false');
    button.setAttribute('aria-disabled', on ? 'true' : 'false');
    button.classList.toggle('busy', on);
    button.textContent = t(on ? 'busy' : 'draw');
  }

  /// The draw command. `fromLink`: the conditions came from the address (no history entry).
  /// With a worker the spectrum is computed there and drawn when it answers; the page stays
  /// usable meanwhile and draws nothing else until then.
  function draw(fromLink) {
    if (!session || busy) {
      return false;
    }
    hideMessage();
    var takeReference = false;
    if ($('reference').checked) {
      takeReference = true;
      $('reference').checked = false;
      $('reference').disabled = true;
    }
    var request = requestFromControls();
    var colour = Number(radioValue('colour'));
    var filterList = filters.slice();
    if (!worker) {
      return finishDraw(session.draw(request, colour, takeReference), request, colour, filterList,
        fromLink);
    }
    var drawnOn = generation;
    var id = nextJob++;
    jobs[id] = function (computed) {
      if (id === currentJob) {
        currentJob = 0;
        setBusy(false);
      }
      if (drawnOn !== generation) {
        return;
      }
      var result;
      if (computed === null) {
        result = session.draw(request, colour, takeReference);
      } else if (computed.ok) {
        result = session.drawComputed(request, computed, colour, takeReference);
      } else {
        if (takeReference) session.requestReference();
        result = computed;
      }
      finishDraw(result, request, colour, filterList, fromLink);
    };
    currentJob = id;
    setBusy(true);
    worker.postMessage({ id: id, request: request });
    return true;
  }

  /// The page after a spectrum was drawn (or refused): the message, the lists, the address.
  function finishDraw(result, request, colour, filterList, fromLink) {
    takeDrawing();
    if (!result.ok) {
      showMessage(errorText(result) + t('unchanged'), 'error');
      return false;
    }
    lastColour = colour;
    hideCursor();
    ['save-data', 'save-image', 'save-source'].forEach(function (id) { $(id).disabled = false; });
    enableRadios('quantity', false);
    enableRadios('width', false);
    curves.push({
      request: request,
      colour: colour,
      filters: filterList,
      values: Array.from(result.values),
      fluence: Array.from(result.fluence),
      widthKeV: result.widthKeV,
      quality: result.quality
    });
    renderQuality();
    if (!fromLink) {
      var hash = '#' + hashOf(request, filterList);
      if (location.hash !== hash) {
        history.pushState(null, '', hash);
      }
      if (filterList.some(function (f) { return f.own; })) {
        showMessage(t('ownFileNotLinked'), 'note');
      }
    }
    return true;
  }

  function reset() {
    if (!session) {
      return;
    }
    hideMessage();
    // A spectrum still being computed is not drawn on the new graph; the next draw may start.
    ++generation;
    if (busy) {
      currentJob = 0;
      setBusy(false);
    }
    session.reset(1);
    takeDrawing();
    clearFilters();
    ['save-data', 'save-image', 'save-source'].forEach(function (id) { $(id).disabled = true; });
    hideCursor();
    $('kv').value = DEFAULTS.kv;
    $('inherent').value = DEFAULTS.inherent;
    $('al').value = DEFAULTS.al;
    $('cu').value = DEFAULTS.cu;
    $('reference').disabled = false;
    $('reference').checked = false;
    enableRadios('quantity', true);
    setRadio('quantity', 1);
    session.retitle(1);
    takeDrawing();
    $('value-caption').textContent = quantityCaption(1);
    setRadio('colour', 12);
    enableRadios('width', true);
    setRadio('width', 2);
    updateWidthCaption();
    curves = [];
    renderQuality();
  }

  function quantityChanged() {
    var q = Number(radioValue('quantity'));
    session.retitle(q);
    takeDrawing();
    $('value-caption').textContent = quantityCaption(q);
  }

  // ---- The address: conditions by kestrane-calc's option names ---------------------------

  function hashOf(r, filterList) {
    var p = M.plainNumber;
    var parts = ['kv=' + p(r.kv)];
    if (r.angle !== 12) parts.push('angle=' + p(r.angle));
    if (r.inherent !== 2.5) parts.push('inherent=' + p(r.inherent));
    if (r.al !== 0) parts.push('al=' + p(r.al));
    if (r.cu !== 0) parts.push('cu=' + p(r.cu));
    if (r.waveform !== 1) parts.push('waveform=' + WAVEFORMS[r.waveform - 1]);
    if (r.width !== 2) parts.push('width=' + WIDTHS[r.width - 1]);
    if (r.quantity !== 1) parts.push('quantity=' + QUANTITIES[r.quantity - 1]);
    filterList.forEach(function (f) {
      if (!f.own) {
        parts.push('filter=' + encodeURIComponent(f.name) + ':' + p(f.mm));
      }
    });
    return parts.join('&');
  }

  /// The conditions of `hash`, or {error: text} for the first part that cannot be read.
  function parseHash(hash) {
    var out = { filters: [] };
    var text = hash.replace(/^#/, '');
    if (!text) {
      return null;
    }
    var pairs = text.split('&');
    for (var k = 0; k < pairs.length; ++k) {
      if (!pairs[k]) continue;
      var eq = pairs[k].indexOf('=');
      var key = eq < 0 ? pairs[k] : pairs[k].slice(0, eq);
      var value = eq < 0 ? '' : decodeURIComponent(pairs[k].slice(eq + 1));
      var number = value.trim() === '' ? NaN : Number(value);
      switch (key) {
        case 'kv':
          if (!isFinite(number)) return { error: t('linkBad')(key, value) };
          if (number < 30 || number > 150) return { error: t('linkVoltage')(value) };
          out.kv = value;
          break;
        case 'angle': case 'inherent': case 'al': case 'cu':
          if (!isFinite(number)) return { error: t('linkBad')(key, value) };
          out[key] = value;
          break;
        case 'waveform':
          if (WAVEFORMS.indexOf(value) < 0) return { error: t('linkBad')(key, value) };
          out.waveform = WAVEFORMS.indexOf(value) + 1;
          break;
        case 'width':
          var w = WIDTHS.indexOf(value);
          if (w < 0 && value !== '') w = WIDTH_OTHER_NAMES.indexOf(value);
          if (w < 0) return { error: t('linkBad')(key, value) };
          out.width = w + 1;
          break;
        case 'quantity':
          if (QUANTITIES.indexOf(value) < 0) return { error: t('linkBad')(key, value) };
          out.quantity = QUANTITIES.indexOf(value) + 1;
          break;
        case 'filter':
          var colon = value.lastIndexOf(':');
          var name = colon < 0 ? value : value.slice(0, colon);
          var mm = colon < 0 ? NaN : Number(value.slice(colon + 1));
          if (!isFinite(mm) || value.slice(colon + 1).trim() === '') {
            return { error: t('linkBad')(key, value) };
          }
          var m = materials.filter(function (x) { return x.name === name; })[0];
          if (!m) return { error: t('linkFilter')(name) };
          if (out.filters.length >= MAX_FILTERS) return { error: t('tooManyFilters') };
          out.filters.push({ name: name, title: m.title, bytes: null, mm: mm, own: false });
          break;
        case 'lang':
          break;
        default:
          return { error: t('linkBad')(key, value) };
      }
    }
    return out;
  }

  /// Shows the spectrum of the address alone on a fresh graph, as a link promises.
  function applyHash() {
    var parsed = parseHash(location.hash);
    if (!parsed) {
      return;
    }
    if (parsed.error) {
      showMessage(parsed.error, 'error');
      return;
    }
    reset();
    $('kv').value = parsed.kv || DEFAULTS.kv;
    $('angle').value = parsed.angle || DEFAULTS.angle;
    $('inherent').value = parsed.inherent || DEFAULTS.inherent;
    $('al').value = parsed.al || DEFAULTS.al;
    $('cu').value = parsed.cu || DEFAULTS.cu;
    setRadio('waveform', parsed.waveform || 1);
    setRadio('width', parsed.width || 2);
    updateWidthCaption();
    var q = parsed.quantity || 1;
    setRadio('quantity', q);
    if (q !== 1) {
      quantityChanged();
    }
    filters = parsed.filters;
    renderFilters();
    draw(true);
  }

  // ---- Saving ----------------------------------------------------------------------------

  function download(name, blob) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
  }

  function exportText() {
    return session.exportText(Number(radioValue('sep')), Number(radioValue('unit')),
      Number(radioValue('norm')), Number(radioValue('eform')), Number(radioValue('vform')));
  }

  function fileName() {
    var name = $('file-name').value;
    if (name === '') {
      showMessage(t('noFileName'), 'warning');
      return null;
    }
    return name;
  }

  function saveData() {
    hideMessage();
    var name = fileName();
    if (name === null) return;
    var out = exportText();
    if (!out.ok) {
      showMessage(errorText(out), 'error');
      return;
    }
    var extension = radioValue('sep') === '1' ? '.dat' : '.csv';
    download(name + extension, new Blob([out.text], { type: 'text/plain' }));
  }

  function saveImage() {
    hideMessage();
    var name = fileName();
    if (name === null) return;
    graphCanvas.toBlob(function (blob) { download(name + '.png', blob); }, 'image/png');
  }

  function saveSource() {
    hideMessage();
    var name = fileName();
    if (name === null) return;
    var format = $('source-format').value;
    var out = session.source(format);
    if (!out.ok) {
      showMessage(t('noSpectrum'), 'warning');
      return;
    }
    var extension = { mcnp: '.mcnp', egsnrc: '.spectrum', geant4: '.mac', phits: '.inp',
      csv: '.csv', json: '.json', table: '.txt', quality: '.csv' }[format];
    download(name + extension, new Blob([out.text], { type: 'text/plain' }));
  }

  function copyLink() {
    if (navigator.clipboard && location.hash) {
      navigator.clipboard.writeText(location.href).then(function () {
        showMessage(t('linkCopied'), 'note');
      }, function () {});
    }
  }

  // ---- Language --------------------------------------------------------------------------

  function applyLanguage(next) {
    lang = next;
    document.documentElement.lang = lang;
    document.querySelectorAll('[data-t]').forEach(function (node) {
      var text = t(node.getAttribute('data-t'));
      if (typeof text === 'string') node.textContent = text;
    });
    document.querySelectorAll('[data-tt]').forEach(function (node) {
      node.title = t(node.getAttribute('data-tt'));
    });
    document.querySelectorAll('[data-tl]').forEach(function (node) {
      node.label = t(node.getAttribute('data-tl'));
    });
    $('lang').textContent = t('langButton');
    if (busy) setBusy(true);
    $('lang').lang = lang === 'ja' ? 'en' : 'ja';
    $('value-caption').textContent = quantityCaption(Number(radioValue('quantity')));
    try { localStorage.setItem('kestrane-lang', lang); } catch (e) { /* no storage on file:// */ }
    if (M) renderQuality();
  }

  // ---- Start -----------------------------------------------------------------------------

  function wire() {
    $('draw').addEventListener('click', function () { draw(false); });
    $('reset').addEventListener('click', reset);
    $('filter-set').addEventListener('click', addFilter);
    $('filter-clear').addEventListener('click', function () { hideMessage(); clearFilters(); });
    $('own-file').addEventListener('change', function (e) {
      if (e.target.files.length) readOwnFile(e.target.files[0]);
      e.target.value = '';
    });
    $('filter-mm').addEventListener('keydown', function (e) {
      if (e.key === 'Enter' && $('filter-mm').value !== '') $('filter-set').focus();
    });
    ['kv', 'angle', 'inherent', 'al', 'cu'].forEach(function (id) {
      $(id).addEventListener('keydown', function (e) {
        if (e.key === 'Enter') draw(false);
      });
    });
    document.querySelectorAll('input[name="quantity"]').forEach(function (r) {
      r.addEventListener('change', quantityChanged);
    });
    document.querySelectorAll('input[name="width"]').forEach(function (r) {
      r.addEventListener('change', updateWidthCaption);
    });
    $('save-data').addEventListener('click', saveData);
    $('save-image').addEventListener('click', saveImage);
    $('save-source').addEventListener('click', saveSource);
    $('copy-link').addEventListener('click', copyLink);
    $('lang').addEventListener('click', function () { applyLanguage(lang === 'ja' ? 'en' : 'ja'); });
    crossCanvas.addEventListener('pointermove', pointerAt);
    crossCanvas.addEventListener('pointerdown', pointerAt);
    document.addEventListener('keydown', arrowKey);
    document.addEventListener('dragover', function (e) { e.preventDefault(); });
    document.addEventListener('drop', function (e) {
      e.preventDefault();
      if (e.dataTransfer && e.dataTransfer.files.length) readOwnFile(e.dataTransfer.files[0]);
    });
    window.addEventListener('popstate', applyHash);
    if (window.ResizeObserver) {
      new ResizeObserver(function () { if (session) paint(); }).observe(graphCanvas);
    } else {
      window.addEventListener('resize', function () { if (session) paint(); });
    }
  }

  var stored = null;
  try { stored = localStorage.getItem('kestrane-lang'); } catch (e) { stored = null; }
  if (/(^#|&)lang=en(&|$)/.test(location.hash)) stored = 'en';
  applyLanguage(stored === 'en' ? 'en' : 'ja');
  wire();
  updateWidthCaption();

  // What the tests and the benchmark read.
  window.kestrane = {
    ready: false,
    curves: function () { return curves; },
    drawLog: function () { return drawLog; },
    forgetDrawLog: function () { drawLog = []; },
    exportText: function () { return exportText(); },
    session: function () { return session; },
    worker: function () {
      return { state: workerState, busy: busy, spectra: workerSpectra, pending: Object.keys(jobs).length };
    }
  };

  startWorker();
  KestraneModule().then(function (module) {
    M = module;
    var names = M.modeNames();
    WAVEFORMS = names.waveforms;
    WIDTHS = names.widths;
    WIDTH_OTHER_NAMES = names.widthOtherNames;
    WIDTH_CAPTIONS = names.widthCaptions;
    QUANTITIES = names.quantities;
    updateWidthCaption();
    session = new M.Session();
    takeDrawing();
    fillMaterials();
    renderQuality();
    applyHash();
    window.kestrane.ready = true;
    document.documentElement.setAttribute('data-ready', 'true');
  }, function () {
    showMessage(t('loadFailed'), 'error');
  });
})();
