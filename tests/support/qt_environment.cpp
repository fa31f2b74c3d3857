// One QApplication for every test of the executable, on the offscreen platform, with the
// program's style, icon and fonts.
#include "windows/fonts.h"
#include "windows/icon.h"

#include <QApplication>
#include <QStyleFactory>
#include <gtest/gtest.h>
#include <memory>

namespace {

class QtEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        app_ = std::make_unique<QApplication>(argc_, argv_);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setWindowIcon(windows::gameIcon());
        QApplication::setQuitOnLastWindowClosed(false);
        ASSERT_TRUE(windows::loadFonts());
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "windows_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
