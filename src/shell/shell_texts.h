// SPDX-License-Identifier: GPL-2.0-or-later
// The German texts of the shell, in UTF-8 as written here (`Text` gives them in code page 437).
#pragma once

#include <array>
#include <string_view>

namespace ShellText {

// Start-up.
constexpr std::string_view UnfitMachine = "Dieses Programm benötigt einen AT-286 mit VGA-Grafikkarte!";
/// The lines on standard error of a start that fails on the machine (the unfit machine's is
/// followed by `UnfitMachine`).
constexpr std::string_view UnfitMachineError = "qx-atomik: Rechner ungeeignet: ";
constexpr std::string_view NoGraphicsDriverError = "qx-atomik: Grafiktreiber nicht verfügbar";
constexpr std::string_view VersionLine = " Version        : ";
constexpr std::string_view DirectoryLine = " Aktueller Pfad : ";
constexpr std::string_view MemoryLine = " Freier RAM     : ";
constexpr std::string_view SystemLine = " Betriebssystem : ";
constexpr std::string_view MouseLine = " Maus           : ";
constexpr std::string_view MouseIrq = "Maus, IRQ:";
constexpr std::string_view AnyKey = "<Taste>     ";
/// The mouse type, by driver type 1..5 (0: any other).
constexpr std::array<std::string_view, 6> MouseTypes = {"Unbekannte ", "BUS-", "Serielle ", "InPort-", "PS/2-", "HP-"};

// The main menu.
constexpr std::string_view SearchPrompt = "Begriff:";

// Quitting.
constexpr std::string_view QuitQuestion1 = "Wollen Sie QX-ATOMIK";
constexpr std::string_view QuitQuestion2 = "wirklich beenden ?";

}  // namespace ShellText
