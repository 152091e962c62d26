// The engine in node: the same module and calls as in the browser, in the calling thread,
// with the module and its font files read from the package's folder.
//
//   import { render } from 'metafilter-wasm';   // node takes this file
//   const picture = await render(await readFile('picture.emf'), { dpi: 150 });
//   // picture.data: RGBA, top row first; picture.imageData is null
import { createRequire } from 'node:module';
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { loadEngine as loadEngineHere } from './engine.js';
import { MetafilterError } from './error.js';

export { MetafilterError };

// loadEngine of engine.js with node's defaults: the package's metafilter.wasm, and the font
// files read from fontBaseUrl (a file: URL; default the package's fonts/).
export async function loadEngine(options = {}) {
  const fontBaseUrl = options.fontBaseUrl ?? new URL('./fonts/', import.meta.url).href;
  return loadEngineHere({
    ...options,
    fontBaseUrl,
    wasmBinary: options.wasmBinary ?? (await readFile(new URL('./metafilter.wasm', import.meta.url))),
    fetchFont: options.fetchFont ?? ((file) => readFile(new URL(file, fontBaseUrl))),
    nodeRequire: createRequire(import.meta.url),
    nodeDirname: fileURLToPath(new URL('.', import.meta.url)),
  });
}

let shared = null;
function sharedEngine() {
  if (!shared) shared = loadEngine().catch((error) => {
    shared = null;  // tried again on the next call
    throw error;
  });
  return shared;
}

// As in the browser (index.js), one picture at a time in this thread.
export async function info(bytes, options = {}) {
  return (await sharedEngine()).info(bytes, options);
}

export async function render(bytes, options = {}) {
  const result = await (await sharedEngine()).render(bytes, options);
  result.imageData = null;
  return result;
}
