/*
 * Reads a PNG through the Windows Imaging Component into a Picture for the tests. The factory
 * opens a decoder, the decoder gives the first frame, and the frame gives size, format, palette
 * and indices; a converted copy then supplies the RGBA bytes. Each step needs the one before it,
 * so the first failure ends the read with its reason in error, and the Com holders release what
 * was obtained.
 */
#include "tests/gfx/png_reader.h"

#include "platform/win32/utf8_paths.h"

#include <wincodec.h>
#include <windows.h>

#include <utility>
#include <vector>

namespace png_reader {

namespace {

// Releases the interface it holds.
template <class T> class Com {
  public:
    Com() = default;
    // Two holders of one pointer would release it twice, so copying is ruled out.
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p != nullptr) {
            p->Release();
        }
    }
    T* operator->() const { return p; }
    T* get() const { return p; }
    // For calls that store a new reference through a pointer. Use it on an empty holder: a pointer
    // already held would be overwritten without being released.
    T** out() { return &p; }

  private:
    T* p = nullptr;
};

// Answers whether to stop, and fills error with the step's name and the system's text if so.
// Success codes other than S_OK, such as S_FALSE, pass as success, and error is then left alone.
bool failed(HRESULT hr, const char* what, std::string& error) {
    if (SUCCEEDED(hr)) {
        return false;
    }
    error = std::string(what) + ": " + win32::error_text(static_cast<unsigned long>(hr));
    return true;
}

} // namespace

bool read(const std::string& path, Picture& out, std::string& error) {
    // Once per thread; a thread that has it already is told so, which is no failure.
    if (failed(CoInitializeEx(nullptr, COINIT_MULTITHREADED), "CoInitializeEx", error)) {
        return false;
    }
    Com<IWICImagingFactory> factory;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    // The order inside the || chain matters: factory is used only after CoCreateInstance has
    // filled it, and decoder only after the file was opened.
    if (failed(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(factory.out())),
               "the imaging factory", error) ||
        failed(factory->CreateDecoderFromFilename(win32::widen(path).c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.out()),
               path.c_str(), error) ||
        failed(decoder->GetFrame(0, frame.out()), "its first frame", error)) {
        return false;
    }
    UINT width = 0;
    UINT height = 0;
    WICPixelFormatGUID format{};
    if (failed(frame->GetSize(&width, &height), "its size", error) ||
        failed(frame->GetPixelFormat(&format), "its pixel format", error)) {
        return false;
    }
    // From here on a failure leaves out partly filled, so its contents count only when the
    // function returns true.
    out = Picture{};
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    Com<IWICComponentInfo> info;
    Com<IWICPixelFormatInfo> format_info;
    UINT bits = 0;
    // The format is a bare GUID. Its depth comes from the component registered under it, asked
    // through the pixel format interface.
    if (failed(factory->CreateComponentInfo(format, info.out()), "its format's facts", error) ||
        failed(info->QueryInterface(IID_PPV_ARGS(format_info.out())), "its format's facts",
               error) ||
        failed(format_info->GetBitsPerPixel(&bits), "its bits per pixel", error)) {
        return false;
    }
    out.bits_per_pixel = static_cast<int>(bits);
    // Other indexed formats, such as those with 1 or 4 bits, are reported without a palette and
    // without indices.
    out.has_palette = IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed) != 0;
    if (out.has_palette) {
        Com<IWICPalette> palette;
        UINT count = 0;
        if (failed(factory->CreatePalette(palette.out()), "a palette", error) ||
            failed(frame->CopyPalette(palette.get()), "its palette", error) ||
            failed(palette->GetColorCount(&count), "its palette", error)) {
            return false;
        }
        // The count is fetched first so that the array is large enough for GetColors.
        std::vector<WICColor> colours(count);
        if (failed(palette->GetColors(count, colours.data(), &count), "its palette", error)) {
            return false;
        }
        for (const WICColor c : colours) { // 0xAARRGGBB
            // Each cast keeps the low byte: 0xFF102030 gives red 0x10, green 0x20 and blue 0x30,
            // and the alpha is dropped.
            out.palette.push_back({static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                   static_cast<uint8_t>(c)});
        }
        out.indices.resize(static_cast<size_t>(width) * height);
        // A null rectangle means the whole frame. The stride is the width, one byte a pixel, so
        // the rows lie together without padding.
        if (failed(frame->CopyPixels(nullptr, width, static_cast<UINT>(out.indices.size()),
                                     out.indices.data()),
                   "its pixels", error)) {
            return false;
        }
    }
    // Every picture also as red, green, blue, alpha (not premultiplied).
    Com<IWICBitmapSource> bgra;
    if (failed(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.get(), bgra.out()),
               "its conversion", error)) {
        return false;
    }
    out.rgba.resize(static_cast<size_t>(width) * height * 4);
    if (failed(bgra->CopyPixels(nullptr, width * 4, static_cast<UINT>(out.rgba.size()),
                                out.rgba.data()),
               "its converted pixels", error)) {
        return false;
    }
    for (size_t i = 0; i < out.rgba.size(); i += 4) {
        // The bytes arrive as blue, green, red, alpha; swapping the first and third of each pixel
        // gives the order Picture::rgba promises.
        std::swap(out.rgba[i], out.rgba[i + 2]);
    }
    return true;
}

} // namespace png_reader
