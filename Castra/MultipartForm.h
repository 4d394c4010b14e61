#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A multipart/form-data body of plain fields: each part carries only its name (no file name,
// no content type of its own), in the order added.
class MultipartForm {
public:
    MultipartForm();

    void addField(const QString& name, const QByteArray& bytes);

    QByteArray contentType() const; // "multipart/form-data; boundary=…"
    const QByteArray& boundary() const { return boundary_; }
    QByteArray body() const;

private:
    QByteArray boundary_;
    QList<QPair<QString, QByteArray>> fields_;
};
