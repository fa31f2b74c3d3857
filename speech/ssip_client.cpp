#include "speech/ssip_client.h"

#include <QLocalSocket>
#include <QTcpSocket>
#include <algorithm>
#include <utility>

namespace speech {

namespace {

// Replies and events are a few short lines: anything longer is not the server speaking.
constexpr qsizetype kLongestLine = 4096;
constexpr qsizetype kMostLines = 64;
// The server's own port when an address names none.
constexpr quint16 kServerPort = 6560;

// A line end or any other control byte inside a command would end it and start another.
QByteArray oneLine(QByteArray text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            c = ' ';
        }
    }
    return text;
}

} // namespace

std::optional<SsipAddress> ssipAddress(const QString& setting, const QString& runtimeFolder) {
    SsipAddress address;
    const QString method = setting.section(u':', 0, 0);
    const QString rest = setting.section(u':', 1);
    if (setting.isEmpty() || (method == QLatin1String("unix_socket") && rest.isEmpty())) {
        if (runtimeFolder.isEmpty()) {
            return std::nullopt;
        }
        address.path = runtimeFolder + QStringLiteral("/speech-dispatcher/speechd.sock");
        return address;
    }
    if (method == QLatin1String("unix_socket")) {
        address.path = rest;
        return address;
    }
    if (method == QLatin1String("inet_socket")) {
        address.kind = SsipAddress::Kind::Tcp;
        address.host = rest.section(u':', 0, 0);
        const QString port = rest.section(u':', 1);
        bool ok = true;
        address.port = port.isEmpty() ? kServerPort : port.toUShort(&ok);
        if (!ok || address.port == 0) {
            return std::nullopt;
        }
        if (address.host.isEmpty()) {
            address.host = QStringLiteral("127.0.0.1");
        }
        return address;
    }
    return std::nullopt;
}

SsipClient::SsipClient(SsipAddress address, SsipTimings timings, QObject* parent)
    : QObject(parent), address_(std::move(address)), timings_(timings), retry_(timings.firstRetry) {
    for (QTimer* timer : {&connectDeadline_, &replyDeadline_, &quiet_, &retryTimer_}) {
        timer->setSingleShot(true);
    }
    connect(&connectDeadline_, &QTimer::timeout, this, &SsipClient::failed);
    connect(&replyDeadline_, &QTimer::timeout, this, &SsipClient::failed);
    connect(&retryTimer_, &QTimer::timeout, this, &SsipClient::attempt);
    connect(&quiet_, &QTimer::timeout, this, [this] {
        if (connected_ && watching_ && queue_.empty()) {
            send("GET RATE");
        }
    });
}

SsipClient::~SsipClient() {
    if (socket_ != nullptr) {
        socket_->disconnect(this);
        delete socket_.data();
    }
}

void SsipClient::open() {
    if (socket_ == nullptr && !retryTimer_.isActive()) {
        attempt();
    }
}

void SsipClient::attempt() {
    QIODevice* socket = nullptr;
    if (address_.kind == SsipAddress::Kind::Unix) {
        auto* local = new QLocalSocket(this);
        connect(local, &QLocalSocket::connected, this, &SsipClient::connectedNow);
        connect(local, &QLocalSocket::disconnected, this, &SsipClient::failed);
        connect(local, &QLocalSocket::errorOccurred, this, &SsipClient::failed);
        socket = local;
    } else {
        auto* tcp = new QTcpSocket(this);
        connect(tcp, &QTcpSocket::connected, this, &SsipClient::connectedNow);
        connect(tcp, &QTcpSocket::disconnected, this, &SsipClient::failed);
        connect(tcp, &QTcpSocket::errorOccurred, this, &SsipClient::failed);
        socket = tcp;
    }
    connect(socket, &QIODevice::readyRead, this, &SsipClient::readAll);
    socket_ = socket;
    connectDeadline_.start(timings_.connect);
    // Neither waits: a refusal is told at once or later, a listener that never accepts is
    // given up at the deadline.
    if (auto* local = qobject_cast<QLocalSocket*>(socket)) {
        local->connectToServer(address_.path);
    } else {
        static_cast<QTcpSocket*>(socket)->connectToHost(address_.host, address_.port);
    }
}

void SsipClient::connectedNow() {
    connectDeadline_.stop();
    connected_ = true;
    openedAt_ = std::chrono::steady_clock::now();
    Q_EMIT opened();
    writeNext();
    restartQuiet();
}

void SsipClient::failed() {
    if (socket_ == nullptr) {
        return; // told once per connection
    }
    const bool wasConnected = std::exchange(connected_, false);
    QIODevice* socket = socket_.data();
    socket_ = nullptr;
    socket->disconnect(this);
    if (auto* local = qobject_cast<QLocalSocket*>(socket)) {
        local->abort();
    } else {
        static_cast<QTcpSocket*>(socket)->abort();
    }
    // Told from inside its own signals: deleted once they are done.
    socket->deleteLater();
    connectDeadline_.stop();
    replyDeadline_.stop();
    quiet_.stop();
    buffer_.clear();
    lines_.clear();
    queue_.clear();
    awaiting_ = false;
    // A connection that lasted is a server that was restarted: it is tried again soon. One that
    // fails again and again is tried less and less often.
    if (wasConnected && std::chrono::steady_clock::now() - openedAt_ >= timings_.lastRetry) {
        retry_ = timings_.firstRetry;
    }
    retryTimer_.start(retry_);
    retry_ = std::min(retry_ * 2, timings_.lastRetry);
    Q_EMIT lost();
}

void SsipClient::drop() {
    failed();
}

void SsipClient::watch(bool watching) {
    if (watching_ != watching) {
        watching_ = watching;
        restartQuiet();
    }
}

void SsipClient::restartQuiet() {
    if (watching_ && connected_) {
        quiet_.start(timings_.quiet);
    } else {
        quiet_.stop();
    }
}

void SsipClient::send(const QByteArray& command, Done done, std::optional<QByteArray> data) {
    if (socket_ == nullptr) {
        return; // no connection: the reply would never come
    }
    if (data) {
        // One line of text, a leading dot doubled, so that nothing in it ends the text early.
        *data = oneLine(*data);
        if (data->startsWith('.')) {
            data->prepend('.');
        }
    }
    queue_.push_back({oneLine(command), std::move(done), std::move(data)});
    writeNext();
}

void SsipClient::writeNext() {
    if (!connected_ || awaiting_ || queue_.empty()) {
        return;
    }
    socket_->write(queue_.front().line + "\r\n");
    awaiting_ = true;
    replyDeadline_.start(timings_.reply);
}

void SsipClient::readAll() {
    if (socket_ == nullptr) {
        return;
    }
    // All that has come, at once: the replies of a command or two and an event or two.
    buffer_ += socket_->readAll();
    restartQuiet();
    QIODevice* reading = socket_.data();
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = buffer_.indexOf('\n', start);
        if (end < 0) {
            break;
        }
        QByteArray text = buffer_.mid(start, end - start);
        start = end + 1;
        if (text.endsWith('\r')) {
            text.chop(1);
        }
        line(text);
        if (socket_ != reading) {
            return; // dropped on what it said: the rest is not read
        }
    }
    buffer_.remove(0, start);
    if (buffer_.size() > kLongestLine) {
        failed();
    }
}

void SsipClient::line(const QByteArray& text) {
    const auto digit = [&text](int i) { return text.at(i) >= '0' && text.at(i) <= '9'; };
    if (text.size() < 4 || !digit(0) || !digit(1) || !digit(2) ||
        (text.at(3) != ' ' && text.at(3) != '-') || lines_.size() > kMostLines) {
        failed();
        return;
    }
    const int code = text.left(3).toInt();
    if (text.at(3) == '-') {
        lines_.push_back(text.mid(4));
        return;
    }
    if (code >= 700 && code < 800) {
        const qint64 message = lines_.value(0).toLongLong();
        lines_.clear();
        Q_EMIT told(code, message);
        return;
    }
    if (!awaiting_) {
        failed(); // a reply to nothing asked
        return;
    }
    replied(code);
}

void SsipClient::replied(int code) {
    Command& command = queue_.front();
    if (command.data && !command.dataSent && code == 230) {
        // The go-ahead for the text: its lines, a dot alone on the last.
        command.dataSent = true;
        lines_.clear();
        socket_->write(*command.data + "\r\n.\r\n");
        replyDeadline_.start(timings_.reply);
        return;
    }
    SsipReply reply{code, std::exchange(lines_, {})};
    Done done = std::move(command.done);
    queue_.pop_front();
    awaiting_ = false;
    replyDeadline_.stop();
    QIODevice* writing = socket_.data();
    if (done) {
        done(reply);
    }
    if (socket_ == writing) {
        writeNext();
    }
}

} // namespace speech
