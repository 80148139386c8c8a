#include "platform/sdl/sdl_output.h"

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

class SurfaceOutput final : public WindowOutput {
 public:
  explicit SurfaceOutput(SDL_Window* window) : window_(window) {}

  bool Relayout() override {
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) return false;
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
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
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
