// The sound module: the window's looping sound over Qt Multimedia, loaded by
// MakeLoopingSound with the first sound played.

#include <QObject>
#include <QSoundEffect>
#include <QUrl>

#include <memory>

#include "ui/looping_sound.h"

namespace quobel {
namespace {

class EffectSound final : public LoopingSound {
public:
    void Play(const QString& path) override {
        effect_.stop();
        effect_.setSource(QUrl::fromLocalFile(path));
        effect_.setLoopCount(QSoundEffect::Infinite);
        effect_.play();
    }
    void Stop() override { effect_.stop(); }

private:
    QSoundEffect effect_;
};

}  // namespace

class SoundModule final : public QObject, public LoopingSoundFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QUOBEL_LOOPING_SOUND_IID)
    Q_INTERFACES(quobel::LoopingSoundFactory)
public:
    [[nodiscard]] std::unique_ptr<LoopingSound> Make() override { return std::make_unique<EffectSound>(); }
};

}  // namespace quobel

#include "sound_module.moc"
