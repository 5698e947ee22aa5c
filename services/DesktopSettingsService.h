#pragma once

#include "IniPreferences.h"
#include "SettingsService.h"
#include "SqliteStateStore.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QObject;
class WavePlayer;

// The real settings service: sends each named key to the user's preferences or to the program's
// own store, plays sounds through the helper beside the program and applies the built-in captions.
class DesktopSettingsService : public SettingsService
{
public:
    // preferenceKeys: the keys that live in the preferences file; every other key is state.
    explicit DesktopSettingsService(const QStringList &preferenceKeys);
    ~DesktopSettingsService() override;

    // Opens (and if need be creates) the store. On failure, errorString() says why.
    bool open();
    void close();
    QString errorString() const { return m_lastError; }

    // Work that can wait (sounds, folding the journal back into the store) is held while the
    // note starts, and done once its window is up.
    void holdBackgroundWork();
    void releaseBackgroundWork();

    SqliteStateStore &stateStore() { return m_state; }

    // A damaged store: one that SQLite finds to be no database, or corrupt.
    struct Rescue
    {
        bool rescued = false; // this note set the store aside and made a new one
        bool open = false; // the store is open again, the new one or another note's
        QString damagedCopy;
        int notes = 0; // what mend returned: the saved notes back in the list
        QString error;
    };
    bool storeIsDamaged() const { return m_state.isDamaged(); }
    // Sets the damaged store aside under a dated name beside it, copies what can be read of it
    // into a new store, lets mend put that in order before any other note can see it (it returns
    // the saved notes it kept, or -1 when it could not), and opens the new store.
    Rescue rescueDamagedStore(const std::function<int(SettingsService &)> &mend);
    // Watches the store for damage from now on: SQLite reporting it, or the full check, which
    // reads the whole store and so runs on a thread of its own and at most once a day. onDamaged
    // runs on this thread, from the event loop, when either finds the store damaged.
    void checkStoreLater(std::function<void()> onDamaged);

    QVariant GetValue(const QString &app, const QString &section, const SettingsKey &key,
        const QVariant &defaultValue = QVariant()) override;
    bool SaveValue(const QString &app, const QString &section, const SettingsKey &key,
        const QVariant &value) override;
    void PlayWave(const QString &path) override;
    void ApplyCaptions(QWidget *form) override;
    bool RunUnit(
        const std::function<bool()> &work, Durability durability = Durability::Synced) override;
    bool RunReadUnit(const std::function<bool()> &work) override;
    QString lastError() const override { return m_lastError; }
    bool storeBusy() const override { return m_state.isBusy(); }
    bool putDraft(const DraftOwner &owner, const QString &record) override;
    QVariant readDraft(const DraftOwner &owner) override;
    bool removeDraft(const DraftOwner &owner) override;
    QList<DraftOwner> draftOwners() override;
    qint64 keepDeletedList(const QStringList &records) override;
    QStringList deletedList(qint64 id) override;
    bool dropDeletedList(qint64 id) override;
    bool putLoginMark(qint16 number, const QString &record) override;
    bool markOpenNote(const DraftOwner &owner) override;
    bool settleLoginMark(const DraftOwner &owner, qint16 number, const QString &record) override;
    QList<LoginMark> loginMarks() override;
    bool removeLoginMark(qint64 id) override;

private:
    bool isPreference(const SettingsKey &key) const;
    bool stateResult(bool ok);
    WavePlayer &player();

    QSet<QString> m_preferenceKeys;
    SqliteStateStore m_state;
    IniPreferences m_preferences;
    std::unique_ptr<WavePlayer> m_player;
    QString m_lastError;
    // The store's file, as its name was resolved at the first open.
    QString m_storeFile;
    std::unique_ptr<QObject> m_checkContext;
    std::function<void()> m_onDamaged;
};
