// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QTranslator;

// The note speaks English, and German or Russian where the user's locale asks for it.
namespace Translation {

// The language of ours ("de" or "ru") that a user reads who asks for uiLanguages, most wanted
// first as QLocale::uiLanguages() gives them; empty for English, which needs no translation.
QString shippedLanguage(const QStringList &uiLanguages);
// Installs the translation for a user who asks for uiLanguages, if one is shipped, and returns it
// (deleting it takes it away again); English loads nothing and gives null.
QTranslator *install(const QStringList &uiLanguages);

} // namespace Translation
