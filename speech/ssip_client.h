// A connection to the speech server, spoken to in its own protocol without ever waiting for it:
// commands are queued and sent one at a time, each reply has a deadline, and a server that
// closes, stalls or answers what the protocol does not allow is dropped and tried again after a
// pause that grows while it keeps failing.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>

class QIODevice;

namespace speech {

struct SsipAddress {
    enum class Kind : std::uint8_t { Unix, Tcp };
    Kind kind = Kind::Unix;
    QString path; // the UNIX socket
    QString host; // or the host and port
    quint16 port = 0;

    friend bool operator==(const SsipAddress&, const SsipAddress&) = default;
};

// Where the session's speech server listens: `setting` as SPEECHD_ADDRESS gives it
// ("unix_socket:PATH", "inet_socket:HOST[:PORT]"), or when it is empty the user's own socket in
// `runtimeFolder`. Nothing for a setting it cannot read.
[[nodiscard]] std::optional<SsipAddress> ssipAddress(const QString& setting,
                                                     const QString& runtimeFolder);

struct SsipTimings {
    std::chrono::milliseconds connect{1000}; // until the socket is connected
    std::chrono::milliseconds reply{1500};   // from a command to its reply
    // While the caller waits on the server (watching), how long it may say nothing before it is
    // asked something to see that it still answers.
    std::chrono::milliseconds quiet{750};
    std::chrono::milliseconds firstRetry{250}; // after a failure, doubled up to lastRetry
    std::chrono::milliseconds lastRetry{4000};
};

// The server's answer: its code, and the lines before the last one without their code. Code 0
// when the connection ended before it came.
struct SsipReply {
    int code = 0;
    QList<QByteArray> lines;
    [[nodiscard]] bool ok() const { return code >= 200 && code < 300; }
};

class SsipClient final : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const SsipReply&)>;

    SsipClient(SsipAddress address, SsipTimings timings, QObject* parent = nullptr);
    ~SsipClient() override;
    SsipClient(const SsipClient&) = delete;
    SsipClient& operator=(const SsipClient&) = delete;

    // Connects, and connects again whenever the connection ends, until destroyed.
    void open();
    [[nodiscard]] bool connected() const { return connected_; }

    // Queues `command` (one line, without its line end); `done` is told the reply, unless the
    // connection ends first. With `data`, the command is SPEAK: the lines of `data` follow the
    // server's go-ahead, and `done` is told the reply to them (or the refusal of the go-ahead).
    void send(const QByteArray& command, Done done = {},
              std::optional<QByteArray> data = std::nullopt);
    // Ends the connection as broken: it is made again after the pause.
    void drop();
    // While watching, a server that stays quiet is asked whether it still answers.
    void watch(bool watching);

Q_SIGNALS:
    void opened();
    // The connection ended; the replies awaited will not come.
    void lost();
    // An event the server tells unasked: its code (700 to 799) and the message it is about.
    void told(int code, qint64 messageId);

private:
    struct Command {
        QByteArray line;
        Done done;
        std::optional<QByteArray> data;
        bool dataSent = false;
    };

    void attempt();
    void connectedNow();
    void failed();
    void readAll();
    void line(const QByteArray& text);
    void replied(int code);
    void writeNext();
    void restartQuiet();

    SsipAddress address_;
    SsipTimings timings_;
    QPointer<QIODevice> socket_;
    bool connected_ = false;
    bool watching_ = false;
    std::chrono::milliseconds retry_;
    std::chrono::steady_clock::time_point openedAt_{};
    QTimer connectDeadline_;
    QTimer replyDeadline_;
    QTimer quiet_;
    QTimer retryTimer_;
    QByteArray buffer_;
    QList<QByteArray> lines_; // of the reply or event being read
    std::deque<Command> queue_;
    bool awaiting_ = false; // the front command was written and its reply is awaited
};

} // namespace speech
