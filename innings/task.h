// A procedure of the innings that can wait: a C++20 coroutine that suspends at a pause or a
// question and is resumed by the host from its event loop (a timer, a box's answer), so that the
// engine never runs an event loop of its own. A Task starts when it is first awaited (or, at the
// top, resumed by its owner), hands its result and any exception to the procedure awaiting it,
// and is destroyed with its owner, whatever it is waiting for.
#pragma once

#include <array>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <new>
#include <utility>

namespace innings {

// Frames of the innings' coroutines that have ended, kept for the next of the same size class.
// One per thread; the innings' frames are small and few at a time.
class FramePool {
public:
    static void* take(std::size_t size) {
        const std::size_t k = sizeClass(size);
        if (k < kClasses) {
            Free*& head = pool().free[k];
            if (head != nullptr) {
                return std::exchange(head, head->next);
            }
            return ::operator new((k + 1) * kGrain);
        }
        return ::operator new(size);
    }
    static void giveBack(void* frame, std::size_t size) noexcept {
        const std::size_t k = sizeClass(size);
        if (k < kClasses) {
            Free*& head = pool().free[k];
            head = new (frame) Free{head};
            return;
        }
        ::operator delete(frame);
    }

private:
    struct Free {
        Free* next;
    };
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kClasses = 16; // frames up to 1 KiB
    struct Pool {
        Pool() = default;
        Pool(const Pool&) = delete;
        Pool& operator=(const Pool&) = delete;
        ~Pool() {
            for (Free* head : free) {
                while (head != nullptr) {
                    ::operator delete(std::exchange(head, head->next));
                }
            }
        }
        std::array<Free*, kClasses> free{};
    };
    static std::size_t sizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }
    static Pool& pool() {
        thread_local Pool pool;
        return pool;
    }
};

class [[nodiscard]] Task {
public:
    struct promise_type {
        std::coroutine_handle<> continuation = std::noop_coroutine();
        std::exception_ptr failure;

        // Every ball makes and ends a few frames (the ball's table, its pauses): they are taken
        // from and given back to a pool rather than the heap, which is most of their cost.
        static void* operator new(std::size_t size) { return FramePool::take(size); }
        static void operator delete(void* frame, std::size_t size) {
            FramePool::giveBack(frame, size);
        }

        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Back to the procedure that awaited this one, without growing the stack.
        struct Return {
            [[nodiscard]] bool await_ready() const noexcept { return false; }
            std::coroutine_handle<>
            await_suspend(std::coroutine_handle<promise_type> done) const noexcept {
                return done.promise().continuation;
            }
            void await_resume() const noexcept {}
        };
        Return final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    // For the owner of a procedure at the top: starts it, or goes on from where it waits, until
    // it waits again or is done; an exception it let out is thrown here.
    void resume() {
        handle_.resume();
        rethrowFailure();
    }
    // Once the procedure is done: throws what it let out, if anything. For an owner that went on
    // from a wait deep inside it, by the handle that wait left.
    void rethrowFailure() {
        if (handle_ && handle_.done() && handle_.promise().failure) {
            std::rethrow_exception(std::exchange(handle_.promise().failure, nullptr));
        }
    }
    [[nodiscard]] bool started() const { return handle_ != nullptr; }
    [[nodiscard]] bool done() const { return handle_ == nullptr || handle_.done(); }

    // Awaited by another procedure: runs this one, and goes on once it is done.
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle_.promise().continuation = awaiting;
        return handle_;
    }
    void await_resume() {
        if (handle_.promise().failure) {
            std::rethrow_exception(std::exchange(handle_.promise().failure, nullptr));
        }
    }

private:
    explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    void reset() {
        if (handle_) {
            std::exchange(handle_, nullptr).destroy();
        }
    }

    std::coroutine_handle<promise_type> handle_;
};

} // namespace innings
