#include "WavePlayer.h"

#include <QFileInfo>

#include <canberra.h>
#include <cstdio>
#include <dlfcn.h>

namespace {

struct Canberra
{
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_play) play = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_strerror) strerror = nullptr;

    bool load()
    {
        void *lib = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return false;
        create = reinterpret_cast<decltype(create)>(dlsym(lib, "ca_context_create"));
        play = reinterpret_cast<decltype(play)>(dlsym(lib, "ca_context_play"));
        destroy = reinterpret_cast<decltype(destroy)>(dlsym(lib, "ca_context_destroy"));
        strerror = reinterpret_cast<decltype(strerror)>(dlsym(lib, "ca_strerror"));
        return create && play && destroy && strerror;
    }
};

void warn(const QString &message)
{
    std::fprintf(stderr, "plinnet: %s\n", qPrintable(message));
}

} // namespace

WavePlayer::~WavePlayer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void WavePlayer::play(const QString &path)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(path);
        if (!m_thread.joinable())
            m_thread = std::thread(&WavePlayer::run, this);
    }
    m_wake.notify_one();
}

void WavePlayer::run()
{
    Canberra ca;
    ca_context *context = nullptr;
    // A machine without sound stays quiet; say so once, not at every sound.
    bool toldNoSound = false;

    for (;;) {
        QString path;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                break;
            path = m_queue.front();
            m_queue.pop_front();
        }

        if (!QFileInfo(path).isFile()) {
            warn(QStringLiteral("sound file %1 not found, playing nothing").arg(path));
            continue;
        }
        if (!context && !toldNoSound) {
            if (!ca.load()) {
                warn(QStringLiteral("no sound library (libcanberra), playing no sounds"));
                toldNoSound = true;
            } else if (int err = ca.create(&context); err != CA_SUCCESS) {
                warn(QStringLiteral("cannot play sounds: %1").arg(QString::fromUtf8(ca.strerror(err))));
                context = nullptr;
                toldNoSound = true;
            }
        }
        if (!context)
            continue;
        const QByteArray file = QFileInfo(path).absoluteFilePath().toLocal8Bit();
        const int err = ca.play(context, 0, CA_PROP_MEDIA_FILENAME, file.constData(),
                                CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
        if (err != CA_SUCCESS && !toldNoSound) {
            warn(QStringLiteral("cannot play %1: %2").arg(path, QString::fromUtf8(ca.strerror(err))));
            toldNoSound = true;
        }
    }
    if (context)
        ca.destroy(context);
}
