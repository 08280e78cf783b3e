#pragma once
// The window's one looping sound (a profile's sound). Qt Multimedia and the sound
// system's libraries come with a module of their own, loaded with the first sound
// played: most runs never play one, and none of them needs it for its first frame.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace quobel {

class LoopingSound {
public:
    virtual ~LoopingSound() = default;
    // Plays the sound file at `path` over and over until Stop or the next Play.
    virtual void Play(const QString& path) = 0;
    virtual void Stop() = 0;
};

// What the sound module offers.
class LoopingSoundFactory {
public:
    virtual ~LoopingSoundFactory() = default;
    [[nodiscard]] virtual std::unique_ptr<LoopingSound> Make() = 0;
};

// File name of the sound module.
inline constexpr const char* kSoundModuleName = "libquobel_sound.so";

// The folders the module is looked for in: beside the executable (a build tree), in
// `program_dir`, and in ../lib/quobel/ from the executable (an installed copy).
[[nodiscard]] QStringList SoundModuleFolders(const QString& program_dir);
// Loads the module from the first of `folders` that holds it (once per process) and
// makes a sound; null, logged, when there is none.
[[nodiscard]] std::unique_ptr<LoopingSound> MakeLoopingSound(const QStringList& folders);

}  // namespace quobel

#define QUOBEL_LOOPING_SOUND_IID "org.quobel.LoopingSoundFactory/1"
Q_DECLARE_INTERFACE(quobel::LoopingSoundFactory, QUOBEL_LOOPING_SOUND_IID)
