// The player's screen-reader settings as the game's own voice reads them: the rate, pitch,
// volume and voice the reader would use, on the speech server's scales, from the settings the
// reader saves, its starting profile and the player's settings for this game.
#include "speech/reader_settings.h"

#include <gtest/gtest.h>
#include <ostream>

namespace speech {
void PrintTo(const ReaderVoice& v, std::ostream* os) {
    const auto n = [](const std::optional<int>& x) { return x ? std::to_string(*x) : "unset"; };
    *os << (v.speaks ? "speaks" : "silent") << " rate " << n(v.rate) << " pitch " << n(v.pitch)
        << " volume " << n(v.volume) << " module '" << v.module.toStdString() << "' language '"
        << v.language.toStdString() << "' voice '" << v.voiceName.toStdString() << "'";
}
} // namespace speech

namespace {

using speech::ReaderVoice;

struct Case {
    const char* what;
    const char* user;
    const char* app;
    ReaderVoice expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

ReaderVoice voice(std::optional<int> rate, std::optional<int> pitch = std::nullopt,
                  std::optional<int> volume = std::nullopt) {
    ReaderVoice v;
    v.rate = rate;
    v.pitch = pitch;
    v.volume = volume;
    return v;
}

ReaderVoice silent() {
    ReaderVoice v;
    v.speaks = false;
    return v;
}

ReaderVoice named(QString module, QString language, QString name) {
    ReaderVoice v;
    v.module = std::move(module);
    v.language = std::move(language);
    v.voiceName = std::move(name);
    return v;
}

class ReaderSettings : public ::testing::TestWithParam<Case> {};

// Catches the game speaking at another rate than the reader (a scale not turned as the reader
// turns it, a profile or the game's own settings ignored), speaking when the player silenced the
// reader, and a settings file that is missing, cut short or odd taken for a choice.
TEST_P(ReaderSettings, theGameSpeaksAsTheReaderWould) {
    const Case& c = GetParam();
    EXPECT_EQ(speech::readerVoice(QByteArray(c.user), QByteArray(c.app)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Saved, ReaderSettings,
    ::testing::Values(
        Case{"none", "", "", ReaderVoice{}},
        Case{"cutShort", R"({"general": {"enableSpeech": fal)", "", ReaderVoice{}},
        Case{"notAnObject", "[1, 2]", "", ReaderVoice{}},
        // As the reader saves its defaults at its first start.
        Case{"firstStart",
             R"({"general": {"voices": {"default": {"established": false}}, "enableSpeech": true,
                 "speechServerInfo": null, "startingProfile": ["Default", "default"]},
                 "profiles": {"default": {"profile": ["Default", "default"]}}})",
             "", ReaderVoice{}},
        Case{"scales",
             R"({"general": {"voices": {"default": {"rate": 35.0, "average-pitch": 5.0,
                 "gain": 10.0}}}})",
             "", voice(-28, 10, 100)},
        Case{"scaleEnds",
             R"({"general": {"voices": {"default": {"rate": 120, "average-pitch": -3,
                 "gain": "loud"}}}})",
             "", voice(100, -90)},
        Case{"silenced", R"({"general": {"enableSpeech": false}})", "", silent()},
        Case{"startingProfile",
             R"({"general": {"voices": {"default": {"rate": 70}},
                 "startingProfile": ["Slow", "slow"]},
                 "profiles": {"slow": {"voices": {"default": {"rate": 20}}}}})",
             "", voice(-58)},
        Case{"theGamesOwn", R"({"general": {"voices": {"default": {"rate": 70}}}})",
             R"({"profiles": {"default": {"general": {"voices": {"default": {"rate": 80}}}}}})",
             voice(62)},
        Case{"silencedForTheGame", R"({"general": {"voices": {"default": {"rate": 70}}}})",
             R"({"profiles": {"default": {"general": {"enableSpeech": false}}}})",
             [] {
                 ReaderVoice v = silent();
                 v.rate = 42;
                 return v;
             }()},
        Case{"chosenVoice",
             R"({"general": {"speechServerInfo": ["espeak-ng", "espeak-ng"],
                 "voices": {"default": {"family": {"name": "english-us", "lang": "en",
                 "dialect": "US"}}}}})",
             "",
             named(QStringLiteral("espeak-ng"), QStringLiteral("en-US"),
                   QStringLiteral("english-us"))},
        Case{"theServersDefaults",
             R"({"general": {"speechServerInfo": ["Default Synthesizer", "default"],
                 "voices": {"default": {"family": {"name": "default default voice",
                 "lang": "en"}}}}})",
             "", named({}, QStringLiteral("en"), {})}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.what); });

} // namespace
