#pragma once

#include <QtGlobal>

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
        // An impact of a given strength, 0 to 1; engines without strengths take it as a plain one.
        virtual void impactAtIntensity(Style style, qreal intensity)
        {
            (void)intensity;
            impact(style);
        }
    };

    static void impact(Style style);
    static void impact(Style style, qreal intensity);
    // nullptr restores the silent default. The engine is not owned.
    static void setEngine(Engine* engine);
};

} // namespace ui
