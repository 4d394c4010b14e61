#include "platform/ui/images/QRCodeImage.h"

#include <qrencode.h>

#include <memory>

namespace ui {

QImage qrCodeImage(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Byte mode over the raw UTF-8, version chosen by the encoder.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code || code->width <= 0)
        return {};
    const int width = code->width;
    QImage image(width, width, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < width; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = (code->data[y * width + x] & 1) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    return image;
}

} // namespace ui
