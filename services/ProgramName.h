// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's names, each said once: the folder its preferences and store live in under the
// user's config and data folders, the application and section its settings live under, and the
// file names of the program and its helpers beside it.
namespace ProgramName {

inline constexpr char Vendor[] = "Ventrask";
inline constexpr char Title[] = "Plinnet";
#ifdef Q_OS_WIN
inline constexpr char Executable[] = "Plinnet.exe";
#else
inline constexpr char Executable[] = "plinnet";
#endif
inline constexpr char LoginCompanion[] = "plinnet-login";
inline constexpr char SoundHelper[] = "plinnet-sound";
inline constexpr char RecoverHelper[] = "plinnet-recover";

// The file name, in the program's directory.
inline QString besideProgram(const QString &programDirectory, const char *file)
{
    return programDirectory + QLatin1Char('/') + QLatin1String(file);
}

} // namespace ProgramName
