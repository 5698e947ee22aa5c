// SPDX-License-Identifier: GPL-3.0-or-later
#include "Captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

namespace {

// Replaces caption ids in a window with translated texts. The table pairs each id with its English
// source text, find() searches it, and text() translates what it finds at the time of the call.
// apply() walks a window's widgets and actions and leaves alone whatever does not hold a known id.
struct Caption
{
    const char *id;
    const char *text;
};

// clang-format off
constexpr Caption kCaptions[] = {
    { "101", QT_TRANSLATE_NOOP("Captions", "New Note") },
    { "102", QT_TRANSLATE_NOOP("Captions", "Hide") },
    { "103", QT_TRANSLATE_NOOP("Captions", "Close") },
    { "104", QT_TRANSLATE_NOOP("Captions", "Show") },
    { "105", QT_TRANSLATE_NOOP("Captions", "Saved Notes") },
    { "106", QT_TRANSLATE_NOOP("Captions", "Delete All Saved Notes") },
    { "107", QT_TRANSLATE_NOOP("Captions", "Clear") },
    { "108", QT_TRANSLATE_NOOP("Captions", "Rename") },
    { "110", QT_TRANSLATE_NOOP("Captions", "Menu") },
    { "111", QT_TRANSLATE_NOOP("Captions", "&New title:") },
    { "113", QT_TRANSLATE_NOOP("Captions", "&OK") },
    { "114", QT_TRANSLATE_NOOP("Captions", "&Cancel") },
};
// clang-format on

const Caption *find(const QString &id)
{
    for (const Caption &c : kCaptions) {
        if (id == QLatin1String(c.id))
            return &c;
    }
    return nullptr;
}

} // namespace

namespace Captions {

QString text(const QString &id)
{
    const Caption *c = find(id);
    // The context must be the same "Captions" that the table's QT_TRANSLATE_NOOP entries use, or
    // the lookup misses the translation and the English text is shown.
    return c ? QCoreApplication::translate("Captions", c->text) : QString();
}

QStringList ids()
{
    QStringList all;
    for (const Caption &c : kCaptions)
        all << QLatin1String(c.id);
    return all;
}

void apply(QWidget *form)
{
    const auto applyTag = [](QWidget *w) {
        const QString tag = w->property("Tag").toString();
        if (tag.isEmpty() || !find(tag))
            return;
        // Windows are tested first, so a top-level widget gets its title set even if it is also a
        // label or button.
        if (w->isWindow())
            w->setWindowTitle(text(tag));
        else if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(text(tag));
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setText(text(tag));
    };
    const auto applyToolTip = [](QWidget *w) {
        // The id is overwritten here: "102" becomes "Hide", which a second apply() no longer
        // recognises. Tags keep their ids, so tagged captions can be applied again.
        if (find(w->toolTip()))
            w->setToolTip(text(w->toolTip()));
    };

    // findChildren() does not return the form itself, so its tag is handled separately.
    applyTag(form);
    for (QWidget *w : form->findChildren<QWidget *>()) {
        applyTag(w);
        applyToolTip(w);
    }
    // Actions are not widgets, so the loop above cannot reach them.
    for (QAction *a : form->findChildren<QAction *>()) {
        if (find(a->text()))
            a->setText(text(a->text()));
    }
}

} // namespace Captions
