// Checks the committed resource files: the loaders read them blindly (texts up
// to the first NUL, wave images straight into the sound API, bitmaps and icons
// by their headers), so a malformed file fails silently at run time.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#ifndef RESOURCES_DIR
#error "RESOURCES_DIR must name the resources folder"
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string ResourcePath(const std::string& name) { return std::string(RESOURCES_DIR) + "/" + name; }

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes ReadResource(const std::string& name) { return ReadFile(ResourcePath(name)); }

std::uint32_t U16(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }

std::uint32_t U32(const Bytes& b, std::size_t at) {
  return U16(b, at) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

std::int32_t I32(const Bytes& b, std::size_t at) { return static_cast<std::int32_t>(U32(b, at)); }

std::string Tag(const Bytes& b, std::size_t at) {
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

// UTF-8 to Windows-1251 for the characters the help text uses; nullopt for any other.
std::optional<std::string> ToCp1251(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp = 0;
    int extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F, extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F, extra = 2;
    } else {
      return std::nullopt;
    }
    if (i + extra >= utf8.size()) return std::nullopt;
    for (int k = 1; k <= extra; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += 1 + extra;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp >= 0x410 && cp <= 0x44F) {
      out += static_cast<char>(cp - 0x410 + 0xC0);
    } else if (cp == 0x401 || cp == 0x451) {
      out += static_cast<char>(cp == 0x401 ? 0xA8 : 0xB8);
    } else if (cp == 0xAB || cp == 0xBB) {
      out += static_cast<char>(cp);
    } else if (cp == 0x2013 || cp == 0x2014) {
      out += static_cast<char>(cp == 0x2013 ? 0x96 : 0x97);
    } else {
      return std::nullopt;
    }
  }
  return out;
}

TEST(IconResource, IsOpaque24BitImagesOf24And48Pixels) {
  // The system picks the nearest size to what it shows: 24 for the small
  // icon up to 150 %, 48 above, each only ever reduced.
  const Bytes ico = ReadResource("icon0.ico");
  struct Entry {
    int size;
    std::uint32_t bytes, offset;
  } entries[] = {{24, 40 + 1728 + 96, 6 + 2 * 16}, {48, 40 + 6912 + 384, 6 + 2 * 16 + 1864}};
  ASSERT_EQ(ico.size(), 6u + 2 * 16u + 1864u + 7336u);
  EXPECT_EQ(U16(ico, 0), 0u);  // reserved
  EXPECT_EQ(U16(ico, 2), 1u);  // icon, not cursor
  EXPECT_EQ(U16(ico, 4), 2u);  // two images
  for (int i = 0; i < 2; ++i) {
    const Entry& e = entries[i];
    const int n = e.size;
    SCOPED_TRACE(n);
    const std::size_t dir = 6 + 16 * static_cast<std::size_t>(i);
    EXPECT_EQ(ico[dir], n);      // width
    EXPECT_EQ(ico[dir + 1], n);  // height
    EXPECT_EQ(ico[dir + 2], 0);  // no palette
    EXPECT_EQ(U16(ico, dir + 4), 1u);   // planes
    EXPECT_EQ(U16(ico, dir + 6), 24u);  // bits per pixel
    EXPECT_EQ(U32(ico, dir + 8), e.bytes);
    ASSERT_EQ(U32(ico, dir + 12), e.offset);

    const std::size_t img = e.offset;
    EXPECT_EQ(U32(ico, img), 40u);
    EXPECT_EQ(I32(ico, img + 4), n);
    EXPECT_EQ(I32(ico, img + 8), 2 * n);  // colour plus mask
    EXPECT_EQ(U16(ico, img + 12), 1u);
    EXPECT_EQ(U16(ico, img + 14), 24u);
    EXPECT_EQ(U32(ico, img + 16), 0u);  // BI_RGB
    EXPECT_EQ(U32(ico, img + 32), 0u);  // no colour table

    // The colour (rows of 3n bytes, a multiple of 4), then a mask that must
    // be all zero, or parts of the icon would show the desktop through them.
    const std::size_t row = static_cast<std::size_t>(n) * 3, colour = img + 40, mask = colour + row * n;
    for (std::size_t b = mask; b < img + e.bytes; ++b) ASSERT_EQ(ico[b], 0) << "mask byte " << b - mask;

    // a white background, a green and a red end of the scale and a dark needle
    auto pixel = [&](int x, int y) {  // y from the top; rows are stored bottom-up
      const std::size_t at = colour + static_cast<std::size_t>(n - 1 - y) * row + static_cast<std::size_t>(x) * 3;
      return std::array<int, 3>{ico[at + 2], ico[at + 1], ico[at]};
    };
    int green = 0, red = 0, dark = 0;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const auto [r, g, b] = pixel(x, y);
        green += g > 120 && g > r + 60 && g > b + 60;
        red += r > 150 && r > g + 80 && r > b + 80;
        dark += r < 60 && g < 60 && b < 60;
      }
    }
    for (auto [x, y] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}}) {
      EXPECT_EQ(pixel(x, y), (std::array<int, 3>{255, 255, 255})) << x << "," << y;
    }
    // the same drawing: four times the pixels of each kind at twice the size
    const int area = n * n / (24 * 24);
    EXPECT_GE(green, 5 * area);
    EXPECT_GE(red, 5 * area);
    EXPECT_GE(dark, 5 * area);
  }
}

TEST(BitmapResource, Is224By200BottomUp32BitWithUnusedFourthByte) {
  const Bytes bmp = ReadResource("bitmap0.bmp");
  const std::size_t pixels = 224u * 200u * 4u;
  ASSERT_EQ(bmp.size(), 14u + 40u + pixels);  // what windres keeps is 40 + 179200
  EXPECT_EQ(Tag(bmp, 0).substr(0, 2), "BM");
  EXPECT_EQ(U32(bmp, 2), bmp.size());
  ASSERT_EQ(U32(bmp, 10), 54u);
  EXPECT_EQ(U32(bmp, 14), 40u);
  EXPECT_EQ(I32(bmp, 18), 224);
  EXPECT_EQ(I32(bmp, 22), 200);  // positive: bottom-up
  EXPECT_EQ(U16(bmp, 26), 1u);
  EXPECT_EQ(U16(bmp, 28), 32u);
  EXPECT_EQ(U32(bmp, 30), 0u);  // BI_RGB
  EXPECT_EQ(U32(bmp, 46), 0u);  // no colour table

  int greenish = 0, blueish = 0;
  for (std::size_t at = 54; at < bmp.size(); at += 4) {
    ASSERT_EQ(bmp[at + 3], 0) << "pixel " << (at - 54) / 4;
    const int b = bmp[at], g = bmp[at + 1], r = bmp[at + 2];
    greenish += g > r + 60 && g > b + 40;
    blueish += b > r + 60 && b > g + 15;
  }
  // light grey background in the corners; the green LED and the blue resistor present
  for (std::size_t corner : {0u, 223u, 199u * 224u, 199u * 224u + 223u}) {
    const std::size_t at = 54 + corner * 4;
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(bmp[at + k], 160) << "corner pixel " << corner;
      EXPECT_LE(bmp[at + k], 240) << "corner pixel " << corner;
    }
    EXPECT_LE(std::abs(bmp[at] - bmp[at + 2]), 16) << "corner pixel " << corner << " is not grey";
  }
  EXPECT_GE(greenish, 500);
  EXPECT_GE(blueish, 200);
}

TEST(HelpTextResource, IsCp1251WithCrLfLinesAndOneTrailingNul) {
  const Bytes raw = ReadResource("str1.txt");
  ASSERT_FALSE(raw.empty());
  ASSERT_EQ(raw.back(), 0);
  const std::string text(raw.begin(), raw.end() - 1);
  EXPECT_EQ(text.find('\0'), std::string::npos) << "an inner NUL cuts the text short";

  int breaks = 0;
  std::size_t line_start = 0, longest = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      ASSERT_LT(i + 1, text.size());
      ASSERT_EQ(text[i + 1], '\n') << "bare CR at " << i;
      ++breaks;
      longest = std::max(longest, i - line_start);
      line_start = i + 2;
      ++i;
    } else {
      ASSERT_NE(c, '\n') << "bare LF at " << i;
      ASSERT_GE(c, 0x20) << "control byte at " << i;
      ASSERT_NE(c, 0x98) << "byte undefined in Windows-1251 at " << i;
    }
  }
  longest = std::max(longest, text.size() - line_start);
  EXPECT_EQ(breaks, 26);
  // 27 lines fit the 430-pixel-high label only if the label need not wrap them
  EXPECT_LE(longest, 72u);

  for (const char* fragment : {"1) любой светодиод", "2) 2 сопротивления по 100 оМ", "как показано на рис.1",
                               "начнёт дёргаться", "Искать TX", "Искать RX"}) {
    const auto encoded = ToCp1251(fragment);
    ASSERT_TRUE(encoded);
    EXPECT_NE(text.find(*encoded), std::string::npos) << fragment;
  }
}

TEST(HelpTextResource, MatchesItsUtf8Source) {
  const Bytes source = ReadResource("str1.utf8.txt");
  std::string lines(source.begin(), source.end());
  while (!lines.empty() && lines.back() == '\n') lines.pop_back();
  std::string crlf;
  for (char c : lines) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const auto encoded = ToCp1251(crlf);
  ASSERT_TRUE(encoded) << "the source uses a character outside Windows-1251";
  const Bytes committed = ReadResource("str1.txt");
  EXPECT_EQ(std::string(committed.begin(), committed.end()), *encoded + '\0')
      << "str1.txt is stale: run resources/generate.py";
}

TEST(TxBlockResource, Is651ZeroDigitsAndNul) {
  const Bytes raw = ReadResource("str2.txt");
  Bytes expected(651, '0');
  expected.push_back(0);
  EXPECT_EQ(raw, expected);
}

struct WaveCase {
  const char* file;
  unsigned bits;
  std::uint32_t data_bytes;
  std::size_t file_bytes;
  bool info_list;
};

void PrintTo(const WaveCase& c, std::ostream* os) { *os << c.file; }

class WaveResource : public testing::TestWithParam<WaveCase> {};

TEST_P(WaveResource, IsMonoPcm22050WithExpectedDataAndQuietEnds) {
  const WaveCase& wc = GetParam();
  const Bytes wav = ReadResource(wc.file);
  ASSERT_EQ(wav.size(), wc.file_bytes);
  ASSERT_EQ(Tag(wav, 0), "RIFF");
  EXPECT_EQ(U32(wav, 4), wav.size() - 8);
  ASSERT_EQ(Tag(wav, 8), "WAVE");

  // walk the chunks: each is padded to an even size, and they end exactly at the file end
  std::size_t at = 12, data_at = 0;
  std::uint32_t data_size = 0;
  std::vector<std::string> order;
  bool fmt_seen = false;
  while (at + 8 <= wav.size()) {
    const std::string id = Tag(wav, at);
    const std::uint32_t size = U32(wav, at + 4);
    ASSERT_LE(at + 8 + size, wav.size()) << id << " runs past the end";
    order.push_back(id);
    if (id == "fmt ") {
      fmt_seen = true;
      ASSERT_EQ(size, 16u);
      EXPECT_EQ(U16(wav, at + 8), 1u);  // PCM
      EXPECT_EQ(U16(wav, at + 10), 1u);  // mono
      EXPECT_EQ(U32(wav, at + 12), 22050u);
      EXPECT_EQ(U32(wav, at + 16), 22050u * wc.bits / 8);  // bytes per second
      EXPECT_EQ(U16(wav, at + 20), wc.bits / 8);  // block align
      EXPECT_EQ(U16(wav, at + 22), wc.bits);
    } else if (id == "data") {
      data_at = at + 8;
      data_size = size;
    } else if (id == "LIST") {
      EXPECT_EQ(Tag(wav, at + 8), "INFO");
    }
    at += 8 + size + (size & 1);
  }
  EXPECT_EQ(at, wav.size());
  ASSERT_TRUE(fmt_seen);
  ASSERT_EQ(data_size, wc.data_bytes);
  const std::vector<std::string> expected_order =
      wc.info_list ? std::vector<std::string>{"fmt ", "data", "LIST"} : std::vector<std::string>{"fmt ", "data"};
  EXPECT_EQ(order, expected_order);

  // samples as -1..1: quiet at both ends (no click), clearly audible in between, not clipped
  std::vector<double> s;
  if (wc.bits == 8) {
    for (std::size_t i = 0; i < data_size; ++i) s.push_back((wav[data_at + i] - 128) / 128.0);
  } else {
    for (std::size_t i = 0; i + 1 < data_size; i += 2) {
      s.push_back(static_cast<std::int16_t>(U16(wav, data_at + i)) / 32768.0);
    }
  }
  double peak = 0;
  for (double v : s) peak = std::max(peak, std::abs(v));
  EXPECT_LT(std::abs(s.front()), 0.02);
  EXPECT_LT(std::abs(s.back()), 0.02);
  EXPECT_GT(peak, 0.25);
  EXPECT_LT(peak, 0.99);
}

INSTANTIATE_TEST_SUITE_P(Sounds, WaveResource,
                         testing::Values(WaveCase{"wave0.wav", 16, 10914, 10958, false},
                                         WaveCase{"wave1.wav", 8, 4879, 4954, true}),
                         [](const testing::TestParamInfo<WaveCase>& info) {
                           return std::string(info.param.file).substr(0, 5);
                         });

TEST(ManifestResource, AsksForCommonControls6AndPerMonitorDpiAwareness) {
  const Bytes raw = ReadResource("manifest.xml");
  const std::string xml(raw.begin(), raw.end());
  EXPECT_EQ(xml.rfind("<?xml", 0), 0u);
  for (const char* part :
       {"<assemblyIdentity type=\"win32\"", "version=\"1.0.0.0\" processorArchitecture=\"*\"",
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" processorArchitecture=\"*\" "
        "publicKeyToken=\"6595b64144ccf1df\" language=\"*\"",
        "</assembly>"}) {
    EXPECT_NE(xml.find(part), std::string::npos) << part;
  }
  // the program lays itself out for each monitor's resolution, so Windows
  // must not stretch it: per monitor (v2, else v1) where Windows knows it,
  // the system's resolution on Windows that read only "true" of dpiAware
  for (const char* part :
       {"<application xmlns=\"urn:schemas-microsoft-com:asm.v3\">",
        "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
        "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
        "PerMonitorV2, PerMonitor</dpiAwareness>"}) {
    EXPECT_NE(xml.find(part), std::string::npos) << part;
  }
}

// --- the compiled resource script -----------------------------------------

struct ResEntry {
  std::string type, name;  // "#n" for numeric ids
  std::uint32_t language;
  Bytes data;
};

// A .res file is a sequence of entries: sizes, type and name (a 0xFFFF-prefixed
// number or a NUL-terminated UTF-16 string), DWORD-aligned fields, then the data.
std::vector<ResEntry> ParseRes(const Bytes& res) {
  std::vector<ResEntry> out;
  std::size_t at = 0;
  auto read_id = [&](std::size_t& p) {
    if (U16(res, p) == 0xFFFF) {
      const std::string id = "#" + std::to_string(U16(res, p + 2));
      p += 4;
      return id;
    }
    std::string name;
    for (; U16(res, p) != 0; p += 2) name += static_cast<char>(U16(res, p));
    p += 2;
    return name;
  };
  while (at + 8 <= res.size()) {
    const std::uint32_t data_size = U32(res, at), header_size = U32(res, at + 4);
    std::size_t p = at + 8;
    ResEntry e;
    e.type = read_id(p);
    e.name = read_id(p);
    p = (p + 3) & ~std::size_t{3};
    e.language = U16(res, p + 6);
    const std::size_t data = at + header_size;
    e.data.assign(res.begin() + static_cast<std::ptrdiff_t>(data),
                  res.begin() + static_cast<std::ptrdiff_t>(data + data_size));
    if (!(e.type == "#0" && e.name == "#0")) out.push_back(e);  // skip the empty leading entry
    at = (data + data_size + 3) & ~std::size_t{3};
  }
  return out;
}

TEST(ResourceScript, CompilesToTheExpectedTable) {
  if (std::system("x86_64-w64-mingw32-windres --version >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "x86_64-w64-mingw32-windres is not installed";
  }
  const std::string out = testing::TempDir() + "resources_test.res";
  const std::string cmd = "x86_64-w64-mingw32-windres -O res \"" + ResourcePath("resources.rc") + "\" -o \"" + out + "\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const std::vector<ResEntry> entries = ParseRes(ReadFile(out));
  std::remove(out.c_str());

  const Bytes bmp = ReadResource("bitmap0.bmp");
  const Bytes ico = ReadResource("icon0.ico");
  struct Expected {
    std::string type, name;
    std::uint32_t language;
    Bytes data;
  };
  const std::uint32_t russian = 0x0419;
  const std::vector<Expected> expected = {
      {"#2", "BITMAP0", russian, Bytes(bmp.begin() + 14, bmp.end())},  // without the file header
      {"#3", "#1", russian, Bytes(ico.begin() + 38, ico.begin() + 38 + 1864)},
      {"#3", "#2", russian, Bytes(ico.begin() + 38 + 1864, ico.end())},
      {"#14", "ICON0", russian, {}},  // checked below
      {"#24", "#1", 0, ReadResource("manifest.xml")},
      {"#100", "STR1", russian, ReadResource("str1.txt")},
      {"#100", "STR2", russian, ReadResource("str2.txt")},
      {"#100", "WAVE0", russian, ReadResource("wave0.wav")},
      {"#100", "WAVE1", russian, ReadResource("wave1.wav")},
  };
  ASSERT_EQ(entries.size(), expected.size());
  const Bytes* group_icon = nullptr;
  for (const Expected& want : expected) {
    SCOPED_TRACE(want.type + " " + want.name);
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const ResEntry& e) {
      return e.type == want.type && e.name == want.name;
    });
    ASSERT_NE(found, entries.end());
    EXPECT_EQ(found->language, want.language);
    if (want.type == "#14") {
      group_icon = &found->data;
    } else {
      EXPECT_TRUE(found->data == want.data) << "size " << found->data.size() << ", file gives " << want.data.size();
    }
  }
  // the group icon: a 24 x 24 and a 48 x 48 entry, 24-bit, pointing at icon
  // images 1 and 2
  const Bytes& group = *group_icon;
  ASSERT_EQ(group.size(), 6u + 2 * 14u);
  EXPECT_EQ(U16(group, 4), 2u);
  struct Image {
    int size;
    std::uint32_t bytes;
    std::uint16_t id;
  } images[] = {{24, 1864, 1}, {48, 7336, 2}};
  for (int i = 0; i < 2; ++i) {
    const std::size_t at = 6 + 14 * static_cast<std::size_t>(i);
    EXPECT_EQ(group[at], images[i].size);
    EXPECT_EQ(group[at + 1], images[i].size);
    EXPECT_EQ(U16(group, at + 6), 24u);
    EXPECT_EQ(U32(group, at + 8), images[i].bytes);
    EXPECT_EQ(U16(group, at + 12), images[i].id);
  }
}

}  // namespace
