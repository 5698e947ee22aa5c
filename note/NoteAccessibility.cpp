// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteAccessibility.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QKeySequence>
#include <QLabel>

namespace {

struct Role
{
    QAccessible::Role role;
    QString name;
    QString description;
    std::function<void()> press;
};

// The window, the faces and the grip, with what they are to a user; the faces and the grip are
// plain pictures to Qt. Their
// names live here rather than on the widgets: naming a widget makes Qt build its accessibility
// object at once, and the hover faces would have theirs built at every start for nothing.
QHash<const QObject *, Role> &roles()
{
    static QHash<const QObject *, Role> all;
    return all;
}

class Described : public QAccessibleWidget
{
public:
    Described(QWidget *w, const Role &r)
        : QAccessibleWidget(w, r.role)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto r = roles().constFind(object());
        if (r != roles().cend() && t == QAccessible::Name && !r->name.isEmpty())
            return r->name;
        if (r != roles().cend() && t == QAccessible::Description && !r->description.isEmpty())
            return r->description;
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return pressable() ? QStringList { pressAction() } : QStringList();
    }

    void doAction(const QString &action) override
    {
        // Looked up again: a face can go while a screen reader still holds on to it.
        const auto r = roles().constFind(object());
        if (action == pressAction() && r != roles().cend() && r->press)
            r->press();
    }

private:
    bool pressable() const
    {
        const auto r = roles().constFind(object());
        return r != roles().cend() && r->press;
    }
};

QAccessibleInterface *describedFactory(const QString &className, QObject *object)
{
    // Asked once per class from the object's own up; the object's own class answers for all.
    if (!object || !object->isWidgetType()
        || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    const auto r = roles().constFind(object);
    return r == roles().cend() ? nullptr : new Described(static_cast<QWidget *>(object), *r);
}

void setRole(QWidget *widget, const Role &role)
{
    static const bool installed = [] {
        QAccessible::installFactory(describedFactory);
        return true;
    }();
    Q_UNUSED(installed);
    if (!roles().contains(widget))
        QObject::connect(widget, &QObject::destroyed, [widget] { roles().remove(widget); });
    roles().insert(widget, role);
}

// A key as the keyboard's own language names it (Strg in German).
QString keyName(QKeyCombination key)
{
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

} // namespace

void NoteAccessibility::describe(const Controls &c)
{
    c.window->setAccessibleDescription(tr("Plinnet note"));
    // The title's name is its own text, so that it follows every rename.
    c.title->setAccessibleDescription(
        tr("The note's title. %1 renames the note; a double-click sets the default size.")
            .arg(keyName(Qt::Key_F3)));
    c.text->setAccessibleName(tr("Note text"));
    c.text->setAccessibleDescription(
        tr("What the note holds. %1 opens the menu; %2 starts a new note.")
            .arg(keyName(Qt::Key_Alt), keyName(Qt::Key_F2)));
    setRole(c.grip,
        { QAccessible::Grip, tr("Resize"),
            tr("Drag to change the note's size; %1 sets the default size.")
                .arg(keyName(Qt::Key_F5)),
            {} });

    const auto button = [](QLabel *idle, QLabel *hover, const QString &name,
                            const QString &description, const std::function<void()> &press) {
        for (QLabel *face : { idle, hover })
            setRole(face, { QAccessible::Button, name, description, press });
    };
    const auto &f = c.faces;
    button(f[0], f[1], tr("Close"),
        tr("Closes the note; a note with text is kept in Saved Notes (%1).")
            .arg(keyName(Qt::ALT | Qt::Key_F4)),
        c.close);
    button(f[2], f[3], tr("Hide"), tr("Hides the note to the tray (%1).").arg(keyName(Qt::Key_F4)),
        c.hide);
    button(f[4], f[5], tr("Menu"), tr("Opens the note's menu (%1).").arg(keyName(Qt::Key_Alt)),
        c.menu);
}

void NoteAccessibility::isWindow(QWidget *window)
{
    // A frameless tool window would otherwise pass for a mere pane, which screen readers do not
    // announce when it comes to the front.
    setRole(window, { QAccessible::Window, {}, {}, {} });
}

void NoteAccessibility::titleChanged(QWidget *window, const QString &title)
{
    window->setAccessibleName(title);
}
