#pragma once

#include "app/xtream/XTCCategory.h"
#include "app/xtream/XTCClient.h"
#include "platform/concurrency/LatestRequest.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <optional>

// The state of a category-filtered catalogue of one Xtream account that does not depend on the
// kind of entry: the categories, the selected one, whether its entries are loading, and what
// failed last. Every change happens on the GUI thread and is signalled after it, also when the
// new value equals the old one. XTCStreamsDataSource adds the entries of its loader's kind.
class XTCStreamsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isStreamsInLoading READ isStreamsInLoading NOTIFY isStreamsInLoadingChanged)
    Q_PROPERTY(bool hasStreams READ hasStreams NOTIFY streamsChanged)
    Q_PROPERTY(Failure failure READ failure NOTIFY failureChanged)
public:
    // What the last load of each kind left behind; a later success of that kind clears it.
    enum class Failure { None, Categories, Streams };
    Q_ENUM(Failure)

    const XTC::Client& xtc() const { return xtc_; }
    // Absent until the first category load ends; empty after a failed one.
    const std::optional<QList<XTC::Category>>& categories() const { return categories_; }
    const std::optional<XTC::Category>& selection() const { return selection_; }
    // Every write, the same category again included, loads that category's entries; the old
    // entries stay until the new ones arrive. None loads nothing and keeps the entries.
    void setSelection(std::optional<XTC::Category> category);
    bool isStreamsInLoading() const { return isStreamsInLoading_; }
    virtual bool hasStreams() const = 0;
    Failure failure() const { return failure_; }

    // Asks for the categories again and, when they come, selects the first. Never throws.
    QCoro::Task<> loadCategories();
    // Repeats what failed: the categories, or the entries of the selection.
    void retry();

signals:
    void categoriesChanged();
    void selectionChanged();
    void isStreamsInLoadingChanged();
    void streamsChanged();
    void failureChanged();

protected:
    explicit XTCStreamsModel(XTC::Client xtc, QObject* parent = nullptr);
    virtual QCoro::Task<QList<XTC::Category>> requestCategories() const = 0;
    // Starts the load of one category's entries; it ends by calling finishStreamsLoad with its
    // ticket, after storing its entries when it is still the latest.
    virtual void startStreamsLoad(XTC::Category category, platform::concurrency::LatestRequest::Ticket ticket) = 0;
    void finishStreamsLoad(const platform::concurrency::LatestRequest::Ticket& ticket, bool failed);

private:
    void setFailure(Failure failure);

    XTC::Client xtc_;
    std::optional<QList<XTC::Category>> categories_;
    std::optional<XTC::Category> selection_;
    bool isStreamsInLoading_ = false;
    Failure failure_ = Failure::None;
    // Whether the load in flight follows a selection that replaced another (the user's, not the
    // first automatic one): only those end with a haptic.
    bool hapticAfterLoad_ = false;
    platform::concurrency::LatestRequest categoriesRequest_;
    platform::concurrency::LatestRequest streamsRequest_;
};
