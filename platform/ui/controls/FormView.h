#pragma once

#include <QHash>
#include <QScrollArea>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace ui {

class FormSection;

// A grouped, inset list as the declarative forms show: sections of rounded cards on the grouped
// background, each with an optional header and footer, rows separated by hairlines.
class FormView : public QScrollArea {
    Q_OBJECT
public:
    explicit FormView(QWidget* parent = nullptr);
    FormSection* addSection(const QString& header = {}, const QString& footer = {});
    QList<FormSection*> sections() const { return sections_; }
    void clear();

private:
    QWidget* content_;
    QVBoxLayout* layout_;
    QList<FormSection*> sections_;
};

class FormSection : public QWidget {
    Q_OBJECT
public:
    FormSection(const QString& header, const QString& footer, QWidget* parent = nullptr);

    // A row holding any widget.
    QWidget* addRow(QWidget* content);
    // A title with an accessory (switch, picker, text) at the trailing end.
    QWidget* addRow(const QString& title, QWidget* accessory = nullptr);
    // A row that acts as a button; destructive rows are red.
    QWidget* addButtonRow(const QString& title, std::function<void()> action, bool destructive = false);
    // A row with a value and a chevron that opens something.
    QWidget* addNavigationRow(const QString& title, const QString& value, std::function<void()> action);
    // Takes a row out and deletes it.
    void removeRow(QWidget* row);
    int rowCount() const { return rows_.size(); }
    QList<QWidget*> rows() const { return rows_; }
    // Rows straight on the form's background: no card, no hairlines, no row insets (a colour
    // grid, a prominent button). Set before adding rows.
    void setPlain(bool plain);
    bool isPlain() const { return plain_; }
    QLabel* headerLabel() const { return header_; }
    QLabel* footerLabel() const { return footer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* header_;
    QLabel* footer_;
    QWidget* card_;
    QVBoxLayout* cardLayout_;
    QList<QWidget*> rows_;
    bool plain_ = false;
    QHash<QObject*, std::function<void()>> actions_;
};

} // namespace ui
