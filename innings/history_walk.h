// Where the player stands in the innings' history while going back over it: the keys step
// from entry to entry or from wicket to wicket. Until the player first steps, the walk stands
// after the latest entry, so that the first step back reaches the latest itself; it stays where
// the player left it while the innings goes on.
#pragma once

#include "scorebook.h"

#include <cstddef>
#include <optional>

namespace innings {

class HistoryWalk {
public:
    explicit HistoryWalk(const Scorebook& book) : book_(book) {}

    // Each gives the entry stepped to, or none when there is nothing that way (the walk stays).
    std::optional<std::size_t> previous() {
        if (at_ == kAfterLatest) {
            return latest();
        }
        return at_ > 0 ? go(at_ - 1) : std::nullopt;
    }
    std::optional<std::size_t> next() {
        return at_ != kAfterLatest && at_ + 1 < size() ? go(at_ + 1) : std::nullopt;
    }
    std::optional<std::size_t> first() { return size() > 0 ? go(0) : std::nullopt; }
    std::optional<std::size_t> latest() { return size() > 0 ? go(size() - 1) : std::nullopt; }
    std::optional<std::size_t> previousWicket() {
        for (std::size_t i = at_ == kAfterLatest ? size() : at_; i > 0; --i) {
            if (book_.entries()[i - 1].wicket != 0) {
                return go(i - 1);
            }
        }
        return std::nullopt;
    }
    std::optional<std::size_t> nextWicket() {
        if (at_ == kAfterLatest) {
            return std::nullopt;
        }
        for (std::size_t i = at_ + 1; i < size(); ++i) {
            if (book_.entries()[i].wicket != 0) {
                return go(i);
            }
        }
        return std::nullopt;
    }

private:
    static constexpr std::size_t kAfterLatest = static_cast<std::size_t>(-1);

    [[nodiscard]] std::size_t size() const { return book_.entries().size(); }
    std::optional<std::size_t> go(std::size_t to) {
        at_ = to;
        return to;
    }

    const Scorebook& book_;
    std::size_t at_ = kAfterLatest;
};

} // namespace innings
