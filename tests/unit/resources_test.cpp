// Checks the committed resource files: the loaders read them blindly (texts up
// to the first NUL, wave images straight into the sound API, the picture and icons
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

struct IconEntry {
  int size;  // 256 for the directory's 0
  unsigned bits;
  std::size_t offset, bytes;
};

// The directory of a whole .ico file, in its order.
std::vector<IconEntry> IconDirectory(const Bytes& ico) {
  std::vector<IconEntry> out;
  for (std::size_t i = 0; i < U16(ico, 4); ++i) {
    const std::size_t at = 6 + 16 * i;
    out.push_back({ico.at(at) == 0 ? 256 : ico[at], U16(ico, at + 6), U32(ico, at + 12), U32(ico, at + 8)});
  }
  return out;
}

std::uint64_t Fnv1a(const std::uint8_t* data, std::size_t n) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ data[i]) * 0x100000001b3u;
  return h;
}

TEST(IconResource, HoldsEverySizeOfTheArtWithTheClassic24PixelImageFirst) {
  const Bytes ico = ReadResource("icon0.ico");
  EXPECT_EQ(U16(ico, 0), 0u);  // reserved
  EXPECT_EQ(U16(ico, 2), 1u);  // icon, not cursor
  const std::vector<IconEntry> entries = IconDirectory(ico);
  std::vector<int> sizes;
  std::size_t end = 6 + 16 * entries.size();
  for (const IconEntry& e : entries) {
    SCOPED_TRACE(e.size);
    sizes.push_back(e.size);
    // the images follow the directory back to back and end with the file
    ASSERT_EQ(e.offset, end);
    end += e.bytes;
    ASSERT_LE(end, ico.size());
    const bool png = Tag(ico, e.offset) == "\x89PNG";
    // Windows reads PNG images from Vista on; the small ones stay bitmaps
    // and the largest must be PNG, or it alone would cost 256 KB
    EXPECT_EQ(png, e.size >= 32);
    if (png) {
      EXPECT_EQ(Tag(ico, e.offset + 12), "IHDR");
      const std::size_t w = e.offset + 16;  // IHDR's width and height, big-endian
      EXPECT_EQ(ico[w] << 24 | ico[w + 1] << 16 | ico[w + 2] << 8 | ico[w + 3], e.size);
      EXPECT_EQ(ico[w + 4] << 24 | ico[w + 5] << 16 | ico[w + 6] << 8 | ico[w + 7], e.size);
      EXPECT_EQ(ico[e.offset + 25], 6) << "RGBA";
    } else {
      EXPECT_EQ(U32(ico, e.offset), 40u);
      EXPECT_EQ(I32(ico, e.offset + 4), e.size);
      EXPECT_EQ(I32(ico, e.offset + 8), 2 * e.size);  // colour plus mask
      EXPECT_EQ(U16(ico, e.offset + 14), e.bits);
      const std::size_t mask = static_cast<std::size_t>((e.size + 31) / 32 * 4 * e.size);
      EXPECT_EQ(e.bytes, 40 + static_cast<std::size_t>(e.size * e.size) * e.bits / 8 + mask);
    }
  }
  EXPECT_EQ(end, ico.size());
  EXPECT_EQ(sizes, (std::vector<int>{24, 16, 20, 32, 40, 48, 64, 256}));

  // The first image, icon image 1, is the classic one, byte for byte: one
  // 24 x 24, 24-bit image with an all-zero mask.
  const IconEntry& classic = entries.at(0);
  ASSERT_EQ(classic.bytes, 1864u);
  EXPECT_EQ(ico[6 + 2], 0);  // no palette
  EXPECT_EQ(U16(ico, 6 + 4), 1u);  // planes
  EXPECT_EQ(classic.bits, 24u);
  EXPECT_EQ(Fnv1a(&ico[classic.offset], classic.bytes), 0x36fc301e28ae3582u)
      << "the classic 24-pixel image changed";

  const std::size_t img = classic.offset;
  EXPECT_EQ(U16(ico, img + 12), 1u);
  EXPECT_EQ(U32(ico, img + 16), 0u);  // BI_RGB
  EXPECT_EQ(U32(ico, img + 32), 0u);  // no colour table

  // 1728 bytes of colour (rows of 72 bytes), then a 96-byte mask that must be
  // all zero, or parts of the icon would show the desktop through them
  const std::size_t colour = img + 40, mask = colour + 1728;
  for (std::size_t i = mask; i < img + classic.bytes; ++i) ASSERT_EQ(ico[i], 0) << "mask byte " << i - mask;

  // a white background, a green and a red end of the scale and a dark needle
  auto pixel = [&](int x, int y) {  // y from the top; rows are stored bottom-up
    const std::size_t at = colour + static_cast<std::size_t>(23 - y) * 72 + static_cast<std::size_t>(x) * 3;
    return std::array<int, 3>{ico[at + 2], ico[at + 1], ico[at]};
  };
  int green = 0, red = 0, dark = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      const auto [r, g, b] = pixel(x, y);
      green += g > 120 && g > r + 60 && g > b + 60;
      red += r > 150 && r > g + 80 && r > b + 80;
      dark += r < 60 && g < 60 && b < 60;
    }
  }
  for (auto [x, y] : {std::pair{0, 0}, {23, 0}, {0, 23}, {23, 23}}) {
    EXPECT_EQ(pixel(x, y), (std::array<int, 3>{255, 255, 255})) << x << "," << y;
  }
  EXPECT_GE(green, 5);
  EXPECT_GE(red, 5);
  EXPECT_GE(dark, 5);
}

TEST(IconResource, TheSmallBitmapsAreTransparentRoundTheDialAndMaskedThere) {
  const Bytes ico = ReadResource("icon0.ico");
  for (const IconEntry& e : IconDirectory(ico)) {
    if (e.bits != 32 || Tag(ico, e.offset) == "\x89PNG") continue;
    SCOPED_TRACE(e.size);
    const std::size_t colour = e.offset + 40, stride = static_cast<std::size_t>((e.size + 31) / 32 * 4);
    const std::size_t mask = colour + static_cast<std::size_t>(e.size * e.size) * 4;
    int opaque = 0;
    for (int y = 0; y < e.size; ++y) {
      for (int x = 0; x < e.size; ++x) {
        const std::uint8_t alpha = ico[colour + static_cast<std::size_t>(y * e.size + x) * 4 + 3];
        const bool masked = ico[mask + static_cast<std::size_t>(y) * stride + x / 8] & (0x80 >> (x % 8));
        // readers that ignore alpha show exactly the fully transparent pixels as the desktop
        ASSERT_EQ(masked, alpha == 0) << x << "," << y;
        opaque += alpha == 255;
      }
    }
    // the corners are outside the round dial; its middle is solid
    for (int corner : {0, e.size - 1, e.size * (e.size - 1), e.size * e.size - 1})
      EXPECT_EQ(ico[colour + static_cast<std::size_t>(corner) * 4 + 3], 0);
    EXPECT_GT(opaque, e.size * e.size / 2);
  }
}

TEST(PictureResource, IsA224By200RgbPngWithNothingThatRecoloursIt) {
  const Bytes png = ReadResource("bitmap0.png");
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(Tag(png, 0), "\x89PNG");
  auto be = [&](std::size_t at) {
    return std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 | std::uint32_t(png[at + 2]) << 8 |
           png[at + 3];
  };
  EXPECT_EQ(Tag(png, 12), "IHDR");
  EXPECT_EQ(be(16), 224u);
  EXPECT_EQ(be(20), 200u);
  EXPECT_EQ(png[24], 8);  // bits per channel
  EXPECT_EQ(png[25], 2);  // RGB: opaque
  EXPECT_EQ(png[28], 0);  // not interlaced
  // Only the picture itself: a gamma or colour profile chunk would let a
  // decoder change its colours, so both systems show the same pixels.
  std::vector<std::string> chunks;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    chunks.push_back(Tag(png, at + 4));
    at += 12 + be(at);
  }
  EXPECT_EQ(at, png.size()) << "the chunks end with the file";
  ASSERT_GE(chunks.size(), 3u);
  EXPECT_EQ(chunks.front(), "IHDR");
  EXPECT_EQ(chunks.back(), "IEND");
  for (std::size_t i = 1; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i], "IDAT");
  // Kept small: the uncompressed bitmap was 179,254 bytes.
  EXPECT_LT(png.size(), 60000u);
}

// The help text as each program reads it: the Windows one, and the native
// Linux one, which speaks of a port such as ttyUSB0 and the dialout group.
struct HelpText {
  const char* file;
  const char* source;
  std::vector<const char*> says, neverSays;
};
const HelpText kHelpTexts[] = {
    {"str1.txt", "str1.utf8.txt", {"COM-порт", "драйверы кабеля"}, {"dialout", "ttyUSB"}},
    {"str1.linux.txt", "str1.linux.utf8.txt", {"ttyUSB0", "группе dialout"}, {"COM", "драйвер"}},
};

TEST(HelpTextResource, IsCp1251WithCrLfLinesAndOneTrailingNul) {
  for (const HelpText& h : kHelpTexts) {
    const Bytes raw = ReadResource(h.file);
    ASSERT_FALSE(raw.empty()) << h.file;
    ASSERT_EQ(raw.back(), 0) << h.file;
    const std::string text(raw.begin(), raw.end() - 1);
    EXPECT_EQ(text.find('\0'), std::string::npos) << h.file << ": an inner NUL cuts the text short";

    int breaks = 0;
    std::size_t line_start = 0, longest = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c == '\r') {
        ASSERT_LT(i + 1, text.size());
        ASSERT_EQ(text[i + 1], '\n') << h.file << ": bare CR at " << i;
        ++breaks;
        longest = std::max(longest, i - line_start);
        line_start = i + 2;
        ++i;
      } else {
        ASSERT_NE(c, '\n') << h.file << ": bare LF at " << i;
        ASSERT_GE(c, 0x20) << h.file << ": control byte at " << i;
        ASSERT_NE(c, 0x98) << h.file << ": byte undefined in Windows-1251 at " << i;
      }
    }
    longest = std::max(longest, text.size() - line_start);
    EXPECT_EQ(breaks, 26) << h.file;
    // 27 lines fit the 430-pixel-high label only if the label need not wrap them
    EXPECT_LE(longest, 72u) << h.file;

    std::vector<const char*> says = {"1) любой светодиод", "2) 2 сопротивления по 100 оМ", "как показано на рис.1",
                                     "начнёт дёргаться", "Искать TX", "Искать RX"};
    says.insert(says.end(), h.says.begin(), h.says.end());
    for (const char* fragment : says) {
      const auto encoded = ToCp1251(fragment);
      ASSERT_TRUE(encoded);
      EXPECT_NE(text.find(*encoded), std::string::npos) << h.file << ": " << fragment;
    }
    for (const char* fragment : h.neverSays) {
      const auto encoded = ToCp1251(fragment);
      ASSERT_TRUE(encoded);
      EXPECT_EQ(text.find(*encoded), std::string::npos) << h.file << ": " << fragment;
    }
  }
}

TEST(HelpTextResource, MatchesItsUtf8Source) {
  for (const HelpText& h : kHelpTexts) {
    const Bytes source = ReadResource(h.source);
    std::string lines(source.begin(), source.end());
    while (!lines.empty() && lines.back() == '\n') lines.pop_back();
    std::string crlf;
    for (char c : lines) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const auto encoded = ToCp1251(crlf);
    ASSERT_TRUE(encoded) << h.source << " uses a character outside Windows-1251";
    const Bytes committed = ReadResource(h.file);
    EXPECT_EQ(std::string(committed.begin(), committed.end()), *encoded + '\0')
        << h.file << " is stale: run resources/generate.py";
  }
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

TEST(ManifestResource, AsksForCommonControls6SupportedOsAndPerMonitorDpiAwareness) {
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
  // Windows 7, 8, 8.1 and 10/11 (one id for the last two), inside the compatibility section
  const std::size_t application = xml.find("<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">");
  ASSERT_NE(application, std::string::npos);
  const std::size_t application_end = xml.find("</compatibility>");
  for (const char* os : {"35138b9a-5d96-4fbd-8e2d-a2440225f93a", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",
                         "1f676c76-80e1-4239-95bb-83d0f6d0da78", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"}) {
    const std::size_t at = xml.find(std::string("<supportedOS Id=\"{") + os + "}\"/>");
    EXPECT_TRUE(at > application && at < application_end) << os;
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

  const Bytes ico = ReadResource("icon0.ico");
  const std::vector<IconEntry> icons = IconDirectory(ico);
  struct Expected {
    std::string type, name;
    std::uint32_t language;
    Bytes data;
  };
  const std::uint32_t russian = 0x0419;
  std::vector<Expected> expected = {
      {"#100", "BITMAP0", russian, ReadResource("bitmap0.png")},
      {"#14", "ICON0", russian, {}},  // checked below
      {"#24", "#1", 0, ReadResource("manifest.xml")},
      {"#100", "STR1", russian, ReadResource("str1.txt")},
      {"#100", "STR2", russian, ReadResource("str2.txt")},
      {"#100", "WAVE0", russian, ReadResource("wave0.wav")},
      {"#100", "WAVE1", russian, ReadResource("wave1.wav")},
  };
  // each image of the file becomes icon image n, in the file's order
  for (std::size_t i = 0; i < icons.size(); ++i) {
    const auto at = ico.begin() + static_cast<std::ptrdiff_t>(icons[i].offset);
    expected.push_back({"#3", "#" + std::to_string(i + 1), russian,
                        Bytes(at, at + static_cast<std::ptrdiff_t>(icons[i].bytes))});
  }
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
  // the group icon: one 14-byte entry per image, pointing at icon image n;
  // the first is the classic 24 x 24, 24-bit image 1
  const Bytes& group = *group_icon;
  ASSERT_EQ(group.size(), 6u + 14u * icons.size());
  ASSERT_EQ(U16(group, 4), icons.size());
  for (std::size_t i = 0; i < icons.size(); ++i) {
    SCOPED_TRACE(icons[i].size);
    const std::size_t at = 6 + 14 * i;
    EXPECT_EQ(group[at] == 0 ? 256 : group[at], icons[i].size);
    EXPECT_EQ(U16(group, at + 6), icons[i].bits);
    EXPECT_EQ(U32(group, at + 8), icons[i].bytes);
    EXPECT_EQ(U16(group, at + 12), i + 1);
  }
  EXPECT_EQ(group[6], 24);
  EXPECT_EQ(U32(group, 6 + 8), 1864u);
}

}  // namespace
