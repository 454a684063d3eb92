// The resources built into the Linux executable and the decoding of its
// picture and icon: the table answers the names of the Windows resource
// script with the committed files' bytes, and PNG and ICO images come out
// the right way up with their colours and transparency.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/linux/linux_dib.h"
#include "platform/linux/linux_resources.h"
#include "platform/linux/linux_services.h"

#ifndef RESOURCES_DIR
#error "RESOURCES_DIR must name the resources folder"
#endif

namespace {

std::string fileBytes(const std::string& name) {
  std::ifstream in(std::string(RESOURCES_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string le(uint32_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char(v >> (8 * i));
  return s;
}

// An .ico file of these images, each entry naming its width.
std::string ico(const std::vector<std::pair<int, std::string>>& images) {
  std::string head = le(0, 2) + le(1, 2) + le(uint32_t(images.size()), 2), body;
  uint32_t offset = 6 + 16 * uint32_t(images.size());
  for (const auto& [width, bytes] : images) {
    head += std::string(1, char(width)) + std::string("\x01\x00\x00", 3) + le(1, 2) + le(32, 2) +
            le(uint32_t(bytes.size()), 4) + le(offset + uint32_t(body.size()), 4);
    body += bytes;
  }
  return head + body;
}

// An icon's bitmap image of w x h pixels at `bpp` (its header's height
// counts the mask's rows too; none follow), rows as given (already in file
// order and padded), with a palette.
std::string dibImage(int w, int h, int bpp, const std::string& palette, const std::string& rows,
                     uint32_t compression = 0) {
  return le(40, 4) + le(uint32_t(w), 4) + le(uint32_t(2 * h), 4) + le(1, 2) + le(uint32_t(bpp), 2) +
         le(compression, 4) + le(uint32_t(rows.size()), 4) + le(0, 4) + le(0, 4) +
         le(uint32_t(palette.size() / 4), 4) + le(0, 4) + palette + rows;
}

TEST(EmbeddedResources, AnswerTheScriptsNamesInAnyCaseWithTheFilesBytes) {
  struct Case {
    const char* asked;
    int type;
    const char* file;
  };
  lnx::EmbeddedResources res;
  for (const Case& c : {Case{"ICON0", lnx::kResourceIcon, "icon0.ico"}, Case{"Bitmap0", 100, "bitmap0.png"},
                        Case{"Str1", 100, "str1.linux.txt"},  // the help that speaks of Linux
                        Case{"STR2", 100, "str2.txt"}, Case{"wave0", 100, "wave0.wav"},
                        Case{"WAVE1", 100, "wave1.wav"}}) {
    auto found = res.find(c.asked, c.type);
    ASSERT_TRUE(found) << c.asked;
    EXPECT_EQ(*found, fileBytes(c.file)) << c.asked;
  }
  EXPECT_FALSE(res.find("WAVE0", lnx::kResourceIcon)) << "a name is found with its own type only";
  EXPECT_FALSE(res.find("ASMA", lnx::kResourceIcon));
  EXPECT_FALSE(res.find("WAVE", 100));
}

TEST(Pictures, BottomUpAndTopDownRowsComeOutTopFirst) {
  // 2 x 2 at 24 bits: rows padded to 8 bytes. Bottom-up: the first row in
  // the file is the picture's bottom one.
  std::string bottomRow = std::string("\x00\x00\xFF", 3) + std::string("\x00\xFF\x00", 3) + std::string(2, '\0');
  std::string topRow = std::string("\xFF\x00\x00", 3) + std::string("\xFF\xFF\xFF", 3) + std::string(2, '\0');
  lnx::Picture up = lnx::decodeIco(ico({{2, dibImage(2, 2, 24, "", bottomRow + topRow)}}));
  ASSERT_EQ(up.width, 2);
  ASSERT_EQ(up.height, 2);
  EXPECT_EQ(up.pixels, (std::vector<uint32_t>{0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}));
  lnx::Picture down = lnx::decodeIco(ico({{2, dibImage(2, -2, 24, "", topRow + bottomRow)}}));
  EXPECT_EQ(down.pixels, up.pixels);
}

TEST(Pictures, PaletteBitmapsLookTheirColoursUp) {
  std::string palette = std::string("\x00\x00\x00\x00", 4) + std::string("\x10\x20\x30\x00", 4);
  // 3 x 1 at 1 bit: 0b101 in the top bits, padded to 4 bytes.
  lnx::Picture p = lnx::decodeIco(ico({{3, dibImage(3, 1, 1, palette, std::string("\xA0\x00\x00\x00", 4))}}));
  EXPECT_EQ(p.pixels, (std::vector<uint32_t>{0xFF302010, 0xFF000000, 0xFF302010}));
}

TEST(Pictures, WhatCannotBeReadGivesNoPicture) {
  std::string row(8, '\0');
  std::string good = dibImage(2, 1, 24, "", row);
  ASSERT_FALSE(lnx::decodeIco(ico({{2, good}})).empty());
  for (const std::string& bad : {good.substr(0, good.size() - 1), dibImage(2, 1, 24, "", row, 1),
                                 dibImage(2, 1, 16, "", row), dibImage(0, 1, 24, "", row),
                                 dibImage(100000, 1, 24, "", row), std::string(4, '\0')})
    EXPECT_TRUE(lnx::decodeIco(ico({{2, bad}})).empty());
  for (const std::string& notIco : {std::string("\0\0\2\0\1\0", 6) + ico({{2, good}}).substr(6), std::string("\0\0")})
    EXPECT_TRUE(lnx::decodeIco(notIco).empty());

  std::string png = fileBytes("bitmap0.png");
  std::string giant = png;
  giant.replace(16, 4, std::string("\x00\x01\x00\x00", 4));  // 65536 pixels wide
  for (const std::string& bad : {png.substr(0, png.size() / 2), giant, std::string("\x89PNG"), std::string()})
    EXPECT_TRUE(lnx::decodePng(bad).empty()) << bad.size();
}

TEST(Pictures, TheCommittedPictureAndIcon) {
  // The photograph: whole and opaque, light grey in its corners, with the
  // green LED and the blue resistor.
  lnx::Picture p = lnx::decodePng(fileBytes("bitmap0.png"));
  ASSERT_EQ(p.width, 224);
  ASSERT_EQ(p.height, 200);
  int greenish = 0, blueish = 0;
  for (uint32_t v : p.pixels) {
    ASSERT_EQ(v >> 24, 0xFFu);
    const int r = v >> 16 & 0xFF, g = v >> 8 & 0xFF, b = v & 0xFF;
    greenish += g > r + 60 && g > b + 40;
    blueish += b > r + 60 && b > g + 15;
  }
  EXPECT_GE(greenish, 500);
  EXPECT_GE(blueish, 200);
  for (size_t corner : {size_t(0), size_t(223), size_t(199) * 224, size_t(199) * 224 + 223}) {
    const uint32_t v = p.pixels[corner];
    for (int shift : {0, 8, 16}) {
      EXPECT_GE(int(v >> shift & 0xFF), 160) << corner;
      EXPECT_LE(int(v >> shift & 0xFF), 240) << corner;
    }
    EXPECT_LE(std::abs(int(v >> 16 & 0xFF) - int(v & 0xFF)), 16) << corner << " is not grey";
  }

  // Every image of the icon, smallest first: the bitmaps (16, 20 and the
  // classic 24) and the PNGs that carry the large sizes a scaled title bar
  // and the desktop take.
  std::vector<lnx::Picture> icons = lnx::decodeIcoImages(fileBytes("icon0.ico"));
  const std::vector<int> sizes{16, 20, 24, 32, 40, 48, 64, 256};
  std::vector<int> widths, heights;
  for (const lnx::Picture& i : icons) {
    widths.push_back(i.width);
    heights.push_back(i.height);
  }
  EXPECT_EQ(widths, sizes);
  EXPECT_EQ(heights, sizes);
  ASSERT_EQ(icons.size(), sizes.size());
  for (uint32_t v : icons[2].pixels) ASSERT_EQ(v >> 24, 0xFFu) << "the classic image's all-zero mask leaves it opaque";
  // The PNGs keep their own alpha: clear round the dial, solid in its middle.
  for (size_t i = 3; i < icons.size(); ++i) {
    const lnx::Picture& p = icons[i];
    EXPECT_EQ(p.pixels.front() >> 24, 0u) << p.width;
    EXPECT_EQ(p.pixels.back() >> 24, 0u) << p.width;
    EXPECT_EQ(p.pixels[size_t(p.height / 2) * p.width + p.width / 2] >> 24, 0xFFu) << p.width;
  }
  EXPECT_EQ(lnx::decodeIco(fileBytes("icon0.ico")).pixels, icons.back().pixels) << "the largest";
}

TEST(Pictures, AnIconIsShownFromTheSmallestImageNoSmallerThanItsPlace) {
  const std::vector<int> widths{24, 48};
  struct Case {
    int wanted, image;
  } cases[] = {{16, 0}, {20, 0}, {24, 0}, {25, 1}, {32, 1}, {48, 1}, {64, 1}};
  for (const Case& c : cases) EXPECT_EQ(lnx::nearestIcon(widths, c.wanted), c.image) << c.wanted;
  EXPECT_EQ(lnx::nearestIcon({}, 16), -1);
}

TEST(Pictures, AnIconsMaskMakesPixelsTransparent) {
  // One 2 x 1 image at 24 bits: colour row (8 bytes) then the mask row
  // (4 bytes) with the second pixel masked out.
  std::string rows = std::string("\x01\x02\x03\x04\x05\x06\0\0", 8) + std::string("\x40\0\0\0", 4);
  lnx::Picture p = lnx::decodeIco(ico({{2, dibImage(2, 1, 24, "", rows)}}));
  ASSERT_EQ(p.width, 2);
  ASSERT_EQ(p.height, 1);
  EXPECT_EQ(p.pixels, (std::vector<uint32_t>{0xFF030201, 0}));
}

// A PNG file of w x 1 pixels, RGBA or RGB bytes as given, written by GTK's
// own saver.
std::string png(int w, bool alpha, const std::vector<uint8_t>& bytes) {
  GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, w, 1);
  std::copy(bytes.begin(), bytes.end(), gdk_pixbuf_get_pixels(pb));
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pb, &buffer, &size, "png", nullptr, nullptr));
  std::string file(buffer, size);
  g_free(buffer);
  g_object_unref(pb);
  return file;
}

TEST(Pictures, AnIconsPngImagesKeepTheirColoursAndAlphaBesideItsBitmaps) {
  // A 2 x 1 bitmap image (24 bits, nothing masked) after a 3 x 1 and a
  // 4 x 1 PNG: sorted by size, each with its own colours in its own place.
  std::string dib = dibImage(2, 1, 24, "", std::string("\x01\x02\x03\x04\x05\x06\0\0", 8) + std::string(4, '\0'));
  std::string rgba = png(3, true, {0x10, 0x20, 0x30, 0x80, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF});
  std::string rgb = png(4, false, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC});
  std::vector<lnx::Picture> images = lnx::decodeIcoImages(ico({{4, rgb}, {3, rgba}, {2, dib}}));
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[0].pixels, (std::vector<uint32_t>{0xFF030201, 0xFF060504}));
  EXPECT_EQ(images[1].pixels, (std::vector<uint32_t>{0x80102030, 0x00FF0000, 0xFF0000FF}));
  EXPECT_EQ(images[2].pixels, (std::vector<uint32_t>{0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC}));

  // A damaged PNG is left out; the images beside it stay.
  std::string cut = rgba.substr(0, rgba.size() / 2);
  std::string bad = rgba;
  bad[rgba.size() - 20] ^= 0x5A;  // inside the pixel data: its checksum fails
  for (const std::string& damaged : {cut, bad}) {
    std::vector<lnx::Picture> left = lnx::decodeIcoImages(ico({{3, damaged}, {2, dib}}));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].width, 2);
  }
}

}  // namespace
