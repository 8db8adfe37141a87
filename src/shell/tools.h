// SPDX-License-Identifier: GPL-2.0-or-later
// The tools the main screen starts: each a modal dialog (or the text viewer) that returns here.
#pragma once

#include <cstdint>
#include <string_view>

void LoadElementFile();
void OpenElementCard();
void OpenBohrModel(std::uint8_t atomicNumber);
void OpenCompoundDialog();
void OpenUnitConverter();
void OpenStoichiometry();
/// The text viewer on `fileName`, in text mode; returns in text mode.
void ViewText(std::string_view fileName, std::string_view term);
