#include "windows/menu_item_accessible.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QWindow>

namespace windows {

namespace {

constexpr const char* kDescriptionProperty = "bailsnapItemDescription";

QMenu* menuOf(QAction* action) {
    for (QObject* holder : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(holder)) {
            return menu;
        }
    }
    return nullptr;
}

// Read as Qt reads a menu item, but for its key binding and its description.
class MenuItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QMenu* menu, QAction* action) : menu_(menu), action_(action) {}

    bool isValid() const override { return !action_.isNull() && !menu_.isNull(); }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return menu_ ? menu_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(menu_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return caption();
        case QAccessible::Accelerator:
            return action_->shortcut().toString();
        case QAccessible::Description:
            return action_->property(kDescriptionProperty).toString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QRect r = menu_->actionGeometry(action_);
        r.moveTopLeft(menu_->mapToGlobal(r.topLeft()));
        return r;
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !menu_->isVisible() || !action_->isVisible();
        s.focused = menu_->activeAction() == action_;
        s.hotTracked = menu_->style()->styleHint(QStyle::SH_Menu_MouseTracking) != 0;
        s.disabled = !action_->isEnabled();
        s.checkable = action_->isCheckable();
        s.checked = action_->isChecked();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && action_->isEnabled()) {
            action_->trigger();
        }
    }
    // As mnemonic, full path and accelerator, which the bridge joins with semicolons: Orca says
    // the accelerator of such a binding, and nothing of a bare key.
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name != pressAction() || action_->shortcut().isEmpty()) {
            return {};
        }
        return {mnemonic(), QString(), action_->shortcut().toString()};
    }

private:
    QString caption() const {
        QString shown = action_->text();
        shown.remove(u'&');
        return shown;
    }
    QString mnemonic() const {
        const QString shown = action_->text();
        const qsizetype at = shown.indexOf(u'&');
        return at >= 0 && at + 1 < shown.size() ? shown.mid(at + 1, 1).toLower() : QString();
    }

    QPointer<QMenu> menu_;
    QPointer<QAction> action_;
};

QAccessibleInterface* menuItemAccessible(const QString&, QObject* object) {
    auto* action = qobject_cast<QAction*>(object);
    if (action == nullptr || !action->property(kDescriptionProperty).isValid()) {
        return nullptr;
    }
    QMenu* menu = menuOf(action);
    return menu == nullptr ? nullptr : new MenuItemAccessible(menu, action);
}

} // namespace

void describeMenuItem(QAction* action, const QString& description) {
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(menuItemAccessible);
        return true;
    }();
    const QVariant before = action->property(kDescriptionProperty);
    if (before.isValid() && before.toString() == description) {
        return;
    }
    action->setProperty(kDescriptionProperty, description);
    if (!before.isValid()) {
        // Qt's own reader for the item, if a screen reader has asked for it already, goes.
        if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(action);
            made != nullptr && dynamic_cast<MenuItemAccessible*>(made) == nullptr) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        }
        return;
    }
    QAccessibleEvent changed(action, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace windows
