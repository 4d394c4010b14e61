#pragma once

#include "platform/ui/core/ViewController.h"
#include "platform/ui/menu/Menu.h"

#include <QColor>
#include <QImage>
#include <QUrl>

#include <functional>
#include <optional>

class QScrollArea;
class StrecheyView;

// The base of the film and series detail screens: a large header picture above the content
// that moves with a parallax and fades as the page scrolls, while the bar turns from a clear one
// with a round back button into an opaque one with the title. Until the subclass says its data
// is loaded, the small picture shows blurred under a spinner and the title.
class StrecheyViewController : public ui::ViewController {
    Q_OBJECT
    Q_PROPERTY(bool isLoaded READ isLoaded WRITE setLoaded NOTIFY isLoadedChanged)
public:
    using Builder = std::function<QWidget*()>;

    StrecheyViewController(QString preferredTitle, QUrl sourceImageURL, QUrl imageURL, QColor background,
                           qreal preferredStrecheyHeight, Builder header, Builder body, Builder footer,
                           QWidget* parent = nullptr);

    bool isLoaded() const { return isLoaded_; }
    void setLoaded(bool loaded);
    QString preferredTitle() const { return preferredTitle_; }
    QUrl sourceImageURL() const { return sourceImageURL_; }
    QUrl imageURL() const { return imageURL_; }
    QColor background() const { return background_; }
    qreal preferredStrecheyHeight() const { return preferredStrecheyHeight_; }
    qreal strechyHeaderHeight() const { return strechyHeaderHeight_; }
    std::optional<QSize> viewSize() const { return viewSize_; }
    std::optional<qreal> navigationBarAlpha() const { return navigationBarAlpha_; }
    // The header's top edge in the window, as last scrolled.
    std::optional<qreal> geometryMinY() const { return geometryMinY_; }

    // The titled controllers of the stack, root first, as the back button's menu lists them.
    static ui::Menu backMenu(QPointer<StrecheyViewController> controller);
    QWidget* backButton() const { return backButton_; }
    QScrollArea* scrollArea() const { return scroll_; }
    StrecheyView* content() const { return content_; }
    // Scrolls the page so the header's top edge stands `minY` from the window's top (≤ 0).
    void scrollHeaderTo(qreal minY);
    // The header picture as shown (cropped and blurred for the current width), once loaded.
    QImage headerImage() const;

    // Driven by scrolling; applies the bar fade.
    void headerMoved(qreal minY);

signals:
    void isLoadedChanged(bool loaded);
    void headerImageReady();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupNavigationItem();
    void applyBar();
    void setViewSize(QSize size);
    qreal topInset() const;

    QString preferredTitle_;
    QUrl sourceImageURL_;
    QUrl imageURL_;
    QColor background_;
    qreal preferredStrecheyHeight_;
    Builder header_;
    Builder body_;
    Builder footer_;
    bool isLoaded_ = false;
    qreal strechyHeaderHeight_;
    std::optional<QSize> viewSize_;
    std::optional<qreal> navigationBarAlpha_;
    std::optional<qreal> geometryMinY_;
    QWidget* backButton_ = nullptr;
    QWidget* loadingView_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    StrecheyView* content_ = nullptr;
};
