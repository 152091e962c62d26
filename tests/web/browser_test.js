// Renders every case of /cases.json through the package's Web Worker and posts the pixels
// and what happened to the test server (browser_test.py), which compares them with the
// native command's. The cases run one after another, so the times are each picture's own.
import { MetafilterWorker, MetafilterError } from '/pkg/index.js';

const state = document.getElementById('state');

async function post(path, body, type) {
  await fetch(path, { method: 'POST', body, headers: { 'Content-Type': type } });
}

async function run() {
  const cases = await (await fetch('/cases.json')).json();  // [{ name, options, info, again }]
  const worker = new MetafilterWorker();
  for (let i = 0; i < cases.length; ++i) {
    const c = cases[i];
    state.textContent = `${i + 1} / ${cases.length}: ${c.name}`;
    const bytes = new Uint8Array(await (await fetch(`/files/${i}`)).arrayBuffer());
    const result = { index: i };
    const start = performance.now();
    try {
      const picture = await worker.render(bytes, c.options);
      result.ms = performance.now() - start;
      result.ok = true;
      result.width = picture.width;
      result.height = picture.height;
      result.report = picture.report;
      result.imageData = picture.imageData instanceof ImageData;
      result.heapBytes = picture.heapBytes;
      await post(`/pixels/${i}`, picture.data, 'application/octet-stream');
      if (c.again) {
        // Three times more with its fonts fetched, back to back as the native plays are
        // timed: the medians, the time of a picture drawn rather than of fetching.
        const renders = [], wholes = [];
        for (let k = 0; k < 3; ++k) {
          const again = performance.now();
          renders.push((await worker.render(bytes, c.options)).renderMs);
          wholes.push(performance.now() - again);
        }
        const median = (values) => values.sort((a, b) => a - b)[values.length >> 1];
        result.renderMsAgain = median(renders);
        result.msAgain = median(wholes);
      }
    } catch (error) {
      result.ms = performance.now() - start;
      result.ok = false;
      result.error = error instanceof MetafilterError ? 'MetafilterError' : error.name;
      result.code = error.code;
      result.message = error.message;
    }
    if (c.info) {
      try {
        result.info = await worker.info(bytes, c.options);
      } catch (error) {
        result.info = { error: error.message, code: error.code };
      }
    }
    await post(`/result/${i}`, JSON.stringify(result), 'application/json');
  }
  worker.terminate();
  state.textContent = 'done';
  await post('/done', '{}', 'application/json');
}

run().catch(async (error) => {
  state.textContent = `failed: ${error}`;
  await post('/done', JSON.stringify({ failure: String(error && error.stack ? error.stack : error) }), 'application/json');
});
