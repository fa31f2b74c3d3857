// Launches a program on the X display and watches it from outside: the time from fork to the
// first window it maps, then, along an optional script of keystrokes sent through XTest, its
// resident memory and its CPU share. Nothing in the program is instrumented.
//
// usage: bench_launch_probe [--runs N] [--window TITLE] [--script STEPS] [--label NAME]
//                           -- PROGRAM [ARGS...]
// Start-up ends when the first window (titled TITLE, if given) is mapped. STEPS, comma separated:
// map[:TITLE] (wait for the next window, or the next one of that title, to be mapped),
// key:NAME[*COUNT] (an X keysym name, e.g. space, Tab, F1), sleep:MS, rss (record VmRSS now),
// cpu:MS (record the program's CPU time over the next MS milliseconds as a share of one core).
// Prints one JSON object:
// {"label":..., "startup_ms":[...], "rss_kb":[[...], ...], "cpu_percent":[[...], ...],
//  "window_size":[WIDTH, HEIGHT]}, the size of the window mapped last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Step {
    enum class Kind { Map, Key, Sleep, Rss, Cpu } kind;
    std::string text; // a key's name, or the title a map waits for
    int count = 1;
};

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "bench_launch_probe: %s\n", why.c_str());
    std::exit(1);
}

std::vector<Step> parseScript(const std::string& text) {
    std::vector<Step> steps;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item == "map") {
            steps.push_back({Step::Kind::Map, {}, 1});
        } else if (item.rfind("map:", 0) == 0) {
            steps.push_back({Step::Kind::Map, item.substr(4), 1});
        } else if (item.rfind("cpu:", 0) == 0) {
            steps.push_back({Step::Kind::Cpu, {}, std::stoi(item.substr(4))});
        } else if (item == "rss") {
            steps.push_back({Step::Kind::Rss, {}, 1});
        } else if (item.rfind("sleep:", 0) == 0) {
            steps.push_back({Step::Kind::Sleep, {}, std::stoi(item.substr(6))});
        } else if (item.rfind("key:", 0) == 0) {
            std::string name = item.substr(4);
            int count = 1;
            if (const auto star = name.find('*'); star != std::string::npos) {
                count = std::stoi(name.substr(star + 1));
                name = name.substr(0, star);
            }
            steps.push_back({Step::Kind::Key, name, count});
        } else if (!item.empty()) {
            fail("unknown step " + item);
        }
    }
    return steps;
}

// Nanoseconds on a CPU of every thread of `pid`, from the scheduler's own accounting.
double cpuNanoseconds(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') {
                continue;
            }
            std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
            double ns = 0;
            if (stat >> ns) {
                total += ns;
            }
        }
        closedir(dir);
    }
    return total;
}

long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

class XDisplay {
public:
    XDisplay() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) {
            fail("cannot open the X display (is DISPLAY set?)");
        }
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        if (XTestQueryExtension(display_, &event, &error, &major, &minor) == 0) {
            fail("the X server has no XTest extension");
        }
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, True);
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;
    ~XDisplay() { XCloseDisplay(display_); }

    void drain() {
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }

    // Waits for a top-level window (titled `title`, unless empty) to be mapped and gives it the
    // keyboard focus.
    bool waitForMap(std::chrono::milliseconds timeout, const std::string& title = {}) {
        const auto until = Clock::now() + timeout;
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == MapNotify && !event.xmap.override_redirect &&
                    (title.empty() || nameOf(event.xmap.window) == title)) {
                    XWindowAttributes attributes{};
                    if (XGetWindowAttributes(display_, event.xmap.window, &attributes) != 0) {
                        mappedSize_ = {attributes.width, attributes.height};
                    }
                    XSetInputFocus(display_, event.xmap.window, RevertToParent, CurrentTime);
                    XSync(display_, False);
                    return true;
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left.count()));
        }
    }

    void press(const std::string& name) {
        const KeySym sym = XStringToKeysym(name.c_str());
        if (sym == NoSymbol) {
            fail("unknown key " + name);
        }
        const KeyCode code = XKeysymToKeycode(display_, sym);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
    }

    // The width and height of the window mapped last.
    [[nodiscard]] std::pair<int, int> mappedSize() const { return mappedSize_; }

private:
    std::string nameOf(Window window) {
        char* name = nullptr;
        std::string result;
        if (XFetchName(display_, window, &name) != 0 && name != nullptr) {
            result = name;
            XFree(name);
        }
        return result;
    }

    ::Display* display_;
    std::pair<int, int> mappedSize_{0, 0};
};

pid_t launch(char** argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        std::perror("execvp");
        _exit(127);
    }
    if (pid < 0) {
        fail("fork failed");
    }
    return pid;
}

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

template <typename T> void printList(const std::vector<T>& values) {
    std::printf("[");
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::printf(i == 0 ? "%g" : ",%g", static_cast<double>(values[i]));
    }
    std::printf("]");
}

} // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::string label = "program";
    std::string firstTitle;
    std::vector<Step> script;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc) {
            fail("missing value after " + arg);
        }
        if (arg == "--runs") {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--script") {
            script = parseScript(argv[++i]);
        } else if (arg == "--window") {
            firstTitle = argv[++i];
        } else if (arg == "--label") {
            label = argv[++i];
        } else {
            fail("unknown option " + arg);
        }
    }
    if (i >= argc) {
        fail("usage: bench_launch_probe [--runs N] [--script STEPS] [--label NAME] -- PROGRAM...");
    }

    XDisplay display;
    std::vector<double> startup;
    std::vector<std::vector<double>> rss;
    std::vector<std::vector<double>> cpus;
    for (int run = 0; run < runs; ++run) {
        display.drain();
        const auto start = Clock::now();
        const pid_t pid = launch(argv + i);
        if (!display.waitForMap(std::chrono::seconds(20), firstTitle)) {
            stop(pid);
            fail("no window was mapped within 20 s");
        }
        startup.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::vector<double> sampled;
        std::vector<double> cpu;
        for (const Step& step : script) {
            switch (step.kind) {
            case Step::Kind::Map:
                if (!display.waitForMap(std::chrono::seconds(20), step.text)) {
                    stop(pid);
                    fail("the script waited 20 s for a window");
                }
                break;
            case Step::Kind::Key:
                for (int k = 0; k < step.count; ++k) {
                    display.press(step.text);
                }
                break;
            case Step::Kind::Sleep:
                std::this_thread::sleep_for(std::chrono::milliseconds(step.count));
                break;
            case Step::Kind::Rss:
                sampled.push_back(static_cast<double>(residentKb(pid)));
                break;
            case Step::Kind::Cpu: {
                const double before = cpuNanoseconds(pid);
                const auto from = Clock::now();
                std::this_thread::sleep_for(std::chrono::milliseconds(step.count));
                const double wall =
                    std::chrono::duration<double, std::nano>(Clock::now() - from).count();
                cpu.push_back(100.0 * (cpuNanoseconds(pid) - before) / wall);
                break;
            }
            }
        }
        rss.push_back(sampled);
        cpus.push_back(cpu);
        stop(pid);
    }

    std::printf("{\"label\":\"%s\",\"startup_ms\":", label.c_str());
    printList(startup);
    for (const auto& [name, lists] : {std::pair{"rss_kb", &rss}, std::pair{"cpu_percent", &cpus}}) {
        std::printf(",\"%s\":[", name);
        for (std::size_t r = 0; r < lists->size(); ++r) {
            std::printf(r == 0 ? "" : ",");
            printList((*lists)[r]);
        }
        std::printf("]");
    }
    // The last window the script reached, so that a baseline can show one of the same size.
    const auto [width, height] = display.mappedSize();
    std::printf(",\"window_size\":[%d,%d]}\n", width, height);
    return 0;
}
