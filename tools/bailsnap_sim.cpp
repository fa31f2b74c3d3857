// bailsnap-sim: bowls innings headless and prints them as JSON Lines, or prints the engine's
// outcome tables (--tables).
#include "simulation.h"
#include "tables_json.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

int usage() {
    std::fputs("usage: bailsnap-sim [--innings N] [--seed S] [--trace] | --tables\n", stderr);
    return 2;
}

template <typename T> bool parse(const char* text, T& value) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--tables") {
        sim::writeTables(stdout);
        return 0;
    }
    sim::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--innings" && i + 1 < argc) {
            if (!parse(argv[++i], options.innings) || options.innings < 1) {
                return usage();
            }
        } else if (arg == "--seed" && i + 1 < argc) {
            std::uint64_t seed = 0;
            if (!parse(argv[++i], seed)) {
                return usage();
            }
            options.seed = seed;
        } else {
            return usage();
        }
    }
    sim::run(options, stdout);
    return 0;
}
