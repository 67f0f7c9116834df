/*
 * Copies a window's rectangle of the screen into a GDI bitmap and writes it as a 24-bit PNG file
 * through WIC. Com and ScreenCopy release the COM interfaces and the bitmap on every return path.
 * The encoding stages run in order and stop at the first failed HRESULT. `step` names the stage
 * reached, so the error says where it stopped.
 */
#include "picture.h"

#include <wincodec.h>

#include "text.h"

namespace play {

namespace {

// Holds one COM pointer and releases it when it leaves scope; put() hands its slot to a creating
// call.
template <typename T>
struct Com {
  T* p = nullptr;
  ~Com() {
    if (p) p->Release();
  }
  T** put() { return &p; }
  T* operator->() const { return p; }
};

// Deletes the captured bitmap on every exit, after WIC has read it.
struct ScreenCopy {
  HBITMAP bitmap = nullptr;
  ~ScreenCopy() {
    if (bitmap) DeleteObject(bitmap);
  }
};

// Formats the HRESULT as eight hex digits: E_FAIL gives "... failed (0x80004005)".
std::string hr_text(const char* what, HRESULT hr) {
  char code[16];
  wsprintfA(code, "%08lx", static_cast<unsigned long>(hr));
  return std::string(what) + " failed (0x" + code + ")";
}

}  // namespace

bool save_window_png(HWND window, const std::string& path, int& width, int& height, std::string& error) {
  RECT r;
  if (!IsWindow(window) || !GetWindowRect(window, &r)) {
    error = "the window no longer exists";
    return false;
  }
  // The rectangle is in screen coordinates; a window with zero or negative size is refused below.
  width = r.right - r.left;
  height = r.bottom - r.top;
  if (width <= 0 || height <= 0) {
    error = "the window has no area";
    return false;
  }
  ScreenCopy copy;
  {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    copy.bitmap = CreateCompatibleBitmap(screen, width, height);
    bool copied = false;
    if (memory && copy.bitmap) {
      HGDIOBJ old = SelectObject(memory, copy.bitmap);
      // Copies from the screen, not the window, so whatever lies on top of it appears too.
      // CAPTUREBLT also takes in layered windows.
      copied = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY | CAPTUREBLT) != FALSE;
      // Puts back the original object so the bitmap is no longer selected into a DC when it is
      // deleted.
      SelectObject(memory, old);
    }
    if (memory) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!copied) {
      error = "cannot copy the window's area of the screen";
      return false;
    }
  }

  Com<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                                reinterpret_cast<void**>(factory.put()));
  if (FAILED(hr)) {
    error = hr_text("creating the imaging component", hr);
    return false;
  }
  Com<IWICBitmap> bitmap;
  Com<IWICBitmapSource> converted;
  Com<IWICStream> stream;
  Com<IWICBitmapEncoder> encoder;
  Com<IWICBitmapFrameEncode> frame;
  Com<IPropertyBag2> options;
  const std::wstring wide_path = widen(path);
  const char* step = "reading the screen copy";
  // Alpha is ignored, and the image is then converted to 24bpp BGR, the format the frame is given
  // below.
  hr = factory->CreateBitmapFromHBITMAP(copy.bitmap, nullptr, WICBitmapIgnoreAlpha, bitmap.put());
  if (SUCCEEDED(hr)) {
    step = "converting the picture";
    hr = WICConvertBitmapSource(GUID_WICPixelFormat24bppBGR, bitmap.p, converted.put());
  }
  if (SUCCEEDED(hr)) {
    step = "creating the file";
    hr = factory->CreateStream(stream.put());
    if (SUCCEEDED(hr)) hr = stream->InitializeFromFilename(wide_path.c_str(), GENERIC_WRITE);
  }
  if (SUCCEEDED(hr)) {
    step = "encoding PNG";
    hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put());
  }
  // These stages keep the "encoding PNG" label, so any encoder or frame failure is reported as
  // encoding.
  if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.p, WICBitmapEncoderNoCache);
  if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(frame.put(), options.put());
  if (SUCCEEDED(hr)) hr = frame->Initialize(options.p);
  if (SUCCEEDED(hr)) hr = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
  if (SUCCEEDED(hr)) hr = frame->WriteSource(converted.p, nullptr);
  // The frame is committed before the encoder; the file is complete only after the encoder's
  // Commit.
  if (SUCCEEDED(hr)) hr = frame->Commit();
  if (SUCCEEDED(hr)) hr = encoder->Commit();
  if (FAILED(hr)) {
    error = hr_text(step, hr);
    return false;
  }
  return true;
}

}  // namespace play
