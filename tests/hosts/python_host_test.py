"""The Python package over the real module: layout of the shared records, renders equal
to the command's, saving, errors, threads and processes."""

import ctypes
import errno
import io
import multiprocessing
import os
import pickle
import re
import subprocess
import sys
import tempfile
import threading
import unittest

import host_support as hs
import metafilter
from metafilter import _native


def render_digest(path, background=None):
    picture = metafilter.render(path, background=background)
    return picture.size, picture.pixels


class LocationTest(unittest.TestCase):
    @unittest.skipUnless(os.environ.get("METAFILTER_EXPECT_MODULE_UNDER"), "not an installed package")
    def test_installed_package_finds_the_installed_module_by_itself(self):
        prefix = os.path.realpath(os.environ["METAFILTER_EXPECT_MODULE_UNDER"])
        self.assertTrue(os.path.realpath(metafilter.__file__).startswith(prefix + os.sep))
        self.assertTrue(os.path.realpath(_native.native().module_path).startswith(prefix + os.sep))


class LayoutTest(unittest.TestCase):
    def test_ctypes_records_match_the_c_layout(self):
        out = subprocess.run([os.environ["METAFILTER_LAYOUT_PROBE"]], check=True, capture_output=True, text=True)
        for line in out.stdout.splitlines():
            name, value = line.split()
            if "." in name:
                type_name, member = name.split(".")
                got = getattr(getattr(_native, type_name), member).offset
            else:
                got = ctypes.sizeof(getattr(_native, name))
            self.assertEqual(got, int(value), name)


class RenderTest(unittest.TestCase):
    def assert_same_as_command(self, path, picture, *options):
        width, height, pixels = hs.command_render(path, *options)
        self.assertEqual(picture.size, (width, height), (path, options))
        self.assertTrue(picture.pixels == pixels, f"{path} {options}: pixels differ from the command's")

    def test_renders_equal_the_command_at_a_resolution_and_at_a_size(self):
        for path in hs.SAMPLES:
            with self.subTest(path=path):
                self.assert_same_as_command(path, metafilter.render(path))
                self.assert_same_as_command(path, metafilter.render(path, dpi=150), "--dpi", 150)
                self.assert_same_as_command(path, metafilter.render(path, width=77), "--width", 77)
                self.assert_same_as_command(path, metafilter.render(path, height=40), "--height", 40)

    def test_bytes_and_paths_give_the_same_picture(self):
        for path in hs.SAMPLES:
            with open(path, "rb") as f:
                data = f.read()
            self.assertEqual(metafilter.render(data, dpi=120), metafilter.render(path, dpi=120))
            self.assertEqual(metafilter.info(bytearray(data)), metafilter.info(path))

    def test_info_says_what_a_render_gives(self):
        for path in hs.SAMPLES:
            found = metafilter.info(path, dpi=150)
            self.assertEqual(found.format, os.path.splitext(path)[1][1:])
            self.assertEqual((found.width, found.height), metafilter.render(path, dpi=150).size)


class BackgroundTest(unittest.TestCase):
    def test_transparent_and_background_agree_with_the_white_render(self):
        for path in hs.SAMPLES:
            with self.subTest(path=path):
                white = metafilter.render(path, dpi=120)
                clear = metafilter.render(path, dpi=120, transparent=True)
                teal = metafilter.render(path, dpi=120, background="#008080")
                self.assertEqual((clear.mode, clear.size, teal.size), ("RGBA", white.size, white.size))
                alphas = clear.pixels[3::4]
                self.assertEqual(set(alphas) - {0, 255}, set())  # these samples draw no blends
                for i, alpha in enumerate(alphas):
                    seen = white.pixels[3 * i:3 * i + 3]
                    if alpha == 255:
                        self.assertEqual(clear.pixels[4 * i:4 * i + 3], seen)
                        self.assertEqual(teal.pixels[3 * i:3 * i + 3], seen)
                    else:
                        self.assertEqual(seen, b"\xff\xff\xff")
                        self.assertEqual(teal.pixels[3 * i:3 * i + 3], b"\x00\x80\x80")
        lines = metafilter.render(os.path.join(hs.EXAMPLES, "lines.wmf"), transparent=True)
        self.assertGreater(lines.pixels[3::4].count(0), 0)  # it leaves most of its area empty

    def test_colours_follow_pil_image_colour(self):
        from PIL import ImageColor
        path = os.path.join(hs.EXAMPLES, "lines.wmf")
        clear = metafilter.render(path, transparent=True)
        empty = clear.pixels[3::4].index(0)  # a pixel the picture leaves empty
        for colour in ("navajowhite", "NavajoWhite", "rgb(10, 20, 30)", "rgb(100%, 0%, 50%)", "hsl(120, 100%, 25%)",
                       "#abc", "#a0b0c0", "#a0b0c0ff", (1, 2, 3), (1, 2, 3, 255)):
            with self.subTest(colour=colour):
                picture = metafilter.render(path, background=colour)
                expected = ImageColor.getrgb(colour)[:3] if isinstance(colour, str) else colour[:3]
                self.assertEqual((picture.mode, tuple(picture.pixels[3 * empty:3 * empty + 3])), ("RGB", expected))
        for colour in ("none", "transparent", "#00000000", (9, 9, 9, 0)):
            with self.subTest(colour=colour):
                self.assertEqual(metafilter.render(path, background=colour), clear)
        half = metafilter.render(path, background="#ff000080")  # the clear picture over half red
        self.assertEqual(half.mode, "RGBA")
        self.assertEqual(tuple(half.pixels[4 * empty:4 * empty + 4]), (255, 0, 0, 128))
        drawn = clear.pixels[3::4].index(255)
        self.assertEqual(half.pixels[4 * drawn:4 * drawn + 4], clear.pixels[4 * drawn:4 * drawn + 4])

    def test_named_colours_give_the_commands_pixels(self):
        for path in hs.SAMPLES[:2]:
            for colour in ("navajowhite", "#336699"):
                with self.subTest(path=path, colour=colour):
                    width, height, pixels = hs.command_render(path, "--background", colour)
                    self.assertTrue(metafilter.render(path, background=colour).pixels == pixels)

    def test_coverage_from_the_two_plays(self):
        from metafilter._composite import _coverage
        cases = [  # (on white, on black, RGBA)
            ((255, 0, 0), (255, 0, 0), (255, 0, 0, 255)),        # drawn opaquely
            ((255, 255, 255), (0, 0, 0), (0, 0, 0, 0)),          # nothing drawn
            ((191, 191, 191), (64, 64, 64), (128, 128, 128, 128)),  # grey at half cover
            ((255, 255, 255), (0, 0, 0), (0, 0, 0, 0)),
            ((0, 0, 0), (255, 255, 255), (255, 255, 255, 255)),  # an inversion: opaque on black
            ((255, 200, 255), (0, 200, 0), (0, 0, 0, 0)),        # one channel agrees
        ]
        white = bytes(v for w, _, _ in cases for v in w)
        black = bytes(v for _, b, _ in cases for v in b)
        self.assertEqual(_coverage(white, black), bytes(v for _, _, rgba in cases for v in rgba))


class SaveTest(unittest.TestCase):
    def test_saved_metafiles_read_back_to_the_same_pixels(self):
        original = metafilter.render(os.path.join(hs.EXAMPLES, "shapes.emf"))
        with tempfile.TemporaryDirectory() as folder:
            for kind in ("emf", "wmf"):
                for bpp in (24, 8):
                    with self.subTest(kind=kind, bpp=bpp):
                        path = os.path.join(folder, f"out{bpp}.{kind}")
                        metafilter.save(original, path, format=kind, bpp=bpp)
                        back = metafilter.render(path, dpi=0)  # the file's own resolution
                        self.assertEqual(back.size, original.size)
                        self.assertTrue(back.pixels == original.pixels)

    def test_the_format_follows_the_name_and_raster_names_are_refused(self):
        original = metafilter.render(os.path.join(hs.EXAMPLES, "shapes.emf"))
        with tempfile.TemporaryDirectory() as folder:
            for name, format, written in [("a.wmf", None, "wmf"), ("B.EMF", None, "emf"), ("c.wmf", "emf", "emf"),
                                          ("d.picture", "wmf", "wmf")]:
                with self.subTest(name=name, format=format):
                    path = os.path.join(folder, name)
                    metafilter.save(original, path, format=format)
                    self.assertEqual(metafilter.info(path).format, written)
            for name in ("e.gif", "f.JPG", "h", "i.emf.txt"):
                with self.subTest(name=name):
                    path = os.path.join(folder, name)
                    with self.assertRaisesRegex(ValueError, "format|raster|Pillow") as caught:
                        metafilter.save(original, path)
                    self.assertIn(name, str(caught.exception))
                    self.assertFalse(os.path.exists(path))
            self.assertIn(".jpg is none of them", self.refusal(original, "x.jpg"))

    def refusal(self, picture, name):
        try:
            metafilter.save(picture, name)
        except ValueError as error:
            return str(error)
        self.fail(f"{name} was written")

    def test_file_objects_are_read_and_written(self):
        path = os.path.join(hs.EXAMPLES, "shapes.wmf")
        with open(path, "rb") as f:
            data = f.read()
        self.assertEqual(metafilter.render(io.BytesIO(data), dpi=120), metafilter.render(path, dpi=120))
        with open(path, "rb") as f:
            self.assertEqual(metafilter.info(f), metafilter.info(path))
        picture = metafilter.render(path)
        for background in ("#102030", "none"):  # two plays of one file object
            with self.subTest(background=background):
                self.assertEqual(metafilter.render(io.BytesIO(data), background=background),
                                 metafilter.render(path, background=background))
        with tempfile.TemporaryDirectory() as folder:
            memory = io.BytesIO()
            metafilter.save(picture, memory, format="wmf")
            named = os.path.join(folder, "named.wmf")
            with open(named, "wb") as f:
                metafilter.save(picture, f)  # the format from the file object's name
            with open(named, "rb") as f:
                self.assertEqual(f.read(), memory.getvalue())
            self.assertEqual(metafilter.render(io.BytesIO(memory.getvalue()), dpi=0).pixels, picture.pixels)
        with self.assertRaisesRegex(ValueError, "format"):
            metafilter.save(picture, io.BytesIO())

    def test_eight_bits_refuse_more_than_256_colours_and_write_nothing(self):
        pixels = bytes(v for i in range(300) for v in (i % 256, i // 256, 7))
        many = metafilter.Picture(300, 1, pixels)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "many.emf")
            with self.assertRaises(metafilter.MetafilterError) as caught:
                metafilter.save(many, path, bpp=8)
            self.assertEqual(caught.exception.code, -27)
            self.assertFalse(os.path.exists(path))
            metafilter.save(many, path, bpp=24)
            self.assertTrue(metafilter.render(path, dpi=0).pixels == pixels)


class RasterFileTest(unittest.TestCase):
    def command_file(self, path, name, *options):
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, name)
            hs.run_command("convert", path, out, *options)
            with open(out, "rb") as f:
                return f.read()

    def test_raster_files_are_the_commands_bytes(self):
        cases = [  # (file name, save()'s keywords, render()'s keywords, the command's options)
            ("out.png", {}, {}, ()),
            ("out.png", {"compression": 0}, {"dpi": 150}, ("--compression", 0, "--dpi", 150)),
            ("out.png", {"compression": 9}, {"width": 77}, ("--compression", 9, "--width", 77)),
            ("out.png", {}, {"background": "none"}, ("--background", "none")),
            ("out.bmp", {}, {"dpi": 72}, ("--dpi", 72)),
            ("out.ppm", {}, {}, ()),
        ]
        with tempfile.TemporaryDirectory() as folder:
            for path in hs.SAMPLES:
                for name, save_keywords, render_keywords, options in cases:
                    with self.subTest(path=path, name=name, options=options):
                        picture = metafilter.render(path, **render_keywords)
                        out = os.path.join(folder, name)
                        metafilter.save(picture, out, **save_keywords)
                        with open(out, "rb") as f:
                            written = f.read()
                        self.assertTrue(written == self.command_file(path, name, *options),
                                        f"{path} {name} {options}: not the command's file")

    def test_file_objects_and_pil_images_give_the_same_file(self):
        picture = metafilter.render(os.path.join(hs.EXAMPLES, "shapes.wmf"))
        with tempfile.TemporaryDirectory() as folder:
            named = os.path.join(folder, "named.png")
            metafilter.save(picture, named)
            with open(named, "rb") as f:
                expected = f.read()
            memory = io.BytesIO()
            metafilter.save(picture, memory, format="png")
            self.assertEqual(memory.getvalue(), expected)
            try:
                image = picture.image
            except ImportError:
                return
            from_image = os.path.join(folder, "image.png")
            metafilter.save(image, from_image)
            with open(from_image, "rb") as f:
                self.assertEqual(f.read(), expected)

    def test_refusals_write_nothing(self):
        picture = metafilter.render(os.path.join(hs.EXAMPLES, "shapes.emf"))
        with tempfile.TemporaryDirectory() as folder:
            for name, keywords, error in [("a.png", {"compression": 10}, ValueError),
                                          ("b.bmp", {"compression": 3}, ValueError),
                                          ("c.png", {"bpp": 8}, ValueError),
                                          ("d.emf", {"compression": 3}, ValueError),
                                          (os.path.join("missing", "e.png"), {}, FileNotFoundError)]:
                with self.subTest(name=name):
                    path = os.path.join(folder, name)
                    with self.assertRaises(error):
                        metafilter.save(picture, path, **keywords)
                    self.assertFalse(os.path.exists(path))
            self.assertEqual(os.listdir(folder), [])
            kept = os.path.join(folder, "kept.png")
            with open(kept, "wb") as f:
                f.write(b"earlier")
            with self.assertRaises(metafilter.MetafilterError):
                metafilter.save(metafilter.Picture(0, 0, b""), kept)
            with open(kept, "rb") as f:
                self.assertEqual(f.read(), b"earlier")


class ErrorTest(unittest.TestCase):
    def test_failures_raise_one_type_with_code_and_message(self):
        before = metafilter.render(hs.SAMPLES[0])
        with tempfile.TemporaryDirectory() as folder:
            missing = os.path.join(folder, "missing.emf")
            cases = [  # (source, code, the OSError subclass and errno where a file is the cause)
                (b"this is not a metafile at all", -9, None, None),
                (b"\xd7\xcd\xc6\x9a\x00\x00" + b"\x01" * 30, -9, None, None),  # placeable key, garbage after
                (missing, -7, FileNotFoundError, errno.ENOENT),
                (os.path.join(hs.SAMPLES[0], "x.emf"), -7, NotADirectoryError, errno.ENOTDIR),
                (folder, -7, IsADirectoryError, errno.EISDIR),
                (hs.empty_frame_emf(), -1001, None, None),  # a picture of no pixels
            ]
            for source, code, kind, error_number in cases:
                with self.subTest(source=source):
                    with self.assertRaises(metafilter.MetafilterError) as caught:
                        metafilter.render(source)
                    error = caught.exception
                    self.assertEqual(error.code, code)
                    self.assertTrue(str(error))
                    self.assertIsInstance(error, OSError)
                    self.assertEqual(error.errno, error_number)
                    if kind is None:
                        self.assertIsNone(error.filename)
                    else:
                        self.assertIsInstance(error, kind)
                        self.assertEqual(error.filename, source)
                        self.assertEqual(error.strerror, os.strerror(error_number))
                    again = pickle.loads(pickle.dumps(error))
                    self.assertEqual((type(again), again.code, again.message, again.errno, again.filename),
                                     (type(error), code, error.message, error.errno, error.filename))
        # The process goes on working.
        self.assertEqual(metafilter.render(hs.SAMPLES[0]), before)

    def test_a_save_that_cannot_create_its_file_says_why(self):
        picture = metafilter.render(hs.SAMPLES[0])
        with tempfile.TemporaryDirectory() as folder:
            os.mkdir(os.path.join(folder, "taken.emf"))
            cases = [
                (os.path.join(folder, "no", "such", "folder.emf"), FileNotFoundError, errno.ENOENT),
                (os.path.join(folder, "taken.emf"), IsADirectoryError, errno.EISDIR),
                (os.path.join(hs.SAMPLES[0], "x.wmf"), NotADirectoryError, errno.ENOTDIR),
            ]
            for path, kind, error_number in cases:
                with self.subTest(path=path):
                    with self.assertRaises(kind) as caught:
                        metafilter.save(picture, path)
                    error = caught.exception
                    self.assertIsInstance(error, metafilter.MetafilterError)
                    self.assertEqual((error.code, error.errno, error.filename), (-14, error_number, path))
            self.assertEqual(os.listdir(os.path.join(folder, "taken.emf")), [])

    @unittest.skipIf(os.geteuid() == 0, "permissions do not bind root")
    def test_a_file_that_may_not_be_read_is_a_permission_error(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "locked.emf")
            with open(hs.SAMPLES[0], "rb") as f, open(path, "wb") as out:
                out.write(f.read())
            os.chmod(path, 0)
            with self.assertRaises(PermissionError) as caught:
                metafilter.render(path)
            self.assertEqual((caught.exception.code, caught.exception.filename), (-7, path))

    def test_bad_arguments_are_refused_before_the_module(self):
        for kwargs in ({"dpi": -1}, {"dpi": 1.5}, {"width": -3}, {"background": "teal-ish"},
                       {"background": (0, 0, 256)}, {"background": "rgb(1, 2)"},
                       {"background": (0, 0, 0), "transparent": True}):
            with self.subTest(kwargs=kwargs), self.assertRaises(ValueError):
                metafilter.render(hs.SAMPLES[0], **kwargs)
        with self.assertRaises(TypeError):
            metafilter.render(12345)
        with open(hs.SAMPLES[0], encoding="latin-1") as text, self.assertRaises(TypeError):
            metafilter.render(text)  # a file object in text mode


class VectorTest(unittest.TestCase):
    def test_documents_are_the_commands(self):
        # The same playback as the command's: the same page, the same figures (the
        # documents differ only by their creation dates and the numbers of their objects).
        with tempfile.TemporaryDirectory() as folder:
            for path in hs.SAMPLES:
                for kind, render in (("pdf", metafilter.render_pdf), ("svg", metafilter.render_svg)):
                    with self.subTest(path=path, kind=kind):
                        ours = render(path, dpi=150, background="#ffe0c0")
                        out = os.path.join(folder, "out." + kind)
                        hs.run_command("convert", path, out, "--dpi", 150, "--background", "#ffe0c0")
                        with open(out, "rb") as f:
                            theirs = f.read()
                        if kind == "svg":  # the same text but for the numbers of its objects
                            ids = rb"\b(image|pattern|surface|glyph|clip|mask|source)[0-9]+(-[0-9]+)?"
                            self.assertEqual(re.sub(ids, rb"\1", ours), re.sub(ids, rb"\1", theirs))
                        else:  # the same page, and as many bytes but for the date and object numbers
                            box = rb"/MediaBox \[[^\]]*\]"
                            self.assertEqual(re.findall(box, ours), re.findall(box, theirs))
                            self.assertLess(abs(len(ours) - len(theirs)), 64)
        with open(hs.SAMPLES[0], "rb") as f:
            self.assertTrue(metafilter.render_pdf(f).startswith(b"%PDF-"))
        self.assertTrue(metafilter.render_eps(hs.SAMPLES[0]).startswith(b"%!PS-Adobe-3.0 EPSF-3.0"))

    def test_failures_raise_the_renders_errors(self):
        for source, code in ((b"this is not a metafile at all", -9), (hs.empty_frame_emf(), -1001)):
            with self.subTest(source=source[:8]):
                with self.assertRaises(metafilter.MetafilterError) as caught:
                    metafilter.render_pdf(source)
                self.assertEqual(caught.exception.code, code)
        # A failed document leaves nothing pending: the next one is made.
        self.assertTrue(metafilter.render_svg(hs.SAMPLES[0]).lstrip().startswith(b"<?xml"))


class ConcurrencyTest(unittest.TestCase):
    def test_threads_and_processes_give_the_serial_results(self):
        work = hs.SAMPLES * 4
        expected = [render_digest(path) for path in work]
        results = [None] * len(work)

        def run(i):
            # Every other thread plays onto black meanwhile: its fill colour stays its own.
            if i % 2:
                render_digest(work[i], background=(0, 0, 0))
            results[i] = render_digest(work[i])

        threads = [threading.Thread(target=run, args=(i,)) for i in range(len(work))]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(results, expected)
        for method in ("fork", "spawn"):
            with self.subTest(method=method):
                with multiprocessing.get_context(method).Pool(3) as pool:
                    self.assertEqual(pool.map(render_digest, work), expected)


class ExampleTest(unittest.TestCase):
    def test_folder_example_converts_every_sample(self):
        script = os.path.join(hs.EXAMPLES, "python", "convert_folder.py")
        engines = ["pool"]
        try:
            import dask.bag  # noqa: F401  (Debian's python3-dask, when installed)
            engines.append("dask")
        except ImportError:
            pass
        for engine in engines:
            with self.subTest(engine=engine), tempfile.TemporaryDirectory() as folder:
                run = subprocess.run([sys.executable, script, hs.EXAMPLES, folder, "--jobs", "2", "--engine", engine],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, 0, run.stderr)
                written = sorted(os.listdir(folder))
                self.assertEqual([os.path.splitext(name)[0] for name in written],
                                 [os.path.basename(path) for path in hs.SAMPLES])

if __name__ == "__main__":
    unittest.main()
