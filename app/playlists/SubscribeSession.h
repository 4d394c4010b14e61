#pragma once

#include "app/playlists/SubscribeState.h"

#include <functional>
#include <utility>

// What a running subscription shares with its form. The task holds it, never the form: a form
// closed meanwhile has cleared its hooks, and the task runs to its end without it.
struct SubscribeSession {
    SubscribeState state = SubscribeState::idle;
    std::function<void(SubscribeState)> stateChanged; // the form's, while it is open
    std::function<void()> dismiss;                    // the form's, while it is open

    void setState(SubscribeState value)
    {
        state = value;
        if (stateChanged)
            stateChanged(value);
    }
    void close()
    {
        if (auto hook = dismiss) // the hook may clear itself by closing the form
            hook();
    }
    void detach()
    {
        stateChanged = {};
        dismiss = {};
    }
};
