#pragma once

#include "app/ui/IFSectionStyle.h"

#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

// A section of an information page: an optional title above its content, drawn on a card
// (near-white with a faint shadow in the light appearance, translucent grey with a faint inner
// border in the dark) unless its style is `hidden`.
class IFSection : public QWidget {
    Q_OBJECT
public:
    IFSection(std::optional<QString> title, IFSectionStyle background, Qt::Alignment alignment, int spacing,
              const QList<QWidget*>& content, QWidget* parent = nullptr);

    QLabel* header() const { return header_; }
    // The content's card, or the bare content column when hidden.
    QWidget* card() const { return card_; }
    IFSectionStyle background() const { return background_; }
    static constexpr int cornerRadius = 20;

private:
    QLabel* header_ = nullptr;
    QWidget* card_;
    IFSectionStyle background_;
};
