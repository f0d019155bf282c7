#pragma once

#include <QString>

// The pictures compiled into the program: assets/images/<name> of the source tree is
// ":/assets/images/<name>" at run time.
class Assets final {
public:
    // The resource path of a picture, e.g. path("empty_data.png"). Registers the compiled
    // resources on first use (the widget library is static, so nothing else would).
    static QString path(const QString &name);
    // Accepts a path as the screens write it ("assets/images/nothing.png") and gives the
    // resource path; other paths (files on disk, URLs) come back unchanged.
    static QString resolve(const QString &pathOrName);
    static void ensureRegistered();

    static constexpr const char *kEmptyData = "empty_data.png";
    static constexpr const char *kNothing = "nothing.png";
    static constexpr const char *kNothingDark = "nothing_dark.png";
    static constexpr const char *kSendCommand = "send_command.gif";
};
