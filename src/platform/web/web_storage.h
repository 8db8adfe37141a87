// SPDX-License-Identifier: GPL-2.0-or-later
// The working folder of the browser edition: the user's files in the browser's storage.
#pragma once

#include "platform/file_ops.h"

namespace WebHost {

/// The folder the program works in; the page keeps it in IndexedDB.
constexpr const char* WorkingFolder = "/qx";
/// Where the files delivered with the page arrive.
constexpr const char* DeliveredFolder = "/delivered";

/// Fills the working folder from the delivery (the user's data files only where missing, the
/// texts always anew) and changes into it. False when the folder cannot be used.
bool PrepareWorkingFolder();

/// The files of the browser host: the operating system's, except that a save counts as done
/// only once the browser's storage holds the new file.
Dos::FileOps& DurableFiles();

}  // namespace WebHost
