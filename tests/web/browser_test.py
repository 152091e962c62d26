#!/usr/bin/env python3
"""The browser build against the native command, in a headless Chromium.

Serves the npm package, the test page and the pictures from 127.0.0.1 only, has the page
render each case through the package's Web Worker, and compares every picture pixel for
pixel, and its playback report, with what the native command gives for the same file and
options. The costly fixtures must end cleanly (a result, or a picture stopped by the
budget) with the engine still drawing afterwards. Optionally takes a screenshot of the
viewer page with a sample drawn.

  browser_test.py --package DIR --metafilter BIN --fixtures-writer BIN --samples DIR
                  [--text-fixtures-writer BIN] [--corpus DIR --corpus-step N]
                  [--screenshot PNG --viewer DIR] [--player BIN] [--node NODE]
"""
import argparse
import http.server
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
Image.MAX_IMAGE_PIXELS = None  # the costly fixtures include a large picture on purpose

CHROMIUM_FLAGS = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync",
]


def native_args(options):
    args = []
    if "dpi" in options:
        args += ["--dpi", str(options["dpi"])]
    if "width" in options:
        args += ["--width", str(options["width"])]
    if "height" in options:
        args += ["--height", str(options["height"])]
    if "background" in options:
        args += ["--background", options["background"]]
    if options.get("transparent"):
        args += ["--transparent"]
    return args


def native_render(metafilter, path, options, out_png):
    """The native command's picture (RGBA bytes), its report and its wall time."""
    start = time.perf_counter()
    run = subprocess.run([metafilter, "convert", path, out_png, "--json"] + native_args(options),
                         capture_output=True, text=True)
    seconds = time.perf_counter() - start
    lines = [line for line in run.stdout.splitlines() if line.startswith("{")]
    report = json.loads(lines[-1]) if lines else {}
    if run.returncode != 0:
        match = re.search(r"\(result (-?\d+)\)", report.get("error", run.stderr))
        return {"ok": False, "code": int(match.group(1)) if match else None, "seconds": seconds, "report": report}
    with Image.open(out_png) as image:
        rgba = image.convert("RGBA")
        return {"ok": True, "width": rgba.width, "height": rgba.height, "rgba": rgba.tobytes(),
                "seconds": seconds, "report": report}


def native_plays(player, paths, plays=3):
    """The native play time of each file (the median of its warm plays), from metafilter_play."""
    requests = "".join(f"{plays}\t{p}\n" for p in paths)
    run = subprocess.run([player], input=requests, capture_output=True, text=True)
    times = {}
    for path, line in zip(paths, run.stdout.splitlines()):
        fields = line.split()
        if fields and fields[0] == "ok" and len(fields) > 4:
            times[path] = statistics.median(float(f) for f in fields[4:])
    return times


def first_difference(a, b, width):
    for i in range(0, min(len(a), len(b)), 4):
        if a[i:i + 4] != b[i:i + 4]:
            pixel = i // 4
            return pixel % width, pixel // width, tuple(a[i:i + 4]), tuple(b[i:i + 4])
    return None


def differing_pixels(a, b):
    return sum(1 for i in range(0, len(a), 4) if a[i:i + 4] != b[i:i + 4])


def report_view(report):
    """What both reports must agree on: the record counts by type and the fonts."""
    types = sorted((r.get("record"), r.get("played"), r.get("skipped"), r.get("malformed"))
                   for r in report.get("recordTypes", []))
    fonts = sorted((f.get("face"), f.get("family"), f.get("match")) for f in report.get("fonts", []))
    return {"records": report.get("records"), "recordTypes": types, "fonts": fonts,
            "budgetsHit": sorted(report.get("budgetsHit", []))}


# Differences understood and left: corpus files (by the end of their name) and why.
EXPLAINED = {
    "wmf2canvas_4.wmf": "Big5 text in rows C6A1-C8FE, user-defined on Windows (drawn as missing glyphs) and read as "
                        "the ETEN extension's kana by the browser C library's iconv",
    "wmf2canvas_5.wmf": "the same Big5 rows as wmf2canvas_4.wmf",
}


def explained(name):
    return next((why for end, why in EXPLAINED.items() if name.endswith(end)), None)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def make_handler(state):
    roots = state["roots"]

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def send_bytes(self, data, content_type):
            self.send_response(200)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Cache-Control", "no-store")
            # Isolated from other origins, the test page's clock ticks in microseconds rather
            # than a tenth of a millisecond, which the render times need. Not the viewer's:
            # its page would move to another process as it opens, under the screenshot.
            if not self.path.startswith("/viewer/"):
                self.send_header("Cross-Origin-Opener-Policy", "same-origin")
                self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.end_headers()
            self.wfile.write(data)

        def do_GET(self):
            path = urllib.parse.urlparse(self.path).path
            if path == "/cases.json":
                return self.send_bytes(json.dumps([{"name": c["name"], "options": c["options"], "info": c.get("info", False),
                                                    "again": c.get("again", False)}
                                                   for c in state["cases"]]).encode(), "application/json")
            if path.startswith("/files/"):
                key = path[len("/files/"):]
                file = state["cases"][int(key)]["path"] if key.isdigit() else state["named"].get(key)
                if file is None:
                    return self.send_error(404)
                with open(file, "rb") as f:
                    return self.send_bytes(f.read(), "application/octet-stream")
            for prefix, root in roots.items():
                if path.startswith(prefix):
                    rel = os.path.normpath(urllib.parse.unquote(path[len(prefix):])).lstrip("/")
                    file = os.path.join(root, rel)
                    if rel.startswith("..") or not os.path.isfile(file):
                        return self.send_error(404)
                    types = {".js": "text/javascript", ".mjs": "text/javascript", ".html": "text/html",
                             ".wasm": "application/wasm", ".css": "text/css", ".json": "application/json"}
                    with open(file, "rb") as f:
                        return self.send_bytes(f.read(), types.get(os.path.splitext(file)[1], "application/octet-stream"))
            self.send_error(404)

        def do_POST(self):
            path = urllib.parse.urlparse(self.path).path
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            if path.startswith("/pixels/"):
                state["pixels"][int(path.split("/")[2])] = body
            elif path.startswith("/result/"):
                state["results"][int(path.split("/")[2])] = json.loads(body)
            elif path.startswith("/font/"):
                state["fonts"].append(path[len("/font/"):])
            elif path == "/done":
                state["final"] = json.loads(body or b"{}")
                state["done"].set()
            self.send_bytes(b"ok", "text/plain")

    return Handler


def chromium_command(chromium, profile, extra):
    command = [chromium] + CHROMIUM_FLAGS + [f"--user-data-dir={profile}"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return command + extra


class DevTools:
    """The DevTools protocol over the pipe Chromium opens with --remote-debugging-pipe."""

    def __init__(self, chromium, profile, url):
        self.to_browser_r, self.to_browser_w = os.pipe()
        self.from_browser_r, self.from_browser_w = os.pipe()
        command = chromium_command(chromium, profile, ["--remote-debugging-pipe", "--window-size=1100,800", url])

        def fds():
            os.dup2(self.to_browser_r, 3)
            os.dup2(self.from_browser_w, 4)

        # The pipes' own descriptors close on exec; only their copies as 3 and 4 reach it.
        self.process = subprocess.Popen(command, preexec_fn=fds, close_fds=False, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(self.to_browser_r)
        os.close(self.from_browser_w)
        self.next_id = 0
        self.buffer = b""

    def call(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser_w, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self.buffer:
                chunk = os.read(self.from_browser_r, 1 << 16)
                if not chunk:
                    raise RuntimeError("the browser closed the pipe")
                self.buffer += chunk
            raw, self.buffer = self.buffer.split(b"\0", 1)
            answer = json.loads(raw)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer.get("result", {})

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser_w)
        os.close(self.from_browser_r)


def take_screenshot(chromium, profile, url, out_png, timeout=60):
    """Opens the viewer on a sample and saves the page once the picture is on it."""
    import base64
    os.makedirs(profile, exist_ok=True)
    tools = DevTools(chromium, profile, url)
    try:
        deadline = time.monotonic() + timeout
        page = None
        while page is None:
            pages = [t for t in tools.call("Target.getTargets")["targetInfos"] if t["type"] == "page"]
            page = pages[0]["targetId"] if pages else None
            if page is None:
                if time.monotonic() > deadline:
                    raise RuntimeError("no page")
                time.sleep(0.2)
        session = tools.call("Target.attachToTarget", {"targetId": page, "flatten": True})["sessionId"]
        check = "!document.getElementById('picture').hidden && document.getElementById('report').textContent.length > 0"
        def drawn():
            try:
                return tools.call("Runtime.evaluate", {"expression": check, "returnByValue": True},
                                  session)["result"].get("value")
            except RuntimeError as error:
                if "execution context" not in str(error):
                    raise
                return False  # the page is still being made

        while not drawn():
            if time.monotonic() > deadline:
                raise RuntimeError("the viewer drew nothing")
            time.sleep(0.2)
        shot = tools.call("Page.captureScreenshot", {"format": "png"}, session)
        with open(out_png, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
    finally:
        tools.close()


def node_check(args, work, cases):
    """The package in node, against the native command: failures, and the files compared and identical."""
    folder = os.path.join(work, "node")
    modules = os.path.join(folder, "node_modules")
    os.makedirs(os.path.join(folder, "out"))
    os.makedirs(modules)
    os.symlink(os.path.abspath(args.package), os.path.join(modules, "metafilter-wasm"))
    shutil.copy(os.path.join(HERE, "node_render.mjs"), folder)
    chosen = [i for i, c in enumerate(cases) if not (c.get("costly") or c.get("heap") or c.get("beyond_heap"))]
    with open(os.path.join(folder, "cases.json"), "w") as f:
        json.dump([{"path": cases[i]["path"], "options": cases[i]["options"], "info": cases[i].get("info", False)}
                   for i in chosen], f)
    started = time.perf_counter()
    run = subprocess.run([args.node, os.path.join(folder, "node_render.mjs"), os.path.join(folder, "cases.json"),
                          os.path.join(folder, "out")], capture_output=True, text=True, cwd=folder)
    seconds = time.perf_counter() - started
    if run.returncode != 0:
        return [f"node: exit {run.returncode}: {run.stderr.strip()[-2000:]}"], 0, 0
    failures, compared, identical = [], 0, 0
    for k, result in enumerate(json.loads(run.stdout)):
        c = cases[chosen[k]]
        native = c["native"]
        if not native["ok"]:
            if result["ok"] or result.get("code") != native["code"]:
                failures.append(f"node {c['name']}: native failed with {native['code']}, node gave "
                                f"{'a picture' if result['ok'] else result.get('code')}")
            continue
        if not result["ok"]:
            failures.append(f"node {c['name']}: failed ({result.get('code')}: {result.get('message')})")
            continue
        compared += 1
        with open(os.path.join(folder, "out", f"{k}.rgba"), "rb") as f:
            pixels = f.read()
        same_report = report_view(result["report"]) == report_view(native["report"])
        if (result["width"], result["height"]) == (native["width"], native["height"]) and pixels == native["rgba"] \
                and same_report:
            identical += 1
        elif not (explained(c["name"]) and same_report):
            failures.append(f"node {c['name']}: differs from the native command ({result['width']} x {result['height']}, "
                            f"{differing_pixels(pixels, native['rgba'])} pixels differ, same report: {same_report})")
        if c.get("info") and (result.get("info", {}).get("width"), result.get("info", {}).get("height")) != \
                (native["width"], native["height"]):
            failures.append(f"node {c['name']}: info says {result.get('info')}")
    print(f"node: {compared} pictures compared with the native command, {identical} identical; {seconds:.1f} s")
    return failures, compared, identical


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--package", required=True)
    parser.add_argument("--metafilter", required=True)
    parser.add_argument("--fixtures-writer", required=True)
    parser.add_argument("--samples", required=True)
    parser.add_argument("--text-fixtures-writer", help="writes the text fixtures (write_text_fixtures): drawn too, "
                                                       "with the fonts they ask for fetched")
    parser.add_argument("--corpus", help="a folder of metafiles, some of which are compared too")
    parser.add_argument("--corpus-step", type=int, default=10, help="every Nth corpus file (1: all)")
    parser.add_argument("--viewer", help="the viewer page's folder, for --screenshot")
    parser.add_argument("--screenshot", help="where to save a screenshot of the viewer with a sample drawn")
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--timeout", type=float, default=600)
    parser.add_argument("--times", help="write each case's browser and native times here (TSV)")
    parser.add_argument("--differences", help="save the browser's and the native picture of each difference here")
    parser.add_argument("--node", help="node: the package is also imported by node (node_render.mjs) and every case but "
                                       "the costly and the heap ones compared with the native command")
    parser.add_argument("--player", help="the native play benchmark (metafilter_play): with it each corpus file is "
                                         "drawn three times more in the browser, and the median set against the median "
                                         "of the native warm plays")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="mf-browser-")
    try:
        return run(args, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run(args, work):
    fixtures = os.path.join(work, "fixtures")
    os.makedirs(fixtures)
    subprocess.run([args.fixtures_writer, fixtures], check=True)

    samples = sorted(os.path.join(args.samples, f) for f in os.listdir(args.samples) if f.endswith((".wmf", ".emf")))
    cases = [{"name": os.path.basename(p), "path": p, "options": {}, "info": True} for p in samples]
    # The options the command takes, each against the command with the same ones.
    by_name = {os.path.basename(p): p for p in samples}
    for name, options in [("shapes.emf", {"width": 500}), ("bitmap.emf", {"height": 90}),
                          ("shapes.wmf", {"dpi": 150}), ("lines.wmf", {"background": "#336699"}),
                          ("lines.wmf", {"background": "SteelBlue"}), ("shapes.wmf", {"background": "rgb(10%, 20, 30)"}),
                          ("shapes.emf", {"background": "none"}), ("lines.wmf", {"background": "no such colour"}),
                          ("shapes.emf", {"transparent": True}), ("bitmap.wmf", {"dpi": 0})]:
        if name in by_name:
            cases.append({"name": f"{name} {json.dumps(options)}", "path": by_name[name], "options": options})
    # Drawing large pictures again and again must not grow the heap: what a load takes it
    # gives back. Two sizes far apart in turn, so that no block is simply taken again; before
    # anything that grows the heap to its limit.
    for n in range(6):
        dpi = 1200 if n % 2 == 0 else 500
        cases.append({"name": f"shapes.emf at {dpi} dpi, play {n + 1}", "path": by_name["shapes.emf"],
                      "options": {"dpi": dpi}, "heap": True})
    # More than the heap holds (two plays, their cover and the pixels): a clean failure.
    cases.append({"name": "shapes.emf at 11000 x 11000, transparent", "path": by_name["shapes.emf"],
                  "options": {"width": 11000, "height": 11000, "transparent": True}, "beyond_heap": True})
    if args.text_fixtures_writer:
        texts = os.path.join(work, "text")
        os.makedirs(texts)
        subprocess.run([args.text_fixtures_writer, texts], check=True)
        for name in sorted(os.listdir(texts)):
            cases.append({"name": f"text {name}", "path": os.path.join(texts, name), "options": {}})
    costly = sorted(os.listdir(fixtures))
    for name in costly:
        cases.append({"name": name, "path": os.path.join(fixtures, name), "options": {}, "costly": True})
    # After the costly files, the engine must still draw as before.
    cases.append({"name": "shapes.emf (after the costly files)", "path": by_name["shapes.emf"], "options": {}})
    if args.corpus and os.path.isdir(args.corpus):
        files = sorted(os.path.relpath(os.path.join(folder, f), args.corpus)
                       for folder, _, names in os.walk(args.corpus) for f in names if f.lower().endswith((".wmf", ".emf")))
        for f in files[::max(args.corpus_step, 1)]:
            cases.append({"name": f, "path": os.path.join(args.corpus, f), "options": {}, "corpus": True,
                          "again": bool(args.player)})

    for i, c in enumerate(cases):
        if c.get("beyond_heap"):
            continue
        c["native"] = native_render(args.metafilter, c["path"], c["options"], os.path.join(work, f"{i}.png"))

    state = {"cases": cases, "pixels": {}, "results": {}, "fonts": [], "done": threading.Event(), "final": None,
             "named": {"shapes.emf": by_name.get("shapes.emf")},
             "roots": {"/pkg/": args.package, "/test/": HERE}}
    if args.viewer:
        state["roots"] = {"/viewer/metafilter/": args.package, "/viewer/": args.viewer, **state["roots"]}
    server = Server(("127.0.0.1", 0), make_handler(state))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}"

    profile = os.path.join(work, "profile")
    os.makedirs(profile)
    started = time.perf_counter()
    browser = subprocess.Popen(chromium_command(args.chromium, profile, [f"{base}/test/browser_test.html"]),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    deadline = time.monotonic() + args.timeout
    while not state["done"].wait(1) and browser.poll() is None and time.monotonic() < deadline:
        pass
    finished = state["done"].is_set()
    ended_early = browser.poll() is not None
    browser.terminate()
    try:
        browser.wait(10)
    except subprocess.TimeoutExpired:
        browser.kill()
        browser.wait()
    elapsed = time.perf_counter() - started

    failures = []
    if not finished:
        failures.append(f"the page did not finish ({'the browser ended' if ended_early else 'timed out'}) "
                        f"({len(state['results'])} of {len(cases)} cases)")
    elif state["final"] and state["final"].get("failure"):
        failures.append(f"the page failed: {state['final']['failure']}")

    compared = identical = 0
    differences = []
    browser_ms, native_ms, times = [], [], []
    for i, c in enumerate(cases):
        result = state["results"].get(i)
        if result is None:
            continue
        if c.get("beyond_heap"):
            clean = not result["ok"] and result.get("error") == "MetafilterError" and isinstance(result.get("code"), int)
            print(f"{c['name']}: " + (f"refused, {result.get('code')} {result.get('message')}" if clean
                                      else "drawn" if result["ok"] else f"FAILED {result}"))
            if not clean:
                failures.append(f"{c['name']}: expected a MetafilterError past the heap's limit, got {result}")
            continue
        native = c["native"]
        if c.get("costly"):
            # Drawn as native draws it, or refused cleanly: the heap's limit is lower than a
            # native process's memory, so a picture that needs more fails with a result.
            refused = not result["ok"] and result.get("error") == "MetafilterError" and isinstance(result.get("code"), int)
            if refused:
                print(f"costly {c['name']}: refused, {result.get('code')} {result.get('message')} in {result['ms']:.0f} ms "
                      f"(native: {'a picture' if native['ok'] else native['code']})")
                continue
            print(f"costly {c['name']}: drawn in {result['ms']:.0f} ms, budgets hit: "
                  f"{', '.join(result['report'].get('budgetsHit', [])) or 'none'}")
        if not native["ok"]:
            if result["ok"] or result.get("code") != native["code"]:
                failures.append(f"{c['name']}: native failed with {native['code']}, browser gave "
                                f"{'a picture' if result['ok'] else result.get('code')}")
            continue
        if not result["ok"]:
            failures.append(f"{c['name']}: browser failed ({result.get('code')}: {result.get('message')})")
            continue
        if not result.get("imageData"):
            failures.append(f"{c['name']}: no ImageData")
        compared += 1
        pixels = state["pixels"].get(i, b"")
        if (result["width"], result["height"]) != (native["width"], native["height"]):
            failures.append(f"{c['name']}: browser {result['width']} x {result['height']}, "
                            f"native {native['width']} x {native['height']}")
            continue
        same_report = report_view(result["report"]) == report_view(native["report"])
        if pixels == native["rgba"] and same_report:
            identical += 1
        else:
            where = first_difference(pixels, native["rgba"], native["width"])
            if args.differences and where:
                os.makedirs(args.differences, exist_ok=True)
                stem = os.path.join(args.differences, re.sub(r"[^A-Za-z0-9._-]", "_", c["name"]))
                size = (native["width"], native["height"])
                Image.frombytes("RGBA", size, pixels).save(stem + ".browser.png")
                Image.frombytes("RGBA", size, native["rgba"]).save(stem + ".native.png")
            differences.append((c["name"], differing_pixels(pixels, native["rgba"]) if where else 0, where, same_report))
        if c.get("corpus") or not (c["options"] or c.get("costly")):
            browser_ms.append(result["ms"])
            native_ms.append(native["seconds"] * 1000)
            times.append((c["name"], result["ms"], native["seconds"] * 1000))
        if c.get("info"):
            info = result.get("info", {})
            if info.get("width") != native["width"] or info.get("height") != native["height"]:
                failures.append(f"{c['name']}: info says {info}, native drew {native['width']} x {native['height']}")

    for name, count, where, same_report in differences:
        if explained(name) and same_report:
            print(f"explained {name}: {count} pixels differ: {explained(name)}")
            continue
        detail = f"{count} pixels differ, first at {where[:2]}: browser {where[2]}, native {where[3]}" if where else ""
        if not same_report:
            detail += ("; " if detail else "") + "the playback reports differ"
        failures.append(f"{name}: {detail}")

    again = [state["results"][i].get("heapBytes") for i, c in enumerate(cases) if c.get("heap") and i in state["results"]]
    if len(again) > 2 and again[-1] != again[2]:
        failures.append(f"the heap grew while large pictures were drawn again and again: {again} bytes")
    heaps = [(r.get("heapBytes") or 0, i) for i, r in state["results"].items()]
    if heaps:
        peak, at = max(heaps)
        print(f"heap: at most {peak / 2**20:.0f} MiB (after {cases[at]['name']})")
    # Only the faces a picture drew with are fetched for it, not the stand-ins tried before.
    table = open(os.path.join(HERE, "..", "..", "platform", "gdi", "text", "font_files_table.cpp")).read()
    family_of = {file: family for family, file in re.findall(r'\{"([^"]+)", "([^"]+\.ttf)"', table)}
    for i, r in state["results"].items():
        if r.get("ok"):
            drawn = {f.get("family") for f in r["report"].get("fonts", [])}
            extra = [f for f in r["report"].get("fontsFetched", []) if family_of.get(f) not in drawn]
            if extra:
                failures.append(f"{cases[i]['name']}: fetched {extra}, which drew none of its text")
    fetched = sorted({f for r in state["results"].values() if r.get("ok") for f in r["report"].get("fontsFetched", [])})
    print(f"browser: {compared} pictures compared with the native command, {identical} identical; "
          f"{len(costly)} costly files; {elapsed:.1f} s in the browser")
    print(f"fonts fetched: {', '.join(fetched) if fetched else 'none'}")
    if browser_ms:
        print(f"median render time: browser {statistics.median(browser_ms):.1f} ms, native command "
              f"{statistics.median(native_ms):.1f} ms (wall, one process per file) over {len(browser_ms)} files")
    if args.player:
        timed = [(i, c) for i, c in enumerate(cases) if c.get("again") and state["results"].get(i, {}).get("msAgain")]
        plays = native_plays(args.player, [c["path"] for _, c in timed])
        pairs = [(state["results"][i]["msAgain"], state["results"][i].get("renderMsAgain", 0), plays.get(c["path"]))
                 for i, c in timed if plays.get(c["path"])]
        if pairs:
            whole = statistics.median(p[0] for p in pairs)
            module = statistics.median(p[1] for p in pairs)
            n = statistics.median(p[2] for p in pairs)
            print(f"speed over {len(pairs)} files, medians: render() in the page {whole:.2f} ms (worker round trip "
                  f"included), the module's call in the worker {module:.2f} ms, native play {n:.2f} ms "
                  f"({module / n:.2f} x)")
            times = [(c["name"], state["results"][i]["msAgain"], state["results"][i].get("renderMsAgain", 0),
                      plays.get(c["path"], 0)) for i, c in timed]
    if args.times:
        with open(args.times, "w") as f:
            f.write("file\t" + ("browser_ms\tmodule_ms\tnative_play_ms" if args.player else "browser_ms\tnative_ms") + "\n")
            for row in times:
                f.write("\t".join([row[0]] + [f"{v:.2f}" for v in row[1:]]) + "\n")

    if args.screenshot and args.viewer:
        try:
            take_screenshot(args.chromium, os.path.join(work, "shot-profile"),
                            f"{base}/viewer/index.html?open={urllib.parse.quote(base + '/files/shapes.emf')}",
                            args.screenshot)
            print(f"screenshot: {args.screenshot}")
        except Exception as error:  # noqa: BLE001 - any failure is the test's
            failures.append(f"no screenshot of the viewer: {error}")
    server.shutdown()
    if args.node:
        failures += node_check(args, work, cases)[0]

    for failure in failures:
        print(f"FAIL {failure}")
    print("browser test: " + ("passed" if not failures else f"{len(failures)} failures"))
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
