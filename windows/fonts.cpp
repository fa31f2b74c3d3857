#include "fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace windows {

namespace {

struct Families {
    QString sans = QStringLiteral("Liberation Sans");
    QString serif = QStringLiteral("Liberation Serif");
    bool loaded = false;
};

QString registerFace(const QString& resource, const QString& fallback, bool& ok) {
    const int id = QFontDatabase::addApplicationFont(resource);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty()) {
        ok = false;
        return fallback;
    }
    return families.front();
}

Families& families() {
    static Families f = [] {
        Families r;
        bool ok = true;
        registerFace(QStringLiteral(":/bailsnap/fonts/LiberationSans-Regular.ttf"), r.sans, ok);
        r.sans =
            registerFace(QStringLiteral(":/bailsnap/fonts/LiberationSans-Bold.ttf"), r.sans, ok);
        registerFace(QStringLiteral(":/bailsnap/fonts/LiberationSerif-Regular.ttf"), r.serif, ok);
        r.serif =
            registerFace(QStringLiteral(":/bailsnap/fonts/LiberationSerif-Bold.ttf"), r.serif, ok);
        r.loaded = ok;
        return r;
    }();
    return f;
}

} // namespace

bool loadFonts() {
    // Menus and message boxes name no font of their own: they take the windows' default face,
    // so they too look the same on every machine.
    QApplication::setFont(fontFor(FontSpec{}));
    return families().loaded;
}

QFont fontFor(FontSpec spec) {
    const Families& f = families();
    QFont font(spec.family == Family::Serif ? f.serif : f.sans);
    font.setPixelSize(fontPixels(spec.points));
    font.setBold(spec.bold);
    // Unhinted outlines advance by the face's own widths, so a text's width does not depend on
    // the platform's hinting settings.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace windows
