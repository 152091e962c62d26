// The package as an application imports it, built by a bundler: draws the picture the trial
// serves and hands its pixels and report back (bundler_trial.py).
import { render, MetafilterError } from 'metafilter-wasm';

const state = document.getElementById('state');

async function run() {
  const bytes = new Uint8Array(await (await fetch('/picture')).arrayBuffer());
  const picture = await render(bytes);
  await fetch('/pixels', { method: 'POST', body: picture.data });
  return { ok: true, width: picture.width, height: picture.height, imageData: picture.imageData instanceof ImageData,
           report: picture.report };
}

run()
  .catch((error) => ({ ok: false, error: error instanceof MetafilterError ? `${error.code} ${error.message}` : String(error) }))
  .then(async (result) => {
    state.textContent = JSON.stringify(result);
    await fetch('/done', { method: 'POST', body: JSON.stringify(result) });
  });
