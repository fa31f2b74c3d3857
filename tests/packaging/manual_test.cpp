// The manual page's table of Speed keys against the Speed menu the game is built with.
#include "innings/speeds.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ManualSpeed {
    int functionKey;
    std::string speed;
    double ballEvery;
    double appealHeld;
};

// The rows of the manual's speed table: "F1@Super Fast@0.05 s@0.5 s" between .TS and .TE.
std::vector<ManualSpeed> manualSpeeds() {
    std::ifstream page(BAILSNAP_MANUAL);
    EXPECT_TRUE(page) << "cannot read " << BAILSNAP_MANUAL;
    std::vector<ManualSpeed> rows;
    bool inTable = false;
    for (std::string line; std::getline(page, line);) {
        if (line == ".TS") {
            inTable = true;
        } else if (line == ".TE") {
            inTable = false;
        } else if (inTable && line.starts_with('F')) {
            std::replace(line.begin(), line.end(), '@', '\n');
            std::istringstream cells(line);
            ManualSpeed row;
            std::string key;
            std::string ball;
            std::string appeal;
            std::getline(cells, key);
            std::getline(cells, row.speed);
            std::getline(cells, ball);
            std::getline(cells, appeal);
            row.functionKey = std::stoi(key.substr(1));
            row.ballEvery = std::stod(ball);
            row.appealHeld = std::stod(appeal);
            rows.push_back(row);
        }
    }
    return rows;
}

std::string withoutMnemonic(std::string_view caption) {
    std::string plain(caption);
    std::erase(plain, '&');
    return plain;
}

// Catches a manual left behind when a speed's key, caption or delays change in the game.
TEST(Manual, speedTableMatchesTheSpeedMenuRowForRow) {
    const std::vector<ManualSpeed> rows = manualSpeeds();
    ASSERT_EQ(rows.size(), innings::kSpeeds.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const innings::SpeedSetting& setting = innings::kSpeeds[i];
        SCOPED_TRACE(setting.name);
        EXPECT_EQ(rows[i].functionKey, setting.functionKey);
        EXPECT_EQ(rows[i].speed, withoutMnemonic(setting.caption));
        EXPECT_DOUBLE_EQ(rows[i].ballEvery, setting.balldelay);
        EXPECT_DOUBLE_EQ(rows[i].appealHeld, setting.appealdelay);
    }
}

} // namespace
