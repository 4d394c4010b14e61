#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QSize>

#include <string>

namespace testsupport {

// A picture encoded as PNG, as a loopback server hands it out.
inline std::string encodedPNG(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A picture of one colour, encoded as PNG: the artwork or logo a loopback server hands out.
inline std::string pngBytes(QColor color, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return encodedPNG(image);
}

} // namespace testsupport
