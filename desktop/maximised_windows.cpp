#include "desktop/maximised_windows.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QLayout>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace desktop {

namespace {

constexpr Qt::WindowStates kCompositorSized = Qt::WindowMaximized | Qt::WindowFullScreen;

class MaximisedWindows final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
            if (auto* widget = qobject_cast<QWidget*>(watched);
                widget != nullptr && widget->isWindow()) {
                watch(widget);
            }
            break;
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr) {
                putBackWhenNormal(widget);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // What a window's size limits were before it was maximised, and its size then.
    struct Limits {
        QSize size;
        QSize minimum;
        QSize maximum;
        QLayout::SizeConstraint constraint = QLayout::SetDefaultConstraint;
        Qt::Alignment alignment;
    };

    void watch(QWidget* widget) {
        QWindow* window = widget->windowHandle();
        if (window == nullptr || window->property(kWatched).toBool()) {
            return;
        }
        window->setProperty(kWatched, true);
        // The title bar's button asks through QWindow::setWindowStates, which says so at once,
        // before the compositor has answered with the size it wants: the limits go first.
        connect(window, &QWindow::windowStateChanged, this,
                [this, target = QPointer<QWidget>(widget)](Qt::WindowState state) {
                    if (target != nullptr && (state & kCompositorSized) != 0) {
                        letGo(target);
                    }
                });
        connect(widget, &QObject::destroyed, this, [this, widget] { held_.remove(widget); });
    }

    void letGo(QWidget* widget) {
        if (held_.contains(widget)) {
            return;
        }
        QLayout* layout = widget->layout();
        held_.insert(widget,
                     {widget->size(), widget->minimumSize(), widget->maximumSize(),
                      layout != nullptr ? layout->sizeConstraint() : QLayout::SetDefaultConstraint,
                      layout != nullptr ? layout->alignment() : Qt::Alignment()});
        if (layout != nullptr) {
            layout->setSizeConstraint(QLayout::SetNoConstraint);
            // Laid out at its top left at the size it asks for; an alignment alone asks for no
            // new layout, which a message box would answer by fixing its size again.
            layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        // Smaller too: a window larger than the screen is given the screen.
        widget->setMinimumSize(0, 0);
        widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }

    // The limits come back once the compositor has made the window normal again and it stands at
    // its own size, so that putting them back resizes nothing.
    void putBackWhenNormal(QWidget* widget) {
        const auto held = held_.constFind(widget);
        const QWindow* window = widget->windowHandle();
        if (held == held_.cend() || window == nullptr ||
            (window->windowStates() & kCompositorSized) != 0 || widget->size() != held->size) {
            return;
        }
        const Limits limits = *held;
        held_.erase(held);
        widget->setMinimumSize(limits.minimum);
        widget->setMaximumSize(limits.maximum);
        if (QLayout* layout = widget->layout()) {
            layout->setAlignment(limits.alignment);
            layout->setSizeConstraint(limits.constraint);
        }
    }

    static constexpr const char* kWatched = "bailsnapMaximiseWatched";
    QHash<const QWidget*, Limits> held_;
};

} // namespace

void letMaximisedWindowsTakeTheirSize(QObject* owner) {
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        return;
    }
    auto* watcher = new MaximisedWindows(owner);
    QCoreApplication::instance()->installEventFilter(watcher);
}

} // namespace desktop
