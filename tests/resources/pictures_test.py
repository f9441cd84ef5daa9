#!/usr/bin/env python3
"""Checks the committed pictures and icons against what the window layer relies on.

    pictures_test.py RESOURCES_DIR
"""
import math
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png_reader  # noqa: E402

RESOURCES = None

# name, file, width and height in pixels
PICTURES = [
    ("logo", "pictures/logo.png", 500),
    ("seasonal logo", "pictures/logo-seasonal.png", 500),
    ("About picture", "pictures/about.png", 1000),
] + [(f"logo at {n}", f"pictures/logo-{n}.png", n) for n in (40, 80)] + [
    (f"seasonal logo at {n}", f"pictures/logo-seasonal-{n}.png", n) for n in (40, 80)
] + [(f"About picture at {n}", f"pictures/about-{n}.png", n) for n in (49, 98)] + [
    ("download icon", "icons/download.png", 20),
    ("folder icon", "icons/folder.png", 20),
    ("picture icon", "icons/picture.png", 20),
    ("document icon", "icons/document.png", 20),
] + [(f"program icon {n}", f"icons/quillane-{n}.png", n) for n in (16, 32, 48, 64, 128, 256)]

_decoded = {}


def picture(path):
    if path not in _decoded:
        _decoded[path] = png_reader.read(os.path.join(RESOURCES, path))
    return _decoded[path]


class PictureFormat(unittest.TestCase):
    def test_size_and_rgba_format(self):
        for name, path, size in PICTURES:
            with self.subTest(name):
                png = png_reader.read(os.path.join(RESOURCES, path), decode=False)
                self.assertEqual((png.width, png.height), (size, size))
                # 8 bits for each of red, green, blue and alpha: 32 bits per pixel with per-pixel alpha.
                self.assertEqual((png.depth, png.colour), (8, 6))

    def test_transparent_around(self):
        for name, path, size in PICTURES:
            with self.subTest(name):
                png = picture(path)
                last = size - 1
                corners = [png.alpha(x, y) for x, y in ((0, 0), (last, 0), (0, last), (last, last))]
                self.assertEqual(corners, [0, 0, 0, 0])
                self.assertTrue(any(255 in row[3::4] for row in png.rows), "nothing is opaque")


# The seasonal logo and the logo it is laid over, at full size and at each drawn size: file names and size.
SEASONAL_PAIRS = [
    ("pictures/logo.png", "pictures/logo-seasonal.png", 500),
] + [(f"pictures/logo-{n}.png", f"pictures/logo-seasonal-{n}.png", n) for n in (40, 80)]


class SeasonalLogo(unittest.TestCase):
    def test_hides_the_logo_wherever_the_logo_shows(self):
        for logo_path, seasonal_path, size in SEASONAL_PAIRS:
            with self.subTest(seasonal_path):
                logo, seasonal = picture(logo_path), picture(seasonal_path)
                for y in range(size):
                    under, over = logo.rows[y][3::4], seasonal.rows[y][3::4]
                    for x in range(size):
                        if over[x] < under[x] or (under[x] == 255 and over[x] != 255):
                            self.fail(f"logo shows through at {x},{y}: alpha {over[x]} over {under[x]}")

    def test_hat_sits_on_the_upper_left_only(self):
        for logo_path, seasonal_path, size in SEASONAL_PAIRS:
            with self.subTest(seasonal_path):
                logo, seasonal = picture(logo_path), picture(seasonal_path)
                changed = [(x, y) for y in range(size) for x in range(size)
                           if logo.rgba(x, y) != seasonal.rgba(x, y)]
                self.assertTrue(changed, "the seasonal logo is the plain logo")
                self.assertTrue(all(x < size // 2 and y < size // 2 for x, y in changed),
                                "the seasonal logo differs outside the upper-left quarter")


class AboutPicture(unittest.TestCase):
    def test_is_a_round_picture(self):
        about = picture("pictures/about.png")
        for y in range(1000):
            alphas = about.rows[y][3::4]
            for x in range(1000):
                r = math.hypot(x + 0.5 - 500, y + 0.5 - 500)
                if r > 500:
                    self.assertEqual(alphas[x], 0, f"opaque outside the circle at {x},{y}")
                elif r < 490:
                    self.assertEqual(alphas[x], 255, f"not opaque inside the circle at {x},{y}")


if __name__ == "__main__":
    RESOURCES = sys.argv.pop(1)
    unittest.main()
