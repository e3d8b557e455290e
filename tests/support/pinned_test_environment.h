#pragma once

#include <QByteArray>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdlib>

namespace veltrion::testing_support {

// Pins what the test machine would otherwise choose, so that a test sees
// the same numbers, pixels and files on every machine: the C locale, the
// offscreen platform at 96 dpi without scaling, and configuration and data
// folders of the test run's own (a developer's real preferences are never
// read or written). Made before the application object, kept until the
// tests end.
class PinnedTestEnvironment {
public:
    PinnedTestEnvironment() {
        qputenv("LC_ALL", "C.UTF-8");
        qputenv("LANG", "C.UTF-8");
        qunsetenv("LANGUAGE");
        QLocale::setDefault(QLocale::c());

        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        qputenv("QT_SCALE_FACTOR", "1");
        qputenv("QT_FONT_DPI", "96");
        qunsetenv("QT_SCREEN_SCALE_FACTORS");
        qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");

        if (!home_.isValid()) std::abort();
        pinFolder("XDG_CONFIG_HOME", QStringLiteral("config"));
        pinFolder("XDG_DATA_HOME", QStringLiteral("data"));
        pinFolder("XDG_STATE_HOME", QStringLiteral("state"));
    }

private:
    void pinFolder(const char* variable, const QString& name) {
        const QString path = home_.filePath(name);
        QDir().mkpath(path);
        qputenv(variable, QDir::toNativeSeparators(path).toLocal8Bit());
    }

    QTemporaryDir home_;
};

}  // namespace veltrion::testing_support
