#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Plays wave files through the desktop's event-sound library on a thread of its own. The library
// is loaded there on first use, so neither loading it nor reaching the sound server ever holds up
// the window.
class WavePlayer
{
public:
    WavePlayer() = default;
    ~WavePlayer();
    WavePlayer(const WavePlayer &) = delete;
    WavePlayer &operator=(const WavePlayer &) = delete;

    // Queues the file and returns at once.
    void play(const QString &path);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QString> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};
