#include "Castra/MultipartForm.h"

#include <QRandomGenerator>

MultipartForm::MultipartForm()
{
    // Random, so no field's bytes can contain it by accident.
    const quint64 words[2] = {QRandomGenerator::global()->generate64(), QRandomGenerator::global()->generate64()};
    boundary_ = "Boundary-" + QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

void MultipartForm::addField(const QString& name, const QByteArray& bytes)
{
    fields_.append({name, bytes});
}

QByteArray MultipartForm::contentType() const
{
    return "multipart/form-data; boundary=" + boundary_;
}

QByteArray MultipartForm::body() const
{
    qsizetype size = boundary_.size() + 8;
    for (const auto& [name, bytes] : fields_)
        size += bytes.size() + name.size() * 3 + boundary_.size() + 64;
    QByteArray body;
    body.reserve(size);
    for (const auto& [name, bytes] : fields_) {
        body += "--" + boundary_ + "\r\n";
        QByteArray quotedName = name.toUtf8();
        quotedName.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
        body += "Content-Disposition: form-data; name=\"" + quotedName + "\"\r\n\r\n";
        body += bytes;
        body += "\r\n";
    }
    body += "--" + boundary_ + "--\r\n";
    return body;
}
