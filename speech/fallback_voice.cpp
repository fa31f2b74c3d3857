#include "speech/fallback_voice.h"

#include "speech/notice_voice.h"
#include "speech/server_voice.h"

#include <QWidget>
#include <algorithm>

namespace speech {

FallbackVoice::FallbackVoice(ServerVoice& server, Voice& notices, QWidget* host,
                             std::chrono::milliseconds retellWithin)
    : Voice(host), server_(&server), notices_(&notices),
      braille_(new NoticeVoice(host, Presentation::Brailled)) {
    retell_.setSingleShot(true);
    retell_.setInterval(retellWithin);
    connect(&retell_, &QTimer::timeout, this, [this] {
        for (Entry& entry : entries_) {
            if (entry.route == Route::Waiting) {
                toNotices(entry);
            }
        }
    });
    connect(&server, &ServerVoice::readyChanged, this, &FallbackVoice::serverReady);
    connect(&server, &ServerVoice::lost, this, &FallbackVoice::serverLost);
    connect(&server, &Voice::began, this, [this](int id) {
        if (const Entry* entry = find(Route::Server, id)) {
            Q_EMIT began(entry->id);
        }
    });
    connect(&server, &Voice::ended, this,
            [this](int id, bool whole) { over(Route::Server, id, whole); });
    connect(&notices, &Voice::ended, this,
            [this](int id, bool whole) { over(Route::Notices, id, whole); });
}

int FallbackVoice::say(const QString& text, Urgency urgency) {
    Entry entry{++lastId_, urgency, text};
    if (server_ != nullptr && server_->ready()) {
        toServer(entry);
    } else if (server_ == nullptr || server_->settled()) {
        toNotices(entry);
    }
    // The screen reader's notices show in braille what they say; beside the server the braille
    // notices show it, whether the server says it now, later or never.
    if (entry.route != Route::Notices && braille_ != nullptr) {
        braille_->say(text, Urgency::Answer);
    }
    entries_.push_back(std::move(entry));
    return entries_.back().id;
}

void FallbackVoice::toServer(Entry& entry) {
    const int id = server_ != nullptr ? server_->say(entry.text, entry.urgency) : 0;
    if (id == 0) {
        toNotices(entry);
        return;
    }
    entry.route = Route::Server;
    entry.routeId = id;
}

void FallbackVoice::toNotices(Entry& entry) {
    // The screen reader never tells what it has begun to say: a notice shown has begun, as far
    // as anyone can know. Told later than say(), and ahead of the notice's end, which the notices
    // tell later too.
    const int own = entry.id;
    QMetaObject::invokeMethod(
        this,
        [this, own] {
            const auto it = std::find_if(entries_.begin(), entries_.end(), [own](const Entry& e) {
                return e.id == own && e.route == Route::Notices;
            });
            if (it != entries_.end()) {
                Q_EMIT began(own);
            }
        },
        Qt::QueuedConnection);
    entry.route = Route::Notices;
    entry.routeId = notices_ != nullptr ? notices_->say(entry.text, entry.urgency) : 0;
    if (entry.routeId == 0) {
        // Nobody can say it: over, not said, but later than say().
        const int id = entry.id;
        entry.route = Route::Waiting;
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                const auto it = std::find_if(entries_.begin(), entries_.end(),
                                             [id](const Entry& e) { return e.id == id; });
                if (it != entries_.end()) {
                    entries_.erase(it);
                    Q_EMIT ended(id, false);
                }
            },
            Qt::QueuedConnection);
    }
}

void FallbackVoice::serverReady(bool ready) {
    for (Entry& entry : entries_) {
        if (entry.route != Route::Waiting) {
            continue;
        }
        // What waited for the first connection goes to the reader once the server is known not
        // to answer; lost news waits its while for the server to come back.
        if (ready) {
            toServer(entry);
        } else if (!entry.retold) {
            toNotices(entry);
        }
    }
    if (ready) {
        retell_.stop();
    }
}

void FallbackVoice::serverLost(int id) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) {
        return e.route == Route::Server && e.routeId == id;
    });
    if (it == entries_.end()) {
        return; // another window's
    }
    switch (it->urgency) {
    case Urgency::Routine: {
        // Stale by the time anyone could say it.
        const int own = it->id;
        entries_.erase(it);
        Q_EMIT ended(own, false);
        return;
    }
    case Urgency::Answer:
        // Asked for now: the reader says it now.
        toNotices(*it);
        return;
    case Urgency::Important:
        // A wicket not heard whole is told again, once: by the server if it is soon back, which
        // the reader cannot be sure to reach meanwhile, else by the reader.
        if (it->retold) {
            toNotices(*it);
            return;
        }
        it->retold = true;
        it->route = Route::Waiting;
        it->routeId = 0;
        if (!retell_.isActive()) {
            retell_.start();
        }
        return;
    }
}

void FallbackVoice::over(Route route, int routeId, bool whole) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.route == route && e.routeId == routeId;
    });
    if (it != entries_.end()) {
        const int id = it->id;
        entries_.erase(it);
        Q_EMIT ended(id, whole);
    }
}

FallbackVoice::Entry* FallbackVoice::find(Route route, int routeId) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.route == route && e.routeId == routeId;
    });
    return it != entries_.end() ? &*it : nullptr;
}

void FallbackVoice::stop() {
    if (server_ != nullptr && server_->ready()) {
        server_->stop();
    }
    if (notices_ != nullptr) {
        notices_->stop();
    }
}

void FallbackVoice::hurry(bool faster) {
    if (server_ != nullptr) {
        server_->hurry(faster);
    }
    if (notices_ != nullptr) {
        notices_->hurry(faster);
    }
}

void FallbackVoice::follow(const ReaderVoice& reader) {
    if (server_ != nullptr) {
        server_->follow(reader);
    }
    if (notices_ != nullptr) {
        notices_->follow(reader);
    }
}

} // namespace speech
