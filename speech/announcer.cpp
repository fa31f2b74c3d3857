#include "speech/announcer.h"

#include "desktop/text.h"
#include "innings/innings.h"
#include "speech/fallback_voice.h"
#include "speech/notice_voice.h"
#include "speech/screen_reader.h"
#include "speech/server_voice.h"
#include "windows/layout.h"
#include "windows/menu_item_accessible.h"
#include "windows/scoreboard.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <utility>

namespace speech {

using desktop::qText;
using windows::ControlSpec;
using windows::Scoreboard;

namespace {

// For a listener's tools: each notice with the wall-clock time it was given, so that when it
// began to be heard can be set beside it, and each ball bowled.
const QString& noticeLog() {
    static const QString path = qEnvironmentVariable("BAILSNAP_NOTICE_LOG");
    return path;
}

void logged(const char* kind, const QString& text) {
    if (noticeLog().isEmpty()) {
        return;
    }
    QFile log(noticeLog());
    if (log.open(QIODevice::Append | QIODevice::Text)) {
        const auto now =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch());
        log.write(QStringLiteral("%1 %2 %3\n")
                      .arg(now.count(), 0, 'f', 3)
                      .arg(QLatin1String(kind), text)
                      .toUtf8());
    }
}

// Whether a change of `row` is one of the board's looks that can mark a figure (a strike light,
// a ball circle, the commentary's background); a figure's mark names the look's control.
bool isLook(const innings::FieldRow& row) {
    return row.aspect == innings::Aspect::Back || row.aspect == innings::Aspect::Fill ||
           row.aspect == innings::Aspect::Visible;
}

// Whether the player has silenced the game's own voice (its key), for the whole program.
bool gameVoiceSilenced = false;

// Orca's own voice as it first starts, with nothing saved: rate 50, pitch 5 and volume 10 on
// its scales, which it gives the server as 2, 10 and 100.
ReaderVoice withReaderDefaults(ReaderVoice voice) {
    voice.rate = voice.rate.value_or(2);
    voice.pitch = voice.pitch.value_or(10);
    voice.volume = voice.volume.value_or(100);
    return voice;
}

// Roughly how long the screen reader takes to say a notice, which it never tells: a moment
// before it begins, then its letters, its figures (each digit is a word or two: "204" is "two
// hundred and four") and its pauses, as espeak-ng says them at the server's rate 0 (within a
// tenth on the game's own notices), faster or slower with the player's rate (the speech
// server's voices run from about half to three times as fast across its scale). Reckoned a
// little long: too short a reckoning has the reader fall behind, each notice queued behind the
// last, where one too long only drops a routine notice more.
innings::Clock::Time reckonedTime(const QString& text, std::optional<int> rate) {
    using namespace std::chrono;
    double seconds = 0.0;
    for (const QChar c : text) {
        if (c.isDigit()) {
            seconds += 0.35;
        } else if (c.isLetter()) {
            seconds += 0.075;
        } else if (QStringView(u".,!:;-").contains(c)) {
            seconds += 0.15;
        }
    }
    const double r = std::clamp(rate.value_or(0), -100, 100) / 100.0;
    const double pace = r >= 0 ? 1.0 + 2.0 * r : 1.0 + 0.5 * r;
    return duration_cast<innings::Clock::Time>(500ms + duration<double>(1.15 * seconds / pace));
}

constexpr std::string_view kButtonAfterClose = "Innings over";
constexpr const char* kDeclareDescription =
    "Asks whether to declare the innings, and declares it on Yes";
constexpr const char* kClosedDescription = "The innings is over";
constexpr const char* kSpeedInForce = "The speed in force";
constexpr const char* kVoiceOff =
    "The game's voice is off: its news is shown in braille. F8 brings the voice back.";
constexpr const char* kVoiceOn = "The game's voice is on.";
constexpr const char* kStartingPace = "Speed: a ball every second, as every innings starts";

} // namespace

Announcer::Announcer(QWidget* host, innings::Clock* clock) : Announcer(host, clock, nullptr) {}

Announcer::Announcer(Voice& voice, innings::Clock* clock, QWidget* brailleHost)
    : Announcer(brailleHost, clock, &voice) {}

Announcer::Announcer(QWidget* host, innings::Clock* clock, Voice* voice)
    : clock_(clock), wake_(new QTimer(&listening_)) {
    wake_->setSingleShot(true);
    QObject::connect(wake_, &QTimer::timeout, &listening_, [this] { next(); });
    if (voice != nullptr) {
        given_ = voice;
        if (host != nullptr) {
            braille_ = new NoticeVoice(host, Presentation::Brailled);
        }
        listen(*voice);
        return;
    }
    host_ = host;
    reader_ = &ScreenReader::session();
    notices_ = new NoticeVoice(host);
    QObject::connect(reader_, &ScreenReader::runningChanged, &listening_, [this](bool running) {
        if (!running) {
            forgetAll();
        }
    });
}

Announcer::~Announcer() = default;

bool Announcer::voiceSilenced() {
    return gameVoiceSilenced;
}

void Announcer::silenceVoice(bool silenced) {
    gameVoiceSilenced = silenced;
}

Announcer::Route Announcer::route() {
    if (given_ != nullptr) {
        return Route::Given;
    }
    // A sighted player's game says nothing: neither the server nor the notices have anyone to
    // speak for.
    if (reader_ == nullptr || !reader_->running()) {
        return Route::Nobody;
    }
    if (!readerVoice_) {
        readerVoice_ = withReaderDefaults(playerReaderVoice(QCoreApplication::applicationName()));
    }
    if (gameVoiceSilenced || !readerVoice_->speaks) {
        return Route::Braille;
    }
    // The server while it answers (or while its first connection is still being made, for which
    // the fallback voice holds the news); the screen reader, paced here, whenever it is away.
    if (server() != nullptr && (session_->ready() || !session_->settled())) {
        return Route::Server;
    }
    return Route::Reader;
}

Voice* Announcer::server() {
    if (!serverAsked_) {
        serverAsked_ = true;
        // A player who wants the screen reader to say the notices asks for it. Otherwise the
        // server says them while it answers and the screen reader's notices whenever it does
        // not, each shown in braille either way.
        if (qEnvironmentVariable("BAILSNAP_SPEECH") != QLatin1String("screen-reader") &&
            host_ != nullptr) {
            session_ = sessionServerVoice();
            if (session_ != nullptr) {
                server_ = new FallbackVoice(*session_, *notices_, host_);
            }
        }
        if (server_ != nullptr) {
            server_->follow(*readerVoice_);
            listen(*server_);
        }
    }
    return server_;
}

innings::Clock::Time Announcer::now() const {
    return clock_ != nullptr ? clock_->now() : innings::Clock::Time{};
}

void Announcer::listen(Voice& voice) {
    Voice* by = &voice;
    QObject::connect(by, &Voice::began, &listening_, [this, by](int id) { began(by, id); });
    QObject::connect(by, &Voice::ended, &listening_,
                     [this, by](int id, bool whole) { ended(by, id, whole); });
}

void Announcer::began(Voice* by, int id) {
    speaking_ = id;
    speakingBy_ = by;
    for (Utterance& u : uttered_) {
        if (u.by == by && u.id == id) {
            u.begun = true;
            lastHeard_ = u.text;
        }
    }
    next();
}

void Announcer::announce(const innings::Notice& notice) {
    if (notice.text.empty()) {
        return;
    }
    logged(notice.rank == innings::Rank::Highlight ? "important" : "routine",
           QString::fromStdString(notice.text));
    tell(QString::fromStdString(notice.text), notice.rank, QString::fromStdString(notice.brief),
         notice.closes);
}

void Announcer::announce(const QString& text, innings::Rank rank) {
    if (text.isEmpty()) {
        return;
    }
    logged(rank == innings::Rank::Highlight ? "important" : "routine", text);
    tell(text, rank, text, false);
}

void Announcer::tell(const QString& text, innings::Rank rank, const QString& brief, bool closes) {
    if (route() == Route::Nobody) {
        return;
    }
    if (rank == innings::Rank::Highlight) {
        important_.push_back({text, brief, now(), closes});
    } else {
        routine_ = text;
        routineAt_ = now();
    }
    next();
}

void Announcer::answer(const QString& text, int topic) {
    if (text.isEmpty() ||
        std::any_of(uttered_.begin(), uttered_.end(),
                    [&](const Utterance& u) { return u.kind == Kind::Answer && u.text == text; }) ||
        std::any_of(waiting_.begin(), waiting_.end(),
                    [&](const Waiting& w) { return w.text == text; })) {
        return;
    }
    // A key pressed twice, with a ball between that changed the words.
    if (topic != 0 && topic == lastTopic_ && clock_ != nullptr &&
        now() - lastTopicAt_ < kAskedAgain) {
        return;
    }
    lastTopic_ = topic;
    lastTopicAt_ = now();
    logged("answer", text);
    ask(text, topic, false, false);
}

void Announcer::question(const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    logged("answer", text);
    ask(text, 0, true, true);
}

void Announcer::questionAnswered() {
    std::erase_if(waiting_, [](const Waiting& w) { return w.question; });
    settle();
    if (Utterance* s = speaking(); s != nullptr && s->question) {
        cut(*s);
    }
    next();
}

void Announcer::ask(const QString& text, int topic, bool behindNews, bool question) {
    routine_.clear();
    if (route() == Route::Nobody) {
        return;
    }
    settle();
    const bool newsSaid = std::any_of(uttered_.begin(), uttered_.end(),
                                      [](const Utterance& u) { return u.kind == Kind::Important; });
    // A box follows the news that led to it; and news that has waited its time is not cut
    // again: the answer comes after it.
    if (behindNews ? !important_.empty() || newsSaid : newsOverdue()) {
        // The same question asked again waits in its place with its newer words.
        std::erase_if(waiting_,
                      [topic](const Waiting& w) { return topic != 0 && w.topic == topic; });
        waiting_.push_back({text, topic, question});
        cutShort(Kind::Answer);
        next();
        return;
    }
    // Said at once, as a key cuts a screen reader's speech: routine news is dropped, an
    // earlier answer cut short, and important news told again after it.
    cutShort(Kind::Important);
    if (Voice* own = route() == Route::Given ? given_.data() : server_.data()) {
        own->hurry(false);
    }
    say(text, Kind::Answer, now(), question);
}

Announcer::Utterance* Announcer::speaking() {
    const auto it = std::find_if(uttered_.begin(), uttered_.end(), [this](const Utterance& u) {
        return u.by == speakingBy_ && u.id == speaking_;
    });
    return it != uttered_.end() ? &*it : nullptr;
}

void Announcer::cutShort(Kind upTo) {
    // Routine news gives way to answers, and answers to important news.
    const auto weight = [](Kind k) { return k == Kind::Routine ? 0 : k == Kind::Answer ? 1 : 2; };
    if (Utterance* s = speaking(); s != nullptr && weight(s->kind) <= weight(upTo)) {
        cut(*s);
    }
}

void Announcer::cut(Utterance& u) {
    if (!u.reckoned) {
        // The voice tells it ended, cut. Asked again before it has, it would stop whatever it
        // began next.
        if (!std::exchange(u.stopped, true)) {
            u.by->stop();
        }
        return;
    }
    // The screen reader is cut by the next notice it is given.
    const Utterance was = u;
    uttered_.erase(uttered_.begin() + (&u - uttered_.data()));
    speaking_ = 0;
    speakingBy_ = nullptr;
    if (was.kind == Kind::Important) {
        important_.insert(important_.begin(), {was.text, was.text, was.at});
    }
}

void Announcer::forgetAll() {
    important_.clear();
    routine_.clear();
    waiting_.clear();
    for (Utterance& u : uttered_) {
        if (!u.reckoned && u.by == speakingBy_ && u.id == speaking_) {
            cut(u);
        }
    }
    std::erase_if(uttered_, [](const Utterance& u) { return u.reckoned; });
}

void Announcer::say(const QString& text, Kind kind, innings::Clock::Time at, bool question,
                    bool waited) {
    const Route r = route();
    const Urgency urgency = kind == Kind::Routine     ? Urgency::Routine
                            : kind == Kind::Important ? Urgency::Important
                                                      : Urgency::Answer;
    if (r == Route::Nobody) {
        return;
    }
    const auto brailled = [this, &text] {
        if (braille_ == nullptr && host_ != nullptr) {
            braille_ = new NoticeVoice(host_, Presentation::Brailled);
        }
        if (braille_ != nullptr) {
            braille_->say(text, Urgency::Answer);
        }
    };
    if (r == Route::Braille) {
        // Every notice: a braille display shows each at once, and nothing is said.
        brailled();
        lastHeard_ = text;
        return;
    }
    if (r == Route::Given || r == Route::Server) {
        Voice* voice = r == Route::Given ? given_.data() : server_.data();
        if (const int id = voice->say(text, urgency); id != 0) {
            uttered_.push_back({voice,
                                id,
                                kind,
                                text,
                                at,
                                {},
                                voice == speakingBy_ && id == speaking_,
                                false,
                                question,
                                waited});
            if (r == Route::Given) {
                brailled(); // the server's own voice brailles what it is given
            }
            return;
        }
        if (r == Route::Given) {
            return;
        }
        // The server did not take it: the screen reader says it meanwhile.
    }
    const int id = notices_->say(text, urgency);
    lastHeard_ = text; // the screen reader never tells: shown is the best that can be known
    if (clock_ == nullptr) {
        return; // with no time to reckon by, every notice is over at once
    }
    const innings::Clock::Time ends = now() + reckonedTime(text, readerVoice_->rate);
    uttered_.push_back({notices_.data(), id, kind, text, at, ends, true, true, question, waited});
    speaking_ = id;
    speakingBy_ = notices_.data();
    wakeAt(ends);
}

void Announcer::ended(Voice* by, int id, bool whole) {
    const auto it = std::find_if(uttered_.begin(), uttered_.end(),
                                 [by, id](const Utterance& u) { return u.by == by && u.id == id; });
    if (it == uttered_.end()) {
        return; // another window's
    }
    // Important news cut short for an answer is told again, first, once the answer is said.
    if (!whole && it->kind == Kind::Important) {
        important_.insert(important_.begin(), {it->text, it->text, it->at});
    }
    uttered_.erase(it);
    next();
}

void Announcer::settle() {
    const innings::Clock::Time t = now();
    std::erase_if(uttered_, [this, t](const Utterance& u) {
        const bool over = u.reckoned && u.ends <= t;
        if (over && u.by == speakingBy_ && u.id == speaking_) {
            speaking_ = 0;
            speakingBy_ = nullptr;
        }
        return over;
    });
}

void Announcer::wakeAt(innings::Clock::Time at) {
    // Without an event loop (a test that drives the voice's events itself) nothing can wake.
    if (clock_ == nullptr || QAbstractEventDispatcher::instance() == nullptr) {
        return;
    }
    using namespace std::chrono;
    const auto in = std::max(0L, static_cast<long>(ceil<milliseconds>(at - now()).count()));
    if (!wake_->isActive() || wake_->remainingTime() > in) {
        wake_->start(static_cast<int>(std::min(in, 600000L)));
    }
}

bool Announcer::newsOverdue() const {
    const innings::Clock::Time t = now();
    if (!important_.empty() && t - important_.front().at >= kImportantDue) {
        return true;
    }
    return std::any_of(uttered_.begin(), uttered_.end(), [&](const Utterance& u) {
        return u.kind == Kind::Important && t - u.at >= kImportantDue;
    });
}

void Announcer::sayNews() {
    // The latest in full, with the score; those before it in brief.
    QStringList said;
    for (const News& news : important_) {
        const QString& words = &news == &important_.back() ? news.text : news.brief;
        if (!words.isEmpty()) {
            said.push_back(words);
        }
    }
    const innings::Clock::Time at = important_.front().at;
    // News that has waited, waits behind other news or has more with it is said faster, to
    // catch up; so is all news of play too quick to tell ball by ball.
    const bool hurried =
        brisk_ || important_.size() > 1 || !uttered_.empty() || now() - at > kRoutineFresh;
    if (Voice* own = route() == Route::Given ? given_.data() : server_.data()) {
        own->hurry(hurried);
    }
    important_.clear();
    say(said.join(u' '), Kind::Important, at);
}

void Announcer::next() {
    settle();
    const bool newsSaid = std::any_of(uttered_.begin(), uttered_.end(),
                                      [](const Utterance& u) { return u.kind == Kind::Important; });
    const innings::Clock::Time due =
        important_.empty() ? innings::Clock::Time::max() : important_.front().at + kImportantDue;
    // An answer that waited for news comes once that news is said, ahead of later news still
    // within its time, or after one utterance of news whatever its time: answers and news take
    // turns, and neither waits for ever.
    if (!waiting_.empty() && !newsSaid && (answersTurn_ || now() < due)) {
        const Waiting w = waiting_.front();
        waiting_.erase(waiting_.begin());
        answersTurn_ = false;
        cutShort(Kind::Answer);
        say(w.text, Kind::Answer, now(), w.question, true);
        if (!important_.empty()) {
            wakeAt(due);
        }
        return;
    }
    if (!important_.empty()) {
        // What comes while the voice says other news waits here, to be told together, in
        // brief, once the voice is free: queued in the voice it would be told in full, and fall
        // further behind. The innings' last words go at once, to be heard before the screen
        // reader reads the box; and news that has waited its time behind answers cuts them.
        const bool busy = std::any_of(uttered_.begin(), uttered_.end(),
                                      [](const Utterance& u) { return u.kind != Kind::Routine; });
        const bool closes = important_.back().closes;
        const bool waitedSaid = std::any_of(uttered_.begin(), uttered_.end(),
                                            [](const Utterance& u) { return u.waited; });
        if (busy && !closes && (newsSaid || waitedSaid || now() < due)) {
            if (!newsSaid) {
                wakeAt(due);
            }
            return;
        }
        cutShort(busy && !closes ? Kind::Answer : Kind::Routine);
        answersTurn_ = !waiting_.empty();
        sayNews();
        return;
    }
    if (routine_.isEmpty() || !uttered_.empty() || !waiting_.empty()) {
        return;
    }
    const bool fresh = clock_ == nullptr || now() - routineAt_ <= kRoutineFresh;
    const QString text = std::exchange(routine_, QString());
    if (fresh) {
        if (Voice* own = route() == Route::Given ? given_.data() : server_.data()) {
            own->hurry(brisk_);
        }
        say(text, Kind::Routine, routineAt_);
    }
}

ScoreboardAnnouncer::ScoreboardAnnouncer(Scoreboard& board, const innings::Innings& innings,
                                         innings::Clock& clock, QObject* parent, Voice* voice)
    : QObject(parent), board_(board), innings_(innings), announcer_(board.client(), &clock, voice),
      playDescription_(board.playButton()->accessibleDescription()) {
    auto* situation = new QAction(&board);
    situation->setObjectName(QStringLiteral("situation"));
    situation->setShortcut(QKeySequence(kSituationKey));
    // Like the speed keys, it works while the innings is bowled.
    situation->setShortcutContext(Qt::WindowShortcut);
    board.addAction(situation);
    connect(situation, &QAction::triggered, this, &ScoreboardAnnouncer::speakSituation);
    auto* voiceKey = new QAction(&board);
    voiceKey->setObjectName(QStringLiteral("gameVoice"));
    voiceKey->setShortcut(QKeySequence(kVoiceKey));
    voiceKey->setShortcutContext(Qt::WindowShortcut);
    board.addAction(voiceKey);
    connect(voiceKey, &QAction::triggered, this, &ScoreboardAnnouncer::toggleVoice);
    board.installEventFilter(this);
    for (const innings::FieldRow& row : innings::kFields) {
        if (!isLook(row)) {
            continue;
        }
        for (const ControlSpec& spec : windows::scoreboardLayout().controls) {
            if (spec.mark.by == row.control) {
                if (QWidget* figure =
                        board.control(QString::fromStdString(windows::objectName(spec)))) {
                    markedBy_.at(static_cast<std::size_t>(row.field)).push_back(figure);
                }
            }
        }
    }
}

void ScoreboardAnnouncer::watchMenus() {
    for (const innings::SpeedSetting& setting : innings::kSpeeds) {
        const innings::Speed item = setting.item;
        connect(board_.speedAction(item), &QAction::triggered, this,
                [this, item] { speedChosen(item); });
    }
    describeSpeed(QString::fromLatin1(kStartingPace));
}

void ScoreboardAnnouncer::describeSpeed(const QString& description,
                                        std::optional<innings::Speed> inForce) {
    // Each item is read with its key, and the one in force says so (the menu draws no check).
    for (const innings::SpeedSetting& setting : innings::kSpeeds) {
        windows::describeMenuItem(board_.speedAction(setting.item),
                                  setting.item == inForce ? QString::fromLatin1(kSpeedInForce)
                                                          : QString());
    }
    // The menu shows no check mark; its description tells the pace.
    const QList<QObject*> holders =
        board_.speedAction(innings::Speed::mnuSNormal)->associatedObjects();
    for (QObject* holder : holders) {
        if (auto* menu = qobject_cast<QMenu*>(holder)) {
            menu->setAccessibleDescription(description);
        }
    }
}

void ScoreboardAnnouncer::speedChosen(innings::Speed item) {
    const QString said = QString::fromStdString(innings::speedNotice(item));
    describeSpeed(said, item);
    announcer_.answer(said);
}

void ScoreboardAnnouncer::changed(const innings::Change& change) {
    const innings::Board& board = innings_.board();
    using innings::Field;
    if (change.field == Field::Command1) {
        QPushButton* button = board_.playButton();
        button->setAccessibleName(board.Command1.empty() ? qText(kButtonAfterClose) : QString());
        // What the button does under the caption it shows: Declare and Stop both ask to declare.
        const QString does = board.Command1 == innings::texts::play ? playDescription_
                             : board.Command1.empty() ? QString::fromLatin1(kClosedDescription)
                                                      : QString::fromLatin1(kDeclareDescription);
        if (button->accessibleDescription() != does) {
            button->setAccessibleDescription(does);
        }
        // Play starts every innings at a ball a second, whatever was chosen before.
        if (board.Command1 == innings::texts::declare && board.Total.blank()) {
            describeSpeed(QString::fromLatin1(kStartingPace));
        }
        // The innings' close is told with its last wicket.
        if (!board.Command1.empty()) {
            announcer_.answer(QString::fromStdString(innings::buttonNotice(board.Command1)));
        }
        return;
    }
    if (change.field == Field::result && innings_.ball().appealPending() &&
        innings::toldDetail(telling_, innings_.balldelay()) == innings::Detail::EveryBall) {
        announcer_.announce(qText(innings::appealNotice()));
    }
    if (!QAccessible::isActive()) {
        return;
    }
    // A figure's description is read afresh whenever a screen reader comes to it; told at
    // every change, the figures nobody is on would flood the reader with events every ball.
    for (QWidget* figure : markedBy_.at(static_cast<std::size_t>(change.field))) {
        if (figure->hasFocus()) {
            QAccessibleEvent event(figure, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void ScoreboardAnnouncer::ballCompleted(const innings::BallOutcome& ball) {
    // Every ball in the words the history keeps, told or not.
    if (!noticeLog().isEmpty()) {
        logged("ball",
               QString::fromStdString(
                   innings::ballNotice(ball, innings_.board(), innings::Detail::EveryBall).text));
    }
    const double pace = innings_.balldelay();
    announcer_.setBrisk(innings::toldDetail(telling_, pace) == innings::Detail::Highlights);
    announcer_.announce(innings::toldNotice(ball, innings_.board(), telling_, pace));
}

void ScoreboardAnnouncer::speakSituation() {
    const QString said = QString::fromStdString(innings::situationNotice(innings_));
    announcer_.answer(said, kSituationKey);
    Q_EMIT answered(said);
}

void ScoreboardAnnouncer::toggleVoice() {
    const bool silenced = !Announcer::voiceSilenced();
    // Told in the voice it leaves, or on the braille display once it has gone.
    Announcer::silenceVoice(silenced);
    announcer_.answer(silenced ? QString::fromLatin1(kVoiceOff) : QString::fromLatin1(kVoiceOn));
}

void ScoreboardAnnouncer::boxOpened(const QString& text) {
    QString question = text.trimmed();
    if (!question.isEmpty() && !question.back().isPunct()) {
        question += u'.';
    }
    announcer_.question(question + u' ' +
                        QString::fromStdString(innings::situationNotice(innings_)));
}

void ScoreboardAnnouncer::boxClosed() {
    announcer_.questionAnswered();
}

bool ScoreboardAnnouncer::eventFilter(QObject* watched, QEvent* event) {
    // The innings' boxes are the board's children: in one, the situation key reads the box's
    // question and the score.
    if (watched == &board_ && event->type() == QEvent::ChildPolished) {
        if (auto* box = qobject_cast<QMessageBox*>(static_cast<QChildEvent*>(event)->child())) {
            box->installEventFilter(this);
        }
    } else if (auto* box = qobject_cast<QMessageBox*>(watched);
               box != nullptr && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == kSituationKey) {
        const QString said =
            box->text() + u' ' + QString::fromStdString(innings::situationNotice(innings_));
        announcer_.answer(said, kSituationKey);
        Q_EMIT answered(said);
    }
    return false;
}

} // namespace speech
