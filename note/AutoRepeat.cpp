// SPDX-License-Identifier: GPL-3.0-or-later
#include "AutoRepeat.h"

#include <QGuiApplication>

#if defined(PLINNET_X11_KEYS)
#include <X11/XKBlib.h>
#endif

namespace AutoRepeat {

bool makeDetectable()
{
#if defined(PLINNET_X11_KEYS)
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Null on a platform other than X11, such as Wayland.
    if (!x11 || !x11->display())
        return false;
    Bool supported = False;
    // Both must hold: the call returns the state now in force, supported whether the server can do
    // it.
    return XkbSetDetectableAutoRepeat(x11->display(), True, &supported) && supported;
#else
    return false;
#endif
}

} // namespace AutoRepeat
