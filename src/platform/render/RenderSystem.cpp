/*
 * Draws a scene through SDL, into a window or onto a surface in memory. Open loads the image and
 * font calls, then makes the renderer and the Painter that Impl owns. From then on OnRender
 * decides whether a frame is due, RenderFrame brings the target and Screen to one size, and
 * DrawScene does the drawing. Overlay texts gather in Impl between frames and go once a frame has
 * been drawn or passed over. SaveScreenshot takes the offscreen surface as it stands, but has to
 * draw a window's scene again. Close undoes Open and may be followed by another Open.
 */
#include "platform/render/RenderSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderLibraries.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/TextRasterizer.h"

namespace inkloop::platform {

namespace {
// One DrawOverlayText request, held until the next frame; the font size is already rounded to
// whole pixels.
struct OverlayText {
    std::string text;
    Rect box;
    TextAlignment alignment;
    int pixelSize;
    Color color;
};

// The sort keys of one renderer, copied out so that comparing two entries needs no calls into the
// scene. The pointer is borrowed and the entries live only as long as one DrawScene call.
struct Sorted {
    Renderer* renderer;
    int order;
    float depth;
    std::size_t index;
};

// A camera that sees part of the screen (a magnifier) skips what lies outside
// its view; the whole-screen camera draws everything, so a renderer whose
// bounds leave out a line's width never vanishes at the edge.
void DrawRenderers(Painter& painter, const Camera& camera, const std::vector<Sorted>& renderers) {
    const bool culled = !camera.CoversScreen();
    const Vec3 a = camera.ScreenToWorld({camera.PixelRect().x, camera.PixelRect().y});
    const Vec3 b = camera.ScreenToWorld({camera.PixelRect().x + camera.PixelRect().width,
                                         camera.PixelRect().y + camera.PixelRect().height});
    // A margin for strokes wider than their bounds and for a turned camera.
    const float margin = 0.25f * std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)) + 0.2f;
    // Screen y grows downwards and a camera may be turned, so either corner can hold the smaller
    // world coordinate; min and max put them in order. With corners 8 by 4 units apart the margin
    // is 0.25 * 8 + 0.2 = 2.2 on all sides.
    const Vec2 low{std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin};
    const Vec2 high{std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin};
    for (const Sorted& entry : renderers) {
        const int layer = entry.renderer->GetObject().Layer();
        // Bit n of the mask stands for layer n: a mask of 5 (binary 101) draws layers 0 and 2 and
        // skips layer 1.
        if (((camera.CullingMask() >> layer) & 1u) == 0) {
            continue;
        }
        if (culled) {
            const Aabb box = entry.renderer->Bounds();
            // Skipped only when wholly outside along x or y; a box that just touches the limit is
            // still drawn. Depth plays no part.
            if (box.max.x < low.x || box.min.x > high.x || box.max.y < low.y || box.min.y > high.y) {
                continue;
            }
        }
        entry.renderer->Render(painter, camera);
    }
}
}  // namespace

// The SDL handles are plain pointers owned here; ReleaseTarget and Close free them and set them
// back to null, which is how the other methods tell what exists.
struct RenderSystem::Impl {
    const Resources* resources = nullptr;
    RenderBackend backend = RenderBackend::Offscreen;
    bool open = false;
    // Kept apart from window because SDL's video can start and the window still fail; Close must
    // then balance the SDL_InitSubSystem call all the same.
    bool videoStarted = false;
    bool fullscreen = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;
    std::unique_ptr<Painter> painter;
    std::vector<OverlayText> overlayTexts;
    long frames = 0;
    bool drawOnRequest = false;
    bool frameRequested = false;

    // Takes things down in reverse order of making: the painter uses the renderer, and the
    // offscreen renderer draws into the surface. Calling it with nothing made does nothing.
    void ReleaseTarget() {
        painter.reset();
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
        if (surface != nullptr) {
            SDL_FreeSurface(surface);
            surface = nullptr;
        }
    }

    // Also called by SyncSize when Screen's size has changed, so it first drops the old target.
    // The Painter is replaced too: a pointer taken from GetPainter earlier is no longer valid
    // afterwards.
    bool MakeOffscreenTarget() {
        ReleaseTarget();
        surface = SDL_CreateRGBSurfaceWithFormat(0, Screen::Width(), Screen::Height(), 32, SDL_PIXELFORMAT_ARGB8888);
        // A missing surface gives a null renderer, so the one check below covers both failures.
        renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (renderer == nullptr) {
            Log::Error(std::string("render: no offscreen target: ") + SDL_GetError());
            ReleaseTarget();
            return false;
        }
        painter = std::make_unique<Painter>(renderer, resources, true);
        return true;
    }

    // On failure this leaves whatever it had already made in place; Open then calls Close to take
    // it down.
    bool MakeWindow(const RenderSettings& settings) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Error(std::string("render: no display for a window (") + SDL_GetError() + ")");
            return false;
        }
        videoStarted = true;
        // SDL reads this hint when a texture is created, so it has to be set before the painter
        // makes one.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (settings.fullscreen) {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.windowWidth, settings.windowHeight, flags);
        if (window == nullptr) {
            Log::Error(std::string("render: the window could not be opened (") + SDL_GetError() + ")");
            return false;
        }
        fullscreen = settings.fullscreen;
        const Uint32 vsync = settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
        // The -1 lets SDL pick the first driver that has the wanted flags. If none does, the
        // software renderer is tried without asking for vsync.
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (renderer == nullptr) {
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (renderer == nullptr) {
            Log::Error(std::string("render: no renderer for the window (") + SDL_GetError() + ")");
            return false;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        painter = std::make_unique<Painter>(renderer, resources, (info.flags & SDL_RENDERER_SOFTWARE) != 0);
        SyncSize();  // the screen is known from the moment the window opens
        float dpi = 0.0f;
        // When SDL knows no density for the display, Screen keeps the one it had.
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) == 0 && dpi > 0.0f) {
            Screen::SetDpi(dpi);
        }
        return true;
    }

    // The window's drawable size is the screen; offscreen, the screen is the surface's size.
    bool SyncSize() {
        if (backend == RenderBackend::Window) {
            int w = 0;
            int h = 0;
            // Screen is written only on a real change. If SDL cannot tell the size, the last known
            // one stays and the frame is drawn with it.
            if (SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && (w != Screen::Width() || h != Screen::Height())) {
                Screen::SetSize(w, h);
            }
            return true;
        }
        if (surface->w != Screen::Width() || surface->h != Screen::Height()) {
            return MakeOffscreenTarget();
        }
        return true;
    }
};

// The resources pointer is kept and handed to each Painter made, including those made when the
// offscreen target is rebuilt, so what it points to must outlive that use.
RenderSystem::RenderSystem(Scene& owner, const Resources* resources) : scene(owner), impl(std::make_unique<Impl>()) {
    impl->resources = resources;
}

RenderSystem::~RenderSystem() { Close(); }

bool RenderSystem::Open(const RenderSettings& settings) {
    Close();
    // Must be set before the target is made: MakeWindow calls SyncSize, which picks its branch by
    // this value.
    impl->backend = settings.backend;
    std::string error;
    const RenderLibraries* sdl = RenderLibraries::Load(error);
    if (sdl == nullptr) {
        Log::Error("render: " + error);
        return false;
    }
    // PNG decoding; SVG needs no start-up. IMG_Quit is left to process exit,
    // as it is not counted and other users may hold it.
    sdl->ImageInit(IMG_INIT_PNG);
    const bool made = settings.backend == RenderBackend::Window ? impl->MakeWindow(settings)
                                                                : impl->MakeOffscreenTarget();
    if (!made) {
        // MakeWindow may have stopped half-way, with video started or a window open; Close
        // releases just what exists.
        Close();
        return false;
    }
    impl->open = true;
    return true;
}

// The renderer goes before its window, and the window before SDL's video. Calling it twice does no
// harm, and Open relies on that. The frame count and the draw-on-request setting outlive it.
void RenderSystem::Close() {
    impl->ReleaseTarget();
    if (impl->window != nullptr) {
        SDL_DestroyWindow(impl->window);
        impl->window = nullptr;
    }
    if (impl->videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        impl->videoStarted = false;
    }
    impl->open = false;
    impl->overlayTexts.clear();
}

bool RenderSystem::IsOpen() const { return impl->open; }

RenderBackend RenderSystem::Backend() const { return impl->backend; }

// Several DrawNextFrame calls before one OnRender still give a single frame, as the request is a
// flag and not a count.
void RenderSystem::OnRender() {
    if (impl->drawOnRequest && !impl->frameRequested) {
        impl->overlayTexts.clear();  // they were for this frame only
        return;
    }
    impl->frameRequested = false;
    RenderFrame();
}

void RenderSystem::SetDrawOnRequest(bool onRequest) { impl->drawOnRequest = onRequest; }

void RenderSystem::DrawNextFrame() { impl->frameRequested = true; }

// Draws whether or not a frame was requested. Sizes are matched first so that the cameras work
// with the size being drawn to, and the texts are cleared only after DrawScene has used them.
// Frames that could not be drawn are not counted.
void RenderSystem::RenderFrame() {
    if (!impl->open || !impl->SyncSize()) {
        return;
    }
    DrawScene();
    impl->overlayTexts.clear();
    if (impl->backend == RenderBackend::Window) {
        SDL_RenderPresent(impl->renderer);
    }
    ++impl->frames;
}

// Leaves presenting, counting and clearing the overlay texts to RenderFrame, so that
// SaveScreenshot can call it without using up a frame.
void RenderSystem::DrawScene() {
    Painter& painter = *impl->painter;
    painter.BeginFrame();
    const std::vector<Ref<Camera>> cameras = Camera::All(scene);
    if (cameras.empty()) {
        // The clear below belongs to the first camera; with no camera the previous frame would
        // otherwise show through.
        painter.Clear(Color{0.0f, 0.0f, 0.0f, 1.0f});
    }
    std::vector<Sorted> renderers;
    std::size_t index = 0;
    for (const Ref<Renderer>& renderer : scene.FindObjectsOfType<Renderer>()) {
        if (renderer->IsEnabled()) {
            renderers.push_back({renderer.Get(), renderer->sortingOrder, renderer->GetTransform().Position().z, index++});
        }
    }
    // Comparing the index last leaves no two entries equal, so std::sort, which is not stable,
    // still gives the same order for the same scene. Order 0 at z 5 comes first, then order 0 at z
    // 2, then order 1 at z 9: depth counts only within one order.
    std::sort(renderers.begin(), renderers.end(), [](const Sorted& a, const Sorted& b) {
        if (a.order != b.order) {
            return a.order < b.order;
        }
        if (a.depth != b.depth) {
            return a.depth > b.depth;  // farther first
        }
        return a.index < b.index;
    });
    for (std::size_t c = 0; c < cameras.size(); ++c) {
        const Camera& camera = *cameras[c];
        // Later cameras draw over what is already there, so only the first may clear the whole
        // screen.
        if (c == 0) {
            painter.Clear(camera.BackgroundColor());  // the whole screen, beyond the viewport too
        }
        const Rect viewport = camera.PixelRect();
        painter.SetClip(camera.CoversScreen() ? nullptr : &viewport);
        const bool round = camera.Shape() == ViewportShape::Ellipse;
        // A round view is drawn into a layer and then laid down as an ellipse. Without a layer the
        // camera is left out for this frame, and the clip must be lifted here because continue
        // skips the call at the end of the loop.
        if (round && !painter.BeginLayer(viewport, camera.BackgroundColor())) {
            painter.SetClip(nullptr);
            continue;
        }
        DrawRenderers(painter, camera, renderers);
        if (round) {
            painter.EndLayerInEllipse();
        }
        // Keeps this camera's clip from cutting off the next camera or the overlays.
        painter.SetClip(nullptr);
    }
    std::vector<Ref<ScreenOverlay>> overlays = scene.FindObjectsOfType<ScreenOverlay>();
    std::erase_if(overlays, [](const Ref<ScreenOverlay>& o) { return !o->IsActiveAndEnabled() || !o->IsOverlayRoot(); });
    // Stable, so overlays of equal order stay in the order the scene gave them; the later one ends
    // up on top.
    std::stable_sort(overlays.begin(), overlays.end(), [](const Ref<ScreenOverlay>& a, const Ref<ScreenOverlay>& b) {
        return a->OverlayOrder() < b->OverlayOrder();
    });
    for (const Ref<ScreenOverlay>& overlay : overlays) {
        overlay->DrawOverlay(painter);
    }
    for (const OverlayText& text : impl->overlayTexts) {
        painter.DrawText(text.text, TextRasterizer::DEFAULT_FONT, text.pixelSize, text.alignment, text.box, text.color);
    }
    painter.Flush();
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
    if (!impl->open) {
        Log::Error("render: no frame to save as " + path + " (the renderer is closed)");
        return false;
    }
    SDL_Surface* shot = nullptr;
    bool borrowed = false;
    if (impl->backend == RenderBackend::Offscreen) {
        // SDL gathers drawing commands before running them; the surface holds the finished picture
        // only after this.
        SDL_RenderFlush(impl->renderer);
        shot = impl->surface;
        // The surface still belongs to Impl, so it must not be freed below; a surface made for a
        // window's pixels must be.
        borrowed = true;
    } else {
        // A presented back buffer is undefined: draw the frame again and read it.
        DrawScene();
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(impl->renderer, &w, &h);
        shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // A failed read frees the surface and leaves shot null, the same as a failed creation, so
        // the saving step has one case to test.
        if (shot != nullptr &&
            SDL_RenderReadPixels(impl->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
            SDL_FreeSurface(shot);
            shot = nullptr;
        }
    }
    std::string error;
    const RenderLibraries* sdl = RenderLibraries::Load(error);
    // The checks run left to right, so the PNG call is reached only with a picture and loaded
    // libraries.
    const bool saved = shot != nullptr && sdl != nullptr && sdl->ImageSavePng(shot, path.c_str()) == 0;
    if (!saved) {
        Log::Error("render: screenshot " + path + " could not be written: " + SDL_GetError());
    }
    if (shot != nullptr && !borrowed) {
        SDL_FreeSurface(shot);
    }
    return saved;
}

void RenderSystem::DrawOverlayText(std::string text, Rect box, TextAlignment alignment, float fontSizePixels,
                                   Color color) {
    // The size goes to the nearest whole pixel: 17.6 becomes 18. Texts are drawn in the order
    // queued, so a later one covers an earlier one.
    impl->overlayTexts.push_back(
        {std::move(text), box, alignment, static_cast<int>(std::lround(fontSizePixels)), color});
}

void RenderSystem::SetFullscreen(bool fullscreen) {
    if (impl->window == nullptr || fullscreen == impl->fullscreen) {
        return;
    }
    // The new state is recorded only when SDL has made the change, so a failed switch can be tried
    // again. The next RenderFrame picks up the changed size through SyncSize.
    if (SDL_SetWindowFullscreen(impl->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        impl->fullscreen = fullscreen;
    }
}

bool RenderSystem::IsFullscreen() const { return impl->fullscreen; }

float RenderSystem::PixelDensity() const {
    if (impl->window == nullptr || impl->renderer == nullptr) {
        return 1.0f;
    }
    // Starting from zero makes a size that SDL cannot give fall back to a density of 1. A window
    // 540 units wide with an output of 1080 pixels gives 2.
    int windowWidth = 0;
    int windowHeight = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    SDL_GetWindowSize(impl->window, &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(impl->renderer, &pixelWidth, &pixelHeight);
    return windowWidth > 0 && pixelWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(windowWidth) : 1.0f;
}

std::uint32_t RenderSystem::WindowId() const { return impl->window != nullptr ? SDL_GetWindowID(impl->window) : 0; }

long RenderSystem::FramesRendered() const { return impl->frames; }

Painter* RenderSystem::GetPainter() { return impl->painter.get(); }

}  // namespace inkloop::platform
