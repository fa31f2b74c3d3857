// The application's set-up, the same for the game, the screenshot tool, the tests and the
// benchmarks, so that all of them draw and behave as the game does.
#pragma once

namespace desktop {

// Sets up the running QApplication: its name and desktop entry, the style, the game's icon, the
// quit policy and the built-in faces. False when a face could not be loaded.
[[nodiscard]] bool setUpApplication();

} // namespace desktop
