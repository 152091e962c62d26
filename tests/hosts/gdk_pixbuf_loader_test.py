"""gdk-pixbuf with the metafile loader, registered through a loader cache that
gdk-pixbuf-query-loaders writes: GdkPixbuf (python3-gi) and gdk-pixbuf-thumbnailer open
the samples at full size and at thumbnail size with the pixels of the command's render."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import host_support as hs

hs.skip_unless_importable("gi")
QUERY_LOADERS = os.environ.get("METAFILTER_QUERY_LOADERS", "")
LOADER = os.environ["METAFILTER_PIXBUF_LOADER"]
THUMBNAILER = shutil.which("gdk-pixbuf-thumbnailer")
if not os.access(QUERY_LOADERS, os.X_OK):
    print("skipped: gdk-pixbuf-query-loaders is not installed")
    sys.exit(hs.SKIP)

# The cache names our loader and the system's (the thumbnailer writes PNG through them).
CACHE_DIR = tempfile.mkdtemp(prefix="metafilter-pixbuf-")
CACHE = os.path.join(CACHE_DIR, "loaders.cache")
system_loaders = os.path.dirname(os.path.realpath(QUERY_LOADERS))
system_loaders = sorted(glob.glob(os.path.join(system_loaders, "2.10.0", "loaders", "*.so")))
with open(CACHE, "w") as cache:
    subprocess.run([QUERY_LOADERS, LOADER, *system_loaders], stdout=cache, check=True)
os.environ["GDK_PIXBUF_MODULE_FILE"] = CACHE  # read when GdkPixbuf first looks for a loader

import gi  # noqa: E402

try:
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf, GLib  # noqa: E402
except (ValueError, ImportError) as error:
    print(f"skipped: {error}")
    sys.exit(hs.SKIP)


def rgb_of(pixbuf):
    """(width, height, rgb bytes) of a pixbuf, without row padding or alpha."""
    width, height, channels = pixbuf.get_width(), pixbuf.get_height(), pixbuf.get_n_channels()
    stride, data = pixbuf.get_rowstride(), pixbuf.get_pixels()
    rows = []
    for y in range(height):
        row = data[y * stride:y * stride + width * channels]
        if channels == 4:
            row = bytes(b for i, b in enumerate(row) if i % 4 != 3)
        rows.append(row)
    return width, height, b"".join(rows)


class LoaderTest(unittest.TestCase):
    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(CACHE_DIR, ignore_errors=True)

    def test_the_cache_registers_the_loader_for_the_four_types(self):
        formats = {f.get_name(): f for f in GdkPixbuf.Pixbuf.get_formats()}
        self.assertIn("metafile", formats)
        ours = formats["metafile"]
        self.assertEqual(set(ours.get_mime_types()), {"image/wmf", "image/x-wmf", "image/emf", "image/x-emf"})
        self.assertTrue(ours.is_scalable())

    def test_full_size_equals_the_command(self):
        for path in hs.SAMPLES:
            with self.subTest(path=path):
                got = rgb_of(GdkPixbuf.Pixbuf.new_from_file(path))
                self.assertTrue(got == hs.command_render(path), "pixels differ from the command's at 96 dpi")

    def test_thumbnail_size_is_drawn_at_that_size(self):
        for path in hs.SAMPLES:
            for box in (64, 33):
                with self.subTest(path=path, box=box):
                    pixbuf = GdkPixbuf.Pixbuf.new_from_file_at_size(path, box, box)
                    width, height, pixels = rgb_of(pixbuf)
                    self.assertEqual(max(width, height), box)
                    ours = hs.command_render(path, "--width", width, "--height", height)
                    self.assertEqual(ours[:2], (width, height))
                    self.assertTrue(pixels == ours[2], "pixels differ from the command's at that size")

    def test_file_info_tells_the_size_without_drawing(self):
        for path in hs.SAMPLES:
            found, width, height = GdkPixbuf.Pixbuf.get_file_info(path)
            self.assertEqual(found.get_name(), "metafile")
            self.assertEqual((width, height), hs.command_render(path)[:2])

    @unittest.skipUnless(THUMBNAILER, "gdk-pixbuf-thumbnailer is not installed")
    def test_thumbnailer_writes_the_thumbnail(self):
        with tempfile.TemporaryDirectory() as folder:
            for path in hs.SAMPLES:
                with self.subTest(path=path):
                    out = os.path.join(folder, "thumb.png")
                    subprocess.run([THUMBNAILER, "-s", "48", path, out], check=True)
                    thumb = rgb_of(GdkPixbuf.Pixbuf.new_from_file(out))
                    direct = rgb_of(GdkPixbuf.Pixbuf.new_from_file_at_size(path, 48, 48))
                    self.assertTrue(thumb == direct)

    def test_bad_files_give_a_gerror_and_loading_goes_on(self):
        with open(hs.SAMPLES[0], "rb") as f:
            good = f.read()
        with tempfile.TemporaryDirectory() as folder:
            cases = {
                "not-a-metafile.emf": b"\x01\x00\x00\x00" + b"\x00" * 36 + b" EMF" + b"\x00" * 60,
                "garbage.wmf": b"\xd7\xcd\xc6\x9a\x00\x00" + b"\xff" * 40,
                "truncated.emf": good[:60],
                "empty.emf": b"",
                "empty-frame.emf": hs.empty_frame_emf(),
            }
            for name, data in cases.items():
                with self.subTest(name=name):
                    path = os.path.join(folder, name)
                    with open(path, "wb") as f:
                        f.write(data)
                    with self.assertRaises(GLib.Error) as caught:
                        GdkPixbuf.Pixbuf.new_from_file(path)
                    self.assertTrue(caught.exception.message)
                    if name == "empty-frame.emf":  # the loader's own words, not gdk-pixbuf's guess
                        self.assertIn("empty", caught.exception.message)
                    if THUMBNAILER:
                        run = subprocess.run([THUMBNAILER, "-s", "48", path, os.path.join(folder, "t.png")],
                                             capture_output=True)
                        self.assertGreater(run.returncode, 0)  # an error, not a signal
        self.assertEqual(GdkPixbuf.Pixbuf.new_from_file(hs.SAMPLES[0]).get_width(), hs.command_render(hs.SAMPLES[0])[0])


if __name__ == "__main__":
    unittest.main()
