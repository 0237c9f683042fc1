// Every QML module the application imports at run time is there: the imports of its own
// QML files, and those of Qt's modules it loads through them (the non-native file dialog's
// own QML imports Qt.labs.folderlistmodel). A module that is missing makes the screen that
// needs it fail only when a user opens it, so the whole set is resolved here, and each
// module's Debian package must be one that scripts/install-deps installs. The same goes
// for the media plug-ins the sounds play with, which fail only when a sound plays.
#include "app_startup.h"
#include "qml_install_deps_path.h"
#include "support/orvek_qml_plugin.h"
#include "support/qml_problem_log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMediaPlayer>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace orvek::test {
namespace {

// Modules Qt loads from C++ rather than through an import line: the dialogs module
// builds its non-native dialogs from the QML of its implementation module.
const std::multimap<QString, QString> &runtimeLoadedModules()
{
    static const std::multimap<QString, QString> loaded{
        {QStringLiteral("QtQuick.Dialogs"), QStringLiteral("QtQuick.Dialogs.quickimpl")},
    };
    return loaded;
}

// The controls style the application sets; the style folders of other styles never load.
constexpr auto appStyleSelector = "+Material";

class QmlModuleScan
{
public:
    explicit QmlModuleScan(QQmlEngine &engine) : m_engine(engine) {}

    // Every module reachable from `root`: its QML files' imports, its qmldir's imports and
    // dependencies, and the modules Qt loads for it, followed until nothing new comes.
    std::set<QString> reachableFrom(const QString &root)
    {
        std::set<QString> seen{root};
        QStringList todo{root};
        while (!todo.isEmpty()) {
            const QString module = todo.takeLast();
            QStringList next = importsOf(module);
            for (auto [it, end] = runtimeLoadedModules().equal_range(module); it != end; ++it)
                next.append(it->second);
            for (const QString &uri : next)
                if (seen.insert(uri).second)
                    todo.append(uri);
        }
        return seen;
    }

    // The folder that holds the module's qmldir, as the engine's import paths find it; "" when none does.
    QString folderOf(const QString &uri) const
    {
        const QString relative = QString(uri).replace(u'.', u'/');
        for (QString path : m_engine.importPathList()) {
            if (path.startsWith(QLatin1String("qrc:")))
                path = path.mid(3);
            const QString folder = path + u'/' + relative;
            if (QFile::exists(folder + QStringLiteral("/qmldir")))
                return folder;
        }
        return {};
    }

private:
    QStringList importsOf(const QString &uri) const
    {
        const QString folder = folderOf(uri);
        if (folder.isEmpty())
            return {}; // reported by the resolution check, by name
        QStringList imports = qmldirImports(folder);
        QDirIterator files(folder, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            if (belongsToAnotherModule(folder, file))
                continue;
            imports += fileImports(file);
        }
        return imports;
    }

    // A file under a nested module's folder, in another style's selector folder, or one of
    // the property sheets Qt ships for its visual designer (never loaded by an application).
    static bool belongsToAnotherModule(const QString &moduleFolder, const QString &file)
    {
        for (QDir dir = QFileInfo(file).dir(); dir.absolutePath().length() > moduleFolder.length();) {
            if (dir.exists(QStringLiteral("qmldir")))
                return true;
            const QString name = dir.dirName();
            if (name == QLatin1String("designer"))
                return true;
            if (name.startsWith(u'+') && name != QLatin1String(appStyleSelector))
                return true;
            if (!dir.cdUp())
                break;
        }
        return false;
    }

    static QStringList qmldirImports(const QString &folder)
    {
        QFile qmldir(folder + QStringLiteral("/qmldir"));
        QStringList imports;
        if (!qmldir.open(QIODevice::ReadOnly))
            return imports;
        static const QRegularExpression line(QStringLiteral("^(?:import|depends)\\s+([A-Za-z_][\\w.]*)"));
        for (const QString &text : QString::fromUtf8(qmldir.readAll()).split(u'\n'))
            if (const auto match = line.match(text.trimmed()); match.hasMatch()) // "optional import" does not match
                imports.append(match.captured(1));
        return imports;
    }

    static QStringList fileImports(const QString &file)
    {
        QFile source(file);
        QStringList imports;
        if (!source.open(QIODevice::ReadOnly))
            return imports;
        // Module imports only: a quoted import names a folder or a script, not a module.
        static const QRegularExpression line(QStringLiteral("^\\s*import\\s+([A-Za-z_][\\w.]*)"),
                                             QRegularExpression::MultilineOption);
        // Imports in comments (a documentation example) load nothing.
        static const QRegularExpression comments(QStringLiteral("/\\*.*?\\*/|//[^\\n]*"),
                                                 QRegularExpression::DotMatchesEverythingOption);
        auto matches = line.globalMatch(QString::fromUtf8(source.readAll()).remove(comments));
        while (matches.hasNext())
            imports.append(matches.next().captured(1));
        return imports;
    }

    QQmlEngine &m_engine;
};

// The Debian package that installed a file, "" when none did.
QString packageOwning(const QString &dpkgQuery, const QString &path)
{
    QProcess query;
    query.start(dpkgQuery, {QStringLiteral("-S"), path});
    if (!query.waitForFinished())
        return {};
    // "qml6-module-qtquick-dialogs:amd64: /usr/lib/.../qmldir"
    return QString::fromUtf8(query.readAllStandardOutput()).section(u':', 0, 0).trimmed();
}

bool installDepsLists(const QString &script, const QString &package)
{
    const QRegularExpression word(QStringLiteral("(^|\\s)%1(\\s|$)").arg(QRegularExpression::escape(package)),
                                  QRegularExpression::MultilineOption);
    return word.match(script).hasMatch();
}

// What comparing with scripts/install-deps needs: dpkg-query ("" off Debian) and the script's text.
struct InstallDeps
{
    QString dpkgQuery = QStandardPaths::findExecutable(QStringLiteral("dpkg-query"));
    QString script = [] {
        QFile file(QString::fromUtf8(kInstallDepsScript));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
};

// Why the engine cannot import the module; "" when it can.
QString importProblem(QQmlEngine &engine, const QString &uri)
{
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQml\nimport %1\nQtObject {}\n").arg(uri).toUtf8(),
                      QUrl(QStringLiteral("qrc:/module_probe.qml")));
    if (!component.isError())
        return {};
    QStringList errors;
    for (const QQmlError &error : component.errors())
        errors.append(error.description());
    return errors.join(QStringLiteral("; "));
}

class QmlModulesInstalled : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareQmlEngine(engine);
        QmlModuleScan scan(engine);
        modules = scan.reachableFrom(QStringLiteral("Orvek"));
        for (const QString &uri : modules)
            folders[uri] = scan.folderOf(uri);
    }

    QQmlEngine engine;
    std::set<QString> modules;
    std::map<QString, QString> folders;
};

TEST_F(QmlModulesInstalled, EveryModuleTheAppLoadsResolves)
{
    // The scan itself reached the app's screens. (Files are chosen in one dialog of
    // Qt's widgets, so no screen loads Qt's QML dialogs any more.)
    for (const char *expected : {"QtQuick.Controls", "QtQuick.Layouts"})
        EXPECT_TRUE(modules.count(QString::fromLatin1(expected))) << expected << " was not reached";

    for (const QString &uri : modules) {
        const QString problem = importProblem(engine, uri);
        EXPECT_TRUE(problem.isEmpty()) << "the QML module " << uri.toStdString() << " is not installed: "
                                       << problem.toStdString();
    }
}

TEST_F(QmlModulesInstalled, InstallDepsInstallsEveryModulesPackage)
{
    const InstallDeps deps;
    if (deps.dpkgQuery.isEmpty())
        GTEST_SKIP() << "not a Debian system: the packages of scripts/install-deps do not apply";
    ASSERT_FALSE(deps.script.isEmpty()) << kInstallDepsScript;

    for (const auto &[uri, folder] : folders) {
        if (folder.isEmpty() || folder.startsWith(u':'))
            continue; // not resolved (the other check names it), or the app's own, built in
        const QString owner = packageOwning(deps.dpkgQuery, QDir(folder).canonicalPath() + QStringLiteral("/qmldir"));
        if (owner.isEmpty())
            continue; // installed by hand, not from a package: nothing to compare
        EXPECT_TRUE(installDepsLists(deps.script, owner))
            << "the QML module " << uri.toStdString() << " comes from the package " << owner.toStdString()
            << ", which scripts/install-deps does not install";
    }
}

// The sounds are MP3: GStreamer plays them only with a parser and a decoder of that kind
// (mpegaudioparse, mpg123audiodec), which the base plug-ins lack.
TEST(MediaPluginsInstalled, InstallDepsInstallsWhatDecodesTheSounds)
{
    const InstallDeps deps;
    if (deps.dpkgQuery.isEmpty())
        GTEST_SKIP() << "not a Debian system: the packages of scripts/install-deps do not apply";
    ASSERT_FALSE(deps.script.isEmpty()) << kInstallDepsScript;
    for (const char *plugin : {"*/gstreamer-1.0/libgstaudioparsers.so", "*/gstreamer-1.0/libgstmpg123.so"}) {
        SCOPED_TRACE(plugin);
        const QString owner = packageOwning(deps.dpkgQuery, QString::fromLatin1(plugin));
        EXPECT_FALSE(owner.isEmpty()) << "the GStreamer plug-in is not installed";
        EXPECT_TRUE(owner.isEmpty() || installDepsLists(deps.script, owner))
            << "it comes from the package " << owner.toStdString() << ", which scripts/install-deps does not install";
    }
}

// Each of the app's sounds opens in Qt Multimedia as the till plays it: no plug-in is missing.
TEST(MediaPluginsInstalled, EverySoundOpens)
{
    for (const char *sound : {"sounds/ding.mp3", "sounds/notfound.mp3", "sounds/remove.mp3", "sounds/click.mp3"}) {
        SCOPED_TRACE(sound);
        QString failure;
        QMediaPlayer player;
        QObject::connect(&player, &QMediaPlayer::errorOccurred, &player,
                         [&](QMediaPlayer::Error, const QString &message) { failure = message; });
        player.setSource(QUrl(QStringLiteral("qrc:/assets/") + QLatin1String(sound)));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !failure.isEmpty() || player.mediaStatus() == QMediaPlayer::LoadedMedia
                   || player.mediaStatus() == QMediaPlayer::InvalidMedia;
        }));
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_EQ(player.mediaStatus(), QMediaPlayer::LoadedMedia);
        // As the till's player does before it goes: a loaded source torn down inside the
        // player's destructor crashes Qt 6.4's GStreamer back end.
        player.setSource(QUrl());
        EXPECT_EQ(player.mediaStatus(), QMediaPlayer::NoMedia);
    }
}

// Qt's non-native dialogs are built from QML of their own when they open; each opens in a
// window as the app's pickers do, without a QML error.
TEST_F(QmlModulesInstalled, NonNativeFileAndFolderDialogsOpen)
{
    QmlProblemLog log(engine);
    QQmlComponent component(&engine);
    component.setData(R"qml(
        import QtQuick
        import QtQuick.Controls
        import QtQuick.Dialogs
        ApplicationWindow {
            width: 640; height: 480
            property alias file: fileDialog
            property alias folder: folderDialog
            FileDialog { id: fileDialog; options: FileDialog.DontUseNativeDialog; nameFilters: ["Images (*.png)"] }
            FolderDialog { id: folderDialog; options: FolderDialog.DontUseNativeDialog }
        })qml",
                      QUrl(QStringLiteral("qrc:/dialog_probe.qml")));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    ASSERT_TRUE(window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (const char *dialog : {"file", "folder"}) {
        auto *shown = root->property(dialog).value<QObject *>();
        ASSERT_TRUE(shown);
        QMetaObject::invokeMethod(shown, "open");
        EXPECT_TRUE(QTest::qWaitFor([shown] { return shown->property("visible").toBool(); })) << dialog;
        QMetaObject::invokeMethod(shown, "close");
    }
    EXPECT_TRUE(log.problems().isEmpty()) << log.problems().join(u'\n').toStdString();
}

} // namespace
} // namespace orvek::test
