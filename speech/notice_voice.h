// The screen reader as the voice, when no speech server answers the game: each utterance is an
// accessible notification, shown afresh with its words, which a screen reader says as it appears
// and a braille display shows. When the game speaks for itself, the same notices in a status bar,
// with their words as text alone, go to the braille display only.
#pragma once

#include "speech/voice.h"

#include <vector>

class QWidget;

namespace speech {

enum class Presentation : std::uint8_t {
    Spoken,  // said by the screen reader and shown on a braille display
    Brailled // shown on a braille display, and said by nobody
};

class NoticeVoice final : public Voice {
public:
    // The notices are children of `host`, which they leave as it looks, and go with it. The
    // screen reader never tells when it has said a notice: each utterance is over at once for
    // the voice, and the announcer reckons how long the reader takes to say it.
    explicit NoticeVoice(QWidget* host, Presentation presentation = Presentation::Spoken);

    int say(const QString& text, Urgency urgency) override;
    void stop() override {}

private:
    void over(int id);

    // Notices in turn, so that a screen reader that reads a notice's words a moment after it
    // appeared still finds that notice's words: a few when the reader says them, and so takes
    // them no faster than it speaks; more for braille alone, which may show every notice of
    // the play.
    std::vector<QWidget*> notices_;
    std::size_t next_ = 0;
    int lastId_ = 0;
};

} // namespace speech
