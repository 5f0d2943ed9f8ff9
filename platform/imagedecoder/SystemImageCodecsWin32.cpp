// Tif through the system's imaging component, wmf played by the system's
// metafile player into a bitmap.
#include "platform/imagedecoder/SystemImageCodecs.h"

#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/imagedecoder/ImageClaim.h"
#include "platform/imagedecoder/MetafileCheck.h"

namespace {

// Holds one reference to a COM object and releases it.
template <class T>
class ComRef {
 public:
  ComRef() = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() { Reset(); }
  T** Out() {
    Reset();
    return &p_;
  }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

// COM for the calling thread for as long as the decode runs. A thread that
// already has COM in the other model keeps it (the imaging objects work in
// either), and only a successful start here is ended here.
class ComForThread {
 public:
  ComForThread() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComForThread() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

bool HasTifSignature(const uint8_t* d, uint32_t n) {
  return n >= 8 && ((d[0] == 'I' && d[1] == 'I' && d[2] == 42 && d[3] == 0) ||
                    (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && d[3] == 42));
}

// Bits of a pixel of the palette formats whose indices are copied as they
// are; 0 for any other format.
uint32_t IndexBits(const WICPixelFormatGUID& format) {
  if (IsEqualGUID(format, GUID_WICPixelFormat1bppIndexed)) return 1;
  if (IsEqualGUID(format, GUID_WICPixelFormat2bppIndexed)) return 2;
  if (IsEqualGUID(format, GUID_WICPixelFormat4bppIndexed)) return 4;
  if (IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed)) return 8;
  return 0;
}

// A single page of palette indices: the palette (filled up to every index
// the pixel size can hold, so that no index lacks an entry) and one index a
// pixel. False when the page's palette has transparent entries (that page
// goes the 32-bit way) or cannot be read.
bool ReadIndexedPage(IWICImagingFactory* factory, IWICBitmapFrameDecode* page, uint32_t bits, UINT w, UINT h,
                     DecodedImage* out, bool* damaged) {
  ComRef<IWICPalette> palette;
  if (FAILED(factory->CreatePalette(palette.Out())) || FAILED(page->CopyPalette(palette.Get()))) return false;
  UINT count = 0;
  if (FAILED(palette->GetColorCount(&count)) || count > 256) return false;
  std::vector<WICColor> colors(count ? count : 1);
  UINT read = 0;
  if (count && FAILED(palette->GetColors(count, colors.data(), &read))) return false;
  for (UINT i = 0; i < read; ++i)
    if ((colors[i] >> 24) != 0xFF) return false;
  const UINT stride = (w * bits + 7) / 8;
  std::vector<uint8_t> packed(size_t(stride) * h);
  if (FAILED(page->CopyPixels(nullptr, stride, UINT(packed.size()), packed.data()))) {
    *damaged = true;
    return false;
  }
  const uint32_t entries = 1u << bits;
  out->palette.assign(size_t(entries) * 3, 0);
  for (UINT i = 0; i < read && i < entries; ++i) {
    out->palette[3 * i] = uint8_t(colors[i] >> 16);
    out->palette[3 * i + 1] = uint8_t(colors[i] >> 8);
    out->palette[3 * i + 2] = uint8_t(colors[i]);
  }
  out->pixels.resize(size_t(w) * h);
  const uint32_t mask = entries - 1;
  for (UINT y = 0; y < h; ++y) {
    const uint8_t* row = &packed[size_t(y) * stride];
    for (UINT x = 0; x < w; ++x) {
      const uint32_t bit = x * bits;
      out->pixels[size_t(y) * w + x] = uint8_t((row[bit / 8] >> (8 - bits - bit % 8)) & mask);
    }
  }
  return true;
}

// Pages of the first page's size, converted to blue, green, red, alpha and
// stored as red, green, blue, alpha one under the other.
bool ReadColourPages(IWICImagingFactory* factory, IWICBitmapDecoder* decoder, UINT w, UINT h, UINT pages,
                     DecodedImage* out) {
  const size_t frameBytes = size_t(w) * h * 4;
  out->pixels.resize(frameBytes * pages);
  for (UINT f = 0; f < pages; ++f) {
    ComRef<IWICBitmapFrameDecode> page;
    ComRef<IWICFormatConverter> converter;
    if (FAILED(decoder->GetFrame(f, page.Out())) || FAILED(factory->CreateFormatConverter(converter.Out())) ||
        FAILED(converter->Initialize(page.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                     0.0, WICBitmapPaletteTypeCustom)))
      return false;
    uint8_t* frame = &out->pixels[frameBytes * f];
    if (FAILED(converter->CopyPixels(nullptr, w * 4, UINT(frameBytes), frame))) return false;
    for (size_t i = 0; i < frameBytes; i += 4) std::swap(frame[i], frame[i + 2]);
  }
  return true;
}

ImageDecodeResult DecodeTif(IWICImagingFactory* factory, const uint8_t* data, uint32_t size,
                            const ImageLimits& limits, DecodedImage* out) {
  ComRef<IWICStream> stream;
  ComRef<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateStream(stream.Out())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), size)))
    return ImageDecodeResult::kNotDecodable;
  if (FAILED(factory->CreateDecoder(GUID_ContainerFormatTiff, nullptr, decoder.Out())))
    return ImageDecodeResult::kNotDecodable;
  if (FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)))
    return ImageDecodeResult::kDamaged;
  UINT pages = 0;
  ComRef<IWICBitmapFrameDecode> first;
  UINT w = 0, h = 0;
  WICPixelFormatGUID format{};
  if (FAILED(decoder->GetFrameCount(&pages)) || pages == 0 || FAILED(decoder->GetFrame(0, first.Out())) ||
      FAILED(first->GetSize(&w, &h)) || FAILED(first->GetPixelFormat(&format)))
    return ImageDecodeResult::kDamaged;
  // Frames are the pages of the first page's size, up to the first of
  // another size.
  UINT frames = 1;
  while (frames < pages && frames < UINT(kImageMaxFrames)) {
    ComRef<IWICBitmapFrameDecode> page;
    UINT pw = 0, ph = 0;
    if (FAILED(decoder->GetFrame(frames, page.Out())) || FAILED(page->GetSize(&pw, &ph)) || pw != w || ph != h)
      break;
    ++frames;
  }
  ImageClaim claim;
  claim.width = w;
  claim.height = h;
  claim.frames = frames;
  const ImageDecodeResult checked = CheckImageClaim(claim, limits, out);
  if (checked != ImageDecodeResult::kDecoded) return checked;

  out->width = int32_t(w);
  out->height = int32_t(h);
  out->delays.assign(frames, 0);
  const uint32_t bits = IndexBits(format);
  if (frames == 1 && bits) {
    bool damaged = false;
    if (ReadIndexedPage(factory, first.Get(), bits, w, h, out, &damaged)) {
      out->frameCount = 1;
      return ImageDecodeResult::kDecoded;
    }
    if (damaged) return ImageDecodeResult::kDamaged;
    out->palette.clear();
  }
  if (!ReadColourPages(factory, decoder.Get(), w, h, frames, out)) return ImageDecodeResult::kDamaged;
  out->frameCount = int32_t(frames);
  out->hasAlpha = ImageHasClearPixel(out->pixels);
  return ImageDecodeResult::kDecoded;
}

// A top-down 32-bit bitmap selected into a memory device context.
class BitmapCanvas {
 public:
  BitmapCanvas(int32_t w, int32_t h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
  }
  BitmapCanvas(const BitmapCanvas&) = delete;
  BitmapCanvas& operator=(const BitmapCanvas&) = delete;
  ~BitmapCanvas() {
    if (old_) SelectObject(dc_, old_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
  }
  bool Ready() const { return old_ && bits_; }
  HDC Dc() const { return dc_; }
  const uint32_t* Pixels() const { return static_cast<const uint32_t*>(bits_); }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

// Plays the metafile over a background of the given colour, its logical
// rectangle mapped onto the whole bitmap.
bool PlayOnto(HMETAFILE metafile, const MetafilePicture& picture, uint32_t background, BitmapCanvas* canvas) {
  const int32_t w = int32_t(picture.width), h = int32_t(picture.height);
  uint32_t* pixels = const_cast<uint32_t*>(canvas->Pixels());
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) pixels[i] = background;
  HDC dc = canvas->Dc();
  const int saved = SaveDC(dc);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, picture.left, picture.top, nullptr);
  SetWindowExtEx(dc, picture.extentX, picture.extentY, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetViewportExtEx(dc, w, h, nullptr);
  const BOOL played = PlayMetaFile(dc, metafile);
  GdiFlush();
  RestoreDC(dc, saved);
  return played != FALSE;
}

ImageDecodeResult DecodeWmf(const uint8_t* data, uint32_t size, const ImageLimits& limits, DecodedImage* out) {
  MetafilePicture picture;
  ImageClaim claim;
  const MetafileFault fault = ReadMetafilePicture(data, size, &picture, &claim);
  if (fault == MetafileFault::kHeader) return ImageDecodeResult::kNotDecodable;
  if (fault != MetafileFault::kNone) return ImageDecodeResult::kDamaged;
  const ImageDecodeResult checked = CheckImageClaim(claim, limits, out);
  if (checked != ImageDecodeResult::kDecoded) return checked;
  // The player's table of object slots is made as large as a slot number
  // can name, so no record can reach past it whatever word the player
  // takes for its slot (the records were checked against the file's own
  // number of slots already).
  std::vector<uint8_t> records(picture.records, picture.records + picture.size);
  records[10] = records[11] = 0xFF;
  HMETAFILE metafile = SetMetaFileBitsEx(UINT(records.size()), records.data());
  if (!metafile) return ImageDecodeResult::kDamaged;
  const int32_t w = int32_t(picture.width), h = int32_t(picture.height);
  // Played once over black and once over white: a pixel the metafile
  // draws comes out the same over both; one it leaves alone differs, and
  // is transparent.
  BitmapCanvas overBlack(w, h), overWhite(w, h);
  const bool played = overBlack.Ready() && overWhite.Ready() && PlayOnto(metafile, picture, 0x000000, &overBlack) &&
                      PlayOnto(metafile, picture, 0xFFFFFF, &overWhite);
  DeleteMetaFile(metafile);
  if (!played) return ImageDecodeResult::kDamaged;
  // Over black a pixel is its colour times its cover a; over white the
  // same plus (1 - a) white: the difference gives the cover, so the edges
  // the player smooths keep their partial cover.
  const size_t count = size_t(w) * size_t(h);
  out->pixels.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t black = overBlack.Pixels()[i], white = overWhite.Pixels()[i];
    int32_t uncovered = 0;
    for (int shift = 0; shift < 24; shift += 8)
      uncovered = std::max<int32_t>(uncovered, int32_t((white >> shift) & 0xFF) - int32_t((black >> shift) & 0xFF));
    const uint32_t cover = uint32_t(255 - uncovered);
    uint8_t* p = &out->pixels[i * 4];
    for (int c = 0; c < 3; ++c) {
      const uint32_t v = (black >> (16 - 8 * c)) & 0xFF;
      p[c] = cover ? uint8_t(std::min<uint32_t>(255, (v * 255 + cover / 2) / cover)) : 0;
    }
    p[3] = uint8_t(cover);
  }
  out->width = w;
  out->height = h;
  out->frameCount = 1;
  out->delays.assign(1, 0);
  out->hasAlpha = ImageHasClearPixel(out->pixels);
  return ImageDecodeResult::kDecoded;
}

}  // namespace

ImageDecodeResult DecodeTifWithSystemCodec(const uint8_t* data, uint32_t size, const ImageLimits& limits,
                                           DecodedImage* out) {
  if (!data || !out || !HasTifSignature(data, size)) return ImageDecodeResult::kNotDecodable;
  ComForThread com;
  if (!com.Usable()) return ImageDecodeResult::kNotDecodable;
  ComRef<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(factory.Out()))))
    return ImageDecodeResult::kNotDecodable;
  return DecodeTif(factory.Get(), data, size, limits, out);
}

ImageDecodeResult DecodeWmfWithSystemCodec(const uint8_t* data, uint32_t size, const ImageLimits& limits,
                                           DecodedImage* out) {
  if (!data || !out || size < 4) return ImageDecodeResult::kNotDecodable;
  return DecodeWmf(data, size, limits, out);
}
