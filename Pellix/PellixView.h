#pragma once

#include "Pellix/Pellix.h"

#include "platform/ui/core/Binding.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace pellix {

// The slider bound to a value of its owner: it shows what the getter reads and, while dragged,
// writes what it shows through the setter. The owner calls refresh() when the value changed
// elsewhere; a refresh during a drag is ignored, so the fill follows the pointer only.
class PellixView : public QWidget {
    Q_OBJECT
public:
    using Binding = ui::Binding<double>;
    // Called with true when an edit begins and with false, and the value released at, when it ends.
    using EditingChanged = std::function<void(bool editing, double value)>;

    PellixView(Binding value, std::pair<double, double> range, EditingChanged onEditingChanged, QWidget* parent = nullptr);

    PellixView& trackColor(const QColor& color, std::optional<QColor> enlarged = std::nullopt);
    PellixView& progressColor(const QColor& color, std::optional<QColor> enlarged = std::nullopt);
    // The same by names of the application's colours (ui::namedColor): a resting colour
    // whose name is unknown stays as it was; an enlarged one that is absent or unknown is none.
    PellixView& trackColor(const QString& name, const std::optional<QString>& enlarged = std::nullopt);
    PellixView& progressColor(const QString& name, const std::optional<QString>& enlarged = std::nullopt);
    PellixView& continuous(bool isContinuous);
    // None switches the feedback off.
    PellixView& feedback(std::shared_ptr<SliderFeedbackGenerator> generator);

    void refresh();
    Pellix* control() const { return control_; }

private:
    Binding value_;
    Pellix* control_;
};

} // namespace pellix
