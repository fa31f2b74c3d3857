#include "play/qt_services.h"

#include "desktop/text.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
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
    message.exec();
    if (clicked != nullptr && clicked == yes) {
        return innings::Answer::Yes;
    }
    return box.buttons == innings::Buttons::Ok ? innings::Answer::Ok : innings::Answer::No;
}

} // namespace play
