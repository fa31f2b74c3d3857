// What the three windows share beside their layout tables: how a window row becomes the window's
// caption and border, how its controls are found by their rows, and its close box.
#pragma once

#include "windows/controls.h"
#include "windows/layout.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>
#include <utility>

namespace windows {

// Applies the window row of a layout: name, caption and flags.
void applyWindowSpec(QWidget* window, const WindowSpec& spec);

// A window's controls by object name, as buildControls made them from its table.
class Controls {
public:
    Controls() = default;
    // `window`: the window's name in its table, for the message when a control is missing.
    Controls(std::string_view window, QHash<QString, QWidget*> byName)
        : window_(window), byName_(std::move(byName)) {}

    // The control of that name, or nullptr.
    [[nodiscard]] QWidget* value(const QString& name) const { return byName_.value(name); }

    // The control of the table's row `name` (element `index` of a control array), as a T. The
    // program stops at once if there is no such control or it is of another kind: that is a
    // fault in the tables, found the first time the window is built.
    template <typename T> [[nodiscard]] T* get(std::string_view name, int index = -1) const {
        const std::string wanted = objectName(name, index);
        auto* control = dynamic_cast<T*>(byName_.value(QString::fromStdString(wanted)));
        if (control == nullptr) {
            missing(window_, wanted);
        }
        return control;
    }

private:
    [[noreturn]] static void missing(std::string_view window, const std::string& name);

    std::string_view window_;
    QHash<QString, QWidget*> byName_;
};

// The close box of a window, or any other request to close it: the window stays as it is and
// `clicked` is sent, for the window flow to decide what follows.
class CloseBox final : public QObject {
    Q_OBJECT
public:
    // Watches `window`'s close requests; it goes with the window.
    explicit CloseBox(QWidget* window);

Q_SIGNALS:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The skeleton of a window of the game: its caption and border from its layout's window row, its
// controls built on `client` (the window itself, or its central widget), and its close box
// sending the window's closeBoxClicked().
template <typename Window>
[[nodiscard]] Controls buildWindow(Window* window, QWidget* client, const Layout& layout) {
    applyWindowSpec(window, layout.window);
    QObject::connect(new CloseBox(window), &CloseBox::clicked, window, &Window::closeBoxClicked);
    return Controls(layout.window.name, buildControls(layout, client));
}

} // namespace windows
