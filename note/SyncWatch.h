// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "savednotes/SyncFolder.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <thread>

class QFileSystemWatcher;
class NoticeLine;
class SyncSeenStore;

// The sync folder as the note keeps up with it: a step once the window is up, one after each
// change the system reports in the folder or its files, one as the saved-notes menu opens (its
// next opening shows the result), and one at once after this note changed the list. The folder's
// files are read and hashed on a thread of their own; what they change, in the list and the
// folder, is changed on the note's thread, which owns the store. With no folder set the note
// does nothing more than read that setting.
//
// Changes come in bursts (a sync tool writes a temporary file, then renames it): one step runs at
// a time, and one more follows if the folder changed meanwhile. Nothing runs while nothing
// changes: no timer but the short one a change starts.
class SyncWatch : public QObject
{
    Q_OBJECT
public:
    SyncWatch(QObject *parent, SyncSeenStore &store, NoticeLine *notice);
    ~SyncWatch() override;

    // The window is up: the first step, and the watch on the folder from then on.
    void shown();
    // This note changed the list: the folder follows now, before the caller goes on (a closing
    // note's process ends right after).
    void listChanged();
    // The saved-notes menu is opening: a step starts beside it.
    void menuOpening();

    // For the tests: whether the folder is watched, and whether a step runs.
    bool watching() const { return m_watcher != nullptr; }
    bool stepRunning() const { return m_worker.joinable(); }

signals:
    // A step has ended (whatever came of it).
    void stepped(const SyncFolder::Outcome &outcome);

private:
    // The folder as set now; a new one is watched, none stops the watch.
    bool readFolder();
    void changed();
    void startStep();
    void scanned(const QString &folder, const SyncFolder::Scan &scan);
    void tell(const SyncFolder::Outcome &outcome);
    // The folder and its note files watched, or the nearest folder above while it is missing.
    void watch(const SyncFolder::Scan &scan);
    // A watched folder changed: the sync folder itself, or the one above it.
    void aboveChanged(const QString &path);

    SyncSeenStore &m_store;
    NoticeLine *m_notice;
    QString m_folder;
    QFileSystemWatcher *m_watcher = nullptr;
    // The folder above the sync folder, watched for the sync folder's going and coming back, and
    // the sync folder as last watched (0: missing).
    QString m_above;
    quint64 m_folderId = 0;
    // What the last step left as seen: the scan reads again only files that differ from it.
    SyncFolder::Seen m_seen;
    std::thread m_worker;
    bool m_again = false;
    QTimer m_settle;
    // What the notice line was told, until a step no longer waits.
    QString m_told;
};
