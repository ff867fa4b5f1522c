// The preview's image on Windows, between the host window (host_window_win32.cpp) and the
// client context (dc_win32.cpp). The preview window is another program's, which paints its
// own background into it whenever it likes; so the saver draws each frame into an image of
// the preview's whole client area, black where no frame draws, and copies that whole image
// into the preview at the frame's end. The host's background never outlasts a frame, and the
// image goes in one copy, so nothing flickers.
#ifndef SAVER_CASEMENT_WIN32_HOST_FRAME_WIN32_H
#define SAVER_CASEMENT_WIN32_HOST_FRAME_WIN32_H

#include "windows_clean.h"

namespace casement {

// The memory context that holds the preview's image, its bitmap selected; null while the
// saver has no preview window.
HDC HostFrameDC();
// Copies the image into the preview window.
void ShowHostFrame();

}  // namespace casement

#endif
