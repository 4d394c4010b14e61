#pragma once

#include <QImage>
#include <QString>

namespace ui {

// The QR code of a text's UTF-8 bytes at the medium error-correction level, one pixel per module
// (dark modules black, light ones white) and no quiet zone: whoever shows it scales it up and
// leaves the margin. A null image when the text cannot be encoded (empty, or too long for the
// largest symbol).
QImage qrCodeImage(const QString& text);

} // namespace ui
