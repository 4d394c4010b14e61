#pragma once

#include <QString>

#include <optional>

namespace orvane {

enum class VideoOutputKind {
    openGL, // the engine draws through OpenGL; the window composes the picture through OpenGL
    raster, // the engine's software renderer draws at the shown size; the window copies it
};

// What decides how this machine draws video.
struct VideoOutputFacts {
    QString requested;              // MIRELO_VIDEO_OUTPUT: "gl" or "raster"; any other value decides nothing
    bool softwareGLForced = false;  // LIBGL_ALWAYS_SOFTWARE turned on
    std::optional<QString> glRenderer; // the OpenGL driver's renderer; none where windows cannot draw through OpenGL
};

// OpenGL only where a driver draws in hardware: a software rasteriser makes the window compose
// every frame through it on the GUI thread, which costs more than the frame itself. Without
// OpenGL, the raster output whatever was asked; otherwise what was asked wins.
VideoOutputKind chooseVideoOutput(const VideoOutputFacts& facts);

// This process's choice: the variables as they are now, the driver asked once (GUI thread).
VideoOutputKind videoOutputKind();

} // namespace orvane
