#include "desktop/fonts.h"

#include <QApplication>
#include <QByteArray>
#include <QFontDatabase>
#include <QResource>
#include <QString>
#include <QStringList>

namespace desktop {

namespace {

struct Families {
    QString sans = QStringLiteral("Liberation Sans");
    QString serif = QStringLiteral("Liberation Serif");
    bool loaded = false;
};

// The faces are stored uncompressed in the program (see CMakeLists.txt), so the database is
// handed the resource's own bytes: they stay in the program's read-only pages, shared with
// every other copy of the program and paged in only where a glyph is read, rather than
// decompressed into a heap copy of each face (1.6 MB for the four).
QString registerFace(const QString& resource, const QString& fallback, bool& ok) {
    const QResource file(resource);
    if (!file.isValid() || file.compressionAlgorithm() != QResource::NoCompression) {
        ok = false;
        return fallback;
    }
    const int id = QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
        reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size())));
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

} // namespace desktop
