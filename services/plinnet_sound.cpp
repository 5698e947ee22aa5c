// SPDX-License-Identifier: GPL-3.0-or-later
// plinnet-sound FILE: plays one wave file through the desktop's event-sound library and ends
// when it has finished. A note starts it for each sound, so the note itself never loads the
// sound libraries, never keeps their memory and never waits for the sound server.
#include <canberra.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

std::mutex s_mutex;
std::condition_variable s_done;
bool s_finished = false;
int s_result = CA_SUCCESS;

void finished(ca_context *, uint32_t, int error, void *)
{
    std::lock_guard lock(s_mutex);
    s_finished = true;
    s_result = error;
    s_done.notify_one();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: plinnet-sound FILE\n");
        return 2;
    }
    ca_context *context = nullptr;
    int err = ca_context_create(&context);
    ca_proplist *props = nullptr;
    if (err == CA_SUCCESS)
        err = ca_proplist_create(&props);
    if (err == CA_SUCCESS) {
        ca_proplist_sets(props, CA_PROP_MEDIA_FILENAME, argv[1]);
        ca_proplist_sets(props, CA_PROP_CANBERRA_CACHE_CONTROL, "never");
        err = ca_context_play_full(context, 0, props, finished, nullptr);
    }
    if (err == CA_SUCCESS) {
        // A wedged sound server must not leave the process behind.
        std::unique_lock lock(s_mutex);
        if (!s_done.wait_for(lock, std::chrono::seconds(30), [] { return s_finished; }))
            err = CA_ERROR_IO;
        else
            err = s_result == CA_ERROR_CANCELED ? CA_SUCCESS : s_result;
    }
    if (err != CA_SUCCESS)
        std::fprintf(stderr, "plinnet: cannot play %s: %s\n", argv[1], ca_strerror(err));
    if (props)
        ca_proplist_destroy(props);
    if (context)
        ca_context_destroy(context);
    return err == CA_SUCCESS ? 0 : 1;
}
