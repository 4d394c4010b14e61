#include "app/playlists/DocumentPicker.h"

#include <QDir>
#include <QFileDialog>

QString DocumentPicker::nameFilter()
{
    // One filter by name: filters made from MIME types open on the first type's own globs and
    // list the M3U types once each under the same description.
    return QObject::tr("Playlists (*.m3u *.m3u8 *.txt)");
}

void DocumentPicker::append(QList<QUrl>& fileURLs, const QList<QUrl>& picked)
{
    for (const QUrl& url : picked)
        if (!fileURLs.contains(url))
            fileURLs.append(url);
}

QFileDialog* DocumentPicker::open(QWidget* parent, std::function<void(const QList<QUrl>&)> picked, std::function<void()> closed)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("DocumentPicker"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter());
    dialog->setDirectory(QDir::homePath());
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, picked = std::move(picked)] {
        if (picked)
            picked(dialog->selectedUrls());
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [closed = std::move(closed)] {
        if (closed)
            closed();
    });
    dialog->open();
    return dialog;
}
