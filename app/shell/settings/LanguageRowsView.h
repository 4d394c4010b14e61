#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace shell {

// The rows of a language page, drawn by one widget inside the page's card: the page lists every
// language of the table (nearly 500 rows), and a widget per row took so long to build and lay
// out that the previous page stayed on screen meanwhile. Only the rows in view are painted. A
// click or Return chooses a row; the arrows, Home, End and the page keys move a focus ring.
class LanguageRowsView : public QWidget {
    Q_OBJECT
public:
    explicit LanguageRowsView(std::vector<QString> names, QWidget* parent = nullptr);

    static constexpr int rowHeight = 46;
    int rowCount() const { return int(names_.size()); }
    QString name(int row) const { return names_.at(size_t(row)); }
    std::optional<int> rowNamed(const QString& name) const;
    QRect rowRect(int row) const { return QRect(0, row * rowHeight, width(), rowHeight); }
    // The row with the checkmark; none checks no row.
    std::optional<int> checkedRow() const { return checked_; }
    void setCheckedRow(std::optional<int> row);
    std::optional<int> currentRow() const { return current_; }

    std::function<void(int row)> onChoose;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setCurrentRow(int row);

    std::vector<QString> names_;
    std::optional<int> checked_;
    std::optional<int> current_;
};

} // namespace shell
