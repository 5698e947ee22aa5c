#pragma once

#include "SettingsService.h"

#include <QString>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class QObject;
class QSettings;
class WavePlayer;

// The real settings service: the program's own state in an SQLite store, the user's preferences
// in a read-only INI file, the sounds through the desktop's event-sound library, the captions
// from the built-in table.
class SqliteSettingsService : public SettingsService
{
public:
    SqliteSettingsService();
    ~SqliteSettingsService() override;

    // Opens (and if need be creates) the store. On failure, errorString() says why.
    bool open();
    void close();
    QString errorString() const { return m_lastError; }

    // $XDG_DATA_HOME/Ventrask/notes.sqlite
    static QString storePath();
    // $XDG_CONFIG_HOME/Ventrask/Ventrask.conf
    static QString preferencesPath();
    // Work that can wait (sounds, folding the journal back into the store) is held while the
    // note starts, and done once its window is up.
    void holdBackgroundWork();
    void releaseBackgroundWork();

    // The settings that live in the user's preferences file rather than in the store.
    static bool isPreferenceKey(const QString &key);

    QVariant GetValue(const QString &app, const QString &section, const SettingsKey &key,
                      const QVariant &defaultValue = QVariant()) override;
    bool SaveValue(const QString &app, const QString &section, const SettingsKey &key,
                   const QVariant &value) override;
    void PlayWave(const QString &path) override;
    void ApplyCaptions(QWidget *form) override;
    bool RunUnit(const std::function<bool()> &work,
                 Durability durability = Durability::Synced) override;
    bool RunReadUnit(const std::function<bool()> &work) override;
    QString lastError() const override { return m_lastError; }

private:
    QVariant readPreference(const QString &section, const QString &key,
                            const QVariant &defaultValue);
    bool exec(const char *sql);
    bool runUnit(const char *beginSql, const std::function<bool()> &work);
    bool fail(const QString &what);
    WavePlayer &player();
    void scheduleCheckpoint();
    void checkpoint();

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_get = nullptr;
    sqlite3_stmt *m_put = nullptr;
    bool m_inUnit = false;
    bool m_held = false;
    bool m_checkpointDue = false;
    std::unique_ptr<QObject> m_timerContext;
    QString m_lastError;
    std::vector<std::unique_ptr<QSettings>> m_preferences;
    bool m_preferencesLoaded = false;
    std::unique_ptr<WavePlayer> m_player;
};
