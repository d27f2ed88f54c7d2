#include "tools/xdrive/XScreenshot.h"

#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// XDRIVE_SETTLE_MS overrides the wait after moving a window (default 1000).
int SettleMilliseconds() {
    const char* text = std::getenv("XDRIVE_SETTLE_MS");
    return text != nullptr ? std::atoi(text) : 1000;
}

int ShiftOf(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
    const unsigned long value = (pixel & mask) >> ShiftOf(mask);
    const unsigned long maximum = mask >> ShiftOf(mask);
    return static_cast<std::uint8_t>(maximum == 0 ? 0 : value * 255u / maximum);
}

bool IsFullyOnScreen(Display* display, Window window, const XWindowAttributes& attributes) {
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY, &child);
    const Screen* screen = attributes.screen;
    return rootX >= 0 && rootY >= 0 && rootX + attributes.width <= WidthOfScreen(screen) &&
           rootY + attributes.height <= HeightOfScreen(screen);
}

}  // namespace

bool CaptureWindow(Display* display, Window window, RgbImage& image) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
    if (!IsFullyOnScreen(display, window, attributes)) {
        XMoveWindow(display, window, 0, 0);
        XSync(display, False);
        // The moved window shows its new contents only after the program has
        // drawn and presented again (two frame ticks).
        std::this_thread::sleep_for(std::chrono::milliseconds(SettleMilliseconds()));
    }
    XImage* shot = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (shot == nullptr) return false;
    image.width = attributes.width;
    image.height = attributes.height;
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    std::size_t out = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            image.pixels[out++] = Channel(pixel, shot->red_mask);
            image.pixels[out++] = Channel(pixel, shot->green_mask);
            image.pixels[out++] = Channel(pixel, shot->blue_mask);
        }
    }
    XDestroyImage(shot);
    return true;
}
