"""What the host tests share: the paths ctest passes in, the command's own renders to
compare with, and the skip for a consumer that is not installed."""

import os
import subprocess
import sys
import tempfile

SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests

COMMAND = os.environ["METAFILTER_COMMAND"]
EXAMPLES = os.environ["METAFILTER_EXAMPLES"]
SAMPLES = sorted(os.path.join(EXAMPLES, name) for name in os.listdir(EXAMPLES)
                 if name.endswith((".emf", ".wmf")))


def skip_unless_importable(*names):
    for name in names:
        try:
            __import__(name)
        except ImportError as error:
            print(f"skipped: {error}")
            sys.exit(SKIP)


def read_ppm(path):
    """(width, height, rgb bytes) of a binary PPM with 255 as its maximum."""
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    assert len(pixels) == width * height * 3
    return width, height, pixels


def run_command(*arguments):
    run = subprocess.run([COMMAND, *map(str, arguments)], capture_output=True, text=True)
    if run.returncode != 0:
        raise AssertionError(f"metafilter {arguments} failed: {run.stderr}")


def command_render(path, *options):
    """The command's render of `path` with `options` (--dpi, --width, --height)."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "out.ppm")
        run_command("convert", path, out, *options)
        return read_ppm(out)


def empty_frame_emf():
    """shapes.emf with a frame of no width: a header the module takes, a picture of 0 pixels."""
    with open(os.path.join(EXAMPLES, "shapes.emf"), "rb") as f:
        data = bytearray(f.read())
    data[32:36] = data[24:28]  # rclFrame.right = rclFrame.left
    return bytes(data)
