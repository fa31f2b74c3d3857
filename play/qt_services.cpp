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
#include <chrono>
#include <limits>

namespace play {

QtEventPump::QtEventPump(innings::Clock& clock) : clock_(clock) {
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
}

void QtEventPump::runEventsUntil(innings::Clock::Time deadline) {
    const auto remaining = deadline - clock_.now();
    if (remaining <= innings::Clock::Time::zero()) {
        QCoreApplication::processEvents();
        return;
    }
    // Rounded up, so that the wake-up does not come before the deadline.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
    wake_.start(static_cast<int>(std::min<decltype(ms)>(ms, std::numeric_limits<int>::max())));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    wake_.stop();
}

void setMessageBoxOwner(innings::MessageBoxes& boxes, QWidget* owner) {
    if (auto* qt = dynamic_cast<QtMessageBoxes*>(&boxes)) {
        qt->setOwner(owner);
    }
}

namespace {

// The first input the player gives a box decides it. A letter shortcut (Y, N, Alt+Y) answers
// through a click Qt delays by about 100 ms to show the button going down, while Return, Space,
// Escape, a click and the close box answer at once: without this, a Return 40 ms after a Y would
// answer first. A button of the box that goes down (under a shortcut's delayed click, Space or the
// mouse) holds the answer: until it comes up, every other key, press and close request to the box
// is dropped. A button that comes up without being clicked (the pointer dragged off it) lets go.
class FirstInputDecides final : public QObject {
public:
    explicit FirstInputDecides(QMessageBox& box) : box_(box) {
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
    ~FirstInputDecides() override { QCoreApplication::instance()->removeEventFilter(this); }
    FirstInputDecides(const FirstInputDecides&) = delete;
    FirstInputDecides& operator=(const FirstInputDecides&) = delete;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (held_ == nullptr || !inBox(receiver)) {
            return false;
        }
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

private:
    [[nodiscard]] bool inBox(QObject* receiver) const {
        auto* widget = qobject_cast<QWidget*>(receiver);
        return widget != nullptr && (widget == &box_ || box_.isAncestorOf(widget));
    }

    QMessageBox& box_;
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

innings::Answer QtMessageBoxes::show(const innings::MessageBox& box) {
    // A box of a window already gone, or of none, has no parent; the window flags stay those of
    // a dialog either way.
    QMessageBox message(owner_ != nullptr && owner_->isVisible() ? owner_.data() : nullptr);
    message.setWindowTitle(desktop::qText(box.title));
    message.setTextFormat(Qt::PlainText);
    message.setText(QString::fromStdString(box.text));
    message.setIcon(box.icon == innings::Icon::Question ? QMessageBox::Question
                                                        : QMessageBox::NoIcon);
    message.setWindowModality(Qt::ApplicationModal);
    // A caption and a close box only: a box minimised or maximised apart from its window would
    // leave the game blocked behind it.
    message.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    QPushButton* ok = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    if (box.buttons == innings::Buttons::Ok) {
        ok = message.addButton(QMessageBox::Ok);
        message.setDefaultButton(ok);
        message.setEscapeButton(ok);
    } else {
        yes = message.addButton(QMessageBox::Yes);
        no = message.addButton(QMessageBox::No);
        message.setDefaultButton(box.defaultButton == innings::Answer::Yes ? yes : no);
        // The close box of a question answers No.
        message.setEscapeButton(no);
    }
    makeRoomForCaption(message);
    // The first answer stands: a second press queued behind it (a double-click, a press on
    // the other button) reaches the box once it is closed, and must not change what it said.
    // The close box answers before QMessageBox records its escape button, hence the null.
    bool answered = false;
    const QAbstractButton* clicked = nullptr;
    QObject::connect(&message, &QDialog::finished, &message, [&] {
        if (!answered) {
            answered = true;
            clicked = message.clickedButton();
        }
    });
    {
        const FirstInputDecides firstInput(message);
        message.exec();
    }
    // The keyboard goes back to the window the box belongs to: with no window manager to hand
    // it on, it would go to the desktop, and the function keys would do nothing until a click.
    if (QWidget* owner = message.parentWidget(); owner != nullptr && owner->isVisible()) {
        owner->activateWindow();
    }
    if (clicked != nullptr && clicked == yes) {
        return innings::Answer::Yes;
    }
    return box.buttons == innings::Buttons::Ok ? innings::Answer::Ok : innings::Answer::No;
}

} // namespace play
