/*
 * Opens its own connection to the named display and, only for a viewable window, grabs the whole
 * window as one ZPixmap image and copies it out row by row. The sizes are written only when an
 * image came back, and the connection is closed on every path once it opened.
 */
#include "tests/quarnel/e2e/x_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

std::vector<uint32_t> CaptureWindow(const std::string& display, unsigned long window, int* width, int* height) {
  std::vector<uint32_t> pixels;
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return pixels;
  XWindowAttributes a;
  if (XGetWindowAttributes(d, window, &a) && a.map_state == IsViewable) {
    XImage* image = XGetImage(d, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    if (image) {
      *width = a.width;
      *height = a.height;
      pixels.reserve(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
      for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
      XDestroyImage(image);
    }
  }
  XCloseDisplay(d);
  return pixels;
}
