// The simulator's JSON output: values, keys and lines written into a buffer that goes to the
// stream in large blocks.
#pragma once

#include "innings/board.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace sim {

// Collects output and hands it to the stream in large blocks.
class JsonWriter {
public:
    explicit JsonWriter(std::FILE* out) : out_(out) { buffer_.reserve(kFlushAt * 2); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;
    ~JsonWriter() { flush(); }

    JsonWriter& raw(std::string_view s) {
        buffer_.append(s);
        return *this;
    }
    JsonWriter& integer(long long v) {
        std::array<char, 24> digits{};
        auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), v);
        buffer_.append(digits.data(), end);
        return *this;
    }
    JsonWriter& real(double v) {
        std::array<char, 32> digits{};
        auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), v);
        buffer_.append(digits.data(), end);
        return *this;
    }
    JsonWriter& boolean(bool v) { return raw(v ? "true" : "false"); }
    JsonWriter& string(std::string_view s) {
        buffer_.push_back('"');
        for (char c : s) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                buffer_.push_back('\\');
                buffer_.push_back(c);
            } else if (u < 0x20) {
                static constexpr char hex[] = "0123456789abcdef";
                buffer_.append("\\u00");
                buffer_.push_back(hex[u >> 4U]);
                buffer_.push_back(hex[u & 0xFU]);
            } else {
                buffer_.push_back(c);
            }
        }
        buffer_.push_back('"');
        return *this;
    }
    JsonWriter& colour(innings::Colour c) {
        static constexpr char hex[] = "0123456789ABCDEF";
        std::array<char, 9> text{'"', '#'};
        for (int i = 0; i < 6; ++i) {
            text[static_cast<std::size_t>(7 - i)] =
                hex[(c >> (4U * static_cast<unsigned>(i))) & 0xFU];
        }
        text[8] = '"';
        buffer_.append(text.data(), text.size());
        return *this;
    }
    JsonWriter& key(std::string_view name) {
        string(name);
        buffer_.push_back(':');
        return *this;
    }
    void endLine() {
        buffer_.push_back('\n');
        if (buffer_.size() >= kFlushAt) {
            flush();
        }
    }
    void flush() {
        std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
        buffer_.clear();
        std::fflush(out_);
    }

private:
    static constexpr std::size_t kFlushAt = 1U << 16U;
    std::FILE* out_;
    std::string buffer_;
};

} // namespace sim
