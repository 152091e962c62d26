// Draws WMF and EMF pictures in the browser with the same engine as the native library.
//
//   import { render, info } from 'metafilter-wasm';
//   const picture = await render(bytes, { dpi: 150 });   // in a Web Worker
//   canvas.getContext('2d').putImageData(picture.imageData, 0, 0);
//
// render and info run in a Web Worker made on first use; MetafilterWorker makes one of
// your own, and loadEngine (engine.js) runs the engine in the calling thread.
import { MetafilterError } from './error.js';
import { loadEngine } from './engine.js';

export { MetafilterError, loadEngine };

function withImageData(result) {
  if (typeof ImageData !== 'undefined' && result.width > 0 && result.height > 0)
    result.imageData = new ImageData(result.data, result.width, result.height);
  else result.imageData = null;
  return result;
}

// The engine in a Web Worker of its own. Requests are answered in order; terminate()
// ends the worker and fails what is still waiting.
export class MetafilterWorker {
  constructor(setup = {}) {
    const { workerUrl, ...engineSetup } = setup;
    // The package's worker in the form a bundler recognises, to bundle it with the module.
    this._worker = workerUrl
      ? new Worker(workerUrl, { type: 'module' })
      : new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
    this._setup = engineSetup;
    this._next = 1;
    this._waiting = new Map();
    this._worker.onmessage = (event) => {
      const { id, ok, result, code, name, message } = event.data;
      const waiting = this._waiting.get(id);
      if (!waiting) return;
      this._waiting.delete(id);
      if (ok) waiting.resolve(result);
      else if (code !== undefined) waiting.reject(new MetafilterError(code, message));
      else waiting.reject(name === 'TypeError' ? new TypeError(message) : new Error(message));
    };
    this._worker.onerror = (event) => this._failAll(new Error(`worker failed: ${event.message ?? 'unknown error'}`));
  }

  _failAll(error) {
    for (const waiting of this._waiting.values()) waiting.reject(error);
    this._waiting.clear();
  }

  _ask(op, bytes, options) {
    const id = this._next++;
    return new Promise((resolve, reject) => {
      this._waiting.set(id, { resolve, reject });
      // The worker gets its own copy; the caller's bytes stay as they are.
      this._worker.postMessage({ id, op, bytes, options, setup: this._setup });
    });
  }

  info(bytes, options = {}) {
    return this._ask('info', bytes, options);
  }

  async render(bytes, options = {}) {
    return withImageData(await this._ask('render', bytes, options));
  }

  terminate() {
    this._worker.terminate();
    this._failAll(new Error('worker terminated'));
  }
}

let shared = null;
function sharedWorker() {
  if (!shared) shared = new MetafilterWorker();
  return shared;
}

// What a picture is: { format: 'wmf' | 'emf', width, height, bitsPerPixel, sizeInBytes,
// xResolution, yResolution } at `dpi` (default 96; 0 = the file's own).
export function info(bytes, options = {}) {
  return sharedWorker().info(bytes, options);
}

// Draws a picture: { width, height, data (RGBA), imageData, xResolution, yResolution,
// report }. Options as the command's: dpi (default 96; 0 = the file's own), width and
// height in pixels (one keeps the aspect), background ('#rrggbb' or 0xRRGGBB, in place of
// white), transparent (alpha 0 where nothing was drawn).
export function render(bytes, options = {}) {
  return sharedWorker().render(bytes, options);
}
