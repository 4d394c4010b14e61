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
    // The body's length in bytes, counting a device's bytes still to read.
    qint64 size() const;
    QByteArray body() const;
    // Writes the body to `out` a chunk at a time; false when a device could not be read or `out`
    // could not take every byte.
    bool write(QIODevice& out) const;

private:
    struct Field {
        QString name;
        QByteArray bytes;
        QIODevice* device = nullptr;
    };
    QByteArray partHead(const Field& field) const;
    QByteArray closing() const;

    QByteArray boundary_;
    QList<Field> fields_;
};
