#include "Castra/MultipartForm.h"

#include <QIODevice>
#include <QRandomGenerator>

MultipartForm::MultipartForm()
{
    // Random, so no field's bytes can contain it by accident.
    const quint64 words[2] = {QRandomGenerator::global()->generate64(), QRandomGenerator::global()->generate64()};
    boundary_ = "Boundary-" + QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

void MultipartForm::addField(const QString& name, const QByteArray& bytes)
{
    fields_.append({name, bytes, nullptr});
}

void MultipartForm::addField(const QString& name, QIODevice* device)
{
    fields_.append({name, {}, device});
}

QByteArray MultipartForm::contentType() const
{
    return "multipart/form-data; boundary=" + boundary_;
}

QByteArray MultipartForm::body() const
{
    // One buffer of the final size: a device's bytes are never held twice.
    qsizetype size = boundary_.size() + 8;
    for (const Field& field : fields_)
        size += (field.device ? field.device->bytesAvailable() : field.bytes.size()) + field.name.size() * 3
              + boundary_.size() + 64;
    QByteArray body;
    body.reserve(size);
    for (const Field& field : fields_) {
        body += "--" + boundary_ + "\r\n";
        QByteArray quotedName = field.name.toUtf8();
        quotedName.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
        body += "Content-Disposition: form-data; name=\"" + quotedName + "\"\r\n\r\n";
        if (field.device) {
            char chunk[64 * 1024];
            for (qint64 n; (n = field.device->read(chunk, sizeof chunk)) > 0;)
                body.append(chunk, qsizetype(n));
        } else {
            body += field.bytes;
        }
        body += "\r\n";
    }
    body += "--" + boundary_ + "--\r\n";
    return body;
}
