// A speech server inside the test, on a UNIX socket of its own, that answers the protocol as
// the real one does, or as a broken one would: silent, slow, nonsensical, closing mid-reply or
// gone. It records every line it is sent, by connection, and tells its own events; paced, it
// speaks what it is given as the real one does, taking the time a voice would.
#pragma once

#include <QByteArray>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

namespace speechtest {

class FakeSpeechServer final : public QObject {
    Q_OBJECT
public:
    // Given a line it was sent, what it answers instead of the real server's reply; nothing
    // for the real reply.
    using Answer = std::function<std::optional<QByteArray>(const QByteArray& line)>;

    FakeSpeechServer() {
        path_ = dir_.filePath(QStringLiteral("speechd.sock"));
        connect(&server_, &QLocalServer::newConnection, this, &FakeSpeechServer::accept);
        listen();
    }

    [[nodiscard]] const QString& path() const { return path_; }
    void listen() { server_.listen(path_); }
    // Gone: no longer listening, and every connection closed.
    void shutDown() {
        server_.close();
        closeConnections();
    }
    void closeConnections() {
        for (QLocalSocket* c : connections_) {
            if (c != nullptr) {
                c->abort();
            }
        }
    }

    bool silent = false;           // accepts and never answers
    int delayMs = 0;               // answers each line so much later
    QByteArray rate = "0";         // what GET RATE answers
    Answer answer;                 // the replies it makes up
    bool tellsBeginAndEnd = false; // tells each message begun and said whole once queued
    // Paced (above 0), each message is said for this long a word, and told begun, then ended or
    // cut, in the server's order: a notification is dropped while anything is said or waits, a
    // message waits its turn and cuts a notification being said, an important one waits only for
    // another being said, cutting short any other; STOP cuts what is said.
    std::chrono::milliseconds perWord{0};

    // Every line received, and which connection (from 1) sent it.
    QList<QByteArray> lines;
    QList<int> linesConnection;
    int connectionCount = 0;

    [[nodiscard]] QList<QByteArray> linesOf(int connection) const {
        QList<QByteArray> out;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (linesConnection.at(i) == connection) {
                out.push_back(lines.at(i));
            }
        }
        return out;
    }
    [[nodiscard]] QList<QByteArray> spoken() const {
        QList<QByteArray> out;
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            if (lines.at(i) == "SPEAK") {
                out.push_back(lines.at(i + 1));
            }
        }
        return out;
    }
    // The server's number of the last message queued.
    [[nodiscard]] int lastMessage() const { return message_; }
    // An event about `message` to the newest connection: 701 begun, 702 said whole, 703 cut.
    void tell(int code, int message) { send(event(code, message)); }
    void send(const QByteArray& bytes) {
        if (!connections_.isEmpty() && connections_.back() != nullptr &&
            connections_.back()->state() == QLocalSocket::ConnectedState) {
            connections_.back()->write(bytes);
        }
    }

Q_SIGNALS:
    void received(const QByteArray& line);

private:
    static QByteArray event(int code, int message) {
        static const char* const kWords[] = {"BEGIN", "END", "CANCELED"};
        const auto n = QByteArray::number(code);
        return n + '-' + QByteArray::number(message) + "\r\n" + n + "-1\r\n" + n + ' ' +
               kWords[code - 701] + "\r\n";
    }

    void accept() {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            const int number = ++connectionCount;
            connections_.push_back(socket);
            auto buffer = std::make_shared<QByteArray>();
            auto inText = std::make_shared<bool>(false);
            connect(socket, &QLocalSocket::readyRead, this, [=, this] {
                *buffer += socket->readAll();
                for (qsizetype end; (end = buffer->indexOf("\r\n")) >= 0;) {
                    const QByteArray line = buffer->left(end);
                    buffer->remove(0, end + 2);
                    lines.push_back(line);
                    linesConnection.push_back(number);
                    Q_EMIT received(line);
                    const std::optional<QByteArray> reply = replyTo(line, *inText);
                    if (reply && !silent) {
                        const QPointer<QLocalSocket> to(socket);
                        const QByteArray bytes = *reply;
                        QTimer::singleShot(delayMs, this, [to, bytes] {
                            if (to != nullptr && to->state() == QLocalSocket::ConnectedState) {
                                to->write(bytes);
                            }
                        });
                    }
                }
            });
        }
    }

    std::optional<QByteArray> replyTo(const QByteArray& line, bool& inText) {
        if (inText) {
            if (line != ".") {
                words_ += static_cast<int>(line.count(' ')) + 1;
                return std::nullopt;
            }
            inText = false;
            ++message_;
            const QByteArray id = QByteArray::number(message_);
            QByteArray reply = "225-" + id + "\r\n225 OK MESSAGE QUEUED\r\n";
            if (tellsBeginAndEnd) {
                reply += "701-" + id + "\r\n701-1\r\n701 BEGIN\r\n702-" + id +
                         "\r\n702-1\r\n702 END\r\n";
            } else if (perWord.count() > 0) {
                reply += queued({message_, std::exchange(words_, 0), priority_});
            }
            return answer ? answer(line).value_or(reply) : reply;
        }
        if (line.startsWith("SET self PRIORITY ")) {
            priority_ = line.mid(18);
        }
        if (answer) {
            if (std::optional<QByteArray> made = answer(line)) {
                return made;
            }
        }
        if (line == "SPEAK") {
            inText = true;
            return QByteArray("230 OK RECEIVING DATA\r\n");
        }
        if (line == "GET RATE") {
            return "251-" + rate + "\r\n251 OK GET RETURNED\r\n";
        }
        if (line.startsWith("STOP")) {
            return "210 OK STOPPED\r\n" + (speaking_ ? cutThenNext() : QByteArray());
        }
        return QByteArray("2") + (line.startsWith("SET self CLIENT_NAME") ? "08" : "03") +
               " OK SET\r\n";
    }

    struct Speech {
        int message = 0;
        int words = 0;
        QByteArray priority;
    };
    // The events that follow the reply to a message's text.
    QByteArray queued(const Speech& speech) {
        const bool important = priority_ == "important";
        if (priority_ == "notification") {
            if (speaking_ || !waiting_.empty()) {
                return event(703, speech.message);
            }
            waiting_.push_back(speech);
        } else if (important) {
            // Behind the important ones waiting, ahead of the rest.
            const auto after = std::find_if(waiting_.begin(), waiting_.end(), [](const Speech& w) {
                return w.priority != "important";
            });
            waiting_.insert(after, speech);
        } else {
            waiting_.push_back(speech);
        }
        const bool cuts = speaking_ && speaking_->priority != "important" &&
                          (important || speaking_->priority == "notification");
        if (cuts) {
            return cutThenNext();
        }
        return speaking_ ? QByteArray() : nextBegun();
    }
    QByteArray cutShort() {
        speakingFor_.stop();
        return event(703, std::exchange(speaking_, std::nullopt)->message);
    }
    // In this order: the operands of + are evaluated in either.
    QByteArray cutThenNext() {
        QByteArray events = cutShort();
        return events + nextBegun();
    }
    QByteArray nextBegun() {
        if (waiting_.empty()) {
            return {};
        }
        speaking_ = waiting_.front();
        waiting_.pop_front();
        if (!speakingFor_.isSingleShot()) {
            speakingFor_.setSingleShot(true);
            connect(&speakingFor_, &QTimer::timeout, this, [this] {
                const int said = std::exchange(speaking_, std::nullopt)->message;
                send(event(702, said) + nextBegun());
            });
        }
        speakingFor_.start(perWord * speaking_->words);
        return event(701, speaking_->message);
    }

    QByteArray priority_ = "message";
    int words_ = 0; // of the text being received
    std::optional<Speech> speaking_;
    std::deque<Speech> waiting_;
    QTimer speakingFor_;
    QTemporaryDir dir_;
    QString path_;
    QLocalServer server_;
    QList<QPointer<QLocalSocket>> connections_;
    int message_ = 0;
};

} // namespace speechtest
