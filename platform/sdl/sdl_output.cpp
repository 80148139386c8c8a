#include "platform/sdl/sdl_output.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/palette.h"

namespace platform {
namespace {

std::array<std::uint32_t, 256> MapPalette(const SDL_PixelFormat* format) {
  std::array<std::uint32_t, 256> colours{};
  const auto& palette = DefaultPalette();
  for (int i = 0; i < 256; ++i) {
    colours[i] = SDL_MapRGB(format, palette[i].r, palette[i].g, palette[i].b);
  }
  return colours;
}

// SDL's update of a window surface on X11 waits for the server (XSync) after every upload, so
// each change shown wakes the display thread twice: to show it and for the server's answer. A
// small change (a caret, a typed letter, a highlighted entry) is sent instead as a plain image
// in the request itself, which the server copies with nothing to answer; a large one (a scroll,
// a new picture) still goes through SDL's shared memory, which copies no bytes through the
// socket.
class X11Put {
 public:
  // Up to this many bytes a frame go in the request: a copy this small costs less than the
  // wake-up it saves.
  static constexpr int kMaxBytes = 256 * 1024;

  X11Put() = default;
  X11Put(const X11Put&) = delete;
  X11Put& operator=(const X11Put&) = delete;
  ~X11Put() { Detach(); }

  // Over the window surface's own pixels, where the window is X11's and they fit an XImage.
  void Attach(SDL_Window* window, const SDL_Surface* surface) {
    Detach();
    if (SDL_MUSTLOCK(surface)) return;  // its pixels are there only while locked
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, xwindow, &attributes) == 0) return;
    XImage* image =
        XCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                     0, static_cast<char*>(surface->pixels), static_cast<unsigned>(surface->w),
                     static_cast<unsigned>(surface->h), 32, surface->pitch);
    if (image == nullptr) return;
    image->byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
    display_ = display;
    xwindow_ = xwindow;
    image_ = image;
    if (image->bits_per_pixel != surface->format->BitsPerPixel ||
        image->bytes_per_line != surface->pitch) {
      Detach();
      return;
    }
    XGCValues values{};
    values.graphics_exposures = False;
    gc_ = XCreateGC(display, xwindow, GCGraphicsExposures, &values);
    if (gc_ == nullptr) Detach();
  }

  // Sends the rectangles if they are small enough; false, sending nothing, when they are not.
  bool Put(const std::vector<SDL_Rect>& rects) {
    if (image_ == nullptr) return false;
    long bytes = 0;
    for (const auto& r : rects) bytes += long{r.w} * r.h * (image_->bits_per_pixel / 8);
    if (bytes > kMaxBytes) return false;
    for (const auto& r : rects) {
      XPutImage(display_, xwindow_, gc_, image_, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                static_cast<unsigned>(r.h));
    }
    XFlush(display_);
    return true;
  }

 private:
  void Detach() {
    if (image_ != nullptr) {
      image_->data = nullptr;  // the surface's, not the image's
      XDestroyImage(image_);
      image_ = nullptr;
    }
    if (gc_ != nullptr) XFreeGC(display_, gc_);
    gc_ = nullptr;
  }

  Display* display_ = nullptr;
  ::Window xwindow_ = 0;
  XImage* image_ = nullptr;
  GC gc_ = nullptr;
};

class SurfaceOutput final : public WindowOutput {
 public:
  explicit SurfaceOutput(SDL_Window* window) : window_(window) {}

  bool Relayout() override {
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) return false;
    put_.Attach(window_, surface_);
    const auto colours = MapPalette(surface_->format);
    const bool mustLock = SDL_MUSTLOCK(surface_);
    if (mustLock && SDL_LockSurface(surface_) != 0) {
      // The presenter must not keep the old surface's pixels: nothing is shown until the next.
      surface_ = nullptr;
      return true;
    }
    presenter_.Reset(WindowPixels{surface_->pixels, surface_->w, surface_->h, surface_->pitch,
                                  surface_->format->BytesPerPixel},
                     colours);
    if (mustLock) SDL_UnlockSurface(surface_);
    return true;
  }

  bool Present(Screen& screen) override {
    if (surface_ == nullptr) return true;
    const bool mustLock = SDL_MUSTLOCK(surface_);
    if (mustLock && SDL_LockSurface(surface_) != 0) return true;
    const bool presented = presenter_.Present(screen);
    if (mustLock) SDL_UnlockSurface(surface_);
    if (!presented) return screen.LockDepth() == 0;
    if (presenter_.ChangedRects().empty()) return true;
    rects_.clear();
    for (const auto& r : presenter_.ChangedRects()) rects_.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
    if (!put_.Put(rects_)) {
      SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }
    return true;
  }

  void RepaintAll() override { presenter_.RepaintAll(); }
  bool RepaintPending() const override { return presenter_.RepaintPending(); }
  const Presenter& LastPresent() const override { return presenter_; }
  Layout GetLayout() const override { return presenter_.GetLayout(); }

 private:
  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  Presenter presenter_;
  std::vector<SDL_Rect> rects_;
  X11Put put_;
};

struct RendererDeleter {
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

// The changed rows are converted into a 640×480 buffer as on a surface, and only they are
// uploaded into the texture; the renderer scales the texture into the window, so the work per
// frame does not grow with the window. Nothing is drawn while nothing changed.
class RendererOutput final : public WindowOutput {
 public:
  explicit RendererOutput(SDL_Window* window) : window_(window) {}

  bool Relayout() override {
    if (!renderer_ && !Create()) return false;
    // The window is not high-DPI aware, so its output pixels are its pointer's coordinates.
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) return false;
    layout_ = Layout::For(width, height);
    mustShow_ = true;
    return true;
  }

  bool Present(Screen& screen) override {
    if (!renderer_) return true;
    const bool presented = presenter_.Present(screen);
    if (presented) {
      for (const auto& r : presenter_.ChangedRects()) {
        const SDL_Rect rect{r.x, r.y, r.w, r.h};
        const std::uint32_t* first =
            pixels_.data() + static_cast<std::size_t>(r.y) * kScreenWidth + r.x;
        SDL_UpdateTexture(texture_.get(), &rect, first, kPitch);
        mustShow_ = true;
      }
    }
    // A locked screen leaves the texture as last shown, which a new size may still need.
    const bool taken = presented || screen.LockDepth() == 0;
    if (!mustShow_) return taken;
    mustShow_ = false;
    // The whole window each time: a renderer's back buffer holds nothing worth keeping.
    const Rgb black = DefaultPalette()[kBlack];
    SDL_SetRenderDrawColor(renderer_.get(), black.r, black.g, black.b, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_.get());
    const SDL_Rect target{layout_.left, layout_.top, kScreenWidth * layout_.scale,
                          kScreenHeight * layout_.scale};
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
    SDL_RenderPresent(renderer_.get());
    return taken;
  }

  void RepaintAll() override { mustShow_ = true; }
  bool RepaintPending() const override { return mustShow_ || presenter_.RepaintPending(); }
  const Presenter& LastPresent() const override { return presenter_; }
  Layout GetLayout() const override { return layout_; }

 private:
  static constexpr int kPitch = kScreenWidth * 4;
  static constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;

  bool Create() {
    renderer_.reset(SDL_CreateRenderer(window_, -1, 0));
    if (!renderer_) return false;
    texture_.reset(SDL_CreateTexture(renderer_.get(), kFormat, SDL_TEXTUREACCESS_STREAMING,
                                     kScreenWidth, kScreenHeight));
    if (!texture_ || SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest) != 0) {
      texture_.reset();
      renderer_.reset();
      return false;
    }
    SDL_PixelFormat* format = SDL_AllocFormat(kFormat);
    if (format == nullptr) {
      texture_.reset();
      renderer_.reset();
      return false;
    }
    const auto colours = MapPalette(format);
    SDL_FreeFormat(format);
    pixels_.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
    presenter_.Reset(WindowPixels{pixels_.data(), kScreenWidth, kScreenHeight, kPitch, 4}, colours);
    return true;
  }

  SDL_Window* window_;
  // Declared before the texture: the texture goes first.
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
  std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
  std::vector<std::uint32_t> pixels_;
  Presenter presenter_;
  Layout layout_;
  bool mustShow_ = true;
};

}  // namespace

std::unique_ptr<WindowOutput> MakeSurfaceOutput(SDL_Window* window) {
  return std::make_unique<SurfaceOutput>(window);
}

std::unique_ptr<WindowOutput> MakeRendererOutput(SDL_Window* window) {
  return std::make_unique<RendererOutput>(window);
}

}  // namespace platform
