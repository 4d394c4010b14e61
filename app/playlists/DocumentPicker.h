#pragma once

#include <QList>
#include <QUrl>

#include <functional>

class QFileDialog;
class QWidget;

// The file chooser of the new playlist form: one existing plain-text or M3U playlist file per
// opening, starting in the home folder. Files are used where they are, never copied.
class DocumentPicker {
public:
    // The only filter offered: every kind of file the playlist reader takes.
    static QString nameFilter();
    // Appends each picked file that is not in the list yet, in the order given.
    static void append(QList<QUrl>& fileURLs, const QList<QUrl>& picked);
    // Opens the chooser window-modal over `parent` and returns at once. `picked` gets what was
    // chosen; `closed` runs when the chooser goes away, whether a file was chosen or not.
    static QFileDialog* open(QWidget* parent, std::function<void(const QList<QUrl>&)> picked, std::function<void()> closed);
};
