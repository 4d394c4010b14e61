#pragma once

// Where an add form's subscription is: `starting` from the first step of its task until the
// task ends. The forms show a spinner in place of "Subscribe" meanwhile.
enum class SubscribeState { idle, starting };
