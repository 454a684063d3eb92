"""The icons are one art at every size: the desktop's PNGs and SVG
(packaging/icons/) and the Windows icon's images (resources/icon0.ico), with
the classic 24-pixel image among them. Only the committed files are read."""
import os
import shutil
import subprocess

import pytest

from images import ico_entries, mean_difference, over, read_icon_image, read_png, resample

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
ICONS = os.path.join(ROOT, "packaging", "icons")
HICOLOR_SIZES = (16, 24, 32, 48, 64, 128, 256)
WHITE, GREY = (255, 255, 255), (60, 60, 60)
# Mean difference per channel (0..255) allowed between two drawings of the
# art: each size is rendered on its own pixel grid, so edges differ a little.
SAME_ART = 3.0
# The SVG is drawn by another rasteriser, its scale in slices of a ramp.
SAME_ART_SVG = 4.0


def hicolor(size):
    with open(os.path.join(ICONS, "txrx-finder-%d.png" % size), "rb") as f:
        w, h, px = read_png(f.read())
    assert (w, h) == (size, size)
    return px


def windows_images():
    with open(os.path.join(ROOT, "resources", "icon0.ico"), "rb") as f:
        return [(size, bits, read_icon_image(image)[1]) for size, bits, image in ico_entries(f.read())]


@pytest.fixture(scope="module")
def large():
    return hicolor(256)


def test_the_desktop_icons_are_transparent_round_the_dial_and_solid_inside():
    for size in HICOLOR_SIZES:
        px = hicolor(size)
        corners = [px[0], px[size - 1], px[size * (size - 1)], px[-1]]
        assert all(p[3] == 0 for p in corners), size
        middle = px[(size // 2) * size + size // 2]
        assert middle[3] == 255, size


def test_the_24_pixel_desktop_icon_over_white_is_the_classic_image():
    classic = [p for size, bits, p in windows_images() if size == 24][0]
    ours = over(hicolor(24), WHITE)
    worst = max(abs(a - b) for p, q in zip(ours, classic) for a, b in zip(p, q[:3]))
    assert worst <= 1.5, "the 24-pixel art no longer looks like the classic icon"


@pytest.mark.parametrize("size", [s for s in HICOLOR_SIZES if s != 256])
def test_each_desktop_size_is_the_large_art_drawn_smaller(large, size):
    # over two grounds, so that both the colours and the coverage must agree
    for ground in (WHITE, GREY):
        small = over(hicolor(size), ground)
        shrunk = over([tuple(round(v) for v in p) for p in resample(large, 256, size)], ground)
        assert mean_difference(small, shrunk) < SAME_ART, (size, ground)


def test_a_different_drawing_is_told_apart(large):
    # the comparison above would catch a mirrored or shifted art
    px = hicolor(64)
    mirrored = [px[y * 64 + 63 - x] for y in range(64) for x in range(64)]
    shrunk = over([tuple(round(v) for v in p) for p in resample(large, 256, 64)], WHITE)
    assert mean_difference(over(mirrored, WHITE), shrunk) > 2 * SAME_ART


def test_the_windows_icon_holds_the_same_art_at_every_size(large):
    images = windows_images()
    assert [s for s, _, _ in images] == [24, 16, 20, 32, 40, 48, 64, 256]
    for size, bits, px in images:
        assert len(px) == size * size
        if size == 24:
            continue  # the classic opaque image, checked above and by the unit tests
        assert bits == 32, size
        if size in HICOLOR_SIZES:
            assert px == hicolor(size), "the Windows %d-pixel image is not the desktop one" % size
        else:
            shrunk = over([tuple(round(v) for v in p) for p in resample(large, 256, size)], GREY)
            assert mean_difference(over(px, GREY), shrunk) < SAME_ART, size


@pytest.mark.skipif(shutil.which("rsvg-convert") is None, reason="rsvg-convert (librsvg2-bin) is not installed")
@pytest.mark.parametrize("size", [48, 256])
def test_the_scalable_icon_draws_the_same_art(tmp_path, size):
    out = tmp_path / "svg.png"
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(out),
                    os.path.join(ICONS, "txrx-finder.svg")], check=True)
    w, h, drawn = read_png(out.read_bytes())
    assert (w, h) == (size, size)
    for ground in (WHITE, GREY):
        assert mean_difference(over(drawn, ground), over(hicolor(size), ground)) < SAME_ART_SVG, ground
