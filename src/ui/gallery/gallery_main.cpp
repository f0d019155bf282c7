// tallow-gallery: renders every registered screen to PNG in both themes, both languages
// and its window sizes (by default 1400x900 and 420x860):  <out>/<screen>_<theme>_<lang>_<w>x<h>.png
//
//   tallow-gallery [--out DIR] [--screen NAME]... [--shard K/N]
//
// --shard K/N renders only every N-th screen, starting with the K-th (1 <= K <= N), so that
// the test run can render the screens in several processes at once.
//
// Runs on any platform plugin; without a display use QT_QPA_PLATFORM=offscreen (the
// default it picks when none is set). Settings go to a throwaway directory: the user's own
// are never read or written.

#include "db/hi_db_manager.h"
#include "feedback/loading.h"
#include "gallery/gallery_screen.h"
#include "i18n/app_locale.h"
#include "service/service_registry.h"
#include "style/theme.h"
#include "utils/hi_cache.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QCommandLineParser>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

// Long enough for the first spinner frames; finite animations are waited for on top
// (a busy first paint can hold them back), up to kAnimationCapMs.
constexpr int kSettleMs = 300;
constexpr int kAnimationCapMs = 5000;

// The wide and the narrow window of a screen that names no sizes of its own.
const QList<QSize> kDefaultSizes{QSize(1400, 900), QSize(420, 860)};

struct Variant {
    ThemeMode theme;
    QString themeName;
    QString language;
    QSize size;
};

QList<Variant> variants()
{
    QList<Variant> all;
    for (const auto &[mode, name] :
         {std::pair{ThemeMode::Light, QStringLiteral("light")}, std::pair{ThemeMode::Dark, QStringLiteral("dark")}}) {
        for (const QString &lang : {QStringLiteral("en"), QStringLiteral("zh")}) {
            for (const QSize &size :
                 {QSize(1400, 900), QSize(800, 900), QSize(700, 900), QSize(600, 900), QSize(420, 860)})
                all.append({mode, name, lang, size});
        }
    }
    return all;
}

void settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool finiteAnimationRunning(const QWidget &window)
{
    const auto animations = window.findChildren<QAbstractAnimation *>();
    return std::any_of(animations.begin(), animations.end(), [](const QAbstractAnimation *a) {
        return a->state() == QAbstractAnimation::Running && a->loopCount() != -1;
    });
}

void settleAnimations(const QWidget &window)
{
    settle(kSettleMs);
    QElapsedTimer clock;
    clock.start();
    while (finiteAnimationRunning(window) && clock.elapsed() < kAnimationCapMs)
        settle(50);
}

bool render(const GalleryScreen &screen, const Variant &v, const QDir &out, QTextStream &log)
{
    Theme::instance()->apply(v.theme);
    AppLocale::apply(v.language);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Tallow"));
    window.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen.make());
    window.resize(v.size);
    // The pointer rests outside the window: nothing under it draws as hovered.
    QCursor::setPos(window.pos() + QPoint(v.size.width() + 200, v.size.height() + 200));
    window.show();
    if (screen.prepare)
        screen.prepare(&window);
    settleAnimations(window);

    const QString file = out.filePath(QStringLiteral("%1_%2_%3_%4x%5.png")
                                          .arg(screen.name, v.themeName, v.language)
                                          .arg(v.size.width())
                                          .arg(v.size.height()));
    const bool saved = window.grab().save(file);
    log << (saved ? "wrote " : "FAILED ") << file << '\n';
    // Leave no overlay lock or pending toast behind for the next render.
    Loading::dismiss(0);
    settle(0);
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tallow-gallery"));
    // The screens' controllers and services go before the application object, on every way out.
    struct RegistryCleanup {
        ~RegistryCleanup()
        {
            ServiceRegistry::clear();
            HiDBManager::closeAll();
        }
    } registryCleanup;

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the screens of Tallow to PNG files."));
    parser.addHelpOption();
    QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Output directory."), QStringLiteral("dir"),
                                 QStringLiteral(TALLOW_GALLERY_DIR));
    QCommandLineOption screenOption(QStringLiteral("screen"), QStringLiteral("Render only this screen (repeatable)."),
                                    QStringLiteral("name"));
    QCommandLineOption shardOption(QStringLiteral("shard"),
                                   QStringLiteral("Render only every N-th screen, from the K-th on."),
                                   QStringLiteral("K/N"));
    parser.addOption(outOption);
    parser.addOption(screenOption);
    parser.addOption(shardOption);
    parser.process(app);

    int shard = 0;
    int shardCount = 1;
    if (parser.isSet(shardOption)) {
        const QStringList parts = parser.value(shardOption).split(QLatin1Char('/'));
        bool kOk = false;
        bool nOk = false;
        if (parts.size() == 2) {
            shard = parts[0].toInt(&kOk) - 1;
            shardCount = parts[1].toInt(&nOk);
        }
        if (!kOk || !nOk || shardCount < 1 || shard < 0 || shard >= shardCount) {
            QTextStream(stderr) << "--shard takes K/N with 1 <= K <= N, not " << parser.value(shardOption) << '\n';
            return 2;
        }
    }

    QTemporaryDir settingsDir;
    HiCache::setStorageDirectory(settingsDir.path());
    HiCache::preInit();

    QDir out(parser.value(outOption));
    if (!out.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << out.path() << '\n';
        return 1;
    }
    const QStringList only = parser.values(screenOption);
    QTextStream log(stdout);
    int failures = 0;
    int written = 0;
    int index = -1;
    for (const GalleryScreen &screen : galleryScreens()) {
        if (!only.isEmpty() && !only.contains(screen.name))
            continue;
        if (++index % shardCount != shard)
            continue;
        for (const Variant &v : variants()) {
            const QList<QSize> sizes = screen.sizes.isEmpty() ? kDefaultSizes : screen.sizes;
            if (!sizes.contains(v.size))
                continue;
            if (render(screen, v, out, log))
                ++written;
            else
                ++failures;
        }
    }
    log << written << " pictures written to " << out.absolutePath() << '\n';
    if (written == 0 && failures == 0) {
        log << "no screen matched\n";
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
