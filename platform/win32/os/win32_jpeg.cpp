// JPEG decoding through the Windows Imaging Component. The encoder is needed
// only by the build tools, which run on the build machine.
// windows_api.h comes first: the picture headers include <windows.h> too.
#include "platform/win32/windows_api.h"

#include <objbase.h>
#include <wincodec.h>

#include "platform/jpeg.h"

namespace platform {
namespace {

// Pictures beyond this many pixels are refused rather than allocated.
constexpr uint64_t kMaxPixels = uint64_t{1} << 25;

template <class Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  Interface* operator->() const { return p_; }
  Interface* get() const { return p_; }
  Interface** out() { return &p_; }

 private:
  Interface* p_ = nullptr;
};

// COM on this thread for the length of one decoding, unless it already is.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

bool Decode(const uint8_t* data, std::size_t size, Surface& image, std::string& error) {
  ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out())))) {
    error = "the Windows Imaging Component is not available";
    return false;
  }
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICFormatConverter> converter;
  UINT width = 0;
  UINT height = 0;
  if (FAILED(factory->CreateStream(stream.out())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))) ||
      FAILED(factory->CreateDecoder(GUID_ContainerFormatJpeg, nullptr, decoder.out())) ||
      FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)) ||
      FAILED(decoder->GetFrame(0, frame.out())) || FAILED(frame->GetSize(&width, &height))) {
    error = "the data is not a readable JPEG picture";
    return false;
  }
  if (width == 0 || height == 0 || uint64_t{width} * height > kMaxPixels) {
    error = "the picture's size is not supported";
    return false;
  }
  Surface decoded(static_cast<int32_t>(width), static_cast<int32_t>(height));
  const UINT stride = width * 4;
  if (FAILED(factory->CreateFormatConverter(converter.out())) ||
      FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGR,
                                   WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->CopyPixels(nullptr, stride, stride * height,
                                   reinterpret_cast<BYTE*>(decoded.pixels().data())))) {
    error = "the JPEG data cannot be decoded";
    return false;
  }
  // 32bppBGR leaves the fourth byte undefined.
  for (uint32_t& pixel : decoded.pixels()) pixel &= 0x00FFFFFF;
  image = std::move(decoded);
  return true;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, std::size_t size, Surface& image, std::string& error) {
  if (data == nullptr || size == 0 || size > MAXDWORD) {
    error = "the JPEG data is empty";
    return false;
  }
  ComScope com;
  return Decode(data, size, image, error);
}

}  // namespace platform
