// The engine in a Web Worker (a module worker): it answers the requests of
// MetafilterWorker (index.js) one at a time, handing the pixels over without a copy.
import { loadEngine } from './engine.js';
import { MetafilterError } from './error.js';

let engine = null;
let queue = Promise.resolve();

self.onmessage = (event) => {
  const { id, op, bytes, options, setup } = event.data;
  queue = queue.then(async () => {
    try {
      if (!engine) engine = loadEngine(setup ?? {}).catch((error) => {
        engine = null;  // tried again on the next request
        throw error;
      });
      const e = await engine;
      if (op === 'info') {
        self.postMessage({ id, ok: true, result: await e.info(bytes, options) });
      } else if (op === 'render') {
        const result = await e.render(bytes, options);
        self.postMessage({ id, ok: true, result }, [result.data.buffer]);
      } else {
        throw new TypeError(`unknown request ${op}`);
      }
    } catch (error) {
      const code = error instanceof MetafilterError ? error.code : undefined;
      self.postMessage({ id, ok: false, code, name: error.name, message: String(error.message ?? error) });
    }
  });
};
