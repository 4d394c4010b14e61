#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// A multipart/form-data body of plain fields: each part carries only its name (no file name,
// no content type of its own), in the order added.
class MultipartForm {
public:
    MultipartForm();

    void addField(const QString& name, const QByteArray& bytes);
    // The device's remaining bytes, read straight into the body when it is built.
    void addField(const QString& name, QIODevice* device);

    QByteArray contentType() const; // "multipart/form-data; boundary=…"
    const QByteArray& boundary() const { return boundary_; }
    QByteArray body() const;

private:
    struct Field {
        QString name;
        QByteArray bytes;
        QIODevice* device = nullptr;
    };
    QByteArray boundary_;
    QList<Field> fields_;
};
