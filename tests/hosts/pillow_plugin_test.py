"""Debian's Pillow with the metafilter handler: opening, loading at Pillow's dpi,
thumbnailing and saving, with pixels equal to the command's at the same size."""

import io
import os
import tempfile
import unittest

import host_support as hs

hs.skip_unless_importable("PIL")

import metafilter  # noqa: E402
import metafilter.pillow  # noqa: E402,F401
from PIL import Image, UnidentifiedImageError  # noqa: E402


def command_image(path, *options):
    width, height, pixels = hs.command_render(path, *options)
    return Image.frombytes("RGB", (width, height), pixels)


class OpenTest(unittest.TestCase):
    def assert_same_pixels(self, image, reference, what):
        self.assertEqual(image.size, reference.size, what)
        self.assertEqual(image.mode, "RGB", what)
        self.assertTrue(image.tobytes() == reference.tobytes(), f"{what}: pixels differ")

    def test_open_and_load_at_pillows_and_at_a_given_dpi(self):
        for path in hs.SAMPLES:
            with self.subTest(path=path):
                with Image.open(path) as im:
                    self.assertEqual(im.format, "WMF")
                    opened = im.size
                    im.load()
                    self.assertEqual(im.size, opened)
                    self.assert_same_pixels(im, command_image(path, "--dpi", 72), "at 72 dpi")
                with Image.open(path) as im:
                    im.load(dpi=150)
                    self.assert_same_pixels(im, command_image(path, "--dpi", 150), "at 150 dpi")
                    self.assertEqual(im.info["dpi"], (150, 150))

    def test_thumbnail_is_drawn_near_its_size_then_reduced(self):
        handler = metafilter.pillow.handler
        drawn = []
        plain_load = handler.load

        def recording_load(im):
            drawn.append((im.size, dict(im._metafilter["render"])))
            return plain_load(im)

        handler.load = recording_load
        try:
            for path in hs.SAMPLES:
                with self.subTest(path=path):
                    drawn.clear()
                    with Image.open(path) as im:
                        full = im.size
                        im.thumbnail((24, 24))
                        self.assertLessEqual(max(im.size), 24)
                        (size, state), = drawn
                        self.assertLess(max(size), max(full))  # not drawn at full size
                        # A size in pixels sets the resolution: the command takes one or the other.
                        options = ["--dpi", state["dpi"]]
                        if "width" in state:
                            options = ["--width", state["width"], "--height", state["height"]]
                        # The command's render at the same size, reduced the way thumbnail() does.
                        reference = command_image(path, *options)
                        self.assertEqual(reference.size, size)
                        reference = reference.resize(im.size, Image.Resampling.BICUBIC, reducing_gap=2.0)
                        self.assert_same_pixels(im, reference, "thumbnail")
        finally:
            handler.load = plain_load

    def test_saved_png_holds_the_render(self):
        with tempfile.TemporaryDirectory() as folder:
            for path in hs.SAMPLES:
                out = os.path.join(folder, os.path.basename(path) + ".png")
                with Image.open(path) as im:
                    im.save(out)
                with Image.open(out) as back:
                    self.assert_same_pixels(back.convert("RGB"), command_image(path, "--dpi", 72), path)


class BackgroundTest(unittest.TestCase):
    def test_transparent_and_background_renders_equal_the_commands(self):
        with tempfile.TemporaryDirectory() as folder:
            for path in hs.SAMPLES:
                with self.subTest(path=path):
                    for options, kwargs, mode in ((["--transparent"], {"transparent": True}, "RGBA"),
                                                  (["--background", "#336699"], {"background": "#336699"}, "RGB"),
                                                  (["--background", "#c0c"], {"background": "#c0c"}, "RGB")):
                        out = os.path.join(folder, "out.png")
                        hs.run_command("convert", path, out, "--dpi", 110, *options)
                        with Image.open(out) as reference:
                            ours = metafilter.render(path, dpi=110, **kwargs)
                            self.assertEqual((ours.mode, ours.size), (mode, reference.size))
                            self.assertTrue(ours.pixels == reference.convert(mode).tobytes(), options)


class SaveTest(unittest.TestCase):
    def test_image_saved_as_a_metafile_reads_back(self):
        with Image.open(os.path.join(hs.EXAMPLES, "shapes.emf")) as opened:
            original = opened.convert("RGB")
        with tempfile.TemporaryDirectory() as folder:
            for name, options in (("out.emf", {}), ("out.wmf", {}), ("eight.emf", {"bpp": 8})):
                with self.subTest(name=name):
                    out = os.path.join(folder, name)
                    original.save(out, **options)
                    own = metafilter.info(out, dpi=0).dpi  # the resolution the file records
                    with Image.open(out) as back:
                        back.load(dpi=own)
                        self.assertEqual(back.size, original.size)
                        self.assertTrue(back.tobytes() == original.tobytes())
            # Pillow's own save path into a file object, and the format chosen by name.
            buffer = io.BytesIO()
            original.save(buffer, format="WMF")
            self.assertEqual(buffer.getvalue()[40:44], b" EMF")
            too_many = Image.frombytes("RGB", (300, 1), bytes(v for i in range(300) for v in (i % 256, i // 256, 0)))
            with self.assertRaises(OSError):
                too_many.save(os.path.join(folder, "many.emf"), bpp=8)


class BadFileTest(unittest.TestCase):
    def test_bad_files_give_pillows_errors_and_pillow_goes_on(self):
        with open(os.path.join(hs.EXAMPLES, "shapes.emf"), "rb") as f:
            emf_head = bytearray(f.read(88))
        broken_size = bytearray(emf_head)
        broken_size[4:8] = (0xFFFFFFF0).to_bytes(4, "little")  # header size beyond the file
        cases = [
            b"\xd7\xcd\xc6\x9a\x00\x00" + b"\x01" * 60,       # placeable key, garbage after
            bytes(emf_head[:40]) + b" EMF" + b"\x00" * 44,    # EMF signature, empty frame
            bytes(broken_size),
            b"\x01\x00\x09\x00" + b"\xff" * 30,               # WMF header, nonsense sizes
            b"\x01\x00\x00\x00",                               # four bytes only
            hs.empty_frame_emf(),                              # a picture of no pixels
        ]
        for data in cases:
            with self.subTest(data=data[:12]):
                with self.assertRaises((UnidentifiedImageError, OSError)):
                    with Image.open(io.BytesIO(data)) as im:
                        im.load()
        with Image.open(hs.SAMPLES[0]) as im:
            im.load()
            self.assertEqual(im.mode, "RGB")


if __name__ == "__main__":
    unittest.main()
