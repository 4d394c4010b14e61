/*
 * Decides whether video is drawn through OpenGL or as raster images. videoOutputKind gathers the
 * facts from the environment and, where it matters, from a trial OpenGL context; chooseVideoOutput
 * turns them into the choice and depends on nothing but its argument. An unset renderer name means
 * that no usable context was found, which rules OpenGL out whatever was requested.
 */
#include "Orvane/video/VideoOutputChoice.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace orvane {

namespace {
const char* const requestVariable = "MIRELO_VIDEO_OUTPUT";

bool softwareRenderer(const QString& renderer)
{
    // Looked for anywhere in the name, since drivers add details such as the LLVM version to it.
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    return false;
}

// As the GL library reads it.
bool softwareGLForced()
{
    const QString value = qEnvironmentVariable("LIBGL_ALWAYS_SOFTWARE").trimmed().toLower();
    return value == QLatin1String("1") || value == QLatin1String("true") || value == QLatin1String("yes");
}

std::optional<QString> probeRenderer()
{
    // Windows there are images in memory: a GL widget has no window to compose into.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return std::nullopt;
    QOpenGLContext context;
    // Asks for the format of the application's shared context, where there is one, so the trial
    // resembles the contexts used later.
    if (QOpenGLContext* share = QOpenGLContext::globalShareContext())
        context.setFormat(share->format());
    if (!context.create())
        return std::nullopt;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return std::nullopt;
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    // Copied while the context is still current. A missing name gives an empty string, not an
    // unset one: a context did work, so OpenGL stays possible.
    const QString renderer = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return renderer;
}
} // namespace

VideoOutputKind chooseVideoOutput(const VideoOutputFacts& facts)
{
    if (!facts.glRenderer)
        return VideoOutputKind::raster;
    const QString requested = facts.requested.trimmed().toLower();
    // Tested before the software checks, so an explicit request for gl wins over a software
    // renderer.
    if (requested == QLatin1String("gl"))
        return VideoOutputKind::openGL;
    if (requested == QLatin1String("raster") || facts.softwareGLForced || softwareRenderer(*facts.glRenderer))
        return VideoOutputKind::raster;
    return VideoOutputKind::openGL;
}

VideoOutputKind videoOutputKind()
{
    VideoOutputFacts facts;
    facts.requested = qEnvironmentVariable(requestVariable);
    facts.softwareGLForced = softwareGLForced();
    // The driver is asked only where its answer can change the choice, and only once.
    const QString requested = facts.requested.trimmed().toLower();
    // True only where the answer is raster whatever the driver says. The renderer then stays
    // unset, which chooseVideoOutput also turns into raster. A request for gl is still probed, as
    // it needs a working context.
    const bool decided = requested == QLatin1String("raster") || (requested != QLatin1String("gl") && facts.softwareGLForced);
    if (!decided) {
        // Initialised on the first undecided call and kept for the life of the process; the
        // environment is read again on every call.
        static const std::optional<QString> renderer = probeRenderer();
        facts.glRenderer = renderer;
    }
    return chooseVideoOutput(facts);
}

} // namespace orvane
