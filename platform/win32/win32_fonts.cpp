#include "platform/win32/win32_fonts.h"

#include "platform/scale.h"
#include "platform/win32/win32_text.h"

namespace win32 {

namespace {

// Windows' own scalable twin of MS Sans Serif first, then the sans-serif of
// every Windows since XP (and Wine's).
const wchar_t* const kScalable[] = {L"Microsoft Sans Serif", L"Tahoma"};

HFONT make(const wchar_t* face, int pixels, DWORD quality) {
  // A negative height asks for the character height, without internal leading.
  return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH | FF_DONTCARE,
                     face);
}

struct Made {
  int height = 0;        // character height
  bool scalable = false;
  bool named = false;    // the face asked for, not a stand-in of the font mapper
};

Made inspect(HDC dc, HFONT font, const wchar_t* face) {
  Made m;
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  wchar_t got[LF_FACESIZE] = L"";
  if (GetTextMetricsW(dc, &tm)) {
    m.height = int(tm.tmHeight - tm.tmInternalLeading);
    m.scalable = (tm.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
  }
  GetTextFaceW(dc, LF_FACESIZE, got);
  m.named = lstrcmpiW(got, face) == 0;
  SelectObject(dc, old);
  return m;
}

}  // namespace

HFONT createFont(const std::string& name, int pixels, DWORD quality) {
  WideText face = wide1251(name);
  HFONT font = make(face.c_str(), pixels, quality);
  HDC dc = GetDC(nullptr);
  Made named = inspect(dc, font, face.c_str());
  HFONT scalable = nullptr;
  if (!named.scalable && named.height != pixels) {
    for (const wchar_t* candidate : kScalable) {
      HFONT f = make(candidate, pixels, quality);
      if (inspect(dc, f, candidate).named) {
        scalable = f;
        break;
      }
      DeleteObject(f);
    }
  }
  ReleaseDC(nullptr, dc);
  if (el::pickFont(pixels, named.height, named.scalable, scalable != nullptr) != el::FontPick::Scalable)
    return font;
  DeleteObject(font);
  return scalable;
}

}  // namespace win32
