/*
 * Finds the sound module among the given folders, loads it as a Qt plugin the first time a sound
 * is wanted, and asks its factory for each sound.
 */
#include "ui/looping_sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include "base/log.h"

namespace quobel {

QStringList SoundModuleFolders(const QString& program_dir) {
    const QString exe = QCoreApplication::applicationDirPath();
    // The executable's own folder comes first, so a copy beside the executable is chosen over one
    // in program_dir or the installed folder.
    return {exe, program_dir, QDir(exe).filePath(QStringLiteral("../lib/quobel"))};
}

std::unique_ptr<LoopingSound> MakeLoopingSound(const QStringList& folders) {
    // Loaded once and never unloaded: the sounds it made run its code.
    static LoopingSoundFactory* factory = [&folders]() -> LoopingSoundFactory* {
        for (const QString& folder : folders) {
            const QString path = QDir(folder).filePath(QString::fromLatin1(kSoundModuleName));
            // An empty folder entry is skipped; a file that fails to load is logged and the search
            // goes on to the next folder.
            if (folder.isEmpty() || !QFileInfo::exists(path)) continue;
            QPluginLoader loader(path);
            if (auto* f = qobject_cast<LoopingSoundFactory*>(loader.instance())) return f;
            LogPrint("sound module %s: %s", qPrintable(path), qPrintable(loader.errorString()));
        }
        LogPrint("no sound module (%s) found: sounds are not played", kSoundModuleName);
        return nullptr;
    }();
    return factory != nullptr ? factory->Make() : nullptr;
}

}  // namespace quobel
