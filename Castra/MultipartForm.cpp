/*
 * Builds a multipart/form-data body from fields held as bytes or as devices to be read. write()
 * does the work and size() predicts its length, so both must agree on the layout: head, value and
 * line break for each field, then one closing line. Writing drains the devices from their current
 * position, so take the size first.
 */
#include "Castra/MultipartForm.h"

#include <QBuffer>
#include <QIODevice>
#include <QRandomGenerator>

MultipartForm::MultipartForm()
{
    // Random, so no field's bytes can contain it by accident.
    const quint64 words[2] = {QRandomGenerator::global()->generate64(), QRandomGenerator::global()->generate64()};
    // 16 random bytes make 32 hex digits, so the boundary is 41 characters, under the 70 the
    // format allows.
    boundary_ = "Boundary-" + QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

void MultipartForm::addField(const QString& name, const QByteArray& bytes)
{
    fields_.append({name, bytes, nullptr});
}

// The form keeps the bare pointer: the device stays the caller's and must be open and alive until
// the body is written.
void MultipartForm::addField(const QString& name, QIODevice* device)
{
    fields_.append({name, {}, device});
}

QByteArray MultipartForm::contentType() const
{
    return "multipart/form-data; boundary=" + boundary_;
}

QByteArray MultipartForm::partHead(const Field& field) const
{
    QByteArray quotedName = field.name.toUtf8();
    quotedName.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return "--" + boundary_ + "\r\nContent-Disposition: form-data; name=\"" + quotedName + "\"\r\n\r\n";
}

QByteArray MultipartForm::closing() const
{
    return "--" + boundary_ + "--\r\n";
}

qint64 MultipartForm::size() const
{
    qint64 size = closing().size();
    for (const Field& field : fields_)
        size += partHead(field).size() + (field.device ? field.device->bytesAvailable() : field.bytes.size()) + 2;
    return size;
}

QByteArray MultipartForm::body() const
{
    // One buffer of the final size: a device's bytes are never held twice.
    QByteArray body;
    body.reserve(size());
    QBuffer buffer(&body);
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return body;
}

bool MultipartForm::write(QIODevice& out) const
{
    const auto put = [&out](const QByteArray& bytes) { return out.write(bytes) == bytes.size(); };
    for (const Field& field : fields_) {
        if (!put(partHead(field)))
            return false;
        if (field.device) {
            char chunk[64 * 1024];
            qint64 n;
            while ((n = field.device->read(chunk, sizeof chunk)) > 0)
                if (out.write(chunk, n) != n)
                    return false;
            if (n < 0)
                return false;
        } else if (!put(field.bytes)) {
            return false;
        }
        // This break belongs to the delimiter that follows, not to the value.
        if (!put("\r\n"))
            return false;
    }
    return put(closing());
}
