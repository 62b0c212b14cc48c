// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a Qt program under X11 (LD_PRELOAD): writes to the file that
// FIRST_PAINT_FILE the wall-clock time at which the program first sends window pixels
// to the X server and the processor time it has used until then, both in microseconds,
// so that a start-up is timed to its first paint from outside, the same way for every
// program.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

struct Cookie {
    unsigned sequence;
};

void NoteFirstPaint()
{
    static bool noted = false;
    if (noted) return;
    noted = true;
    const char* path = std::getenv("FIRST_PAINT_FILE");
    if (!path) return;
    timespec now{}, cpu{};
    clock_gettime(CLOCK_REALTIME, &now);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const auto micro = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000; };
    if (std::FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%lld %lld\n", micro(now), micro(cpu));
        std::fclose(file);
    }
}

// The real function: Qt's platform plugin and its xcb libraries are opened after this
// library, local to the plugin, so they are looked up in their own library.
template <typename Function>
Function nextSymbol(const char* library, const char* name)
{
    void* function = dlsym(RTLD_NEXT, name);
    if (!function) {
        if (void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD)) function = dlsym(handle, name);
    }
    if (!function) std::abort();
    return reinterpret_cast<Function>(function);
}

} // namespace

// The three ways Qt's xcb backing store puts its image on a window: shared memory,
// a plain image request, or a copy from a server-side pixmap.
extern "C" Cookie xcb_shm_put_image(void* c, std::uint32_t drawable, std::uint32_t gc, std::uint16_t totalWidth,
                                    std::uint16_t totalHeight, std::uint16_t srcX, std::uint16_t srcY,
                                    std::uint16_t srcWidth, std::uint16_t srcHeight, std::int16_t dstX,
                                    std::int16_t dstY, std::uint8_t depth, std::uint8_t format, std::uint8_t sendEvent,
                                    std::uint32_t shmseg, std::uint32_t offset)
{
    NoteFirstPaint();
    using Function = Cookie (*)(void*, std::uint32_t, std::uint32_t, std::uint16_t, std::uint16_t, std::uint16_t,
                                std::uint16_t, std::uint16_t, std::uint16_t, std::int16_t, std::int16_t, std::uint8_t,
                                std::uint8_t, std::uint8_t, std::uint32_t, std::uint32_t);
    static const auto next = nextSymbol<Function>("libxcb-shm.so.0", "xcb_shm_put_image");
    return next(c, drawable, gc, totalWidth, totalHeight, srcX, srcY, srcWidth, srcHeight, dstX, dstY, depth, format,
                sendEvent, shmseg, offset);
}

extern "C" Cookie xcb_image_put(void* c, std::uint32_t drawable, std::uint32_t gc, void* image, std::int16_t x,
                                std::int16_t y, std::uint8_t leftPad)
{
    NoteFirstPaint();
    using Function = Cookie (*)(void*, std::uint32_t, std::uint32_t, void*, std::int16_t, std::int16_t, std::uint8_t);
    static const auto next = nextSymbol<Function>("libxcb-image.so.0", "xcb_image_put");
    return next(c, drawable, gc, image, x, y, leftPad);
}

extern "C" Cookie xcb_copy_area(void* c, std::uint32_t src, std::uint32_t dst, std::uint32_t gc, std::int16_t srcX,
                                std::int16_t srcY, std::int16_t dstX, std::int16_t dstY, std::uint16_t width,
                                std::uint16_t height)
{
    NoteFirstPaint();
    using Function = Cookie (*)(void*, std::uint32_t, std::uint32_t, std::uint32_t, std::int16_t, std::int16_t,
                                std::int16_t, std::int16_t, std::uint16_t, std::uint16_t);
    static const auto next = nextSymbol<Function>("libxcb.so.1", "xcb_copy_area");
    return next(c, src, dst, gc, srcX, srcY, dstX, dstY, width, height);
}
