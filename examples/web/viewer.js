// The viewer: files dropped or picked are drawn by the package's Web Worker at the chosen
// resolution (a larger one draws more pixels, nothing is stretched), with the playback's
// report beside them; the picture shown can be saved as a PNG. `?open=URL` opens a file
// when the page loads.
import { MetafilterWorker, MetafilterError } from './metafilter/index.js';

const engine = new MetafilterWorker();
const files = [];  // { name, bytes }
let current = -1;
let drawing = 0;  // the latest request; older answers are dropped

const $ = (id) => document.getElementById(id);
const canvas = $('picture');

function escape(text) {
  return String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
}

function showReport(file, about, picture, ms) {
  const r = picture.report;
  const rows = (list) => list.map((cells) => `<tr>${cells.map((c) => `<td>${escape(c)}</td>`).join('')}</tr>`).join('');
  const notDrawn = r.recordTypes.filter((t) => t.skipped > 0 || t.malformed > 0);
  $('report').innerHTML = `
    <h2>${escape(file.name)}</h2>
    <table>${rows([
      ['format', about.format.toUpperCase()],
      ['size', `${picture.width} × ${picture.height} pixels at ${picture.xResolution} dpi`],
      ['drawn in', `${ms.toFixed(0)} ms`],
      ['records', `${r.records.played} played, ${r.records.skipped} skipped, ${r.records.malformed} malformed`],
      ['budgets hit', r.budgetsHit.length ? `${r.budgetsHit.join(', ')} (${r.recordsStopped} records left)` : 'none'],
    ])}</table>
    <h2>Records not drawn</h2>
    ${notDrawn.length ? `<table>${rows(notDrawn.map((t) => [t.record, t.skipped ? `${t.skipped} skipped` : '', t.malformed ? `${t.malformed} malformed` : '']))}</table>` : '<p>none</p>'}
    <h2>Fonts</h2>
    ${r.fonts.length ? `<table>${rows(r.fonts.map((f) => [f.face || '(default)', f.family || '—', f.match]))}</table>` : '<p>no text</p>'}
    ${r.fontsFetched.length ? `<p>fetched: ${escape(r.fontsFetched.join(', '))}</p>` : ''}`;
}

async function draw() {
  if (current < 0) return;
  const file = files[current];
  const request = ++drawing;
  const options = { dpi: Number($('dpi').value), transparent: $('transparent').checked };
  try {
    const start = performance.now();
    const [about, picture] = await Promise.all([engine.info(file.bytes, options), engine.render(file.bytes, options)]);
    if (request !== drawing) return;
    canvas.width = picture.width;
    canvas.height = picture.height;
    canvas.getContext('2d').putImageData(picture.imageData, 0, 0);
    canvas.hidden = false;
    $('drop').hidden = true;
    $('save').disabled = false;
    showReport(file, about, picture, performance.now() - start);
  } catch (error) {
    if (request !== drawing) return;
    canvas.hidden = true;
    $('save').disabled = true;
    const code = error instanceof MetafilterError ? ` (result ${error.code})` : '';
    $('report').innerHTML = `<h2>${escape(file.name)}</h2><p class="error">${escape(error.message)}${code}</p>`;
  }
}

function select(index) {
  current = index;
  document.querySelectorAll('#files li').forEach((li, i) => li.classList.toggle('current', i === index));
  draw();
}

async function add(name, bytes) {
  files.push({ name, bytes: new Uint8Array(bytes) });
  const li = document.createElement('li');
  li.textContent = name;
  const index = files.length - 1;
  li.onclick = () => select(index);
  $('files').append(li);
  select(index);
}

async function addFiles(list) {
  for (const file of list) await add(file.name, await file.arrayBuffer());
}

$('pick').onchange = (event) => addFiles(event.target.files);
$('dpi').onchange = draw;
$('transparent').onchange = draw;
const stage = $('stage');
stage.ondragover = (event) => {
  event.preventDefault();
  stage.classList.add('dragging');
};
stage.ondragleave = () => stage.classList.remove('dragging');
stage.ondrop = (event) => {
  event.preventDefault();
  stage.classList.remove('dragging');
  addFiles(event.dataTransfer.files);
};
$('save').onclick = () => {
  canvas.toBlob((blob) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = files[current].name.replace(/\.(wmf|emf)$/i, '') + '.png';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }, 'image/png');
};

const open = new URLSearchParams(location.search).get('open');
if (open) {
  fetch(open)
    .then((response) => response.arrayBuffer())
    .then((bytes) => add(decodeURIComponent(open.split('/').pop()), bytes));
}
