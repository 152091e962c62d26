// The engine in the calling thread: the WebAssembly module, its font files and the calls
// of the host layer (web_api.cpp). A Web Worker runs one of these (worker.js); a page can
// too, at the price of a busy page while a picture is drawn.
import createMetafilterModule from './metafilter.mjs';
import { MetafilterError } from './error.js';

const FORMATS = { 15: 'wmf', 116: 'emf' };
const RESULT_SUCCESS = 1;
const RESULT_FAILURE = -1;
// Each round fetches at least one file the table has, so the rounds are bounded by it.
const MAX_FONT_ROUNDS = 8;

function whole(value, name) {
  if (value === undefined || value === null) return 0;
  if (!Number.isInteger(value) || value < 0 || value > 0x7fffffff)
    throw new TypeError(`${name}: a whole number of 0 or more, not ${JSON.stringify(value)}`);
  return value;
}

function asBytes(bytes) {
  if (bytes instanceof Uint8Array) return bytes;
  if (bytes instanceof ArrayBuffer) return new Uint8Array(bytes);
  if (ArrayBuffer.isView(bytes)) return new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  throw new TypeError('bytes: an ArrayBuffer or a typed array');
}

// Loads the module. Options: fontBaseUrl (where the font files are; default the fonts/
// folder beside this file), fetchFont(fileName) => Promise<ArrayBuffer|Uint8Array> in
// place of fetching from fontBaseUrl, and wasmUrl or wasmBinary for the module itself.
export async function loadEngine(options = {}) {
  // The package's own fonts by a URL a bundler can follow: it copies each file of fonts/
  // as an asset, and this names the one asked for.
  const fontUrl = (file) =>
    options.fontBaseUrl ? new URL(file, options.fontBaseUrl) : new URL(`./fonts/${file}`, import.meta.url);
  const fetchFont =
    options.fetchFont ??
    (async (file) => {
      const response = await fetch(fontUrl(file));
      if (!response.ok) throw new Error(`${file}: ${response.status} ${response.statusText}`);
      return response.arrayBuffer();
    });
  const moduleOptions = {};
  if (options.wasmBinary) moduleOptions.wasmBinary = options.wasmBinary;
  // In node (node.js): what emscripten's node code asks of a CommonJS module.
  if (options.nodeRequire) moduleOptions.nodeRequire = options.nodeRequire;
  if (options.nodeDirname) moduleOptions.nodeDirname = options.nodeDirname;
  if (options.wasmUrl) moduleOptions.locateFile = (path) => (path.endsWith('.wasm') ? options.wasmUrl : path);

  let M = await createMetafilterModule(moduleOptions);
  let fontFolder = M.UTF8ToString(M._mfw_font_folder());
  const fontFiles = new Map();  // file -> bytes, kept to fill a module made again
  const unavailable = new Set();  // files that could not be fetched

  function putFonts() {
    M.FS.mkdirTree(fontFolder);
    for (const [file, data] of fontFiles) M.FS.writeFile(`${fontFolder}/${file}`, data);
  }
  putFonts();

  // A trap (a fault the engine did not catch) leaves the instance unusable: the next call
  // gets a new one, with the fonts already fetched.
  async function call(body) {
    try {
      return body();
    } catch (e) {
      if (e instanceof MetafilterError || e instanceof TypeError) throw e;
      M = await createMetafilterModule(moduleOptions);
      fontFolder = M.UTF8ToString(M._mfw_font_folder());
      putFonts();
      throw new MetafilterError(RESULT_FAILURE, `the engine stopped: ${e && e.message ? e.message : e}`);
    }
  }

  // The picture's bytes on the module's heap for the duration of `use`.
  function withBytes(bytes, use) {
    const data = asBytes(bytes);
    const at = M._malloc(Math.max(data.length, 1));
    if (at === 0) throw new MetafilterError(RESULT_FAILURE, 'out of memory');
    try {
      M.HEAPU8.set(data, at);
      return use(at, data.length);
    } finally {
      M._free(at);
    }
  }

  // The background as the command's --background takes it (0xRRGGBB, or any colour text
  // of the command: '#rgb', '#rrggbb', 'rgb(...)', a CSS name, 'none'), with
  // `transparent`: { fill: 0xRRGGBB or -1 for the module's white, transparent }. A colour
  // that is not opaque ('none', alpha 0) asks for transparency, as in the command.
  function backgroundOf(background, transparent) {
    let fill = -1;
    if (background === undefined || background === null) {
      // white
    } else if (typeof background === 'number' && Number.isInteger(background) && background >= 0 && background <= 0xffffff) {
      fill = background;
    } else if (typeof background === 'string' && !background.includes('\0')) {
      const text = new TextEncoder().encode(background);
      const at = M._malloc(text.length + 1 + 3 + 8);  // the text, then two aligned words
      if (at === 0) throw new MetafilterError(RESULT_FAILURE, 'out of memory');
      try {
        M.HEAPU8.set(text, at);
        M.HEAPU8[at + text.length] = 0;
        const out = (at + text.length + 1 + 3) & ~3;
        if (M._mfw_parse_colour(at, out) !== 1) fill = undefined;
        else if (M.HEAP32[(out >> 2) + 1] !== 255) transparent = true;
        else fill = M.HEAP32[out >> 2];
      } finally {
        M._free(at);
      }
    } else {
      fill = undefined;
    }
    if (fill === undefined)
      throw new TypeError(`background: a colour ('#rrggbb', 'rgb(r, g, b)', a CSS name, 'none') or a number 0xRRGGBB, ` +
                          `not ${JSON.stringify(background)}`);
    if (fill >= 0 && transparent) throw new TypeError('background and transparent exclude each other');
    return { fill, transparent: Boolean(transparent) };
  }

  function failure(code) {
    return new MetafilterError(code, M.UTF8ToString(M._mfw_message()));
  }

  async function fetchWanted() {
    const wanted = M.UTF8ToString(M._mfw_wanted_fonts()).split('\n').filter((f) => f && !fontFiles.has(f) && !unavailable.has(f));
    const fetched = [];
    await Promise.all(
      wanted.map(async (file) => {
        try {
          const data = new Uint8Array(await fetchFont(file));
          fontFiles.set(file, data);
          M.FS.writeFile(`${fontFolder}/${file}`, data);
          fetched.push(file);
        } catch (e) {
          unavailable.add(file);  // drawn with what stands in for it, as a missing font is
        }
      }),
    );
    return fetched;
  }

  return {
    // What the picture is: format, size in pixels at `dpi` (default 96; 0 = the file's own),
    // bits per pixel, size in bytes and resolution.
    info(bytes, { dpi = 96 } = {}) {
      return call(() => {
        dpi = whole(dpi, 'dpi');
        return withBytes(bytes, (at, size) => {
          const out = M._malloc(7 * 4);
          if (out === 0) throw new MetafilterError(RESULT_FAILURE, 'out of memory');
          try {
            const code = M._mfw_info(at, size, dpi, out);
            if (code !== RESULT_SUCCESS) throw failure(code);
            const v = M.HEAP32.subarray(out >> 2, (out >> 2) + 7);
            return {
              format: FORMATS[v[0]] ?? String(v[0]),
              width: v[1],
              height: v[2],
              bitsPerPixel: v[3],
              sizeInBytes: v[4] >>> 0,
              xResolution: v[5],
              yResolution: v[6],
            };
          } finally {
            M._free(out);
            M._mfw_release();
          }
        });
      });
    },

    // Draws the picture: RGBA pixels, top row first, with the playback's report.
    async render(bytes, { dpi = 96, width = 0, height = 0, background, transparent = false } = {}) {
      dpi = whole(dpi, 'dpi');
      width = whole(width, 'width');
      height = whole(height, 'height');
      const { fill, transparent: cover } = await call(() => backgroundOf(background, transparent));
      const fontsFetched = [];
      const data = asBytes(bytes).slice();  // the caller may change or hand over its own
      for (let round = 0; ; ++round) {
        const started = performance.now();
        const code = await call(() =>
          withBytes(data, (at, size) => M._mfw_render(at, size, dpi, width, height, fill, cover ? 1 : 0)),
        );
        const renderMs = performance.now() - started;
        const fresh = round < MAX_FONT_ROUNDS ? await fetchWanted() : [];
        if (fresh.length > 0) {
          fontsFetched.push(...fresh);
          continue;  // drawn again with the faces it asked for
        }
        return call(() => {
          try {
            if (code !== RESULT_SUCCESS) throw failure(code);
            const w = M._mfw_width(), h = M._mfw_height();
            // Copied out by set() into a new array: slice() of a clamped array takes a
            // slower path in the browser.
            const pixels = new Uint8ClampedArray(w * h * 4);
            pixels.set(new Uint8ClampedArray(M.HEAPU8.buffer, M._mfw_pixels(), w * h * 4));
            return {
              width: w,
              height: h,
              data: pixels,
              xResolution: M._mfw_x_resolution(),
              yResolution: M._mfw_y_resolution(),
              report: { ...JSON.parse(M.UTF8ToString(M._mfw_report()) || '{}'), fontsFetched },
              heapBytes: M.HEAPU8.length,
              renderMs,
            };
          } finally {
            M._mfw_release();
          }
        });
      }
    },

    // The font files fetched so far.
    fonts() {
      return [...fontFiles.keys()];
    },
  };
}
