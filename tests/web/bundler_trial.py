#!/usr/bin/env python3
"""The npm package in a bundler's build, drawn in a headless Chromium.

Installs the packed package and vite (from the npm registry) beside the page of bundler/,
builds it, checks that the build carries the worker, the module and the font files, serves
the build from 127.0.0.1 only, and compares the picture it draws, and its report, with
the native command's. Skips (status 0, with a message) where the packages cannot be
installed.

  bundler_trial.py --tarball TGZ --metafilter BIN --picture FILE [--chromium BIN]
"""
import argparse
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from browser_test import CHROMIUM_FLAGS, native_render, report_view  # noqa: E402

def serve(root, picture, state):
    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def send_bytes(self, data, content_type):
            self.send_response(200)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_GET(self):
            path = self.path.split("?")[0]
            file = picture if path == "/picture" else os.path.join(root, os.path.normpath(path).lstrip("/"))
            if not os.path.isfile(file) or not os.path.abspath(file).startswith((root, picture)):
                return self.send_error(404)
            types = {".js": "text/javascript", ".html": "text/html", ".wasm": "application/wasm"}
            with open(file, "rb") as f:
                self.send_bytes(f.read(), types.get(os.path.splitext(file)[1], "application/octet-stream"))
            state["fetched"].append(path)

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            if self.path == "/pixels":
                state["pixels"] = body
            elif self.path == "/done":
                state["result"] = json.loads(body)
                state["done"].set()
            self.send_bytes(b"ok", "text/plain")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server

def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tarball", required=True, help="the package as npm pack made it")
    parser.add_argument("--metafilter", required=True)
    parser.add_argument("--picture", required=True, help="a picture with text, so that fonts are fetched")
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--timeout", type=float, default=120)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="mf-bundler-")
    try:
        return run(args, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)

def run(args, work):
    app = os.path.join(work, "app")
    shutil.copytree(os.path.join(HERE, "bundler"), app)
    install = subprocess.run(["npm", "install", "--no-audit", "--no-fund", "--loglevel=error",
                              os.path.abspath(args.tarball)], cwd=app, capture_output=True, text=True)
    if install.returncode != 0:
        print(f"bundler trial: skipped (npm install failed: {install.stderr.strip()[-500:]})")
        return 0
    vite = json.load(open(os.path.join(app, "node_modules", "vite", "package.json")))["version"]
    build = subprocess.run(["npm", "run", "--silent", "build"], cwd=app, capture_output=True, text=True)
    if build.returncode != 0:
        print(f"FAIL the bundler's build failed: {build.stdout[-1500:]}{build.stderr[-1500:]}")
        return 1
    dist = os.path.join(app, "dist")
    built = [os.path.relpath(os.path.join(d, f), dist) for d, _, names in os.walk(dist) for f in names]
    failures = []
    for what, test in [("worker", lambda f: os.path.basename(f).startswith("worker") and f.endswith(".js")),
                       ("module", lambda f: f.endswith(".wasm")), ("font", lambda f: f.endswith(".ttf"))]:
        if not any(test(f) for f in built):
            failures.append(f"the build has no {what} file: {sorted(built)}")

    native = native_render(args.metafilter, args.picture, {}, os.path.join(work, "native.png"))
    state = {"done": threading.Event(), "fetched": [], "pixels": b"", "result": None}
    server = serve(os.path.realpath(dist), os.path.realpath(args.picture), state)
    profile = os.path.join(work, "profile")
    command = [args.chromium] + CHROMIUM_FLAGS + [f"--user-data-dir={profile}"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    browser = subprocess.Popen(command + [f"http://127.0.0.1:{server.server_address[1]}/index.html"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    started = time.monotonic()
    while not state["done"].wait(1) and browser.poll() is None and time.monotonic() - started < args.timeout:
        pass
    browser.terminate()
    try:
        browser.wait(10)
    except subprocess.TimeoutExpired:
        browser.kill()
        browser.wait()
    server.shutdown()

    result = state["result"]
    fonts = sorted(p for p in state["fetched"] if p.endswith(".ttf"))
    if result is None:
        failures.append("the bundled page did not finish")
    elif not result.get("ok"):
        failures.append(f"the bundled page failed: {result.get('error')}")
    else:
        if not native["ok"]:
            failures.append("the native command failed on the picture")
        elif (result["width"], result["height"]) != (native["width"], native["height"]) or \
                state["pixels"] != native["rgba"]:
            failures.append(f"the bundled page drew {result['width']} x {result['height']} unlike the native command's "
                            f"{native['width']} x {native['height']} picture")
        elif report_view(result["report"]) != report_view(native["report"]):
            failures.append("the bundled page's report differs from the native command's")
        if not result.get("imageData"):
            failures.append("no ImageData")
        if not fonts or len(fonts) != len(result["report"].get("fontsFetched", [])):
            failures.append(f"fonts fetched {fonts}, the report says {result['report'].get('fontsFetched')}")
    print(f"bundler trial: vite {vite} built {len(built)} files; the page drew {os.path.basename(args.picture)} "
          f"fetching {', '.join(os.path.basename(f) for f in fonts) or 'no font'}")
    for failure in failures:
        print(f"FAIL {failure}")
    print("bundler trial: " + ("passed" if not failures else f"{len(failures)} failures"))
    return 0 if not failures else 1

if __name__ == "__main__":
    sys.exit(main())
