#pragma once

#include "platform/ui/collection/IndexPath.h"

#include <QPointer>
#include <QWidget>

namespace ui {

// The identifier a reusable view registers under: its class's own name, without namespaces or
// enclosing classes ("Outer::Cell" registers as "Cell").
QString shortClassName(const QMetaObject& meta);
template <typename T>
QString reuseIdentifier()
{
    return shortClassName(T::staticMetaObject);
}

// A view a collection reuses: cells, headers, footers and section backgrounds.
class CollectionReusableView : public QWidget {
    Q_OBJECT
public:
    explicit CollectionReusableView(QWidget* parent = nullptr) : QWidget(parent) {}
    QString reuseId() const { return reuseId_; }
    IndexPath indexPath() const { return indexPath_; }
    // Called before the view is handed out again: clear what the last configuration left.
    virtual void prepareForReuse() {}

private:
    friend class CollectionView;
    QString reuseId_;
    IndexPath indexPath_;
};

class CollectionViewCell : public CollectionReusableView {
    Q_OBJECT
public:
    explicit CollectionViewCell(QWidget* parent = nullptr) : CollectionReusableView(parent) {}
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isFocusedItem() const { return focused_; }
    virtual void setFocusedItem(bool focused);

protected:
    void paintEvent(QPaintEvent* event) override; // selection and focus marks

private:
    bool selected_ = false;
    bool focused_ = false;
};

// A cell that hosts any widget as its content, filling it with margins.
class HostingCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit HostingCell(QWidget* parent = nullptr) : CollectionViewCell(parent) {}
    // The cell takes the content; the previous content is deleted.
    void setContent(QWidget* content, QMargins margins = {});
    QWidget* content() const { return content_; }
    void prepareForReuse() override;
    void setFocusedItem(bool focused) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The content covers the cell: the focus ring is drawn by a view above the content.
    void followMarks();
    QPointer<QWidget> content_;
    QMargins margins_;
    QWidget* marks_ = nullptr;
};

// A cell showing only a spinner: the "more is loading" cell after a paged list.
class ProgressCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit ProgressCell(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* spinner_;
};

} // namespace ui
