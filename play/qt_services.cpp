#include "play/qt_services.h"

#include "desktop/text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

namespace play {

QtTimer::QtTimer(innings::Clock& clock) : clock_(clock) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &QtTimer::timedOut);
}

void QtTimer::wakeAt(innings::Clock::Time deadline, std::function<void()> wake) {
    deadline_ = deadline;
    wake_ = std::move(wake);
    startFor(deadline);
}

void QtTimer::cancel() {
    timer_.stop();
    wake_ = nullptr;
}

void QtTimer::startFor(innings::Clock::Time deadline) {
    const auto remaining = deadline - clock_.now();
    // Rounded up, so that the wake-up does not come before the deadline.
    const auto ms = remaining <= innings::Clock::Time::zero()
                        ? 0
                        : std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
    timer_.start(static_cast<int>(std::min<decltype(ms)>(ms, std::numeric_limits<int>::max())));
}

void QtTimer::timedOut() {
    if (!wake_) {
        return;
    }
    if (clock_.now() < deadline_) {
        startFor(deadline_); // the event loop's clock ran ahead of the innings' own
        return;
    }
    std::exchange(wake_, nullptr)();
}

void setMessageBoxOwner(innings::MessageBoxes& boxes, QWidget* owner) {
    if (auto* qt = dynamic_cast<QtMessageBoxes*>(&boxes)) {
        qt->setOwner(owner);
    }
}

namespace {

// Keeps the game to the open box, with no modality of Qt's, which a desktop can defeat: a
// compositor that gives the keyboard to the owner window, a box minimised or moved to another
// workspace alone, would leave the game blocked behind a box the player cannot reach.
// - The owner's keys go to the box, whatever window has the keyboard; its own keys (the speeds,
//   the menus) do nothing. A plain letter is left to the shortcut map first, whose Y and N of the
//   box find their keys in the Latin group of any layout.
// - A click on the owner, or the owner being activated or shown, brings the box back to the
//   front; the owner's close box still ends the game.
// - The first input the player gives the box decides it. Return, Space, Escape, a click and the
//   close box answer at once. A button of the box that goes down (under Space or the mouse) holds
//   the answer: until it comes up, every other key, press and close request to the box is
//   dropped. A button that comes up without being clicked (the pointer dragged off it) lets go.
class BoxGuard final : public QObject {
public:
    BoxGuard(QMessageBox& box, QWidget* owner) : QObject(&box), box_(box), owner_(owner) {
        for (QAbstractButton* button : box.buttons()) {
            connect(button, &QAbstractButton::pressed, this, [this, button] {
                if (held_ == nullptr) {
                    held_ = button;
                }
            });
            // A click comes straight after the release it follows; a release alone lets go.
            connect(button, &QAbstractButton::released, this, [this, button] {
                QMetaObject::invokeMethod(
                    this,
                    [this, button] {
                        if (held_ == button && !button->isDown()) {
                            held_ = nullptr;
                        }
                    },
                    Qt::QueuedConnection);
            });
        }
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~BoxGuard() override { QCoreApplication::instance()->removeEventFilter(this); }
    BoxGuard(const BoxGuard&) = delete;
    BoxGuard& operator=(const BoxGuard&) = delete;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (widget == nullptr || !box_.isVisible()) {
            return false;
        }
        if (owner_ != nullptr && widget->window() == owner_) {
            return fromOwner(event);
        }
        if (held_ != nullptr && (widget == &box_ || box_.isAncestorOf(widget))) {
            return whileHeld(receiver, event);
        }
        return false;
    }

private:
    bool fromOwner(QEvent* event) {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() == Qt::NoModifier && !key->text().isEmpty() &&
                key->text().at(0).isLetter()) {
                return false;
            }
            event->accept(); // no shortcut of the owner's: the press follows, to the box
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                           key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                           key->isAutoRepeat(), static_cast<quint16>(key->count()));
            QWidget* target = box_.focusWidget() != nullptr ? box_.focusWidget() : &box_;
            QCoreApplication::sendEvent(target, &copy);
            return true;
        }
        case QEvent::Shortcut:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            bringForward();
            return true;
        case QEvent::WindowActivate:
        case QEvent::Show:
        case QEvent::WindowStateChange:
            // The owner minimised takes the box with it (the window manager hides a window's
            // boxes along with it): it is brought back only when the owner is.
            if (!owner_->isMinimized()) {
                bringForward();
            }
            return false;
        default:
            return false;
        }
    }

    bool whileHeld(QObject* receiver, QEvent* event) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::MouseButtonRelease:
            return receiver != held_;
        case QEvent::Close:
            // The window system's request (the close box); the box's own close, as it is
            // answered, is not spontaneous.
            if (!event->spontaneous()) {
                return false;
            }
            event->ignore();
            return true;
        default:
            return false;
        }
    }

    // From the event loop, once the owner's own handling of the event is over.
    void bringForward() {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!box_.isVisible() ||
                    (owner_ != nullptr && (!owner_->isVisible() || owner_->isMinimized()))) {
                    return;
                }
                if (box_.isMinimized()) {
                    box_.showNormal();
                }
                box_.raise();
                box_.activateWindow();
            },
            Qt::QueuedConnection);
    }

    QMessageBox& box_;
    QPointer<QWidget> owner_;
    QAbstractButton* held_ = nullptr;
};

// Wide enough for its caption and the title bar's buttons. Qt sizes a box by its text, with room
// for the caption in a font of its own and 50 px: a window manager's bold title font and its
// buttons need more, and a short text ("Play again?") leaves the caption cut. The caption's width
// in a bold title font, and room for the title bar's icons and buttons, within the screen:
// openbox's icon and three buttons take about 90 px of its title bar and icewm's three icons
// about 80, while Qt's own title bar on Wayland centres the caption between its icon and its
// three buttons, about 70 px on each side.
int captionWidth(const QMessageBox& box) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    constexpr int kLeastTitlePixels = 12; // no window manager tried draws its title smaller
    if (QFontInfo(font).pixelSize() < kLeastTitlePixels) {
        font.setPixelSize(kLeastTitlePixels);
    }
    constexpr int kDecoration = 150;
    int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + kDecoration;
    const QScreen* screen = box.parentWidget() != nullptr ? box.parentWidget()->screen()
                                                          : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        width = std::min(width, screen->availableGeometry().width());
    }
    return width;
}

void makeRoomForCaption(QMessageBox& box) {
    auto* buttons = box.findChild<QDialogButtonBox*>();
    if (buttons == nullptr || box.layout() == nullptr) {
        return;
    }
    const QMargins margins = box.layout()->contentsMargins();
    // The button row spans the whole box: its least width is the box's, less the margins.
    buttons->setMinimumWidth(captionWidth(box) - margins.left() - margins.right());
}

} // namespace

void QtMessageBoxes::open(const innings::MessageBox& box,
                          std::function<void(innings::Answer)> answered) {
    cancel();
    // A box of a window already gone, or of none, has no parent; the window flags stay those of
    // a dialog either way.
    QWidget* owner = owner_ != nullptr && owner_->isVisible() ? owner_.data() : nullptr;
    auto* message = new QMessageBox(owner);
    box_ = message;
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->setWindowTitle(desktop::qText(box.title));
    message->setTextFormat(Qt::PlainText);
    message->setText(QString::fromStdString(box.text));
    message->setIcon(box.icon == innings::Icon::Question ? QMessageBox::Question
                                                         : QMessageBox::NoIcon);
    message->setWindowModality(Qt::NonModal);
    // A caption and a close box only: a box minimised or maximised apart from its window would
    // leave the game waiting behind it.
    message->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint);
    QPushButton* yes = nullptr;
    if (box.buttons == innings::Buttons::Ok) {
        QPushButton* ok = message->addButton(QMessageBox::Ok);
        message->setDefaultButton(ok);
        message->setEscapeButton(ok);
    } else {
        yes = message->addButton(QMessageBox::Yes);
        QPushButton* no = message->addButton(QMessageBox::No);
        message->setDefaultButton(box.defaultButton == innings::Answer::Yes ? yes : no);
        // The close box of a question answers No.
        message->setEscapeButton(no);
        // Y and N, from the keys that carry those letters in the Latin group of the player's
        // layouts (the shortcut map looks there when the active group has no Latin letters),
        // and from whichever of the game's windows has the keyboard.
        for (QPushButton* button : {yes, no}) {
            auto* letter =
                new QShortcut(QKeySequence(button == yes ? Qt::Key_Y : Qt::Key_N), message, button,
                              &QPushButton::click, Qt::ApplicationShortcut);
            letter->setAutoRepeat(false);
        }
    }
    makeRoomForCaption(*message);
    new BoxGuard(*message, owner);
    const int asked = ++asked_;
    const innings::Buttons buttons = box.buttons;
    // The first answer stands: a second press queued behind it (a double-click, a press on the
    // other button) reaches the box once it is closed, and must not change what it said. The
    // close box answers before QMessageBox records its escape button, hence the null.
    connect(message, &QDialog::finished, this,
            [this, message, yes, buttons, asked, answered = std::move(answered)] {
                if (box_ != message) {
                    return;
                }
                const QAbstractButton* clicked = message->clickedButton();
                box_ = nullptr;
                const innings::Answer answer =
                    clicked != nullptr && clicked == yes ? innings::Answer::Yes
                    : buttons == innings::Buttons::Ok    ? innings::Answer::Ok
                                                         : innings::Answer::No;
                // The keyboard goes back to the window the box belongs to at once: with no
                // window manager to hand it on, it would go to the desktop.
                if (QWidget* parent = message->parentWidget();
                    parent != nullptr && parent->isVisible()) {
                    if (parent->isMinimized()) {
                        parent->showNormal();
                    }
                    parent->activateWindow();
                }
                Q_EMIT closed();
                // From the event loop, not from inside the box's own handling of the press.
                QMetaObject::invokeMethod(
                    this,
                    [this, asked, answered, answer] {
                        if (asked == asked_) {
                            answered(answer);
                        }
                    },
                    Qt::QueuedConnection);
            });
    message->show();
    // Qt gives the keyboard to a modal window as it is shown, and to no other: with no window
    // manager to hand it on, the box would open with the keys still on the scoreboard.
    message->activateWindow();
    Q_EMIT opened(message, box);
}

void QtMessageBoxes::cancel() {
    ++asked_; // an answer already on its way is dropped
    if (QMessageBox* open = std::exchange(box_, nullptr)) {
        open->disconnect(this);
        open->hide();
        open->deleteLater();
        Q_EMIT closed();
    }
}

} // namespace play
