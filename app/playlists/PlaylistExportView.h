#pragma once

#include "app/model/M3UPlaylist.h"
#include "platform/ui/navigation/NavigationController.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform::sql {
class DatabasePool;
}
namespace ui {
class SpinnerView;
}
class QAbstractButton;
class QLabel;

// Writes one stored playlist to a file the user picks, as an M3U playlist or a plain-text list.
// A click on the export button encodes every channel off the GUI thread, then asks where to save;
// a saved file closes the sheet. A failed encoding or save says so and the sheet stays.
class PlaylistExportView : public ui::NavigationController {
    Q_OBJECT
public:
    enum class ExportType { m3uPlaylist, plainText };
    // Asks where to save, starting from a suggested path; nothing when the user cancels.
    using SaveLocationChooser = std::function<std::optional<QString>(QWidget* parent, const QString& suggestedPath)>;
    // Makes the file's bytes in a format (a MIME type of M3UExportType).
    using Encoder = std::function<QCoro::Task<QByteArray>(M3U::Playlist playlist, QString type)>;

    PlaylistExportView(M3U::Playlist playlist, std::shared_ptr<platform::sql::DatabasePool> database,
                       QWidget* parent = nullptr);

    static QString title(ExportType type);
    // The playlist's title as a file name: "/", a leading dot, control characters, line and
    // paragraph separators and direction controls turned into "-", and "Playlist" for an empty
    // title, then the format's extension.
    static QString defaultFilename(const QString& title, ExportType type);

    ExportType exportType() const { return exportType_; }
    void setExportType(ExportType type);
    bool isProcessing() const { return processing_; }
    QString buttonText() const;
    void setSaveLocationChooser(SaveLocationChooser chooser) { chooseLocation_ = std::move(chooser); }
    void setEncoder(Encoder encoder) { encode_ = std::move(encoder); }
    // What a click on the export button does; ignored while an encoding runs.
    void exportPlaylist();

signals:
    void exportTypeChanged(ExportType type);
    void processingChanged(bool processing);
    // After the bytes were encoded and offered: where they went, or nothing.
    void finished(std::optional<QString> savedPath);

private:
    void setProcessing(bool processing);
    void save(const QByteArray& bytes);

    M3U::Playlist playlist_;
    std::shared_ptr<platform::sql::DatabasePool> database_;
    ExportType exportType_ = ExportType::m3uPlaylist;
    bool processing_ = false;
    quint64 generation_ = 0;
    SaveLocationChooser chooseLocation_;
    Encoder encode_;
    QList<QAbstractButton*> cards_;
    QAbstractButton* exportButton_ = nullptr;
    QLabel* exportLabel_ = nullptr;
    ui::SpinnerView* spinner_ = nullptr;
};
