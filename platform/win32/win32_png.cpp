#include "platform/win32/win32_png.h"

#include <objbase.h>
#include <wincodec.h>

#include "platform/win32/win32_library.h"

namespace win32 {

namespace {

// Written out so that no GUID library is linked for four values.
constexpr CLSID kImagingFactory = {0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
constexpr IID kImagingFactoryInterface = {0xec5ec8a9, 0xc395, 0x4314, {0x9c, 0x77, 0x54, 0xd7, 0xa9, 0x35, 0xff, 0x70}};
constexpr GUID kBgr32 = {0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0e}};
// The largest side taken: a damaged header must not ask for a giant bitmap.
constexpr UINT kMaxSide = 4096;

// ole32 is loaded with the first picture, not with the program.
struct Ole32 {
  decltype(&CoInitializeEx) initialize = nullptr;
  decltype(&CoUninitialize) uninitialize = nullptr;
  decltype(&CoCreateInstance) create = nullptr;
};

const Ole32& ole32() {
  return loadOnce<Ole32>(L"ole32.dll", [](HMODULE m, Ole32& o) {
    findFunction(m, "CoInitializeEx", o.initialize);
    findFunction(m, "CoUninitialize", o.uninitialize);
    findFunction(m, "CoCreateInstance", o.create);
  });
}

// Releases a COM object when it goes out of scope.
template <class T>
struct Ref {
  T* p = nullptr;
  ~Ref() {
    if (p) p->Release();
  }
};

HBITMAP decode(IWICImagingFactory* factory, const void* data, size_t size) {
  Ref<IWICStream> stream;
  Ref<IWICBitmapDecoder> decoder;
  Ref<IWICBitmapFrameDecode> frame;
  Ref<IWICFormatConverter> converter;
  UINT width = 0, height = 0;
  if (FAILED(factory->CreateStream(&stream.p)) ||
      FAILED(stream.p->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)), DWORD(size))) ||
      FAILED(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, &decoder.p)) ||
      FAILED(decoder.p->GetFrame(0, &frame.p)) || FAILED(factory->CreateFormatConverter(&converter.p)) ||
      FAILED(converter.p->Initialize(frame.p, kBgr32, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)) ||
      FAILED(converter.p->GetSize(&width, &height)) || width == 0 || height == 0 || width > kMaxSide ||
      height > kMaxSide)
    return nullptr;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = LONG(width);
  info.bmiHeader.biHeight = -LONG(height);  // top row first, as the decoder gives them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  const UINT stride = width * 4;
  if (FAILED(converter.p->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)))) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

}  // namespace

HBITMAP decodePng(const void* data, size_t size) {
  const Ole32& com = ole32();
  if (!com.initialize || !com.uninitialize || !com.create || !data || size == 0 || size > MAXDWORD)
    return nullptr;
  // S_FALSE (already initialised on this thread) is balanced as S_OK is.
  HRESULT init = com.initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  HBITMAP bitmap = nullptr;
  {
    Ref<IWICImagingFactory> factory;
    if (SUCCEEDED(com.create(kImagingFactory, nullptr, CLSCTX_INPROC_SERVER, kImagingFactoryInterface,
                             reinterpret_cast<void**>(&factory.p))))
      bitmap = decode(factory.p, data, size);
  }
  if (SUCCEEDED(init)) com.uninitialize();
  return bitmap;
}

}  // namespace win32
