#pragma once

#include "services/DesktopSettingsService.h"

class NoteHost;
class QWidget;

// What a note does with a damaged store: sets it aside, brings back what it can into a new
// store with the saved-notes list in order, and tells the user once, after its window is up.
namespace DamagedStore {

// Rescues the store that the settings found damaged.
DesktopSettingsService::Rescue rescue(DesktopSettingsService &settings);
// Tells the user where the damaged copy is and how many saved notes came back.
void tell(NoteHost &host, QWidget *window, const DesktopSettingsService::Rescue &rescue);
// Once the window is up: checks the store in full now and then, and rescues it when the check
// finds it damaged.
void watch(DesktopSettingsService &settings, NoteHost &host, QWidget *window);

} // namespace DamagedStore
