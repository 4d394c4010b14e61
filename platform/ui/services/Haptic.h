#pragma once

namespace ui {

// One-shot impact feedback. A desktop has no actuator: the default engine does nothing, and tests
// install one that counts.
class Haptic {
public:
    enum class Style { Light, Medium, Heavy, Soft, Rigid };

    class Engine {
    public:
        virtual ~Engine() = default;
        virtual void impact(Style style) = 0;
    };

    static void impact(Style style);
    // nullptr restores the silent default. The engine is not owned.
    static void setEngine(Engine* engine);
};

} // namespace ui
