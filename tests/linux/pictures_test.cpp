// The resources built into the Linux executable and the decoding of its
// picture and icon: the table answers the names of the Windows resource
// script with the committed files' bytes, and BMP and ICO images come out
// the right way up with their colours and transparency.
#include <gtest/gtest.h>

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

TEST(EmbeddedResources, AnswerTheScriptsNamesInAnyCaseWithTheFilesBytes) {
  struct Case {
    const char* asked;
    int type;
    const char* file;
  };
  lnx::EmbeddedResources res;
  for (const Case& c : {Case{"ICON0", lnx::kResourceIcon, "icon0.ico"}, Case{"Bitmap0", lnx::kResourceBitmap, "bitmap0.bmp"},
                        Case{"Str1", 100, "str1.linux.txt"},  // the help that speaks of Linux Case{"STR2", 100, "str2.txt"}, Case{"wave0", 100, "wave0.wav"},
                        Case{"WAVE1", 100, "wave1.wav"}}) {
    auto found = res.find(c.asked, c.type);
    ASSERT_TRUE(found) << c.asked;
    EXPECT_EQ(*found, fileBytes(c.file)) << c.asked;
  }
  EXPECT_FALSE(res.find("WAVE0", lnx::kResourceBitmap)) << "a name is found with its own type only";
  EXPECT_FALSE(res.find("ASMA", lnx::kResourceIcon));
  EXPECT_FALSE(res.find("WAVE", 100));
}

// A little-endian BMP file of w x h pixels at `bpp`, rows as given (already
// in file order and padded), with a palette.
std::string bmp(int w, int h, int bpp, const std::string& palette, const std::string& rows,
                uint32_t compression = 0) {
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char(v >> (8 * i));
    return s;
  };
  std::string info = le(40, 4) + le(uint32_t(w), 4) + le(uint32_t(h), 4) + le(1, 2) + le(uint32_t(bpp), 2) +
                     le(compression, 4) + le(uint32_t(rows.size()), 4) + le(0, 4) + le(0, 4) +
                     le(uint32_t(palette.size() / 4), 4) + le(0, 4);
  uint32_t offset = 14 + 40 + uint32_t(palette.size());
  return "BM" + le(offset + uint32_t(rows.size()), 4) + le(0, 4) + le(offset, 4) + info + palette + rows;
}

TEST(Pictures, BottomUpAndTopDownRowsComeOutTopFirst) {
  // 2 x 2 at 24 bits: rows padded to 8 bytes. Bottom-up: the first row in
  // the file is the picture's bottom one.
  std::string bottomRow = std::string("\x00\x00\xFF", 3) + std::string("\x00\xFF\x00", 3) + std::string(2, '\0');
  std::string topRow = std::string("\xFF\x00\x00", 3) + std::string("\xFF\xFF\xFF", 3) + std::string(2, '\0');
  lnx::Picture up = lnx::decodeBmp(bmp(2, 2, 24, "", bottomRow + topRow));
  ASSERT_EQ(up.width, 2);
  ASSERT_EQ(up.height, 2);
  EXPECT_EQ(up.pixels, (std::vector<uint32_t>{0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}));
  lnx::Picture down = lnx::decodeBmp(bmp(2, -2, 24, "", topRow + bottomRow));
  EXPECT_EQ(down.pixels, up.pixels);
}

TEST(Pictures, PaletteBitmapsLookTheirColoursUp) {
  std::string palette = std::string("\x00\x00\x00\x00", 4) + std::string("\x10\x20\x30\x00", 4);
  // 3 x 1 at 1 bit: 0b101 in the top bits, padded to 4 bytes.
  lnx::Picture p = lnx::decodeBmp(bmp(3, 1, 1, palette, std::string("\xA0\x00\x00\x00", 4)));
  EXPECT_EQ(p.pixels, (std::vector<uint32_t>{0xFF302010, 0xFF000000, 0xFF302010}));
}

TEST(Pictures, WhatCannotBeReadGivesNoPicture) {
  std::string row(8, '\0');
  std::string good = bmp(2, 1, 24, "", row);
  ASSERT_FALSE(lnx::decodeBmp(good).empty());
  for (const std::string& bad : {good.substr(0, good.size() - 1), bmp(2, 1, 24, "", row, 1), bmp(2, 1, 16, "", row),
                                 bmp(0, 1, 24, "", row), bmp(100000, 1, 24, "", row), std::string("BM"),
                                 "XX" + good.substr(2)})
    EXPECT_TRUE(lnx::decodeBmp(bad).empty());
}

TEST(Pictures, TheCommittedPictureAndIcon) {
  std::string file = fileBytes("bitmap0.bmp");
  lnx::Picture p = lnx::decodeBmp(file);
  ASSERT_EQ(p.width, 224);
  ASSERT_EQ(p.height, 200);
  // The file's first pixel is the bottom-left one; the fourth byte of a
  // 32-bit bitmap is not alpha: everything is opaque.
  uint32_t first = uint8_t(file[54]) | uint32_t(uint8_t(file[55])) << 8 | uint32_t(uint8_t(file[56])) << 16;
  EXPECT_EQ(p.pixels[size_t(199) * 224], 0xFF000000u | first);
  for (uint32_t v : p.pixels) ASSERT_EQ(v >> 24, 0xFFu);

  // The icon's bitmap images, smallest first; its PNG images (32 px and up)
  // are for the systems that read them and are left out here.
  std::vector<lnx::Picture> icons = lnx::decodeIcoImages(fileBytes("icon0.ico"));
  ASSERT_EQ(icons.size(), 3u);
  const int sizes[] = {16, 20, 24};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(icons[size_t(i)].width, sizes[i]) << "smallest first";
    EXPECT_EQ(icons[size_t(i)].height, sizes[i]);
  }
  for (uint32_t v : icons[2].pixels) ASSERT_EQ(v >> 24, 0xFFu) << "the classic image's all-zero mask leaves it opaque";
  EXPECT_EQ(lnx::decodeIco(fileBytes("icon0.ico")).pixels, icons[2].pixels) << "the largest";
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
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char(v >> (8 * i));
    return s;
  };
  std::string dib = le(40, 4) + le(2, 4) + le(2, 4) + le(1, 2) + le(24, 2) + std::string(24, '\0') +
                    std::string("\x01\x02\x03\x04\x05\x06\0\0", 8) + std::string("\x40\0\0\0", 4);
  std::string ico = le(0, 2) + le(1, 2) + le(1, 2) + std::string("\x02\x01\x00\x00", 4) + le(1, 2) + le(24, 2) +
                    le(uint32_t(dib.size()), 4) + le(22, 4) + dib;
  lnx::Picture p = lnx::decodeIco(ico);
  ASSERT_EQ(p.width, 2);
  ASSERT_EQ(p.height, 1);
  EXPECT_EQ(p.pixels, (std::vector<uint32_t>{0xFF030201, 0}));
}

}  // namespace
