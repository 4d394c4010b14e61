#pragma once

#include "app/vod/PageBuilder.h"

#include <QList>

#include <coroutine>
#include <memory>
#include <stdexcept>

namespace vodtest {

// Pages a test hands out one at a time: every build waits until the test answers its page with
// items or a failure, so the test decides when (and whether) each page arrives. The answer
// resumes the waiting build at once, so the page has landed when `answer` returns.
class ScriptedPages {
public:
    struct Answer {
        QList<int> items;
        bool hasMore = true;
        bool fails = false;
    };

    QList<qint64> asked; // every page number asked for, in order

    void answer(Answer reply)
    {
        pending_ = std::move(reply);
        if (auto waiting = std::exchange(waiting_, {}))
            waiting.resume();
    }

    struct Wait {
        ScriptedPages* pages;
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> handle) { pages->waiting_ = handle; }
        void await_resume() const {}
    };

private:
    friend struct ScriptedBuilder;
    Answer pending_;
    std::coroutine_handle<> waiting_;
};

struct ScriptedBuilder {
    using Client = std::shared_ptr<ScriptedPages>;
    using Item = int;

    QCoro::Task<Page<int>> build(const Client& pages, const QString&, qint64 page) const
    {
        std::shared_ptr<ScriptedPages> script = pages;
        script->asked.append(page);
        co_await ScriptedPages::Wait{script.get()};
        if (script->pending_.fails)
            throw std::runtime_error("page failed");
        co_return Page<int>{script->pending_.items, script->pending_.hasMore};
    }
};

} // namespace vodtest
