// plinnet-login: run once at login (from the desktop's autostart). It opens again, one after
// the other, the notes that were open when the last session ended, then ends. It has no window
// of its own: each note is a copy of plinnet that takes its saved note through "IsNew".

#include "savednotes/LoginNotes.h"
#include "savednotes/SettingsKeys.h"
#include "services/IniPreferences.h"
#include "services/SettingsService.h"
#include "services/SqliteStateStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <cstdio>

namespace {

// How long a copy may take to take its note: a login is a busy moment.
constexpr int PauseMs = 50;
constexpr int PatienceMs = 20000;

// The store and the preferences as a note sees them, without a window's needs (sounds,
// captions).
class LoginSettings : public SettingsService
{
public:
    LoginSettings()
    {
        const QStringList names = SettingsKeys::preferenceNames();
        m_preferenceKeys = QSet<QString>(names.begin(), names.end());
    }

    bool open() { return m_state.open(); }

    QVariant GetValue(const QString &app, const QString &section, const SettingsKey &key,
        const QVariant &defaultValue = QVariant()) override
    {
        if (!key.isNumber() && m_preferenceKeys.contains(key.name()))
            return m_preferences.value(section, key.name(), defaultValue);
        return m_state.get(app, section, key.storedKey(), defaultValue);
    }
    bool SaveValue(const QString &app, const QString &section, const SettingsKey &key,
        const QVariant &value) override
    {
        Q_ASSERT(key.isNumber() || !m_preferenceKeys.contains(key.name()));
        return m_state.put(app, section, key.storedKey(), value);
    }
    void PlayWave(const QString &) override { }
    void ApplyCaptions(QWidget *) override { }
    bool RunUnit(const std::function<bool()> &work, Durability durability) override
    {
        return m_state.runUnit(work, durability);
    }
    bool RunReadUnit(const std::function<bool()> &work) override
    {
        return m_state.runReadUnit(work);
    }
    QString lastError() const override { return m_state.lastError(); }
    bool putDraft(const DraftOwner &owner, const QString &record) override
    {
        return m_state.putDraft(owner, record);
    }
    QVariant readDraft(const DraftOwner &owner) override { return m_state.readDraft(owner); }
    bool removeDraft(const DraftOwner &owner) override { return m_state.removeDraft(owner); }
    QList<DraftOwner> draftOwners() override { return m_state.draftOwners(); }
    bool putLoginMark(qint16 number, const QString &record) override
    {
        return m_state.putLoginMark(number, record);
    }
    QList<LoginMark> loginMarks() override { return m_state.loginMarks(); }
    bool removeLoginMark(qint64 id) override { return m_state.removeLoginMark(id); }
    qint64 keepDeletedList(const QStringList &records) override
    {
        return m_state.keepDeletedList(records);
    }
    QStringList deletedList(qint64 id) override { return m_state.deletedList(id); }
    bool dropDeletedList(qint64 id) override { return m_state.dropDeletedList(id); }

private:
    QSet<QString> m_preferenceKeys;
    SqliteStateStore m_state;
    IniPreferences m_preferences;
};

QString notePath()
{
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Plinnet.exe");
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/plinnet");
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Every user's login runs this; one who never used Plinnet gets no store from it.
    if (!QFileInfo::exists(SqliteStateStore::defaultPath()))
        return 0;
    LoginSettings settings;
    if (!settings.open()) {
        std::fprintf(stderr, "plinnet-login: %s\n", qPrintable(settings.lastError()));
        return 1;
    }
    // Turned off, the marks of the last session are dropped, so that turning it on again later
    // does not bring back notes from long ago.
    if (!LoginNotes::isOn(settings))
        return LoginNotes::clear(settings) ? 0 : 1;

    const QString program = notePath();
    LoginNotes::Launcher launcher;
    // Never through a shell, and with no arguments: the note takes its saved note from the store.
    launcher.startCopy = [&program] {
        QProcess copy;
        copy.setProgram(program);
        if (copy.startDetached())
            return true;
        std::fprintf(stderr, "plinnet-login: cannot start %s: %s\n", qPrintable(program),
            qPrintable(copy.errorString()));
        return false;
    };
    launcher.pause = [] { QThread::msleep(PauseMs); };
    launcher.patience = PatienceMs / PauseMs;
    const LoginNotes::Outcome outcome = LoginNotes::reopenMarked(settings, launcher);
    return outcome.stopped ? 1 : 0;
}
