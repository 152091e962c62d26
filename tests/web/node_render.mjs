// Renders the cases of CASES (JSON: [{ path, options }]) with the package as node imports it
// ('metafilter-wasm', found in the node_modules folder beside this file), each picture's RGBA
// into OUT/INDEX.rgba, and prints what happened to each, one JSON array, for
// browser_test.py to compare with the native command's.
//   node node_render.mjs CASES OUT
import { readFile, writeFile } from 'node:fs/promises';
import { render, info, MetafilterError } from 'metafilter-wasm';

const [casesFile, out] = process.argv.slice(2);
const cases = JSON.parse(await readFile(casesFile, 'utf8'));
const results = [];
for (let i = 0; i < cases.length; ++i) {
  const bytes = await readFile(cases[i].path);
  const result = { index: i };
  try {
    const picture = await render(bytes, cases[i].options);
    await writeFile(`${out}/${i}.rgba`, picture.data);
    Object.assign(result, { ok: true, width: picture.width, height: picture.height, report: picture.report });
    if (cases[i].info) result.info = await info(bytes, cases[i].options);
  } catch (error) {
    Object.assign(result, { ok: false, error: error instanceof MetafilterError ? 'MetafilterError' : error.name,
                            code: error.code, message: error.message });
  }
  results.push(result);
}
process.stdout.write(JSON.stringify(results));
