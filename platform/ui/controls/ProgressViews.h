#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace ui {

// A thin bar filled to a fraction, in the accent colour unless tinted.
class LinearProgressView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress)
public:
    explicit LinearProgressView(QWidget* parent = nullptr);
    qreal progress() const { return progress_; }
    void setProgress(qreal fraction);
    void setTint(std::optional<QColor> tint) { tint_ = std::move(tint); update(); }
    static constexpr int barThickness = 4;
    QSize sizeHint() const override { return QSize(120, barThickness); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal progress_ = 0;
    std::optional<QColor> tint_;
};

// A ring filled clockwise from the top to a fraction.
class CircularProgressView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress)
public:
    explicit CircularProgressView(QWidget* parent = nullptr);
    qreal progress() const { return progress_; }
    void setProgress(qreal fraction);
    void setLineWidth(qreal width) { lineWidth_ = width; update(); }
    void setTint(std::optional<QColor> tint) { tint_ = std::move(tint); update(); }
    QSize sizeHint() const override { return QSize(28, 28); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal progress_ = 0;
    qreal lineWidth_ = 3;
    std::optional<QColor> tint_;
};

} // namespace ui
