#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

#include <optional>

namespace ui {

// A symbol image: one of the screens' symbol names, drawn from an SVG shipped with the kit and
// tinted at run time. The SVGs are one-colour, so a palette tints with its first colour and a
// weight only thickens what it can: the point size.
class SymbolImage {
public:
    enum class Weight { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };

    // Nothing when no icon stands for that name.
    static std::optional<SymbolImage> named(const QString& name);
    // The configured form of the helper the screens call: a hierarchical colour wins over palette
    // colours; then the point size and weight.
    static std::optional<SymbolImage> system(const QString& name, std::optional<QColor> hierarchicalColor = std::nullopt,
                                             QList<QColor> paletteColors = {}, std::optional<qreal> pointSize = std::nullopt,
                                             std::optional<Weight> weight = std::nullopt);
    static bool exists(const QString& name);
    static QStringList names();

    const QString& name() const { return name_; }
    QString resourcePath() const { return resource_; }
    // The tint; absent means "the colour of the text around it".
    std::optional<QColor> tint() const { return tint_; }
    QList<QColor> paletteColors() const { return palette_; }
    qreal pointSize() const { return pointSize_; }
    Weight weight() const { return weight_; }

    SymbolImage withTint(std::optional<QColor> color) const;
    SymbolImage withPalette(QList<QColor> colors) const;
    SymbolImage withPointSize(qreal size) const;
    SymbolImage withWeight(Weight weight) const;

    // Square pixmap of side `side` device-independent pixels; `fallback` colours an untinted symbol.
    QPixmap pixmap(int side, qreal devicePixelRatio = 1.0, const QColor& fallback = QColor(Qt::black)) const;
    QIcon icon(const QColor& fallback = QColor(Qt::black)) const;

private:
    SymbolImage(QString name, QString resource) : name_(std::move(name)), resource_(std::move(resource)) {}
    QString name_;
    QString resource_;
    std::optional<QColor> tint_;
    QList<QColor> palette_;
    qreal pointSize_ = 17;
    Weight weight_ = Weight::Regular;
};

// An image of `size` points filled with one colour, at the given scale.
QImage solidImage(const QColor& color, QSize size, qreal devicePixelRatio = 1.0);

} // namespace ui
