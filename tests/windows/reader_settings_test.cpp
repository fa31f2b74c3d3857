// The player's screen-reader settings as the game's own voice reads them: the rate, pitch,
// volume and voice the reader would use, on the speech server's scales, from the settings the
// reader saves, its starting profile and the player's settings for this game.
#include "speech/reader_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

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

// Orca's name for the module's own voice in a few of the languages it ships: each must be
// taken for the default, never asked of the server by name; a real voice stays a voice.
// Catches a rule that knows the English words alone.
TEST(ReaderSettingsVoice, theModulesDefaultVoiceIsKnownInEveryLanguage) {
    const struct {
        const char* module;
        const char* name;
        bool isDefault;
    } cases[] = {
        {"espeak-ng", "espeak-ng default voice", true},
        {"espeak-ng", "voix par d\u00e9faut espeak-ng", true},
        {"espeak-ng", "Domy\u015blny g\u0142os programu espeak-ng", true},
        {"espeak-ng", " espeak-ng \u0635\u0648\u062a \u0627\u0641\u062a\u0631\u0627\u0636\u064a",
         true},
        {"espeak-ng", "espeak-ng \u30c7\u30d5\u30a9\u30eb\u30c8\u306e\u97f3\u58f0", true},
        {"default", "default default voice", true},
        {"espeak-ng", "English (Great Britain)", false},
        {"espeak-ng", "french", false},
        {"default", "default", false},
    };
    for (const auto& c : cases) {
        const QByteArray user = QStringLiteral(
                                    R"({"general": {"speechServerInfo": ["x", "%1"], "voices":
                                    {"default": {"family": {"name": "%2"}}}}})")
                                    .arg(QLatin1String(c.module), QString::fromUtf8(c.name))
                                    .toUtf8();
        EXPECT_EQ(speech::readerVoice(user).voiceName.isEmpty(), c.isDefault) << c.name;
    }
}

// The translations of "%s default voice" in a gettext catalogue.
QStringList defaultVoiceTranslations(const QByteArray& mo) {
    QStringList found;
    const auto word = [&mo](qsizetype at) {
        return at + 4 <= mo.size() ? qFromLittleEndian<quint32>(mo.constData() + at) : 0U;
    };
    if (word(0) != 0x950412deU) {
        return found;
    }
    const auto text = [&](quint32 table, quint32 i) {
        const quint32 length = word(table + 8 * i);
        const quint32 offset = word(table + 8 * i + 4);
        return offset + length <= mo.size() ? mo.mid(offset, length) : QByteArray();
    };
    for (quint32 i = 0; i < word(8); ++i) {
        if (text(word(12), i) == "%s default voice") {
            found.push_back(QString::fromUtf8(text(word(16), i)));
        }
    }
    return found;
}

// Every translation the installed Orca ships, where it is installed.
TEST(ReaderSettingsVoice, everyTranslationOrcaShipsNamesTheDefault) {
    int seen = 0;
    for (const QFileInfo& language : QDir(QStringLiteral("/usr/share/locale"))
                                         .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile mo(language.filePath() + QStringLiteral("/LC_MESSAGES/orca.mo"));
        if (!mo.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QString& pattern : defaultVoiceTranslations(mo.readAll())) {
            ++seen;
            const QString name =
                QString(pattern).replace(QLatin1String("%s"), QLatin1String("espeak-ng"));
            const QByteArray user = QStringLiteral(
                                        R"({"general": {"speechServerInfo": ["x", "espeak-ng"],
                                        "voices": {"default": {"family": {"name": "%1"}}}}})")
                                        .arg(name)
                                        .toUtf8();
            EXPECT_TRUE(speech::readerVoice(user).voiceName.isEmpty())
                << language.fileName().toStdString() << ": " << name.toStdString();
        }
    }
    if (seen == 0) {
        GTEST_SKIP() << "Orca's translations are not installed";
    }
}

// What stands where the settings should be: a FIFO (no writer: opening it would wait for ever),
// a device that never ends, a file too large to be settings. Each counts as no settings, at
// once. Catches a blocking open and an unbounded read.
TEST(ReaderSettingsFiles, onlyAFileOfASettingsSizeIsRead) {
    QTemporaryDir folder;
    const QDir dir(folder.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("app-settings")));
    const QString user = dir.filePath(QStringLiteral("user-settings.conf"));
    const QString app = dir.filePath(QStringLiteral("app-settings/Bailsnap.conf"));
    const QByteArray saved = R"({"general": {"voices": {"default": {"rate": 70}}}})";

    const auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    writeFile(user, saved);
    ASSERT_EQ(::mkfifo(QFile::encodeName(app).constData(), 0600), 0);
    EXPECT_EQ(speech::readerVoiceIn(folder.path(), u"Bailsnap").rate, 42) << "beside a FIFO";

    ASSERT_TRUE(QFile::remove(user));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), user));
    EXPECT_EQ(speech::settingsFile(user), QByteArray());
    EXPECT_EQ(speech::settingsFile(app), QByteArray());

    ASSERT_TRUE(QFile::remove(user));
    QByteArray padded = saved;
    padded.append(speech::kLargestSettings - padded.size(), ' ');
    writeFile(user, padded);
    EXPECT_EQ(speech::settingsFile(user), padded) << "as large as settings may be";
    writeFile(user, padded + ' ');
    EXPECT_EQ(speech::settingsFile(user), QByteArray());
}

} // namespace
