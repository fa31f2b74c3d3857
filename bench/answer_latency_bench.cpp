// How soon an answer begins after its key: from a key's delivery to the scoreboard (or to the
// box open over it) to the moment the game's voice is asked to say the answer, and on to the
// moment a speech server has the answer's text. The scoreboard, its keys, its announcer and the
// game's own speech client are the game's; the server is the tests' fake on a UNIX socket of its
// own, run on a thread of its own as a server is a program of its own, and paced as a voice is:
// each utterance takes its time a word, a notification is dropped while anything is said, a
// message waits its turn, an important one cuts what is said. The innings runs at each speed,
// and then sits in its all-out box; the keys are a review key (Page Up and W in turn) and the
// situation key, each pressed at a random moment after the last one's answer reached the server.
//
// usage: bench_answer_latency [--presses N] [--per-word MS] [--warmup S]
// Prints {"per_word_ms":..., "phases":[{"phase":..., "key":"review"|"F9", "asked_ms":[...],
// "received_ms":[...], "unanswered":N}, ...]}: for each key pressed, the milliseconds from its
// delivery to the voice asked, and to the server holding the text.
#include "desktop/window_frame.h"
#include "host/clock_folded_random.h"
#include "host/coarse_clock.h"
#include "host/steady_clock.h"
#include "play/innings_controller.h"
#include "play/qt_services.h"
#include "qt_bench_support.h"
#include "speech/announcer.h"
#include "speech/fake_speech_server.h"
#include "speech/fallback_voice.h"
#include "speech/notice_voice.h"
#include "speech/server_voice.h"
#include "windows/scoreboard.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMutex>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Stamp = std::chrono::steady_clock::time_point;
using speech::Urgency;

Stamp now() {
    return std::chrono::steady_clock::now();
}

double msBetween(Stamp from, Stamp to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The fake server on a thread of its own, noting when the text of each SPEAK arrives.
class ServerThread {
public:
    explicit ServerThread(std::chrono::milliseconds perWord) {
        auto* context = new QObject;
        context->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::finished, context, &QObject::deleteLater);
        thread_.start();
        QMetaObject::invokeMethod(
            context,
            [this, perWord] {
                server_ = new speechtest::FakeSpeechServer;
                server_->perWord = perWord;
                QObject::connect(server_, &speechtest::FakeSpeechServer::received,
                                 [this](const QByteArray& line) { received(line); });
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServerThread() {
        QMetaObject::invokeMethod(
            server_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    [[nodiscard]] QString path() const { return server_->path(); }
    // When `text` first arrived as a SPEAK's text at `after` or later.
    [[nodiscard]] std::optional<Stamp> arrived(const QByteArray& text, Stamp after) {
        const QMutexLocker lock(&mutex_);
        for (const auto& [at, line] : texts_) {
            if (at >= after && line == text) {
                return at;
            }
        }
        return std::nullopt;
    }

private:
    void received(const QByteArray& line) {
        const Stamp at = now();
        if (lastWasSpeak_) {
            const QMutexLocker lock(&mutex_);
            texts_.emplace_back(at, line);
        }
        lastWasSpeak_ = line == "SPEAK";
    }

    QThread thread_;
    speechtest::FakeSpeechServer* server_ = nullptr; // lives on thread_
    bool lastWasSpeak_ = false;                      // read on thread_ alone
    QMutex mutex_;
    std::vector<std::pair<Stamp, QByteArray>> texts_;
};

// The game's voice, noting when it is asked to say each utterance.
class TimingVoice final : public speech::Voice {
public:
    explicit TimingVoice(speech::Voice& inner) : inner_(inner) {
        connect(&inner, &Voice::began, this, &Voice::began);
        connect(&inner, &Voice::ended, this, &Voice::ended);
        connect(&inner, &Voice::ended, this, [this] { --unended_; });
    }
    int say(const QString& text, Urgency urgency) override {
        asked.push_back({now(), text, urgency});
        const int id = inner_.say(text, urgency);
        unended_ += id != 0 ? 1 : 0;
        return id;
    }
    // Whether everything it was given has been said or dropped.
    [[nodiscard]] bool quiet() const { return unended_ <= 0; }
    void stop() override { inner_.stop(); }
    void hurry(bool faster) override { inner_.hurry(faster); }
    void follow(const speech::ReaderVoice& reader) override { inner_.follow(reader); }

    struct Asked {
        Stamp at;
        QString text;
        Urgency urgency;
    };
    std::vector<Asked> asked;

private:
    speech::Voice& inner_;
    int unended_ = 0;
};

constexpr std::chrono::seconds kAnswerBound{15};

struct Samples {
    std::vector<double> asked;
    std::vector<double> received;
    int unanswered = 0;
};

// Presses the keys one after another where the player is, each at a random moment after the
// last one's answer reached the server, and times each answer.
class Presser {
public:
    Presser(TimingVoice& voice, ServerThread& server, Samples& review, Samples& situation,
            int presses)
        : voice_(voice), server_(server), review_(review), situation_(situation),
          presses_(presses) {
        poll_.setInterval(2);
        QObject::connect(&poll_, &QTimer::timeout, [this] { check(); });
        gap_.setSingleShot(true);
        QObject::connect(&gap_, &QTimer::timeout, [this] { press(); });
    }

    // Starts pressing on whatever `where` gives; `done` is told once every press is timed.
    void start(std::function<QWidget*()> where, std::function<void()> done) {
        where_ = std::move(where);
        done_ = std::move(done);
        next();
    }
    void stop() {
        gap_.stop();
        poll_.stop();
        pressed_.reset();
    }
    [[nodiscard]] bool done() const { return count_ >= presses_; }

private:
    struct Pressed {
        bool situation;
        Stamp at;
        std::size_t askedFrom;
        std::optional<Stamp> asked;
        QByteArray text;
    };

    void next() {
        if (done()) {
            stop();
            if (done_) {
                QTimer::singleShot(0, done_);
            }
            return;
        }
        gap_.start(std::uniform_int_distribution<int>(250, 750)(random_));
    }
    void press() {
        QWidget* where = where_();
        if (where == nullptr) {
            return;
        }
        // Page Up, F9, W, F9, ...
        const int k = count_ % 4;
        const Qt::Key key = k == 0 ? Qt::Key_PageUp : k == 2 ? Qt::Key_W : Qt::Key_F9;
        pressed_ = Pressed{key == Qt::Key_F9, now(), voice_.asked.size(), std::nullopt, {}};
        QTest::keyClick(where, key);
        poll_.start();
        check();
    }
    void check() {
        if (!pressed_) {
            return;
        }
        Pressed& p = *pressed_;
        Samples& into = p.situation ? situation_ : review_;
        if (!p.asked) {
            for (std::size_t i = p.askedFrom; i < voice_.asked.size(); ++i) {
                if (voice_.asked[i].urgency == Urgency::Answer) {
                    p.asked = voice_.asked[i].at;
                    p.text = speech::ssipText(voice_.asked[i].text);
                    break;
                }
            }
        }
        if (p.asked) {
            if (const std::optional<Stamp> got = server_.arrived(p.text, *p.asked)) {
                into.asked.push_back(msBetween(p.at, *p.asked));
                into.received.push_back(msBetween(p.at, *got));
                finish();
                return;
            }
        }
        // Longer than any news an answer may wait behind, so that a late answer is timed and
        // never taken for the next key's.
        if (now() - p.at > kAnswerBound) {
            ++into.unanswered;
            finish();
        }
    }
    void finish() {
        pressed_.reset();
        poll_.stop();
        ++count_;
        next();
    }

    TimingVoice& voice_;
    ServerThread& server_;
    Samples& review_;
    Samples& situation_;
    int presses_;
    int count_ = 0;
    std::function<QWidget*()> where_;
    std::function<void()> done_;
    std::optional<Pressed> pressed_;
    QTimer poll_;
    QTimer gap_;
    std::mt19937 random_{20270102};
};

struct Phase {
    const char* name;
    std::optional<innings::Speed> speed; // none: the pace Play starts at
    bool box = false;                    // in the all-out box, reached at Super Fast
};

// Plays innings on fresh scoreboards until every key of the phase has been timed.
void measure(const Phase& phase, TimingVoice& voice, ServerThread& server, Samples& review,
             Samples& situation, int presses, double warmup) {
    host::SteadyClock clock;
    host::CoarseClock coarseClock;
    host::ClockFoldedRandom random(static_cast<std::uint64_t>(clock.now().count()), coarseClock);
    play::QtTimer timer(clock);
    Presser presser(voice, server, review, situation, presses);
    const auto warm = std::chrono::milliseconds(static_cast<int>(warmup * 1000));
    while (!presser.done()) {
        // As a player's next innings, each starts with nothing left to say of the last: what an
        // innings' announcer gave the server is said after it has gone, and answers wait behind
        // it.
        QElapsedTimer quieting;
        quieting.start();
        while (!voice.quiet() && !quieting.hasExpired(60000)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        bench::Finish finish;
        bench::AnsweringBoxes answering(innings::Answer::Yes); // declares; plays again
        play::QtMessageBoxes shown;
        innings::MessageBoxes& boxes =
            phase.box ? static_cast<innings::MessageBoxes&>(shown) : answering;
        windows::Scoreboard board;
        shown.setOwner(&board);
        play::InningsController controller({clock, timer, boxes, random}, board, finish, finish,
                                           nullptr, &voice);
        controller.load({});
        desktop::showWindow(&board);
        if (!QTest::qWaitForWindowActive(&board)) {
            std::fputs("bench_answer_latency: the scoreboard never took the keyboard\n", stderr);
            return;
        }
        if (phase.box) {
            QObject::connect(
                &shown, &play::QtMessageBoxes::opened, &board,
                [&](QMessageBox* box, const innings::MessageBox& asked) {
                    if (asked.question == innings::Question::PlayAgain) {
                        QTimer::singleShot(0, box,
                                           [box] { box->button(QMessageBox::No)->click(); });
                        return;
                    }
                    // The news of the close and the box's own words are under way.
                    QTimer::singleShot(warm, box, [&, box] {
                        presser.start(
                            [box] {
                                return box->focusWidget() != nullptr ? box->focusWidget() : box;
                            },
                            [box] { box->button(QMessageBox::Ok)->click(); });
                    });
                });
        } else {
            QTimer::singleShot(warm, &board, [&] {
                presser.start([&board] { return &board; },
                              [&board] { board.declareAction()->trigger(); });
            });
        }
        if (phase.speed) {
            const innings::Speed speed = *phase.speed;
            QTimer::singleShot(0, &board, [&board, speed] { board.speedAction(speed)->trigger(); });
        }
        board.playButton()->click();
        finish.play();
        presser.stop();
    }
}

std::string json(const char* phase, const char* key, const Samples& s) {
    return std::string("{\"phase\":\"") + phase + "\",\"key\":\"" + key +
           "\",\"asked_ms\":" + bench::jsonList(s.asked) +
           ",\"received_ms\":" + bench::jsonList(s.received) +
           ",\"unanswered\":" + std::to_string(s.unanswered) + "}";
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int presses = std::stoi(bench::option(argc, argv, "--presses", "24"));
    const int perWord = std::stoi(bench::option(argc, argv, "--per-word", "300"));
    const double warmup = std::stod(bench::option(argc, argv, "--warmup", "2.5"));

    ServerThread server{std::chrono::milliseconds(perWord)};
    speech::SsipAddress address;
    address.path = server.path();
    speech::ServerVoice serverVoice(address);
    QWidget host;
    auto* notices = new speech::NoticeVoice(&host);
    // The game's own voice as the session's announcer makes it: the server while it answers,
    // the screen reader's notices while it does not, each utterance brailled.
    speech::FallbackVoice fallback(serverVoice, *notices, &host);
    TimingVoice voice(fallback);
    QEventLoop ready;
    QObject::connect(&serverVoice, &speech::ServerVoice::readyChanged, &ready, &QEventLoop::quit);
    if (!serverVoice.ready()) {
        ready.exec();
    }
    if (!serverVoice.ready()) {
        std::fputs("bench_answer_latency: the speech server did not answer\n", stderr);
        return 1;
    }

    const Phase phases[] = {{"starting pace", std::nullopt},
                            {"Normal", innings::Speed::mnuSNormal},
                            {"Fast", innings::Speed::mnuSFast},
                            {"Super Fast", innings::Speed::mnussfast},
                            {"all-out box", innings::Speed::mnussfast, true}};
    std::string out = "{\"per_word_ms\":" + std::to_string(perWord) + ",\"phases\":[";
    for (const Phase& phase : phases) {
        Samples review;
        Samples situation;
        measure(phase, voice, server, review, situation, presses, warmup);
        out += json(phase.name, "review", review) + ',' + json(phase.name, "F9", situation);
        out += &phase == &phases[std::size(phases) - 1] ? "" : ",";
    }
    std::printf("%s]}\n", out.c_str());
    return 0;
}
